// Binary images of the 82S129 (one byte per address, the word in the low
// four bits), the file-name dialog and its two file lists.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "codeburn/codeburn.h"
#include "common/file_name.h"
#include "common/keys.h"
#include "platform/keyboard.h"

namespace {

constexpr int ImageBytes = 256;
constexpr int ToneListRows = 20;

std::string LastFour(const std::string& name) { return name.size() >= 4 ? name.substr(name.size() - 4) : name; }

}  // namespace

void CodeBurn::AskFileName() {
    ErrorText = "";
    // The dialog goes on top of whatever is open.
    const int dialog = NextWindowHandle();
    OpenNameDialog(dialog, 14, 18, "file:");
    NameField field(ChooserName);
    ChooserName = field.Shown();
    ShowNameField(field);

    if (field.Extension() == ".PLQ") {
        ListFreqFiles();
    } else {
        ListBinaryFiles();
    }
    RaiseWindow(dialog);
    RunNameField(field);
}

void CodeBurn::ListFreqFiles() {
    std::string pattern = "*";
    pattern += LastFour(ChooserName);
    std::vector<std::string> names = files.List(pattern);
    if (names.size() > ToneListRows) names.resize(ToneListRows);
    const int count = static_cast<int>(names.size());
    // The list is centred on row 13; a half row rounds to the even row.
    const int r = static_cast<int>(std::nearbyint(13.0 - count / 2.0));
    OpenWindow(NextWindowHandle(),
               {.area = {r, 28, r + count - 1, 78},
                .text = {10, 1},
                .frame = {10, 1},
                .modal = true,
                .border = 1,
                .title = "Frequency Files"});
    if (count == 0) {
        PlaceCursor(1, 1);
        PrintInWindow(PrintClipped, "No " + pattern + " files found");
        return;
    }
    for (int i = 1; i <= count; ++i) {
        std::string name = names[i - 1];
        // Line 1 of the file as it stands (date, time, comment).
        std::string first;
        TextInput in;
        if (in.Open(files, name) == 0 && in.ReadLine(first) != 0) first.clear();
        name.resize(std::max<size_t>(name.size(), 13), ' ');
        PlaceCursor(i, 1);
        PrintInWindow(PrintClipped, (name + " " + first).substr(0, 51));
    }
}

void CodeBurn::ListBinaryFiles() { ShowBinaryFileList(); }

void CodeBurn::ReadBinaryFile() {
    Operation = "Read Binary Data";
    ChooserName = BinFileName;
    ListBinaryFiles();
    AskFileName();
    BinFileName = ChooserName;
    if (OkFlag == OkCancelled) {
        CloseWindow(0);
        return;
    }

    std::vector<uint8_t> bytes;
    // One byte past the largest image: a longer file is still seen as longer.
    if (!ReadImageFile(BinFileName, bytes, 257)) return;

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
    OkFlag = OkGoOn;
    DecodePromToTones();
}

void CodeBurn::WriteBinaryFile() {
    if (OkFlag == OkCancelled) return;
    BinFileName = UpToDot(ToneFileName) + "BIN";
    std::vector<uint8_t> bytes(ImageBytes);
    for (int k = 0; k < ImageBytes; ++k) bytes[k] = static_cast<uint8_t>(WordValue(k));
    // Not saved: the title says what it said before the save.
    if (!SaveImageFile(BinFileName, bytes)) StatusText = TitleBeforeSave;
}
