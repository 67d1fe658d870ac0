#include "common/keys.h"

#include <string>

std::string NameFunctionKey(const std::string& key) {
    std::string name = key;
    if (key.size() == 2) {
        const int c = static_cast<unsigned char>(key[1]);
        if (c >= 59 && c <= 67) {
            name = "F" + std::to_string(c - 58);
        } else if (c == 68) {
            name = "F10";
        } else if (c >= 84 && c <= 93) {
            // Shift+F10 has no digit of its own: "10" gives its first digit.
            name = "SF" + std::to_string(c - 83).substr(0, 1);
        } else if (c >= 94 && c <= 103) {
            name = "CF" + std::to_string(c - 93).substr(0, 1);
        }
    }
    if (name == "SF8") name = "";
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
