// The tone screen: the receive and transmit tones of all 32 channels, and
// its copy for the print file and the printer.
#include <string>

#include "common/number_text.h"
#include "toneburn/toneburn.h"

namespace {

// A channel number as the rows label it: blank, digits, blanks to 4.
std::string Label(int channel) { return (NumberText(channel) + "    ").substr(0, 4); }

}  // namespace

void ToneBurn::ShowChannelScreen() {
    if (OkFlag == OkCancelled) return;
    Operation = "FreqScreen";
    const bool printing = PrintFlag == FlagOn;
    if (printing) OpenPrintFile(PrintFile);
    OpenChannelWindow();
    ShowChannelRows();
    if (printing) {
        ClosePrintFile(PrintFile);
        FlushPrinter();
        ShowPrintFailure();
        PrintFlag = FlagOff;
    }
}

void ToneBurn::OpenChannelWindow() {
    const int h = NextWindowHandle();
    // The topmost window goes; with none open, h - 1 is 0 and nothing is there to close.
    CloseWindow(h - 1);
    OpenWindow(
        h,
        {.area = {7, 2, 24, 78}, .text = {15, 1}, .frame = {11, 1}, .highlight = 14, .border = 1, .title = StatusText});
    SetWindowColor(15, 1);
    PlaceCursor(1, 1);
    PrintInWindow(PrintLine, "     Channel RX          TX         Channel RX          TX ");
}

void ToneBurn::ShowChannelRows() {
    const auto toneText = [this](int entry) {
        Channel = entry;
        FormatTone();
        return WorkText;
    };
    for (int n = 1; n <= 16; ++n) {
        const int row = n + 2;
        const std::string rx = toneText(n), tx = toneText(n + 32);
        const std::string rxHigh = toneText(n + 16), txHigh = toneText(n + 48);
        const std::string left = Label(n) + " ";
        const std::string right = Label(n + 16) + "    " + rxHigh;
        PlaceCursor(row, 5);
        PrintInWindow(PrintClipped, left);
        PlaceCursor(row, 13);
        PrintInWindow(PrintClipped, rx);
        PlaceCursor(row, 22);
        PrintInWindow(PrintClipped, tx);
        PlaceCursor(row, 36);
        PrintInWindow(PrintClipped, right);
        PlaceCursor(row, 56);
        PrintInWindow(PrintClipped, txHigh);
        if (PrintFlag == FlagOn) {
            // The row as it stands on the screen from column 5 to the last tone.
            PrintText(left + "   " + rx + "   " + tx + std::string(8, ' ') + right + "      " + txHigh + "\r\n");
        }
    }
}

void ToneBurn::PrintText(const std::string& text) {
    ErrorHandler(printer.Write(text));
    WritePrintFile(PrintFile, text);
}
