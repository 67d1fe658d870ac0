/*
 * Draws overlapping text windows and a modal alert box straight into the Screen cell buffer. No
 * window is ever redrawn from its contents: opening one saves the cells its frame and shadow will
 * cover, and closing it puts them back, which is right only if windows come off in the reverse of
 * the order they went on. stack_ holds the open handles from bottom to top, and its last entry is
 * the current window, the one that printing, colours and the cursor act on. To close or raise a
 * window lower down, Lift takes off those above it and Land puts them back. An alert stays outside
 * the stack and restores its own background before it returns.
 */
#include "platform/window.h"

#include <algorithm>
#include <utility>

namespace {
// Corners are 1-based screen positions and all inclusive, so r1 == r2 is one row and r1 > r2 is
// empty.
struct Rect {
    int r1, c1, r2, c2;
};

Rect Clip(Rect r) {
    return {std::max(r.r1, 1), std::max(r.c1, 1), std::min(r.r2, Screen::Rows), std::min(r.c2, Screen::Cols)};
}

// Row by row, left to right. Paste reads in the same order, so both must be given the same
// rectangle or the cells land in the wrong places.
std::vector<Cell> Capture(const Screen& screen, Rect r) {
    std::vector<Cell> cells;
    for (int row = r.r1; row <= r.r2; ++row)
        for (int col = r.c1; col <= r.c2; ++col) cells.push_back(screen.At(row, col));
    return cells;
}

// Stops when the cells run out, so an empty vector leaves the screen as it is.
void Paste(Screen& screen, Rect r, const std::vector<Cell>& cells) {
    size_t i = 0;
    for (int row = r.r1; row <= r.r2; ++row)
        for (int col = r.c1; col <= r.c2 && i < cells.size(); ++col) screen.Put(row, col, cells[i++]);
}

// Frame, frame and shadow, and shadow alone of an interior.
Rect FrameRect(int r1, int c1, int r2, int c2) { return Clip({r1 - 1, c1 - 1, r2 + 1, c2 + 1}); }
// Reaches one row and two columns past the frame, where the shadow falls. It must cover each cell
// that DrawFrame and ShadeBelowRight change, or closing a window would leave traces behind.
Rect SavedRect(int r1, int c1, int r2, int c2) { return Clip({r1 - 1, c1 - 1, r2 + 2, c2 + 3}); }

// Two columns right of the frame (from its second row) and one row below it
// (from its third column): the cells keep their characters, in dark grey.
void ShadeBelowRight(Screen& screen, int r1, int c1, int r2, int c2) {
    auto shade = [&screen](int row, int col) {
        if (row < 1 || row > Screen::Rows || col < 1 || col > Screen::Cols) return;
        Cell c = screen.At(row, col);
        c.fore = 8;
        c.back = 0;
        c.blink = false;
        screen.Put(row, col, c);
    };
    for (int row = r1; row <= r2 + 2; ++row) {
        shade(row, c2 + 2);
        shade(row, c2 + 3);
    }
    for (int col = c1 + 1; col <= c2 + 1; ++col) shade(r2 + 2, col);
}

// The join characters are where a rule from DrawRule meets the left and right frame lines.
struct FrameChars {
    uint8_t topLeft, topRight, bottomLeft, bottomRight, across, down, joinLeft, joinRight;
};

// CP437 box characters; a rule in a blank frame runs through to its edge.
FrameChars FrameFor(int border) {
    // Any border other than 0 and 2 gets the single line.
    if (border == 0) return {' ', ' ', ' ', ' ', ' ', ' ', 196, 196};
    if (border == 2) return {201, 187, 200, 188, 205, 186, 199, 182};
    return {218, 191, 192, 217, 196, 179, 195, 180};
}

void DrawFrame(Screen& screen, int r1, int c1, int r2, int c2, int border, int fore, int back) {
    const FrameChars f = FrameFor(border);
    auto put = [&](int row, int col, uint8_t ch) { screen.Put(row, col, Screen::MakeCell(ch, fore, back)); };
    put(r1 - 1, c1 - 1, f.topLeft);
    put(r1 - 1, c2 + 1, f.topRight);
    put(r2 + 1, c1 - 1, f.bottomLeft);
    put(r2 + 1, c2 + 1, f.bottomRight);
    for (int col = c1; col <= c2; ++col) {
        put(r1 - 1, col, f.across);
        put(r2 + 1, col, f.across);
    }
    for (int row = r1; row <= r2; ++row) {
        put(row, c1 - 1, f.down);
        put(row, c2 + 1, f.down);
    }
}

void Fill(Screen& screen, int r1, int c1, int r2, int c2, int fore, int back) {
    const Cell blank = Screen::MakeCell(' ', fore, back);
    for (int row = r1; row <= r2; ++row)
        for (int col = c1; col <= c2; ++col) screen.Put(row, col, blank);
}

// Text centred over the columns c1..c2, cut to fit.
void PutCentred(Screen& screen, int row, int c1, int c2, std::string text, int fore, int back) {
    // An odd blank goes to the right: 5 characters in 10 columns start at offset 2, with 3 blanks
    // after them.
    const int width = c2 - c1 + 1;
    if (width < 1) return;
    if (static_cast<int>(text.size()) > width) text.resize(width);
    screen.PrintAt(row, c1 + (width - static_cast<int>(text.size())) / 2, text, fore, back);
}

// Greedy word wrap into lines of at most width characters.
std::vector<std::string> WrapLineWords(const std::string& text, int width);

// Wrapped at words; a line break in text starts a new line.
std::vector<std::string> WrapWords(const std::string& text, int width) {
    // Each line break ends a part and each part gives at least one line, so an empty text gives
    // one empty line and "a\n\nb" gives three, the middle one blank.
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        const std::vector<std::string> part =
            WrapLineWords(text.substr(start, end == std::string::npos ? std::string::npos : end - start), width);
        lines.insert(lines.end(), part.begin(), part.end());
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

// Runs of blanks count as one separator and leading blanks are dropped. The width must be at least
// 1, because the loop that cuts long words shortens them by width each time round; ShowAlert
// ensures this by ordering its columns first.
std::vector<std::string> WrapLineWords(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string line;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        size_t j = text.find(' ', i);
        if (j == std::string::npos) j = text.size();
        std::string word = text.substr(i, j - i);
        i = j;
        if (word.empty()) break;
        // The 1 is the blank between the words: at width 10, "hello" and "word" make exactly 10
        // and share a line, while "hello" and "world" need 11 and do not.
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
            lines.push_back(line);
            line.clear();
        }
        // A word longer than a line is cut into full lines. Its remainder then starts the next
        // line, where later words can join it: at width 5, "abcdefgh ij" gives "abcde", "fgh",
        // "ij", as "fgh ij" would need 6.
        while (static_cast<int>(word.size()) > width) {
            if (!line.empty()) {
                lines.push_back(line);
                line.clear();
            }
            lines.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        if (word.empty()) continue;
        line += (line.empty() ? "" : " ") + word;
    }
    // A text of nothing but blanks still gives one empty line, which keeps blank lines in
    // WrapWords.
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

// The alert box's colours: white on red, the chosen button black on grey.
constexpr int AlertFore = 15, AlertBack = 4, AlertFrameFore = 14;
constexpr int ButtonFore = 0, ButtonBack = 7;
}  // namespace

// Forgets the windows without touching the screen: what they drew stays, and the cells saved
// beneath them are dropped.
void WindowLayer::InitWindows() {
    for (Window& w : windows_) w = Window{};
    stack_.clear();
}

// The lowest free handle, or 0 when all are open. The handle is not reserved, so a second call
// gives the same one until OpenWindow has used it.
int WindowLayer::NextWindowHandle() const {
    for (int h = 1; h <= MaxWindows; ++h)
        if (!windows_[h].open) return h;
    return 0;
}

int WindowLayer::CurrentWindow() const { return stack_.empty() ? 0 : stack_.back(); }

bool WindowLayer::IsOpen(int handle) const { return handle >= 1 && handle <= MaxWindows && windows_[handle].open; }

WindowLayer::Window* WindowLayer::Current() { return stack_.empty() ? nullptr : &windows_[stack_.back()]; }

int WindowLayer::CursorRow() const { return stack_.empty() ? 0 : windows_[stack_.back()].row; }
int WindowLayer::CursorCol() const { return stack_.empty() ? 0 : windows_[stack_.back()].col; }

// Must run before the window draws anything, and with no window above it on the screen, or their
// cells would be saved as background.
void WindowLayer::SaveBeneath(Window& w) { w.beneath = Capture(screen_, SavedRect(w.row1, w.col1, w.row2, w.col2)); }

void WindowLayer::RestoreBeneath(Window& w) {
    Paste(screen_, SavedRect(w.row1, w.col1, w.row2, w.col2), w.beneath);
    w.beneath.clear();
}

void WindowLayer::Shade(const Window& w) { ShadeBelowRight(screen_, w.row1, w.col1, w.row2, w.col2); }

// Takes the windows from stack position from upwards off the screen, topmost first, so that each
// is fully uncovered when its image is captured. The handles come back in bottom-to-top order,
// ready for Land. The windows still count as open meanwhile, though they are off the stack.
std::vector<int> WindowLayer::Lift(size_t from) {
    std::vector<int> lifted(stack_.begin() + static_cast<long>(from), stack_.end());
    for (auto it = lifted.rbegin(); it != lifted.rend(); ++it) {
        Window& w = windows_[*it];
        // The image leaves out the shadow, which darkens whatever lies below and so is made afresh
        // when the window lands.
        w.image = Capture(screen_, FrameRect(w.row1, w.col1, w.row2, w.col2));
        RestoreBeneath(w);
    }
    stack_.resize(from);
    return lifted;
}

// Puts lifted windows back, the first handle lowest. Each saves its background anew, since what
// lies beneath it may have changed while it was off.
void WindowLayer::Land(const std::vector<int>& handles) {
    for (int h : handles) {
        Window& w = windows_[h];
        SaveBeneath(w);
        Paste(screen_, FrameRect(w.row1, w.col1, w.row2, w.col2), w.image);
        w.image.clear();
        Shade(w);
        stack_.push_back(h);
    }
}

// Opens the window on top of the stack and makes it current. A bad handle or area is ignored
// without a message, and this is checked before anything closes, so a window already open under
// the handle then stays as it was.
void WindowLayer::OpenWindow(int handle, WindowSpec spec) {
    WindowArea& a = spec.area;
    if (handle < 1 || handle > MaxWindows) return;
    if (a.row1 > a.row2) std::swap(a.row1, a.row2);
    if (a.col1 > a.col2) std::swap(a.col1, a.col2);
    // The interior limits leave room for the frame: it reaches row 2 at the top, row 25 at the
    // bottom and columns 1 and 80. A shadow past the screen edge is simply lost.
    if (a.row1 < 3 || a.row2 > 24 || a.col1 < 2 || a.col2 > 79) return;
    // Reusing an open handle first gives back what the old window covered; resetting its record
    // without that would lose those cells.
    if (windows_[handle].open) CloseWindow(handle);

    Window& w = windows_[handle];
    w = Window{};
    w.open = true;
    w.row1 = a.row1, w.col1 = a.col1, w.row2 = a.row2, w.col2 = a.col2;
    w.textFore = spec.text.fore, w.textBack = spec.text.back;
    w.frameFore = spec.frame.fore, w.frameBack = spec.frame.back;
    w.border = spec.border;
    w.fore = w.textFore, w.back = w.textBack;
    SaveBeneath(w);
    DrawFrame(screen_, w.row1, w.col1, w.row2, w.col2, w.border, w.frameFore, w.frameBack);
    if (!spec.title.empty()) {
        // Equal frame colours would hide the title: it takes the highlight
        // (unblinking), or the text colour when that is the background too.
        int titleFore = w.frameFore;
        // Only the low four bits are the colour, as 16 and up means blinking. With a frame of 4 on
        // 4 and a highlight of 30, the title gets 14.
        if ((w.frameFore & 15) == (w.frameBack & 15)) {
            titleFore = (spec.highlight & 15) != (w.frameBack & 15) ? (spec.highlight & 15) : (w.textFore & 15);
        }
        PutCentred(screen_, w.row1 - 1, w.col1, w.col2, " " + spec.title + " ", titleFore, w.frameBack);
    }
    Shade(w);
    Fill(screen_, w.row1, w.col1, w.row2, w.col2, w.textFore, w.textBack);
    stack_.push_back(handle);
}

// Handle 0 closes all windows from the top down; a handle that is not open is ignored.
void WindowLayer::CloseWindow(int handle) {
    if (handle == 0) {
        while (!stack_.empty()) CloseWindow(stack_.back());
        return;
    }
    if (!IsOpen(handle)) return;
    const size_t pos = static_cast<size_t>(std::find(stack_.begin(), stack_.end(), handle) - stack_.begin());
    // Windows above it come off and go back on, so each keeps what it covers.
    const std::vector<int> above = Lift(pos + 1);
    Window& w = windows_[handle];
    RestoreBeneath(w);
    w.open = false;
    // Lift has cut the stack so that this window is its last entry. With a stack of 1, 3, 2,
    // closing 3 lifts 2, leaves 1, 3, pops the 3 and lands 2, giving 1, 2.
    stack_.pop_back();
    Land(above);
}

void WindowLayer::RaiseWindow(int handle) {
    // The IsOpen test must come first: an open window means the stack is not empty, which back()
    // needs.
    if (!IsOpen(handle) || stack_.back() == handle) return;
    const size_t pos = static_cast<size_t>(std::find(stack_.begin(), stack_.end(), handle) - stack_.begin());
    std::vector<int> lifted = Lift(pos);
    // Moves the raised window from the bottom of the lifted ones to the top and keeps the order of
    // the rest: 1, 2, 3 becomes 2, 3, 1 when 1 is raised.
    std::rotate(lifted.begin(), lifted.begin() + 1, lifted.end());
    Land(lifted);
}

// Takes a position relative to the interior, with 1, 1 at its top left, and does not check it;
// PutInWindow drops characters that fall outside.
void WindowLayer::PlaceCursor(int row, int col) {
    if (Window* w = Current()) {
        w->row = row;
        w->col = col;
    }
}

// Colours later printing and boxes. ClearWindow and Scroll go on using the text colours given when
// the window was opened.
void WindowLayer::SetWindowColor(int fore, int back) {
    if (Window* w = Current()) {
        w->fore = fore;
        w->back = back;
    }
}

void WindowLayer::PutInWindow(Window& w, int row, int col, char ch) {
    // The interior, and the bottom frame line for legends; the frame's
    // corners and everything outside stay untouched.
    const int rows = w.row2 - w.row1 + 1, width = w.col2 - w.col1 + 1;
    // The rows + 1 lets the bottom frame line through: a window with 5 interior rows accepts row
    // 6.
    if (row < 1 || row > rows + 1 || col < 1 || col > width) return;
    screen_.Put(w.row1 + row - 1, w.col1 + col - 1, Screen::MakeCell(static_cast<uint8_t>(ch), w.fore, w.back));
}

void WindowLayer::Scroll(Window& w) {
    // Runs from the top down so that each row is copied before it is overwritten. A one-row window
    // skips the loop and is only blanked.
    for (int row = w.row1; row < w.row2; ++row)
        for (int col = w.col1; col <= w.col2; ++col) screen_.Put(row, col, screen_.At(row + 1, col));
    Fill(screen_, w.row2, w.col1, w.row2, w.col2, w.textFore, w.textBack);
}

void WindowLayer::NewRow(Window& w) {
    w.col = 1;
    // Scrolls only from the last interior row. From the bottom frame line the cursor just moves
    // further down, where PutInWindow draws nothing.
    if (w.row == w.row2 - w.row1 + 1) {
        Scroll(w);  // the cursor stays on the last row
    } else {
        ++w.row;
    }
}

// Prints at the current window's cursor; without an open window it does nothing. The mode decides
// how long text is handled and whether the cursor ends on a new row; the Stay modes and
// PrintClipped leave it behind the text.
void WindowLayer::PrintInWindow(int mode, const std::string& text) {
    Window* wp = Current();
    if (!wp) return;
    Window& w = *wp;
    const int width = w.col2 - w.col1 + 1;
    const int len = static_cast<int>(text.size());
    switch (mode) {
    case PrintCharWrap:
    case PrintCharWrapStay:
        for (char ch : text) {
            // The wrap waits for the next character, so the column may rest at width + 1. Text
            // that exactly fills a row thus causes one new row at the end, not two, and in the
            // Stay mode does not scroll early.
            if (w.col > width) NewRow(w);
            PutInWindow(w, w.row, w.col++, ch);
        }
        if (mode == PrintCharWrap) NewRow(w);
        return;
    case PrintWordWrap:
    case PrintWordWrapStay: {
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == ' ') {
                // A blank at the wrap is dropped.
                if (w.col > width) {
                    NewRow(w);
                } else {
                    PutInWindow(w, w.row, w.col++, ' ');
                }
                ++i;
                continue;
            }
            size_t j = text.find(' ', i);
            if (j == std::string::npos) j = text.size();
            // The last column the word would take decides: at width 10 and column 7, four letters
            // end at 10 and stay, while five would end at 11 and wrap. At column 1 a wrap would
            // gain nothing and only leave an empty row.
            if (w.col > 1 && w.col + static_cast<int>(j - i) - 1 > width) NewRow(w);
            for (; i < j; ++i) {
                if (w.col > width) NewRow(w);  // a word longer than a row
                PutInWindow(w, w.row, w.col++, text[i]);
            }
        }
        if (mode == PrintWordWrap) NewRow(w);
        return;
    }
    case PrintCentred: {
        // Ignores the cursor's column. Three characters in 10 columns start at column 4; text too
        // long starts at 1 and loses its end.
        const int start = len >= width ? 1 : (width - len) / 2 + 1;
        for (int i = 0; i < len; ++i) PutInWindow(w, w.row, start + i, text[i]);
        NewRow(w);
        return;
    }
    case PrintClipped:
        for (int i = 0; i < len; ++i) PutInWindow(w, w.row, w.col + i, text[i]);
        // Advances by the whole length even where characters were cut off, so a wrapping print
        // that follows starts a new row.
        w.col += len;
        return;
    }
    // PrintLine, and any mode the programs do not use.
    for (int i = 0; i < len; ++i) PutInWindow(w, w.row, w.col + i, text[i]);
    NewRow(w);
}

