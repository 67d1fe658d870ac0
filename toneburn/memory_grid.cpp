// The memory grid of the 256 bytes, its cells (also the verify's), and the
// clearing of the memory.
#include <string>

#include "common/number_text.h"
#include "toneburn/toneburn.h"

namespace {

constexpr const char* HexDigits = "0123456789ABCDEF";

}  // namespace

void ToneBurn::ShowGridScreen() {
    Operation = "MemoryScreen";
    DrawGridWindow();
    OkFlag = OkGoOn;
    Operation = "ShowBits";
    // The counter is the member that ShowGridCell takes its address from; the nibbles are handed
    // over in members too.
    for (CurrentAddress = 0; CurrentAddress <= 255; ++CurrentAddress) {
        const int byte = ImageByte(CurrentAddress);
        // A byte of 58 (3Ah) gives LowNibble 10 and HighNibble 3, and the cell shows 3A.
        LowNibble = byte & 0x0F;
        HighNibble = byte >> 4;
        ShowGridCell();
    }
    if (PrintFlag == FlagOn) {
        FlushPrinter();
        ShowPrintFailure();
    }

    const std::string k = keys.Read();
    if (PlainFunctionKeys.Has(k)) {
        CommandKey = k;
        NameFunctionKey();
    } else {
        CommandKey = "";
    }
    CloseWindow(1);
    // Printing holds for one grid; left on, the next one would print too.
    PrintFlag = FlagOff;
}

void ToneBurn::DrawGridWindow() {
    CloseWindow(0);
    screen.SetColor(0, 0);
    OpenWindow(
        1,
        {.area = {7, 2, 24, 78}, .text = {15, 1}, .frame = {11, 1}, .highlight = 14, .border = 1, .title = StatusText});
    PlaceCursor(1, 1);
    PrintInWindow(PrintLine, "        0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F");
    const std::string bar(1, static_cast<char>(179));
    for (int row = 3; row <= 18; ++row) {
        // The bars stand in the blanks after columns 3, 7 and B, whose cells end at 21, 37 and 53.
        for (int col : {22, 38, 54}) {
            PlaceCursor(row, col);
            PrintInWindow(PrintCharWrapStay, bar);
        }
    }
    for (int r = 0; r <= 15; ++r) {
        PlaceCursor(r + 3, 2);
        // The label gives the high digit: address A5h is in row 0A_ under column 5.
        PrintInWindow(PrintClipped, std::string("0") + HexDigits[r] + "_");
    }
    if (Operation == "Verify") {
        SetWindowColor(7, 1);
        // Row 19 is the bottom frame line.
        PlaceCursor(19, 14);
        PrintInWindow(PrintClipped, " First number is Prom - Second number is Memory");
    }
    SetWindowColor(15, 1);
}

// Draws the cell of CurrentAddress: address 37 goes to row 5, column 28. During a verify WorkText
// comes in with the two characters to show; otherwise it is rebuilt here from the nibbles.
void ToneBurn::ShowGridCell() {
    const int a = CurrentAddress;
    if (a < 0 || a > 255) return;
    PlaceCursor(a / 16 + 3, 4 * (a % 16) + 8);
    if (Operation == "Verify") {
        const std::string t = (WorkText + "  ").substr(0, 2);
        PrintInWindow(PrintClipped, t.substr(0, 1));
        SetWindowColor(14, 1);
        PrintInWindow(PrintClipped, t.substr(1, 1));
        SetWindowColor(15, 1);
    } else {
        WorkText = std::string(1, HexDigits[HighNibble & 15]) + HexDigits[LowNibble & 15];
        PrintInWindow(PrintClipped, WorkText);
    }
    if (PrintFlag == FlagOn) {
        std::string text;
        if (a % 16 == 0) {
            // The printed row number is decimal, 10 where the screen has 0A_. The cut needs a text
            // of at least two characters, for substr would throw on a shorter one.
            const std::string row = NumberText(a / 16);
            text += row.substr(row.size() - 2) + "    ";
        }
        text += (WorkText + "  ").substr(0, 2) + "  ";
        if (a % 16 == 15) text += "\r\n";
        ErrorHandler(printer.Write(text));
    }
}

void ToneBurn::ClearMemory() {
    int question = 0;
    if (Operation == "Clear") {
        question = NextWindowHandle();
        OpenWindow(question, {.area = {13, 20, 15, 60}, .text = {10, 5}, .frame = {11, 5}, .border = 2, .title = ""});
        PlaceCursor(1, 1);
        PrintInWindow(PrintCentred, "Zero memory bits and Frequencies ???");
        PlaceCursor(3, 7);
        PrintInWindow(PrintClipped, "Enter for OK = escape to quit ");
        const std::string k = keys.Read();
        // Esc and the plain function keys leave before anything is cleared, and the function key
        // stays in CommandKey. Any other key goes on with the clear.
        if (k == key::Esc) {
            CloseWindow(question);
            CommandKey = "";
            screen.SetColor(14, 1);
            return;
        }
        if (PlainFunctionKeys.Has(k)) {
            CommandKey = k;
            CloseWindow(question);
            screen.SetColor(14, 1);
            return;
        }
    }
    // AcceptEdit looks for this exact title to replace it after a manual entry.
    StatusText = "EMPTY";
    for (int i = 1; i <= 256; ++i) {
        PromBits[i].fill(0);
        PromText[i].clear();
    }
    ToneTable.fill(Decimal4::FromWhole(-1));
    CommandKey = "";
    if (question != 0) CloseWindow(question);
    screen.SetColor(14, 1);
}
