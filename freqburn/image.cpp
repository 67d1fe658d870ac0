// The PROM image: clearing it, storing a word read from the PROM, and the
// memory grid of F6 (whose cell and window the verify uses too).
#include <string>

#include "common/convert.h"
#include "common/keys.h"
#include "common/number_text.h"
#include "freqburn/freqburn.h"

// Works in two ways. With Operation "Clear" it asks first and may leave the image alone; with
// another value it clears at once, as ReadPromToMemory needs after its own question. In both cases
// Operation ends up empty, so the next call does not ask by accident.
void FreqBurn::ClearMemory() {
    bool clear = true;
    if (Operation == "Clear") {
        OpenWindow(NextWindowHandle(),
                   {.area = {13, 20, 15, 60}, .text = {10, 5}, .frame = {11, 5}, .border = 2, .title = ""});
        PlaceCursor(1, 1);
        PrintInWindow(PrintCentred, "Zero memory bits and Frequencies ???");
        PlaceCursor(3, 17);
        PrintInWindow(PrintClipped, "Enter for OK ");
        const std::string k = keys.Read();
        if (k == key::Esc) {
            CloseTopWindow();
            CommandKey = "";
            clear = false;
        } else if (ScreenCommandKeys.Has(k)) {
            // A command key calls off the clearing and is handed to the dispatcher under its table
            // name. "F3", for example, is Chain::Yes and so runs next without another key press. A
            // key that is neither Esc nor a command key leaves clear true.
            CommandKey = k;
            NameFunctionKey();
            clear = false;
        }
    }
    if (clear) {
        StatusText = "EMPTY";
        // The image counts from 1: two halves of 256 addresses fill slots 1 to 512.
        for (int i = 1; i <= 512; ++i) {
            PromBits[i] = {0, 0, 0, 0};
            PromText[i].clear();
        }
        for (int j = 1; j <= 64; ++j) {
            // j runs through both directions in turn: 1 to 32 give [1][0] to [32][0], and 33 to 64
            // give [1][1] to [32][1]. RangePattern and OutOfRange use j itself as their index.
            FreqTable[(j - 1) % 32 + 1][(j - 1) / 32] = Decimal4();
            RangePattern[j] = "0000 0000";
            OutOfRange[j] = 0;
        }
        CommandKey = "";
        Comment1 = "Everything Cleared and Zeroed";
        Comment2 = "";
    }
    Operation = "";
    CloseTopWindow();
    screen.SetColor(14, 1);
}

// Stores the word that ReadPromLocation left in WorkText, so the read must come first. HighHalf 1
// with address 255 gives slot 512, the last one; a place outside 1 to 512 is ignored.
void FreqBurn::StoreReadBits() {
    const int i = 256 * HighHalf + CurrentAddress + 1;
    if (i < 1 || i > 512) return;
    PromText[i] = WorkText;
    // Character 4 is bit 0, character 1 bit 3; anything but "0" is a 1.
    for (int b = 0; b < 4; ++b) {
        const size_t at = 3 - b;
        // The text "0100" gives PromBits {0, 0, 1, 0}, which is the value 4. A character missing
        // from a short text counts as 1.
        PromBits[i][b] = at < WorkText.size() && WorkText[at] == '0' ? 0 : 1;
    }
}

// Draws WorkValue in the cell of CurrentAddress, so both must be set before the call. Address 37
// is row 2, column 5 of the grid and lands at window row 5, column 28.
void FreqBurn::ShowGridCell() {
    if (CurrentAddress < 0 || CurrentAddress > 255) return;
    PlaceCursor(CurrentAddress / 16 + 3, 4 * (CurrentAddress % 16) + 8);
    SetWindowColor(15, 1);
    const std::string t = NumberToHex2(WorkValue);
    // A verify mismatch packs two words into WorkValue: memory 5 and PROM 7 arrive as 87, hex
    // "57", and both digits are shown in different colours. Otherwise only the second digit is
    // printed, so 7 shows as "7".
    if (Operation == "Verify") {
        PrintInWindow(PrintClipped, t.substr(0, 1));
        SetWindowColor(14, 1);
        PrintInWindow(PrintClipped, t.substr(1, 1));
        SetWindowColor(15, 1);
    } else {
        PrintInWindow(PrintClipped, t.substr(1, 1));
    }
}