void WindowLayer::ClearWindow() {
    if (Window* w = Current()) {
        Fill(screen_, w->row1, w->col1, w->row2, w->col2, w->textFore, w->textBack);
        w->row = 1;
        w->col = 1;
    }
}

// Coordinates are relative to the interior and the cursor does not move. Cells are clipped one by
// one, so a box partly outside shows the part inside; unlike printing, it cannot reach the bottom
// frame line.
void WindowLayer::DrawBox(int row1, int col1, int row2, int col2) {
    Window* w = Current();
    if (!w) return;
    if (row1 > row2) std::swap(row1, row2);
    if (col1 > col2) std::swap(col1, col2);
    const int rows = w->row2 - w->row1 + 1, width = w->col2 - w->col1 + 1;
    auto put = [&](int row, int col, uint8_t ch) {
        if (row < 1 || row > rows || col < 1 || col > width) return;
        screen_.Put(w->row1 + row - 1, w->col1 + col - 1, Screen::MakeCell(ch, w->fore, w->back));
    };
    for (int col = col1 + 1; col < col2; ++col) {
        put(row1, col, 196);
        put(row2, col, 196);
    }
    for (int row = row1 + 1; row < row2; ++row) {
        put(row, col1, 179);
        put(row, col2, 179);
    }
    // In a box one row high, the bottom corners are drawn last and replace the top ones.
    put(row1, col1, 218);
    put(row1, col2, 191);
    put(row2, col1, 192);
    put(row2, col2, 217);
}

