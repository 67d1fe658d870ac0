// Tone files: Shift+F3 saves the tones with a dated comment (the binary
// image follows, bin_files.cpp), F3 loads them and encodes every channel.
#include <string>

#include "toneburn/toneburn.h"

void ToneBurn::WriteToneFile() {
    if (SaveToneLines()) StatusText = ToneFileName;
}

void ToneBurn::StartSaveFile() {
    AskFileName();
    if (OkFlag == OkCancelled) {
        CloseWindow(NextWindowHandle() - 1);
        CloseWindow(NextWindowHandle() - 1);
        return;
    }

    const int handle = OpenCommentWindow();
    ReadCommentAndCreate(handle);
}

void ToneBurn::ReadToneFile() {
    const bool chosen = AskToneFileToRead();
    CloseWindow(0);
    if (!chosen) return;

    StatusText = ToneFileName;
    TextInput in;
    if (!OpenToneFile(in)) return;

    const int readWindow = NextWindowHandle();
    OpenWindow(readWindow, 14, 20, 17, 60, 15, 5, 15, 5, 14, 0, 0, 0, 0, 1, "Read " + ToneFileName);
    const std::string header = ReadToneHeader(in);
    PlaceCursor(1, 2);
    PrintInWindow(PrintClipped, header);
    ReadToneLines(in);

    EncodeAllChannels(readWindow + 1);
    CloseWindow(0);
}
