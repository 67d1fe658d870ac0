// The file-name dialog's frame, field and keys, as all three editors draw
// and take them.
#include <string>
#include <vector>

#include "common/editor_core.h"
#include "platform/keyboard.h"

namespace {

// The right column starts at index 18, so 36 names fill both columns exactly.
constexpr int BinaryListNames = 36, BinaryColumnRows = 18;

// The listed name: the text before ".BIN", whatever case the directory holds it in.
std::string WithoutBinExtension(const std::string& name) {
    // Searched in an upper-cased copy of equal length, so the position also fits the original:
    // "Prom1.bin" gives "Prom1".
    const size_t dot = UpperCase(name).find(".BIN");
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

void EditorCore::OpenNameDialog(int handle, int top, int bottom, const std::string& label) {
    OpenWindow(
        handle,
        {.area = {top, 2, bottom, 23}, .text = {10, 1}, .frame = {10, 1}, .modal = true, .border = 1, .title = ""});
    PlaceCursor(1, 1);
    PrintInWindow(PrintCentred, Operation);
    PlaceCursor(2, 4);
    PrintInWindow(PrintCentred, label);
    // The box spans rows 3 to 5, which leaves row 4 between its lines for ShowNameField.
    DrawBox(3, 3, 5, 19);
}

void EditorCore::ShowNameField(const NameField& field) {
    PlaceCursor(4, 5);
    SetWindowColor(14, 1);
    PrintInWindow(PrintLine, field.Shown());
    // The field begins at column 5, so cursor position 1 is column 1 + 4 = 5. The mark is printed
    // after the field, which would otherwise cover it.
    PlaceCursor(4, field.Cursor() + 4);
    SetWindowColor(30, 1);
    PrintInWindow(PrintLine, "_");
}

EditorCore::NameKey EditorCore::NameFieldKey(NameField& field, const std::string& key, const KeySet& commands) {
    // The field is asked first, so a key it takes can never act as a command.
    if (field.Edit(key)) return NameKey::Going;
    const int scan = ScanCode(key);
    if (key == key::Enter) {
        OkFlag = OkGoOn;
        CommandKey = "";
        return NameKey::Done;
    }
    if (key == key::Esc || scan == 27) {
        OkFlag = OkCancelled;
        CommandKey = "";
        return NameKey::Done;
    }
    if (commands.Has(key)) {
        // Esc leaves the same OkFlag; the caller tells the two apart by the NameKey returned or by
        // CommandKey, which Esc empties.
        OkFlag = OkCancelled;
        CommandKey = key;
        NameFunctionKey();
        return NameKey::Command;
    }
    return NameKey::Going;
}

void EditorCore::ShowBinaryFileList() {
    ErrorText = "";
    std::vector<std::string> names = files.List("*.BIN");
    if (names.size() > BinaryListNames) names.resize(BinaryListNames);
    const int k = static_cast<int>(names.size());
    // For 20 names r1 is 18, r2 is 2 and h is 9: the window covers rows 4 to 22, 19 in all. An odd
    // r1 fits exactly, an even one leaves a row spare, and with no names one empty row is shown.
    const int r1 = k <= BinaryColumnRows ? k : BinaryColumnRows;
    const int r2 = k > BinaryColumnRows ? k - BinaryColumnRows : 0;
    const int h = r1 / 2;
    OpenWindow(NextWindowHandle(),
               {.area = {13 - h, 28, 13 + h, 58},
                .text = {10, 1},
                .frame = {10, 1},
                .modal = true,
                .border = 1,
                .title = "Binary Files"});
    for (int i = 1; i <= r1; ++i) {
        PlaceCursor(i, 2);
        PrintInWindow(PrintClipped, WithoutBinExtension(names[i - 1]));
    }
    for (int i = 1; i <= r2; ++i) {
        PlaceCursor(i, 17);
        PrintInWindow(PrintClipped, WithoutBinExtension(names[BinaryColumnRows + i - 1]));
    }
    ErrorText = "";
}