// Draws a line across an interior row in the frame's colours and replaces the frame cells at both
// ends with joins. Text in that row is overwritten.
void WindowLayer::DrawRule(int row) {
    Window* w = Current();
    if (!w || row < 1 || row > w->row2 - w->row1 + 1) return;
    const FrameChars f = FrameFor(w->border);
    const int screenRow = w->row1 + row - 1;
    for (int col = w->col1; col <= w->col2; ++col)
        screen_.Put(screenRow, col, Screen::MakeCell(196, w->frameFore, w->frameBack));
    screen_.Put(screenRow, w->col1 - 1, Screen::MakeCell(f.joinLeft, w->frameFore, w->frameBack));
    screen_.Put(screenRow, w->col2 + 1, Screen::MakeCell(f.joinRight, w->frameFore, w->frameBack));
}

// Shows the box, handles keys until a button is chosen and returns its number from 1. The number
// counts the buttons shown: with button1 empty, button2 is number 1.
int WindowLayer::ShowAlert(int style, const std::string& text, int row1, int col1, int row2, int col2,
                           const std::string& button1, const std::string& button2, const std::string& button3) {
    (void)style;  // one look for every style
    if (row1 > row2) std::swap(row1, row2);
    if (col1 > col2) std::swap(col1, col2);
    const Rect saved = SavedRect(row1, col1, row2, col2);
    // Captured before the first drawing and after the corners are put in order, so the final Paste
    // brings back just what the box covered. The window stack and its cursors are not involved.
    const std::vector<Cell> beneath = Capture(screen_, saved);

    DrawFrame(screen_, row1, col1, row2, col2, 2, AlertFrameFore, AlertBack);
    ShadeBelowRight(screen_, row1, col1, row2, col2);
    Fill(screen_, row1, col1, row2, col2, AlertFore, AlertBack);
    const int rows = row2 - row1 + 1, width = col2 - col1 + 1;
    // Keeps a blank row and the button row free: 6 rows leave 4 for the message, and lines beyond
    // that are not shown. Boxes of one or two rows still get one message row.
    const int messageRows = std::max(1, rows - 2);
    const std::vector<std::string> lines = WrapWords(text, width);
    for (int i = 0; i < messageRows && i < static_cast<int>(lines.size()); ++i)
        PutCentred(screen_, row1 + i, col1, col2, lines[i], AlertFore, AlertBack);

    std::vector<std::string> buttons;
    for (const std::string* b : {&button1, &button2, &button3})
        if (!b->empty()) buttons.push_back("< " + *b + " >");
    if (buttons.empty()) buttons.push_back("< OK >");
    int chosen = 0;
    auto drawButtons = [&] {
        int total = 0;
        for (const std::string& b : buttons) total += static_cast<int>(b.size()) + 2;
        // No gap follows the last button. "< OK >" and "< Cancel >" take 6 + 2 + 10 = 18 columns,
        // so in a width of 30 they start 6 columns in.
        total -= 2;
        int col = col1 + std::max(0, (width - total) / 2);
        for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
            const bool on = i == chosen;
            screen_.PrintAt(row2, col, buttons[i], on ? ButtonFore : AlertFore, on ? ButtonBack : AlertBack);
            col += static_cast<int>(buttons[i].size()) + 2;
        }
    };
    drawButtons();

    const int count = static_cast<int>(buttons.size());
    for (;;) {
        const std::string k = keys_.Read();
        if (k == key::Enter || k == " ") break;
        if (k == key::Esc) {
            // Esc answers as the first button, whichever one was highlighted.
            chosen = 0;
            break;
        }
        if (k == key::Tab || k == key::Right) chosen = (chosen + 1) % count;
        // Adding count keeps the value from going negative: from 0 of 3 buttons, a step left gives
        // (0 + 3 - 1) % 3 = 2, the last one.
        if (k == key::ShiftTab || k == key::Left) chosen = (chosen + count - 1) % count;
        drawButtons();
    }
    Paste(screen_, saved, beneath);
    return chosen + 1;
}
