// H: the two help pages; Shift+F2: the review of the image's comment lines.
#include "freqburn/freqburn.h"

namespace {

constexpr int Yellow = 14, LightCyan = 11, LightGrey = 7;

// One text of a help page: col 0 prints it at the cursor, right behind the
// text before it.
struct HelpLine {
    // fore is the text colour; the background is not stored, because PrintPage sets 1 for each
    // entry. mode is one of the WindowLayer print modes. With col 0 the row is ignored.
    int row, col, fore, mode;
    const char* text;
};

// The order of entries matters here: the {0, 0} entry continues "Light gray ". That text is 11
// characters long and starts at column 7, so the rest of the sentence starts at column 18. An
// entry put between the two would break the line apart.
constexpr HelpLine Page1[] = {
    {2, 2, Yellow, WindowLayer::PrintLine, "Range Information"},
    {3, 7, LightCyan, WindowLayer::PrintLine, "The microstrip oscillator of the VCO is either a high or low range."},
    {4, 7, LightCyan, WindowLayer::PrintLine, "and its subrange is set by 3 bits in the prom.  The range must be"},
    {5, 7, LightCyan, WindowLayer::PrintLine, "set correctly for the pll to lock.  Check the VCO p/n or compare an"},
    {6, 7, LightCyan, WindowLayer::PrintLine, "existing prom against the documents to learn if it is high or low"},
    {7, 7, LightGrey, WindowLayer::PrintClipped, "Light gray "},
    {0, 0, LightCyan, WindowLayer::PrintLine, "color indicates a frequency is out of the normal range"},
    {9, 2, Yellow, WindowLayer::PrintLine, "Injection Information"},
    {10, 7, LightCyan, WindowLayer::PrintLine, "Sometimes the injection may be flipped from low to high to keep a"},
    {11, 7, LightCyan, WindowLayer::PrintLine, "VCO within its frequency range."},
    {12, 7, Yellow, WindowLayer::PrintLine, "An example -"},
    {13, 7, LightCyan, WindowLayer::PrintLine, "Place a range III VHF radio on 143 MHz. 143 - 10.7 (IF) = 131.6 MHz."},
    {14, 7, LightCyan, WindowLayer::PrintLine, "But the VCO only goes down to 140.  Change to high side injection:"},
    {15, 7, LightCyan, WindowLayer::PrintLine, "Now 143 + 10.7 = 153.7 which is within the range of the VCO.  "},
    {16, 7, LightCyan, WindowLayer::PrintLine, "Note: You can change the range by adding or removing capacitors "},
    {17, 7, LightCyan, WindowLayer::PrintLine, "in the microstrip oscillator.   This invalidates the normal range"},
    {18, 7, LightCyan, WindowLayer::PrintLine, "table but is often necessary if injection flipping doesn't work."},
    {18, 28, LightGrey, WindowLayer::PrintClipped, "Press spacebar for more"},
};

// Here every entry has its own row and column, so none depends on where the one before it ended.
constexpr HelpLine Page2[] = {
    {2, 1, Yellow, WindowLayer::PrintCentred, "File Information"},
    {3, 5, LightCyan, WindowLayer::PrintLine, "Binary files are used by most commercial prom programmers."},
    {4, 5, LightCyan, WindowLayer::PrintLine, "They contain only the binary bit pattern for the frequency prom."},
    {5, 5, LightCyan, WindowLayer::PrintLine, "Important - Set Injection BEFORE loading a binary file."},
    {7, 5, LightCyan, WindowLayer::PrintLine, "Frequency files contain particulars such as which VCO range is used,"},
    {8, 5, LightCyan, WindowLayer::PrintLine, "whether high or low injection is used. "},
    {10, 5, LightCyan, WindowLayer::PrintLine, "The only reason to input a binary file is if a commercial programmer"},
    {11, 5, LightCyan, WindowLayer::PrintLine, "has been used to read a prom, otherwise, INPUT from Freq files. "},
    {13, 5, LightCyan, WindowLayer::PrintLine, "Use valid comments when saving, to identify files more easily."},
    {15, 5, LightCyan, WindowLayer::PrintLine, "You can print a frequency file to paste inside the radio and to"},
    {16, 5, LightCyan, WindowLayer::PrintLine, "make a card to help remember what freqs are on each channel."},
    {18, 22, LightGrey, WindowLayer::PrintClipped, "Press spacebar to return to program"},
};

// N is deduced from the array, so a page can gain or lose entries without a count to keep in step.
template <size_t N>
void PrintPage(WindowLayer& window, const HelpLine (&page)[N]) {
    for (const HelpLine& line : page) {
        if (line.col > 0) window.PlaceCursor(line.row, line.col);
        // The colour is set again for each entry, since neighbours differ. Background 1 matches
        // the text background that ShowHelp gives the window.
        window.SetWindowColor(line.fore, 1);
        window.PrintInWindow(line.mode, line.text);
    }
}

}  // namespace

// Closing handle 0 closes all windows, at the start and again at the end. A caller that had a
// window open must therefore expect it to be gone, which is why the grid screens test IsOpen
// before they close theirs.
void FreqBurn::ShowHelp() {
    CloseWindow(0);
    screen.SetColor(0, 0);
    OpenWindow(
        1, {.area = {7, 2, 24, 78}, .text = {15, 1}, .frame = {11, 1}, .highlight = 14, .border = 1, .title = "Help"});
    PrintPage(*this, Page1);
    ReadKey();
    // Page2 has nothing on rows 9, 12, 14 and 17, where Page1 has text, so without the clearing
    // those lines would stay between the new ones.
    ClearWindow();
    PrintPage(*this, Page2);
    ReadKey();
    CloseWindow(0);
    // The "H" row is Chain::Yes, so a key left here would make the dispatcher open the help again.
    CommandKey = "";
}

void FreqBurn::ReviewComment() {
    // Comment1 alone decides: when it is empty, no window opens, even if Comment2 has text. After
    // ClearMemory has cleared the image, Comment1 holds a message and so is not empty.
    if (Comment1.empty()) {
        CommandKey = "";
        return;
    }
    // The window gets a free handle and is closed by that handle, so windows already open stay as
    // they are.
    const int handle = NextWindowHandle();
    OpenWindow(handle,
               {.area = {12, 4, 16, 76},
                .text = {14, 0},
                .frame = {15, 0},
                .highlight = 11,
                .border = 1,
                .title = "Comments"});
    PlaceCursor(2, 5);
    PrintInWindow(PrintLine, Comment1);
    PlaceCursor(4, 5);
    PrintInWindow(PrintLine, Comment2);
    // The key stays for the screen that follows.
    keys.WaitKey(-1);
    CloseWindow(handle);
    // "SF2" is Chain::Yes as well, so the name must not be left behind.
    CommandKey = "";
}
