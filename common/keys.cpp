#include "common/keys.h"

#include <string>

namespace {

// The name of a two-byte key; the key itself when it names no function key.
std::string FunctionKeyName(const std::string& key) {
    if (key.size() != 2) return key;
    const int c = static_cast<unsigned char>(key[1]);
    // Shift+F10 and Ctrl+F10 have no digit of their own: "10" gives its first digit.
    const auto digit = [](int n) { return static_cast<char>('0' + (n == 10 ? 1 : n)); };
    if (c >= 59 && c <= 67) return std::string{'F', digit(c - 58)};
    if (c == 68) return "F10";
    if (c >= 84 && c <= 93) return std::string{'S', 'F', digit(c - 83)};
    if (c >= 94 && c <= 103) return std::string{'C', 'F', digit(c - 93)};
    return key;
}

}  // namespace

std::string NameFunctionKey(const std::string& key) {
    std::string name = FunctionKeyName(key);
    if (name == "SF8") name.clear();
    return name;
}

int ScanCode(const std::string& key) {
    if (key.size() != 2 || key[0] != '\0') return -1;
    return static_cast<unsigned char>(key[1]);
}

std::string UpperCase(std::string text) {
    for (char& ch : text) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return text;
}

std::string ErrorTextFor(int error) {
    switch (error) {
    case 52:
    case 64:
        return "Bad File Name";
    case 53:
        return "File Not Found";
    case 62:
        return "";
    case 68:
    case 71:
        return "Drive not Ready";
    }
    return "Unexpected Dumb Error";
}

bool IsCommentCharacter(const std::string& key) {
    return key.size() == 1 && static_cast<unsigned char>(key[0]) >= 0x20;
}
