// The memory grid of F6 (whose window and cells the verify draws too), and
// the clearing of image and tones.
#include <string>

#include "codeburn/codeburn.h"
#include "common/keys.h"
#include "platform/keyboard.h"

namespace {

constexpr int Blue = 1, Green = 2, Grey = 7, LightGreen = 10, Yellow = 14, White = 15;

// Pads to two characters so that printed rows line up: 5 gives " 5", 12 gives "12".
std::string TwoWide(int n) {
    std::string s = std::to_string(n);
    return s.size() < 2 ? " " + s : s;
}

}  // namespace

// Draws the empty grid; ShowGridCell fills it in. Operation must be set before the call, because
// it decides whether the verify legend appears, and StatusText becomes the title.
void CodeBurn::DrawGridWindow() {
    screen.SetColor(0, 0);
    OpenWindow(NextWindowHandle(),
               {.area = {7, 6, 24, 75},
                .text = {White, Blue},
                .frame = {White, Blue},
                .highlight = Yellow,
                .border = 2,
                .title = StatusText});
    SetWindowColor(LightGreen, Blue);
    PlaceCursor(1, 8);
    PrintInWindow(PrintLine, "0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F");
    // The bars part each row into its two channel blocks (the brighter bar)
    // and each block into receive code, transmit code and the unused pair.
    const std::string bar(1, static_cast<char>(179));
    for (int row = 3; row <= 18; ++row) {
        // Cell c of a row stands at column 4 * c + 8. Cells 0 to 2 are at 8, 12 and 16, so the
        // first bar fits at 18; cells 3 to 5 end at 28, before the bar at 30. A change of spacing
        // must be made here, in the heading and in ShowGridCell.
        for (int col : {18, 30, 38, 50, 62}) {
            SetWindowColor(col == 38 ? LightGreen : Green, Blue);
            PlaceCursor(row, col);
            PrintInWindow(PrintCharWrapStay, bar);
        }
    }
    static const char* const digits = "0123456789ABCDEF";
    SetWindowColor(LightGreen, Blue);
    for (int r = 0; r <= 15; ++r) {
        PlaceCursor(r + 3, 2);
        PrintInWindow(PrintClipped, std::string("0") + digits[r] + "_");
    }
    if (Operation == "Verify") {
        SetWindowColor(Grey, Blue);
        PlaceCursor(19, 14);
        PrintInWindow(PrintClipped, " First number is Memory - Second number is Prom");
    }
    // ShowGridCell prints in the current colour and returns to white after a verify digit, so the
    // grid must start out white.
    SetWindowColor(White, Blue);
}

// Draws the cell of CurrentAddress; address 43 goes to row 43 / 16 + 3 = 5, column 4 * 11 + 8 =
// 52. For a verify the caller has put the memory digit and then the PROM digit, or a blank when
// they agree, in WorkText. Otherwise the digit is made here from CellValue.
void CodeBurn::ShowGridCell() {
    const int a = CurrentAddress;
    if (a < 0 || a > 255) return;
    PlaceCursor(a / 16 + 3, 4 * (a % 16) + 8);
    if (Operation == "Verify") {
        PrintInWindow(PrintClipped, WorkText.substr(0, 1));
        SetWindowColor(Yellow, Blue);
        PrintInWindow(PrintClipped, WorkText.size() > 1 ? WorkText.substr(1, 1) : "");
        SetWindowColor(White, Blue);
    } else {
        WorkText = NumberToHex2(CellValue & 0x0F).substr(1, 1);
        PrintInWindow(PrintClipped, WorkText);
    }
    if (PrintFlag == FlagOn) {
        std::string text;
        // The printed row number is decimal while the screen label is hexadecimal: address 160
        // starts row 10 on paper and 0A_ on screen. Cells must come in address order, since the
        // line break is sent only after the sixteenth.
        if (a % 16 == 0) text += TwoWide(a / 16) + "    ";
        text += WorkText.substr(0, 2) + "  ";
        if (a % 16 == 15) text += "\r\n";
        PrintToPrinter(text);
    }
}

void CodeBurn::ShowGridScreen() {
    for (;;) {
        Operation = "MemoryScreen";
        DrawGridWindow();
        OkFlag = OkGoOn;
        Operation = "ShowBits";
        for (CurrentAddress = 0; CurrentAddress <= 255; ++CurrentAddress) {
            CellValue = WordValue(CurrentAddress);
            ShowGridCell();
        }
        if (PrintFlag == FlagOn) {
            FlushPrinter();
            ShowPrintFailure();
        }

        const std::string k = UpperCase(keys.Read());
        if (k == key::Esc) {
            CommandKey = "";
        } else if (PlainFunctionKeys.Has(k)) {
            CommandKey = k;
            NameFunctionKey();
        } else {
            CommandKey = k;
            NameFunctionKey();
            Operation = "";
        }
        CloseTopWindow();
        // Switched off before a possible second round, so that pressing C redraws the grid without
        // printing it again.
        PrintFlag = FlagOff;
        if (k != "C") return;
        // C changes the channel count and the menu, not the bits; the next round opens a new
        // window in place of the one just closed.
        ChannelCount = ChannelCount == 16 ? 32 : 16;
        DrawMainMenu();
    }
}

void CodeBurn::ClearMemory() {
    bool clear = true;
    bool fill = false;
    int question = 0;
    if (Operation == "Clear") {
        question = NextWindowHandle();
        OpenWindow(question, {.area = {11, 20, 17, 60}, .text = {10, 5}, .frame = {11, 5}, .border = 2, .title = ""});
        PlaceCursor(1, 1);
        PrintInWindow(PrintCentred, "Zero memory bits and Frequencies ???");
        DrawRule(2);
        PlaceCursor(4, 7);
        PrintInWindow(PrintClipped, "S for Receive Carrier Squelch");
        PlaceCursor(6, 7);
        PrintInWindow(PrintClipped, "Enter for zeros = escape to quit ");
        const std::string k = keys.Read();
        if (k == key::Esc) {
            CommandKey = "";
            clear = false;
        } else if (PlainFunctionKeys.Has(k)) {
            // The dispatcher names the key and runs it.
            CommandKey = k;
            clear = false;
        } else {
            fill = k == "S" || k == "s";
        }
        if (!clear) CloseWindow(question);
    }
    if (clear) {
        // AcceptEdit compares with this exact text, and ReadPromToMemory sets its own title after
        // this call because it would be overwritten here.
        StatusText = "EMPTY";
        // Entry i belongs to address i - 1, so entry 0 is not used.
        for (int i = 1; i <= 256; ++i) {
            PromBits[i] = {0, 0, 0, 0};
            PromText[i].clear();
        }
        // Entries 1 to 32 are receive tones, 33 to 64 transmit tones. The mark for no tone is -1,
        // because 0 means carrier squelch.
        for (int j = 1; j <= 64; ++j) ToneTable[j] = Decimal4::FromWhole(-1);
        if (fill) {
            // Receive carrier squelch: every block's receive code reads 400h.
            for (int k = 0; k <= 31; ++k) {
                // Block k starts at address 8 * k, entry 8 * k + 1, so the last one is entry 249.
                // Bit 2 weighs 4, the first digit of 400h.
                PromBits[8 * k + 1][2] = 1;
                PromText[8 * k + 1] = '4';
            }
            // Rebuilds the tones from the image so that both agree. Only channels up to
            // ChannelCount are decoded; the others keep the -1 set above.
            DecodePromToTones();
        }
        CommandKey = "";
        if (question != 0) CloseWindow(question);
    }
    screen.SetColor(14, 1);
}
