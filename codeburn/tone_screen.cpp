// The tone screen, the program's home screen: both tones of each channel; it waits for the key that ends it and hands
// it on.
#include <string>

#include "codeburn/codeburn.h"
#include "common/keys.h"
#include "common/number_text.h"
#include "platform/keyboard.h"

namespace {

// A row's channel label, the number text padded to four characters.
std::string Label(int channel) { return (NumberText(channel) + "    ").substr(0, 4); }

// The extended keys that end the tone screen and run next.
const KeySet LeavingKeys{key::F(1), key::F(2), key::F(3),  key::F(4),      key::F(5),      key::F(6),     key::F(7),
                         key::F(8), key::F(9), key::F(10), key::ShiftF(2), key::ShiftF(3), key::ShiftF(7)};

// Text padded with blanks up to width characters.
std::string PadTo(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

}  // namespace

void CodeBurn::OpenChannelWindow() {
    const int h = NextWindowHandle();
    CloseWindow(h - 1);
    OpenWindow(h, {.area = {7, 6, 23, 75}, .text = {15, 0}, .frame = {11, 0}, .border = 2, .title = StatusText});
    SetWindowColor(15, 0);
    PlaceCursor(1, 5);
    PrintInWindow(PrintLine,
                  ChannelCount == 32 ? "Channel RX          TX         Channel RX          TX "
                                     : "Channel RX          TX                                ");
}

void CodeBurn::ShowChannelRows() {
    SetWindowColor(15, 0);
    const auto tone = [this](int entry) {
        Channel = entry;
        FormatTone();
        return WorkText;
    };
    for (int n = 1; n <= 16; ++n) {
        const int row = n + 1;
        const std::string rx = tone(n), tx = tone(n + 32);
        // The print text has the row's own layout, from the left label on.
        std::string print = PadTo(Label(n) + " ", 8) + rx + "   " + tx;
        std::string rx2, tx2;
        if (ChannelCount == 32) {
            rx2 = tone(n + 16);
            tx2 = tone(n + 48);
            print = PadTo(print, 31) + Label(n + 16) + "    " + rx2 + "      " + tx2;
        }

        PlaceCursor(row, 5);
        PrintInWindow(PrintClipped, Label(n) + " ");
        if (PrintFlag == FlagOn) PrintText(print + "\r\n");
        PlaceCursor(row, 13);
        PrintInWindow(PrintClipped, rx);
        PlaceCursor(row, 22);
        PrintInWindow(PrintClipped, tx);
        if (ChannelCount == 32) {
            PlaceCursor(row, 36);
            PrintInWindow(PrintClipped, Label(n + 16) + "    " + rx2);
            PlaceCursor(row, 56);
            PrintInWindow(PrintClipped, tx2);
        }
    }
}

void CodeBurn::ShowChannelScreen() {
    if (OkFlag == OkCancelled) return;
    Operation = "FreqScreen";
    if (PrintFlag == FlagOn) OpenPrintFile(PrintFile);

    for (;;) {
        OpenChannelWindow();
        ShowChannelRows();
        // Keys typed ahead are dropped.
        for (int i = 0; i < 100; ++i) keys.Poll();

        const std::string k = UpperCase(keys.Read());
        const int scan = ScanCode(k);
        if (k == " " || k == key::Esc) {
            CommandKey = "";
            break;
        }
        if (scan >= 0) {
            if (LeavingKeys.Has(k)) {
                CommandKey = k;
                NameFunctionKey();
                break;
            }
            CommandKey = "";
            CloseTopWindow();
            continue;
        }
        if (k == "A" || k == "B" || k == "R") {
            CommandKey = k;
            break;
        }
        if (k == "C") {
            ChannelCount = ChannelCount == 16 ? 32 : 16;
            DrawMainMenu();
            continue;
        }
        CommandKey = "";
        break;
    }

    Operation = "";
    if (PrintFlag == FlagOn) {
        ClosePrintFile(PrintFile);
        FlushPrinter();
        ShowPrintFailure();
        PrintFlag = FlagOff;
    }
    CloseTopWindow();
}
