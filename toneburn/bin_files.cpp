// Binary images, the file-name dialog and the file list. An image file is
// one byte per address, bit n of the byte being cell n of the address.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/file_name.h"
#include "platform/keyboard.h"
#include "toneburn/toneburn.h"

namespace {

// The bytes the tone codes take (addresses 00h-7Fh); the rest holds no code.
constexpr int WrittenBytes = 128;
constexpr int ListRows = 20;

}  // namespace

void ToneBurn::AskFileName() {
    ErrorText = "";
    CloseWindow(0);
    OpenNameDialog(NextWindowHandle(), 14, 18, "file:");
    NameField field(ChooserName);
    ChooserName = field.Shown();
    ShowNameField(field);

    ListFiles();
    RaiseWindow(NextWindowHandle() - 2);
    RunNameField(field);
}

void ToneBurn::ListFiles() {
    const std::string extension = ChooserName.size() >= 4 ? ChooserName.substr(ChooserName.size() - 4) : ChooserName;
    const std::string pattern = "*" + extension;
    const std::vector<std::string> names = files.List(pattern);

    // A row per name found; no name still gets one blank row, a failed search none.
    int count = (ErrorText.empty() ? 1 : 0) + (names.empty() ? 0 : static_cast<int>(names.size()) - 1);
    if (count > ListRows) count = ListRows;
    const int r = static_cast<int>(std::nearbyint(13.0 - count / 2.0));
    OpenWindow(NextWindowHandle(),
               {.area = {r, 28, r + count - 1, 78},
                .text = {10, 1},
                .frame = {10, 1},
                .modal = true,
                .border = 1,
                .title = "Files"});

    for (int i = 1; i <= count; ++i) {
        std::string name = i <= static_cast<int>(names.size()) ? names[i - 1] : "";
        std::string first;
        if (!name.empty() && pattern != "*.BIN") {
            // Line 1 of the file as it stands (date, time, comment).
            TextInput in;
            if (in.Open(files, name) == 0 && in.ReadLine(first) != 0) first.clear();
        }
        name.resize(std::max<size_t>(name.size(), 13), ' ');
        PlaceCursor(i, 1);
        PrintInWindow(PrintClipped, (name + " " + first).substr(0, 51));
    }
}

void ToneBurn::ReadBinaryFile() {
    Operation = "Read Binary Data";
    ChooserName = BinFileName;
    AskFileName();
    BinFileName = ChooserName;
    CloseWindow(2);
    if (OkFlag == OkCancelled) {
        CloseWindow(0);
        OkFlag = OkGoOn;
        return;
    }

    std::vector<uint8_t> bytes;
    // One byte past the largest image: a longer file is still seen as longer.
    if (!ReadImageFile(BinFileName, bytes, 257)) return;

    ClearMemory();
    StatusText = BinFileName;
    // Two bytes at a time; of an odd-length file the address after the last
    // byte stays as the clear left it.
    for (size_t k = 0; k < bytes.size() && k < 256; k += 2) {
        SetImageByte(static_cast<int>(k), bytes[k]);
        if (k + 1 < bytes.size()) SetImageByte(static_cast<int>(k) + 1, bytes[k + 1]);
        PlaceCursor(6, 9);
        PrintInWindow(PrintClipped, NumberText(static_cast<int>(k) + 1));
    }
    DecodePromToTones();
    CloseWindow(0);
    OkFlag = OkGoOn;
}

void ToneBurn::WriteBinaryFile() {
    if (OkFlag == OkCancelled) return;
    BinFileName = UpToDot(ToneFileName) + "BIN";
    std::vector<uint8_t> bytes(WrittenBytes);
    for (int k = 0; k < WrittenBytes; ++k) bytes[k] = static_cast<uint8_t>(ImageByte(k));
    // Not saved: the title says what it said before the save.
    if (!SaveImageFile(BinFileName, bytes)) StatusText = TitleBeforeSave;
}
