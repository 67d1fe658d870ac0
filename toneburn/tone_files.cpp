// Tone files: Shift+F3 saves the tones with a dated comment (the binary
// image follows, bin_files.cpp), F3 loads them and encodes every channel.
#include <string>

#include "toneburn/toneburn.h"

void ToneBurn::WriteToneFile() {
    // The title takes the file name only once SaveToneLines has reported success.
    if (SaveToneLines()) StatusText = ToneFileName;
}

void ToneBurn::StartSaveFile() {
    AskFileName();
    if (OkFlag == OkCancelled) {
        CloseWindow(NextWindowHandle() - 1);
        // The handle is asked for afresh, so this closes the window beneath the one just closed.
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
    OpenWindow(readWindow,
               {.area = {14, 20, 17, 60},
                .text = {15, 5},
                .frame = {15, 5},
                .highlight = 14,
                .border = 1,
                .title = "Read " + ToneFileName});
    // Must come before ReadToneLines, since it takes the two lines that stand ahead of the channel
    // lines.
    const std::string header = ReadToneHeader(in);
    PlaceCursor(1, 2);
    PrintInWindow(PrintClipped, header);
    ReadToneLines(in);

    // Encoding works from ToneTable, so it follows the reading; the read window is still open,
    // hence the next handle for the working window.
    EncodeAllChannels(readWindow + 1);
    CloseWindow(0);
}
