// The base-name field of the file-name dialogs: at most eight characters
// typed in front of an extension that stays as the caller gave it.
#pragma once
#include <string>

class NameField {
public:
    // Splits name at its first "."; the cursor stands behind the base name.
    explicit NameField(const std::string& name);

    // The nine-character field followed by the extension, as the dialog shows it.
    std::string Shown() const { return field_ + extension_; }
    // The "." and all after it; "" for a name without one.
    const std::string& Extension() const { return extension_; }
    // 1-9: the position the next character takes.
    int Cursor() const { return cursor_; }
    // A letter, digit or "_" takes the cursor's place; Backspace and the
    // Left arrow blank the one before it. False for every other key.
    bool Edit(const std::string& key);
    // Nothing typed: the first character is a blank.
    bool Empty() const { return field_[0] == ' '; }
    // The name the dialog ends with: the entry name when the field is empty,
    // otherwise the field up to its first blank and the extension.
    std::string Result() const;

private:
    std::string entry_, extension_, field_;
    int cursor_ = 1;
};
