// Tone files: Shift+F3 saves the tones of all 32 channels with a dated
// comment (the binary image follows, bin_files.cpp); F3 loads them, takes
// the channel count a file names, and encodes every channel.
#include <string>

#include "codeburn/codeburn.h"

void CodeBurn::WriteToneFile() {
    Operation = "Write to";
    ChooserName = ToneFileName;
    TitleBeforeSave = StatusText;
    StartSaveFile();
    if (OkFlag == 0) {
        CloseWindow(0);
        return;
    }
    if (WriteToneLines()) StatusText = "File " + ToneFileName;
}

void CodeBurn::StartSaveFile() {
    AskFileName();
    if (OkFlag == 0) {
        CloseTopWindow();
        CloseTopWindow();
        return;
    }

    const int handle = NextWindowHandle();
    OpenWindow(handle, 10, 4, 21, 76, 14, 0, 14, 0, 15, 0, 0, 0, 0, 1, "Comment");
    PlaceCursor(1, 1);
    PrintInWindow(4, "Write a short comment to help you remember this file!");
    PrintInWindow(4, "");
    PrintInWindow(4, "(A Binary file of the same name will also be created)");
    PlaceCursor(10, 1);
    PrintInWindow(4, "[Enter]   when done");
    ReadCommentAndCreate(handle);
}

void CodeBurn::ReadToneFile() {
    Operation = "Input From";
    ChooserName = ToneFileName;
    AskFileName();
    if (OkFlag != 0) ToneFileName = ChooserName;
    CloseTopWindow();
    CloseTopWindow();
    if (OkFlag == 0) return;

    StatusText = "File " + ToneFileName;
    ErrorText = "";
    TextInput in;
    if (int error = in.Open(files, ToneFileName)) ErrorHandler(error);
    if (!ErrorText.empty()) {
        ShowErrorText();
        OkFlag = 0;
        CloseTopWindow();
        CommandKey = "";
        return;
    }
    EofFlag = 0;

    CloseTopWindow();
    const int readWindow = NextWindowHandle();
    OpenWindow(readWindow, 14, 20, 17, 60, 15, 5, 15, 5, 14, 0, 0, 0, 0, 1, "Read " + ToneFileName);
    const std::string comment = ReadToneHeader(in);
    if (comment.find("16 channels") != std::string::npos) ChannelCount = 16;
    if (comment.find("32 channels") != std::string::npos) ChannelCount = 32;
    PlaceCursor(1, 2);
    PrintInWindow(-1, comment);
    ReadToneLines(in);

    // With 16 channels, channels 17 to 31 go to the upper half and 32 nowhere.
    EncodeAllChannels(readWindow + 1);
    CloseTopWindow();
    CloseTopWindow();
}
