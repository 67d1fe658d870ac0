// Key naming, upper-casing of key texts and the error texts of the handler.
#pragma once
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/keyboard.h"

// A set of keys named for what they do, built from the key constants.
class KeySet {
public:
    KeySet(std::initializer_list<std::string> keys) : keys_(keys) {}
    bool Has(const std::string& key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }

private:
    std::vector<std::string> keys_;
};

// F1 to F10 without Shift or Ctrl.
inline const KeySet PlainFunctionKeys{key::F(1), key::F(2), key::F(3), key::F(4), key::F(5),
                                      key::F(6), key::F(7), key::F(8), key::F(9), key::F(10)};

// Extended function keys become "F1".."F10", "SF1".."SF9", "CF1".."CF9";
// Shift+F8 becomes ""; everything else is returned as it is.
std::string NameFunctionKey(const std::string& key);
// The scan code of a two-byte (extended) key; -1 for any other key text.
int ScanCode(const std::string& key);
// Bytes a-z upper-cased, every byte (the scan-code byte included).
std::string UpperCase(std::string text);
// The message the handler leaves for a run-time error; "" for 62 (end of
// file), which sets the end flag instead.
std::string ErrorTextFor(int error);
// A key that a comment takes: one character, no control character (a line
// end in a comment would shift every line of its file).
bool IsCommentCharacter(const std::string& key);