// Callers take NextWindowHandle just before this call and keep it as the handle of the grid, so no
// window may be opened in between. Operation must be set beforehand too, since it decides whether
// the legend for two digits appears.
void FreqBurn::DrawGridWindow(int page) {
    OpenWindow(
        NextWindowHandle(),
        {.area = {7, 2, 24, 78}, .text = {15, 1}, .frame = {11, 1}, .highlight = 14, .border = 1, .title = StatusText});
    SetWindowColor(11, 1);
    PlaceCursor(1, 8);
    PrintInWindow(PrintClipped, "0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F");
    const std::string bar(1, static_cast<char>(179));
    for (int row = 3; row <= 18; ++row) {
        // The bars stand between groups of four cells: cell 3 is at column 20 and cell 4 at 24, so
        // the first bar is at 22.
        for (int col : {22, 38, 54}) {
            PlaceCursor(row, col);
            PrintInWindow(PrintClipped, bar);
        }
    }
    static const char* const digits = "0123456789ABCDEF";
    for (int r = 0; r <= 15; ++r) {
        PlaceCursor(r + 3, 3);
        // The label is the address with its last digit open: page 1, row 10 reads "1A_".
        PrintInWindow(PrintClipped, HexText(page) + digits[r] + "_");
    }
    if (Operation == "Verify") {
        SetWindowColor(7, 1);
        PlaceCursor(19, 2);
        PrintInWindow(PrintClipped, " First number is Memory ");
        PlaceCursor(19, 55);
        PrintInWindow(PrintClipped, " Second number is Prom");
    }
    SetWindowColor(15, 1);
}

void FreqBurn::ShowGridScreen() {
    HighHalf = 0;
    Operation = "MemoryScreen";
    int grid = 0;
    for (;;) {
        // The help screen closes all windows, so the grid may already be gone when the page is
        // drawn again.
        if (grid != 0 && IsOpen(grid)) CloseWindow(grid);
        grid = NextWindowHandle();
        DrawGridWindow(HighHalf);
        OkFlag = OkGoOn;
        Operation = "ShowBits";
        for (CurrentAddress = 0; CurrentAddress <= 255; ++CurrentAddress) {
            WorkValue = WordValue(256 * HighHalf + CurrentAddress);
            ShowGridCell();
        }
        if (ChannelCount == 32) {
            PlaceCursor(19, 30);
            PrintInWindow(PrintClipped, "Press Spacebar for more");
        }

        // A key typed while the page was drawn is dropped.
        keys.Poll();
        if (!GridPageKey(keys.Read(), true)) break;
    }
    CloseTopWindow();
}

// Returns true when the grid is to be drawn again and false when the screen is to end. On false,
// CommandKey holds the command to run next, or nothing. handOn says whether command keys may be
// passed on at all.
bool FreqBurn::GridPageKey(const std::string& k, bool handOn) {
    if (k == key::Esc) {
        CommandKey = "";
        return false;
    }
    if (k == " " && ChannelCount == 32) {
        HighHalf = 1 - HighHalf;
        return true;
    }
    CommandKey = UpperCase(k);
    // Re-encoding moves HighHalf to the last channel's half; the page stays.
    const int page = HighHalf;
    if (CommandKey == "H") {
        ShowHelp();
        HighHalf = page;
        return true;
    }
    if (CommandKey == "C") {
        ToggleChannelCount();  // going to 16 channels brings the page to 0
        DrawMainMenu();
        return true;
    }
    if (CommandKey == "R" || CommandKey == "I") {
        if (CommandKey == "R") {
            NextVcoRange();
        } else {
            ToggleInjection();
        }
        HighHalf = page;
        return true;
    }
    if (handOn && ScreenCommandKeys.Has(k)) {
        CommandKey = k;
        NameFunctionKey();
    } else {
        CommandKey = "";
    }
    return false;
}
