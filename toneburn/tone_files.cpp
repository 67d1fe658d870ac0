// Tone files: Shift+F3 saves the tones with a dated comment (the binary
// image follows, bin_files.cpp), F3 loads them and encodes every channel.
#include <string>

#include "toneburn/toneburn.h"

void ToneBurn::WriteToneFile() {
    Operation = "Write to";
    ChooserName = ToneFileName;
    TitleBeforeSave = StatusText;
    StartSaveFile();
    if (OkFlag == 0) {
        CloseWindow(0);
        return;
    }
    if (WriteToneLines()) StatusText = ToneFileName;
}

void ToneBurn::StartSaveFile() {
    AskFileName();
    if (OkFlag == 0) {
        CloseWindow(NextWindowHandle() - 1);
        CloseWindow(NextWindowHandle() - 1);
        return;
    }

    const int handle = NextWindowHandle();
    OpenWindow(handle, 10, 4, 21, 76, 14, 0, 14, 0, 15, 0, 0, 0, 0, 1, "Comment");
    PlaceCursor(1, 1);
    PrintInWindow(4, "Write a short comment to help you remember this file!");
    PlaceCursor(10, 1);
    PrintInWindow(4, "[Enter]   when done");
    ReadCommentAndCreate(handle);
}

void ToneBurn::ReadToneFile() {
    Operation = "Input From";
    ChooserName = ToneFileName;
    AskFileName();
    if (OkFlag != 0) ToneFileName = ChooserName;
    CloseWindow(0);
    if (OkFlag == 0) return;

    StatusText = ToneFileName;
    ErrorText = "";
    TextInput in;
    if (int error = in.Open(files, ToneFileName)) ErrorHandler(error);
    if (!ErrorText.empty()) {
        ShowErrorText();
        OkFlag = 0;
        CommandKey = "";
        return;
    }
    EofFlag = 0;

    const int readWindow = NextWindowHandle();
    OpenWindow(readWindow, 14, 20, 17, 60, 15, 5, 15, 5, 14, 0, 0, 0, 0, 1, "Read " + ToneFileName);
    const std::string comment = ReadToneHeader(in);
    PlaceCursor(1, 2);
    PrintInWindow(-1, comment);
    ReadToneLines(in);

    EncodeAllChannels(readWindow + 1);
    CloseWindow(0);
}
