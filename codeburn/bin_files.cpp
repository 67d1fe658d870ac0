// Binary images of the 82S129 (one byte per address, the word in the low
// four bits), the file-name dialog and its two file lists.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "codeburn/codeburn.h"
#include "common/keys.h"
#include "platform/keyboard.h"

namespace {

constexpr int ImageBytes = 256;
constexpr int ToneListRows = 20;
constexpr int BinaryListNames = 36, BinaryColumnRows = 18;

bool IsNameCharacter(const std::string& key) {
    if (key.size() != 1) return false;
    const char c = key[0];
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// F1-F10, Shift+F2 and Shift+F3 end the dialog and run next.
bool IsDialogCommand(int scan) { return (scan >= 59 && scan <= 68) || scan == 85 || scan == 86; }

// The listed name: the text before ".BIN", whatever case the directory holds it in.
std::string WithoutBinExtension(const std::string& name) {
    const size_t dot = UpperCase(name).find(".BIN");
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string LastFour(const std::string& name) { return name.size() >= 4 ? name.substr(name.size() - 4) : name; }

}  // namespace

std::string CodeBurn::UpToDot(const std::string& name) {
    const size_t dot = name.find('.');
    return dot == std::string::npos ? name + "." : name.substr(0, dot + 1);
}

void CodeBurn::AskFileName() {
    ErrorText = "";
    // The dialog goes on top of whatever is open.
    const int dialog = NextWindowHandle();
    OpenWindow(dialog, 14, 2, 18, 23, 10, 1, 10, 1, 15, 0, 0, 0, 1, 1, "");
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

    if (extension == ".PLQ") {
        ListFreqFiles();
    } else {
        ListBinaryFiles();
    }
    RaiseWindow(dialog);

    OkFlag = -1;
    for (bool done = false; !done;) {
        const std::string k = UpperCase(ReadKey());
        const int scan = ScanCode(k);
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

void CodeBurn::ListFreqFiles() {
    const std::string pattern = "*" + LastFour(ChooserName);
    std::vector<std::string> names = files.List(pattern);
    if (names.size() > ToneListRows) names.resize(ToneListRows);
    const int count = static_cast<int>(names.size());
    // Halves go to the even row, as the rounding of the day did.
    const int r = static_cast<int>(std::nearbyint(13.0 - count / 2.0));
    OpenWindow(NextWindowHandle(), r, 28, r + count - 1, 78, 10, 1, 10, 1, 15, 0, 0, 0, 1, 1, "Frequency Files");
    if (count == 0) {
        PlaceCursor(1, 1);
        PrintInWindow(-1, "No " + pattern + " files found");
        return;
    }
    for (int i = 1; i <= count; ++i) {
        std::string name = names[i - 1];
        // The whole first line: the date, time and comment of a tone file.
        std::string first;
        TextInput in;
        if (in.Open(files, name) == 0 && in.ReadLine(first) != 0) first.clear();
        name.resize(std::max<size_t>(name.size(), 13), ' ');
        PlaceCursor(i, 1);
        PrintInWindow(-1, (name + " " + first).substr(0, 51));
    }
}

void CodeBurn::ListBinaryFiles() {
    ErrorText = "";
    std::vector<std::string> names = files.List("*.BIN");
    if (names.size() > BinaryListNames) names.resize(BinaryListNames);
    const int k = static_cast<int>(names.size());
    const int r1 = k <= BinaryColumnRows ? k : BinaryColumnRows;
    const int r2 = k > BinaryColumnRows ? k - BinaryColumnRows : 0;
    const int h = r1 / 2;
    OpenWindow(NextWindowHandle(), 13 - h, 28, 13 + h, 58, 10, 1, 10, 1, 15, 0, 0, 0, 1, 1, "Binary Files");
    for (int i = 1; i <= r1; ++i) {
        PlaceCursor(i, 2);
        PrintInWindow(-1, WithoutBinExtension(names[i - 1]));
    }
    for (int i = 1; i <= r2; ++i) {
        PlaceCursor(i, 17);
        PrintInWindow(-1, WithoutBinExtension(names[BinaryColumnRows + i - 1]));
    }
    ErrorText = "";
}

void CodeBurn::ReadBinaryFile() {
    Operation = "Read Binary Data";
    ChooserName = BinFileName;
    ListBinaryFiles();
    AskFileName();
    BinFileName = ChooserName;
    if (OkFlag == 0) {
        CloseWindow(0);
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

    CloseWindow(1);
    ClearMemory();
    StatusText = "File " + BinFileName;
    // Two bytes at a time, the low four bits of each; of an odd-length file
    // the address after the last byte stays as the clear left it.
    for (size_t k = 0; k < bytes.size() && k < ImageBytes; k += 2) {
        tone129::SetNibble(PromBits, static_cast<int>(k), bytes[k] & 0x0F);
        if (k + 1 < bytes.size()) tone129::SetNibble(PromBits, static_cast<int>(k) + 1, bytes[k + 1] & 0x0F);
    }
    CloseWindow(0);
    OkFlag = -1;
    DecodePromToTones();
}

void CodeBurn::WriteBinaryFile() {
    if (OkFlag == 0) return;
    BinFileName = UpToDot(ToneFileName) + "BIN";
    std::vector<uint8_t> bytes(ImageBytes);
    for (int k = 0; k < ImageBytes; ++k) bytes[k] = static_cast<uint8_t>(WordValue(k));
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
