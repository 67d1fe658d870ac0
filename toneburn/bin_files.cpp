// Binary images, the file-name dialog and the file list. An image file is
// one byte per address, bit n of the byte being cell n of the address.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "toneburn/toneburn.h"

namespace {

// The bytes the tone codes take (addresses 00h-7Fh); the rest holds no code.
constexpr int WrittenBytes = 128;
constexpr int ListRows = 20;

int ScanOf(const std::string& key) {
    if (key.size() != 2 || key[0] != '\0') return -1;
    return static_cast<unsigned char>(key[1]);
}

bool IsNameCharacter(const std::string& key) {
    if (key.size() != 1) return false;
    const char c = key[0];
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// F1-F10, Shift+F2 and Shift+F3 end the dialog and run next.
bool IsDialogCommand(int scan) { return (scan >= 59 && scan <= 68) || scan == 85 || scan == 86; }

std::string UpToDot(const std::string& name) {
    const size_t dot = name.find('.');
    return dot == std::string::npos ? name + "." : name.substr(0, dot + 1);
}

}  // namespace

void ToneBurn::AskFileName() {
    ErrorText = "";
    CloseWindow(0);
    OpenWindow(NextWindowHandle(), 14, 2, 18, 23, 10, 1, 10, 1, 15, 0, 0, 0, 1, 1, "");
    PlaceCursor(1, 1);
    PrintInWindow(4, Operation);
    PlaceCursor(2, 4);
    PrintInWindow(4, "file:");
    DrawBox(3, 3, 5, 19);

    const std::string entryName = ChooserName;
    const size_t dot = ChooserName.find('.');
    const std::string extension = dot == std::string::npos ? "" : ChooserName.substr(dot);
    const std::string base = ChooserName.substr(0, dot);
    std::string field = (base + std::string(9, ' ')).substr(0, 9);
    // Past the field a long name could put the cursor nowhere; one behind it is the end.
    int c = static_cast<int>(std::min<size_t>(base.size(), 9)) + 1;
    ChooserName = field + extension;

    const auto showField = [&] {
        PlaceCursor(4, 5);
        SetWindowColor(14, 1);
        PrintInWindow(1, ChooserName);
        PlaceCursor(4, c + 4);
        SetWindowColor(30, 1);
        PrintInWindow(1, "_");
    };
    showField();

    ListFiles();
    RaiseWindow(NextWindowHandle() - 2);

    OkFlag = -1;
    for (bool done = false; !done;) {
        const std::string k = UpperCase(ReadKey());
        const int scan = ScanOf(k);
        if (IsNameCharacter(k)) {
            if (c < 9) {
                field[c - 1] = k[0];
                ++c;
            }
        } else if (k == key::Backspace || scan == 75) {
            if (c > 1) {
                --c;
                field[c - 1] = ' ';
            }
        } else if (k == key::Enter) {
            done = true;
            OkFlag = -1;
            CommandKey = "";
        } else if (k == key::Esc || scan == 27) {
            done = true;
            OkFlag = 0;
            CommandKey = "";
        } else if (IsDialogCommand(scan)) {
            done = true;
            OkFlag = 0;
            CommandKey = k;
            NameFunctionKey();
        }
        ChooserName = field + extension;
        showField();
    }

    if (field[0] == ' ') {
        OkFlag = 0;
        ChooserName = entryName;
    } else {
        ChooserName = field.substr(0, field.find(' ')) + extension;
    }
}

void ToneBurn::ListFiles() {
    const std::string extension = ChooserName.size() >= 4 ? ChooserName.substr(ChooserName.size() - 4) : ChooserName;
    const std::string pattern = "*" + extension;
    const std::vector<std::string> names = files.List(pattern);

    // As the directory search counted: one row even when nothing matches.
    int count = (ErrorText.empty() ? 1 : 0) + (names.empty() ? 0 : static_cast<int>(names.size()) - 1);
    if (count > ListRows) count = ListRows;
    const int r = static_cast<int>(std::nearbyint(13.0 - count / 2.0));
    OpenWindow(NextWindowHandle(), r, 28, r + count - 1, 78, 10, 1, 10, 1, 15, 0, 0, 0, 1, 1, "Files");

    for (int i = 1; i <= count; ++i) {
        std::string name = i <= static_cast<int>(names.size()) ? names[i - 1] : "";
        std::string first;
        if (!name.empty() && pattern != "*.BIN") {
            // The whole first line: the date, time and comment of a tone file.
            TextInput in;
            if (in.Open(files, name) == 0 && in.ReadLine(first) != 0) first.clear();
        }
        name.resize(std::max<size_t>(name.size(), 13), ' ');
        PlaceCursor(i, 1);
        PrintInWindow(-1, (name + " " + first).substr(0, 51));
    }
}

void ToneBurn::ReadBinaryFile() {
    Operation = "Read Binary Data";
    ChooserName = BinFileName;
    AskFileName();
    BinFileName = ChooserName;
    CloseWindow(2);
    if (OkFlag == 0) {
        CloseWindow(0);
        OkFlag = -1;
        return;
    }

    ErrorText = "";
    std::vector<uint8_t> bytes;
    if (int error = ::ReadBinaryFile(files, BinFileName, bytes)) ErrorHandler(error);
    if (!ErrorText.empty()) {
        ShowErrorText();
        CloseWindow(0);
        return;
    }

    ClearMemory();
    StatusText = BinFileName;
    // Two bytes at a time; of an odd-length file the address after the last
    // byte stays as the clear left it.
    for (size_t k = 0; k < bytes.size() && k < 256; k += 2) {
        SetImageByte(static_cast<int>(k), bytes[k]);
        if (k + 1 < bytes.size()) SetImageByte(static_cast<int>(k) + 1, bytes[k + 1]);
        PlaceCursor(6, 9);
        PrintInWindow(-1, NumberText(static_cast<int>(k) + 1));
    }
    DecodePromToTones();
    CloseWindow(0);
    OkFlag = -1;
}

void ToneBurn::WriteBinaryFile() {
    if (OkFlag == 0) return;
    BinFileName = UpToDot(ToneFileName) + "BIN";
    std::vector<uint8_t> bytes(WrittenBytes);
    for (int k = 0; k < WrittenBytes; ++k) bytes[k] = static_cast<uint8_t>(ImageByte(k));
    const int error = ::WriteBinaryFile(files, BinFileName, bytes);
    CloseWindow(0);
    if (error != 0) {
        // The image is not saved: say so, and the title says what it said before the save.
        ErrorHandler(error);
        ShowErrorText();
        StatusText = TitleBeforeSave;
        OkFlag = 0;
    }
}
