// The frequency screen, the program's home screen, and the eight-character
// frequency text that it and the frequency files use.
#include <cctype>
#include <string>

#include "common/keys.h"
#include "common/number_text.h"
#include "freqburn/freqburn.h"

namespace {

constexpr int White = 15, Grey = 7, Blue = 1;

std::string PadTo(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

}  // namespace

void FreqBurn::FormatFreq() {
    Try([&] { WorkFreq = WorkFreq * Decimal4::FromWhole(10000); });
    std::string digits;
    for (char c : NumberText(WorkFreq).substr(1)) {
        if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    }
    if (digits.size() < 7) digits.insert(0, 7 - digits.size(), '0');
    digits = digits.substr(digits.size() - 7);
    std::string text = digits.substr(0, 3) + "." + digits.substr(3);
    if (text[0] == '0') {
        text[0] = ' ';
        if (text[1] == '0') text[1] = ' ';
    }
    // Rounding leftovers of the reference steps: a 100 Hz digit of 4 or 6 shows as 5, 1 as 0.
    if (text[7] == '4' || text[7] == '6') text[7] = '5';
    if (text[7] == '1') text[7] = '0';
    if (text == "  0.0000") {
        text = "     ";
    } else if (text[7] == '0') {
        text[7] = ' ';
    }
    WorkText = text;
}

void FreqBurn::OpenChannelWindow() {
    CloseTopWindow();
    screen.SetColor(0, 0);
    OpenWindow(
        NextWindowHandle(),
        {.area = {7, 2, 24, 78}, .text = {15, 1}, .frame = {11, 1}, .highlight = 14, .border = 1, .title = StatusText});
    PlaceCursor(1, 2);
    SetWindowColor(White, Blue);
    PrintInWindow(PrintLine,
                  ChannelCount == 16 ? "Chnl   Rx       Tx    Offset                                        "
                                     : "Chnl   Rx       Tx    Offset          Chnl   Rx       Tx    Offset  ");
}

void FreqBurn::ShowChannelRows() {
    bool anyGrey = false;
    for (int n = 1; n <= ChannelCount && n <= 32; ++n) {
        const int base = n <= 16 ? 0 : 38;
        const int row = n <= 16 ? n + 1 : n - 15;

        // Over a cleared row: a shorter offset, or none, leaves nothing of the last one.
        SetWindowColor(White, Blue);
        PlaceCursor(row, base + 1);
        PrintInWindow(PrintClipped, std::string(30, ' '));
        PlaceCursor(row, base + 1);
        PrintInWindow(PrintLine, (NumberText(n) + "    ").substr(0, 4));

        Channel = n;
        Direction = 0;
        DecodeChannel();
        Decimal4 rx;
        std::string rxText = "    -";
        if (OkFlag == OkHasFrequency) {
            FreqTable[n][0] = WorkFreq;
            rx = WorkFreq;
            FormatFreq();
            rxText = WorkText;
        }
        const int rxColour = OutOfRange[n] == 1 ? Grey : White;
        anyGrey = anyGrey || (rxColour == Grey && rx > Decimal4());
        PlaceCursor(row, base + 6);
        SetWindowColor(rxColour, Blue);
        PrintInWindow(PrintLine, PadTo(rxText, 8));

        Direction = 1;
        DecodeChannel();
        const bool txFrequency = OkFlag == OkHasFrequency;
        std::string txText = "    -";
        if (txFrequency) {
            FreqTable[n][1] = WorkFreq;
            FormatFreq();
            txText = WorkText;
        }
        const int txColour = OutOfRange[n + 32] == 1 ? Grey : White;
        // The note is about frequencies; a "-" may keep an old flag.
        anyGrey = anyGrey || (txColour == Grey && txFrequency);
        PlaceCursor(row, base + 15);
        SetWindowColor(txColour, Blue);
        PrintInWindow(PrintLine, PadTo(txText, 8));

        if (txFrequency && rx > Decimal4()) {
            // The offset against the Transmit frequency as shown.
            Try([&] { WorkFreq = (rx - Decimal4::FromText(PadTo(txText, 8))).Abs(); });
            FormatFreq();
            PlaceCursor(row, base + 23);
            PrintInWindow(PrintLine, WorkText);
        }
    }
    PlaceCursor(18, 5);
    PrintInWindow(
        PrintClipped,
        anyGrey ? "Some Frequencies are not within the normal Range of the VCO-See Help" : std::string(70, ' '));
}

void FreqBurn::ShowChannelScreen() {
    Operation = "FreqScreen";
    CommandKey = "";
    HighHalf = 0;
    if (PrintFlag == FlagOn) {
        OpenPrintFile(PrintFile);
        ShowPrintFailure();
    }
    OpenChannelWindow();
    ShowChannelRows();

    for (;;) {
        const std::string k = UpperCase(keys.Read());
        if (k == key::Esc) {
            CommandKey = "";
            break;
        }
        if (ScreenCommandKeys.Has(k) && k != key::F(5)) {
            CommandKey = k;
            NameFunctionKey();
            break;
        }
        if (k == key::PgUp) {
            CommandKey = k;
            break;
        }
        if (k == "C") {
            ToggleChannelCount();
            DrawMainMenu();
            OpenChannelWindow();
            ShowChannelRows();
        } else if (k == "H") {
            ShowHelp();
            OpenChannelWindow();
            ShowChannelRows();
        } else if (k == "R") {
            NextVcoRange();
            ShowChannelRows();
        } else if (k == "I") {
            ToggleInjection();
            ShowChannelRows();
        } else if (k == "Q") {
            QuitProgram();
        }
    }

    if (PrintFlag == FlagOn) {
        ClosePrintFile(PrintFile);
        ShowPrintFailure();
        PrintFlag = FlagOff;
    }
    CloseTopWindow();
    Operation = "";
}
