// Tone files: Shift+F3 saves the tones of all 32 channels with a dated
// comment (the binary image follows, bin_files.cpp); F3 loads them, takes
// the channel count a file names, and encodes every channel.
#include <string>

#include "codeburn/codeburn.h"

void CodeBurn::WriteToneFile() {
    if (SaveToneLines()) StatusText = "File " + ToneFileName;
}

void CodeBurn::StartSaveFile() {
    AskFileName();
    if (OkFlag == OkCancelled) {
        CloseTopWindow();
        CloseTopWindow();
        return;
    }

    const int handle = OpenCommentWindow();
    PrintInWindow(PrintCentred, "");
    PrintInWindow(PrintCentred, "(A Binary file of the same name will also be created)");
    ReadCommentAndCreate(handle);
}

void CodeBurn::ReadToneFile() {
    const bool chosen = AskToneFileToRead();
    CloseTopWindow();
    CloseTopWindow();
    if (!chosen) return;

    StatusText = "File " + ToneFileName;
    TextInput in;
    if (!OpenToneFile(in)) {
        CloseTopWindow();
        return;
    }

    CloseTopWindow();
    const int readWindow = NextWindowHandle();
    OpenWindow(readWindow,
               {.area = {14, 20, 17, 60},
                .text = {15, 5},
                .frame = {15, 5},
                .highlight = 14,
                .border = 1,
                .title = "Read " + ToneFileName});
    const std::string header = ReadToneHeader(in);
    if (header.find("16 channels") != std::string::npos) ChannelCount = 16;
    if (header.find("32 channels") != std::string::npos) ChannelCount = 32;
    PlaceCursor(1, 2);
    PrintInWindow(PrintClipped, header);
    ReadToneLines(in);

    // With 16 channels, channels 17 to 31 go to the upper half and 32 nowhere.
    EncodeAllChannels(readWindow + 1);
    CloseTopWindow();
    CloseTopWindow();
}
