/*
 * Edits a base name in a blank-padded field of nine characters while the extension is held apart.
 * The constructor splits the name, Edit changes the field at the cursor, and Result joins both
 * parts again.
 */
#include "common/name_field.h"

#include <algorithm>

#include "common/keys.h"
#include "platform/keyboard.h"

namespace {

bool IsNameCharacter(const std::string& key) {
    if (key.size() != 1) return false;
    const char c = key[0];
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

NameField::NameField(const std::string& name) : entry_(name) {
    const size_t dot = name.find('.');
    extension_ = dot == std::string::npos ? "" : name.substr(dot);
    const std::string base = name.substr(0, dot);
    field_ = (base + std::string(9, ' ')).substr(0, 9);
    // Past the field a long name could put the cursor nowhere; one behind it is the end.
    cursor_ = static_cast<int>(std::min<size_t>(base.size(), 9)) + 1;
}

bool NameField::Edit(const std::string& key) {
    if (IsNameCharacter(key)) {
        // Typing stops at position 9, after eight characters; a further one is dropped but still
        // counts as taken, so the dialog does not look at it again.
        if (cursor_ < 9) {
            field_[cursor_ - 1] = key[0];
            ++cursor_;
        }
        return true;
    }
    if (key == key::Backspace || ScanCode(key) == 75) {
        if (cursor_ > 1) {
            --cursor_;
            field_[cursor_ - 1] = ' ';
        }
        return true;
    }
    return false;
}

std::string NameField::Result() const {
    if (Empty()) return entry_;
    // The padding is cut off here: "AB" and seven blanks with ".BIN" give "AB.BIN".
    return field_.substr(0, field_.find(' ')) + extension_;
}
