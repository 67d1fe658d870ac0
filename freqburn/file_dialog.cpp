// The file-name dialog with its file lists, and the overwrite question of a save.
#include <algorithm>
#include <string>
#include <vector>

#include "common/file_name.h"
#include "common/keys.h"
#include "freqburn/freqburn.h"

void FreqBurn::AskFileName() {
    ErrorText = "";
    CloseWindow(0);
    OpenNameDialog(NextWindowHandle() + 1, 11, 15, "File ");
    NameField field(ChooserName);
    ChooserName = field.Shown();
    ShowNameField(field);

    if (field.Extension() == ".FRQ") {
        ListFreqFiles();
    } else {
        ListBinaryFiles();
    }
    RaiseWindow(NextWindowHandle() - 1);

    OkFlag = OkGoOn;
    for (;;) {
        WorkText = UpperCase(ReadKey());
        const NameKey k = NameFieldKey(field, WorkText, ScreenCommandKeys);
        // A command key ends the dialog without the field shown again.
        if (k == NameKey::Command) break;
        ChooserName = field.Shown();
        ShowNameField(field);
        if (k == NameKey::Done) break;
    }

    if (field.Empty()) OkFlag = OkCancelled;
    ChooserName = field.Result();
    CloseWindow(0);
}

void FreqBurn::ListBinaryFiles() { ShowBinaryFileList(); }

void FreqBurn::ListFreqFiles() {
    std::vector<std::string> entries;
    for (const std::string& name : files.List("*.FRQ")) {
        if (entries.size() >= 20) break;
        TextInput in;
        if (int error = in.Open(files, name)) {
            ErrorHandler(error);
            continue;
        }
        EofFlag = FlagOff;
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
    OpenWindow(NextWindowHandle(),
               {.area = {13 - h, 28, 13 + n - h - 1, 78},
                .text = {10, 1},
                .frame = {10, 1},
                .modal = true,
                .border = 1,
                .title = "Freq Files"});
    for (int i = 1; i < n; ++i) {
        PlaceCursor(i, 3);
        PrintInWindow(PrintClipped, entries[i - 1]);
    }
}

void FreqBurn::ConfirmOverwrite() {
    ErrorText = "";
    // Asked whenever the name is taken, whether or not the file can be read.
    if (!files.Present(ChooserName)) {
        ErrorHandler(rterr::FileNotFound);
        return;
    }
    const std::string backup = UpToDot(ChooserName) + "BAK";

    const int handle = NextWindowHandle();
    OpenWindow(handle,
               {.area = {12, 2, 18, 78},
                .text = {14, 1},
                .frame = {31, 1},
                .highlight = 7,
                .modal = true,
                .border = 1,
                .title = ""});
    PlaceCursor(2, 1);
    PrintInWindow(PrintCentred, "OverWrite Existing File named " + ChooserName + " ?");
    PlaceCursor(6, 1);
    PrintInWindow(PrintCentred, "(Y)es");
    SetWindowColor(7, 1);
    PlaceCursor(4, 1);
    PrintInWindow(PrintCentred, ChooserName + " will be renamed " + backup);

    const std::string answer = ReadKey();
    CloseWindow(handle);
    if (answer == "Y" || answer == "y") {
        OkFlag = OkGoOn;
        // The rename waits for the save to be put in place (or stopped at its
        // comment), so a save ended any other way changes no file; when either
        // file cannot be replaced the save stops here.
        if (int error = Saving.MakeBackup(ChooserName, backup)) {
            FileError(error);
            ShowErrorText();
            OkFlag = OkCancelled;
        }
    } else {
        OkFlag = OkCancelled;
    }
}
