// The file-name dialog with its file lists, and the overwrite question of a save.
#include <algorithm>
#include <string>
#include <vector>

#include "common/keys.h"
#include "freqburn/freqburn.h"

namespace {

int ScanOf(const std::string& key) {
    if (key.size() != 2 || key[0] != '\0') return -1;
    return static_cast<unsigned char>(key[1]);
}

// The function keys that end the dialog and hand their command on.
bool IsCommandScan(int scan) {
    return (scan >= 59 && scan <= 65) || scan == 67 || scan == 68 || scan == 85 || scan == 86 ||
           scan == 90;
}

bool IsNameCharacter(const std::string& key) {
    if (key.size() != 1) return false;
    char c = key[0];
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The listed name: the text before ".BIN", whatever case the directory holds it in.
std::string WithoutBinExtension(const std::string& name) {
    std::string upper = UpperCase(name);
    size_t dot = upper.find(".BIN");
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

void FreqBurn::AskFileName() {
    ErrorText = "";
    CloseWindow(0);
    const int dialog = NextWindowHandle() + 1;
    OpenWindow(dialog, 11, 2, 15, 23, 10, 1, 10, 1, 15, 0, 0, 0, 1, 1, "");
    PlaceCursor(1, 1);
    PrintInWindow(4, Operation);
    PlaceCursor(2, 4);
    PrintInWindow(4, "File ");
    DrawBox(3, 3, 5, 19);

    const std::string entryName = ChooserName;
    const size_t dot = ChooserName.find('.');
    const std::string extension = dot == std::string::npos ? "" : ChooserName.substr(dot);
    const std::string base = ChooserName.substr(0, dot);
    std::string field = (base + std::string(9, ' ')).substr(0, 9);
    // Past the field a long name could put the cursor nowhere; one behind it is the end.
    int c = static_cast<int>(std::min<size_t>(base.size(), 9)) + 1;
    ChooserName = field + extension;

    auto showField = [&] {
        PlaceCursor(4, 5);
        SetWindowColor(14, 1);
        PrintInWindow(1, ChooserName);
        PlaceCursor(4, c + 4);
        SetWindowColor(30, 1);
        PrintInWindow(1, "_");
    };
    showField();

    if (extension == ".FRQ") {
        ListFreqFiles();
    } else {
        ListBinaryFiles();
    }
    RaiseWindow(NextWindowHandle() - 1);

    OkFlag = -1;
    for (bool done = false; !done;) {
        WorkText = UpperCase(ReadKey());
        const int scan = ScanOf(WorkText);
        if (IsNameCharacter(WorkText)) {
            if (c < 9) {
                field[c - 1] = WorkText[0];
                ++c;
            }
        } else if (WorkText == "\b" || scan == 75) {
            if (c > 1) {
                --c;
                field[c - 1] = ' ';
            }
        } else if (WorkText == "\r") {
            done = true;
            OkFlag = -1;
            CommandKey = "";
        } else if (WorkText == "\x1b" || scan == 27) {
            done = true;
            OkFlag = 0;
            CommandKey = "";
        } else if (IsCommandScan(scan)) {
            OkFlag = 0;
            CommandKey = WorkText;
            NameFunctionKey();
            break;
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
    CloseWindow(0);
}

void FreqBurn::ListBinaryFiles() {
    ErrorText = "";
    std::vector<std::string> names = files.List("*.BIN");
    if (names.size() > 36) names.resize(36);
    const int k = static_cast<int>(names.size());
    const int r1 = k <= 18 ? k : 18;
    const int r2 = k > 18 ? k - 18 : 0;
    const int h = r1 / 2;
    OpenWindow(NextWindowHandle(), 13 - h, 28, 13 + h, 58, 10, 1, 10, 1, 15, 0, 0, 0, 1, 1,
               "Binary Files");
    for (int i = 1; i <= r1; ++i) {
        PlaceCursor(i, 2);
        PrintInWindow(-1, WithoutBinExtension(names[i - 1]));
    }
    for (int i = 1; i <= r2; ++i) {
        PlaceCursor(i, 17);
        PrintInWindow(-1, WithoutBinExtension(names[18 + i - 1]));
    }
    ErrorText = "";
}

void FreqBurn::ListFreqFiles() {
    std::vector<std::string> entries;
    for (const std::string& name : files.List("*.FRQ")) {
        if (entries.size() >= 20) break;
        TextInput in;
        if (int error = in.Open(files, name)) {
            ErrorHandler(error);
            continue;
        }
        EofFlag = 0;
        std::string item1, item2;
        if (ReadItem(in, item1) != 0 || ReadItem(in, item2) != 0) continue;
        if (UpperCase(item2).find("SYN") == std::string::npos) continue;
        if (item2.find(BandText) == std::string::npos) continue;
        std::string comment = item1.size() >= 18 ? item1.substr(17, 23) : "";
        size_t syn = UpperCase(comment).find("SYN");
        if (syn != std::string::npos) comment.erase(syn, 7);
        std::string entry = name;
        if (entry.size() < 13) entry.resize(13, ' ');
        entries.push_back(entry + " " + comment);
    }
    const int n = static_cast<int>(entries.size()) + 1;
    const int h = n / 2;
    OpenWindow(NextWindowHandle(), 13 - h, 28, 13 + n - h - 1, 78, 10, 1, 10, 1, 15, 0, 0, 0, 1, 1,
               "Freq Files");
    for (int i = 1; i < n; ++i) {
        PlaceCursor(i, 3);
        PrintInWindow(-1, entries[i - 1]);
    }
}

void FreqBurn::ConfirmOverwrite() {
    ErrorText = "";
    {
        TextInput probe;
        if (int error = probe.Open(files, ChooserName)) ErrorHandler(error);
    }
    if (!ErrorText.empty()) return;
    const std::string backup = UpToDot(ChooserName) + "BAK";

    const int handle = NextWindowHandle();
    OpenWindow(handle, 12, 2, 18, 78, 14, 1, 31, 1, 7, 0, 0, 0, 1, 1, "");
    PlaceCursor(2, 1);
    PrintInWindow(4, "OverWrite Existing File named " + ChooserName + " ?");
    PlaceCursor(6, 1);
    PrintInWindow(4, "(Y)es");
    SetWindowColor(7, 1);
    PlaceCursor(4, 1);
    PrintInWindow(4, ChooserName + " will be renamed " + backup);

    const std::string answer = ReadKey();
    if (answer == "Y" || answer == "y") {
        OkFlag = -1;
        if (int error = files.Delete(backup)) ErrorHandler(error);
        if (int error = files.Rename(ChooserName, backup)) ErrorHandler(error);
    } else {
        OkFlag = 0;
    }
    CloseWindow(handle);
}
