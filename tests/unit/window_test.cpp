/*
 * Checks the window layer by drawing on a plain Screen and comparing character cells, with no real
 * display or keyboard. A fixture fills the screen with a pattern, opens windows over it, prints
 * and closes, and then compares single cells, row texts or whole snapshots. Because the pattern
 * differs from cell to cell, a restore that is shifted or incomplete makes a snapshot differ.
 * Cursor and area positions are 1-based: the cursor counts inside the window, areas and cells
 * count on the screen. The alert tests queue their keys before the call, since the alert does not
 * return until it has one that closes it.
 */
#include "platform/window.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/harness/scripted_keyboard.h"

namespace {
// Stores the cells row by row, so 1-based (r, c) lands at index (r - 1) * 80 + (c - 1). Tests that
// pick one cell from a snapshot rely on this: before[4 * 80 + 9] is row 5, column 10.
std::vector<Cell> Snapshot(const Screen& s) {
    std::vector<Cell> cells;
    for (int r = 1; r <= Screen::Rows; ++r)
        for (int c = 1; c <= Screen::Cols; ++c) cells.push_back(s.At(r, c));
    return cells;
}

// Looks at colours only; a shadow keeps the character it falls on, so that is compared separately.
bool Shaded(const Cell& c) { return c.fore == 8 && c.back == 0 && !c.blink; }

// The column is 1-based and substr counts from 0, hence the col - 1. A length running past the
// row's end is cut short by substr, so a comparison then fails on length.
std::string Text(const Screen& s, int row, int col, int len) { return s.RowText(row).substr(col - 1, len); }

class WindowTest : public ::testing::Test {
protected:
    WindowTest() : win(screen, keys) {
        // A patterned background, so that a wrong restore shows.
        for (int r = 1; r <= Screen::Rows; ++r)
            for (int c = 1; c <= Screen::Cols; ++c)
                screen.Put(r, c, Screen::MakeCell(static_cast<uint8_t>('a' + (r + c) % 26), (r + c) % 16, r % 8));
        win.InitWindows();
    }
    // Interior rows 5-8, columns 10-30.
    void OpenPlain(int handle, int border = 1, const std::string& title = "") {
        // The area is top, left, bottom, right of the interior. The frame lies one cell outside
        // it, here on rows 4 and 9 and columns 9 and 31, which is where the tests look for it.
        win.OpenWindow(handle,
                       {.area = {5, 10, 8, 30}, .text = {14, 1}, .frame = {11, 1}, .border = border, .title = title});
    }
    // The window layer is constructed from the screen and the keyboard, so both must stay declared
    // before it: members are built in this order and destroyed in reverse.
    Screen screen;
    ScriptedKeyboard keys;
    WindowLayer win;
};

TEST_F(WindowTest, FrameTitleShadowAndInterior) {
    // Taken before the window opens, because afterwards the cell already has the shadow's colours
    // and only its character can still be compared.
    const Cell underShadow = screen.At(6, 32);
    OpenPlain(1, 1, "Test");
    EXPECT_EQ(win.CurrentWindow(), 1);
    EXPECT_EQ(screen.At(4, 9).ch, 218);
    EXPECT_EQ(screen.At(4, 31).ch, 191);
    EXPECT_EQ(screen.At(9, 9).ch, 192);
    EXPECT_EQ(screen.At(9, 31).ch, 217);
    EXPECT_EQ(screen.At(6, 9).ch, 179);
    EXPECT_EQ(screen.At(9, 20).ch, 196);
    EXPECT_EQ(screen.At(4, 9).fore, 11);
    // " Test " centred over the 21 interior columns.
    EXPECT_EQ(Text(screen, 4, 10, 21), "\xc4\xc4\xc4\xc4\xc4\xc4\xc4 Test \xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4");
    // Interior cleared in the text colours.
    EXPECT_EQ(screen.At(5, 10), Screen::MakeCell(' ', 14, 1));
    EXPECT_EQ(screen.At(8, 30), Screen::MakeCell(' ', 14, 1));
    // Shadow: dark grey on black, characters kept; two columns right, one row below.
    EXPECT_EQ(screen.At(6, 32).ch, underShadow.ch);
    // The frame covers rows 4-9 and columns 9-31. Moved by one row and two columns, its shadow
    // shows in columns 32-33 of rows 5-10 and in columns 11-33 of row 10; these cells include the
    // ends of both strips.
    for (auto [r, c] : {std::pair{6, 32}, {5, 33}, {10, 11}, {10, 33}, {9, 32}})
        EXPECT_TRUE(Shaded(screen.At(r, c))) << r << "," << c;
    // One cell just outside each edge of the shadow: above its first row, left of its first
    // column, below its last row and right of its last column. The pattern gives none of them 8 on
    // 0, so a shadow drawn too large is noticed.
    for (auto [r, c] : {std::pair{4, 32}, {10, 10}, {11, 20}, {5, 34}})
        EXPECT_FALSE(Shaded(screen.At(r, c))) << r << "," << c;
}

// The title takes the frame colours unless they are equal; then the
// highlight colour without its blink, or the text colour when the highlight
// is the frame background too, on the frame background.
TEST_F(WindowTest, TitleStaysReadableWhenTheFrameColoursAreEqual) {
    struct Case {
        int textFore, frameFore, frameBack, highlight;
        Cell title;
    };
    // A foreground of 16 or more is a colour from 0 to 15 plus blink. 28 on 12 therefore counts as
    // equal, since 28 - 16 = 12, while 16 + 11 on 1 differs and keeps its blink in the title. In
    // the last row the highlight 4 equals the background too, so the text colour 26 is used,
    // without its blink, as 10.
    const Case cases[] = {
        {15, 11, 1, 15, Screen::MakeCell('T', 11, 1)},    {15, 16 + 11, 1, 15, Screen::MakeCell('T', 16 + 11, 1)},
        {15, 12, 12, 30, Screen::MakeCell('T', 14, 12)},  {15, 28, 12, 14, Screen::MakeCell('T', 14, 12)},
        {15, 12, 12, 28, Screen::MakeCell('T', 15, 12)},  // the "IMPORTANT" windows
        {16 + 10, 4, 4, 4, Screen::MakeCell('T', 10, 4)},
    };
    for (const Case& c : cases) {
        win.OpenWindow(1,
                       {.area = {5, 10, 8, 30},
                        .text = {c.textFore, 12},
                        .frame = {c.frameFore, c.frameBack},
                        .highlight = c.highlight,
                        .border = 2,
                        .title = "T"});
        // " T " centred over columns 10-30: the letter at column 20, blanks beside it.
        EXPECT_EQ(screen.At(4, 20), c.title) << c.frameFore << " on " << c.frameBack;
        // The blanks around the title belong to it and must have its colours, so the expected cell
        // differs from the letter's only in the character.
        Cell blank = c.title;
        blank.ch = ' ';
        EXPECT_EQ(screen.At(4, 19), blank) << c.frameFore << " on " << c.frameBack;
        // Column 18 is the first cell left of " T " and must still be frame. The stored foreground
        // holds only the low four bits, so blink is masked off before comparing.
        EXPECT_EQ(screen.At(4, 18).fore, c.frameFore & 15);
        // Each case reuses handle 1 and starts again from the bare background.
        win.CloseWindow(1);
    }
}

TEST_F(WindowTest, DoubleAndBlankBorders) {
    OpenPlain(1, 2);
    EXPECT_EQ(screen.At(4, 9).ch, 201);
    EXPECT_EQ(screen.At(4, 31).ch, 187);
    EXPECT_EQ(screen.At(9, 9).ch, 200);
    EXPECT_EQ(screen.At(9, 31).ch, 188);
    EXPECT_EQ(screen.At(4, 20).ch, 205);
    EXPECT_EQ(screen.At(7, 31).ch, 186);
    // Border 0 still takes the ring of cells around the interior: rows 11 and 15 and columns 9 and
    // 31 are filled with blanks in the frame colours.
    win.OpenWindow(2, {.area = {12, 10, 14, 30}, .text = {15, 12}, .frame = {15, 12}, .border = 0, .title = ""});
    EXPECT_EQ(screen.At(11, 9), Screen::MakeCell(' ', 15, 12));
    EXPECT_EQ(screen.At(15, 31), Screen::MakeCell(' ', 15, 12));
}

TEST_F(WindowTest, CornersAreSwappedAndOutOfRangeWindowsAreIgnored) {
    const auto before = Snapshot(screen);
    // Each of these calls breaks just one limit, so a missing check shows by itself. The frame
    // needs a cell on every side, and row 1 stays free, which leaves interior rows 3-24 and
    // columns 2-79; handles run from 1 to 10.
    win.OpenWindow(1, {.area = {2, 10, 8, 30}, .text = {14, 1}, .frame = {11, 1}, .border = 1, .title = ""});  // row 2
    win.OpenWindow(1,
                   {.area = {3, 1, 8, 30}, .text = {14, 1}, .frame = {11, 1}, .border = 1, .title = ""});  // column 1
    win.OpenWindow(1,
                   {.area = {3, 10, 25, 30}, .text = {14, 1}, .frame = {11, 1}, .border = 1, .title = ""});  // row 25
    win.OpenWindow(1,
                   {.area = {3, 10, 8, 80}, .text = {14, 1}, .frame = {11, 1}, .border = 1, .title = ""});  // column 80
    win.OpenWindow(
        11, {.area = {5, 10, 8, 30}, .text = {14, 1}, .frame = {11, 1}, .border = 1, .title = ""});  // no such handle
    // 0 means that no window is open. The snapshot also proves that a refused window left no frame
    // or shadow behind.
    EXPECT_EQ(win.CurrentWindow(), 0);
    EXPECT_EQ(Snapshot(screen), before);
    // The largest window fits: frame on rows 2 and 25, columns 1 and 80.
    win.OpenWindow(1, {.area = {24, 79, 3, 2}, .text = {14, 1}, .frame = {11, 1}, .border = 1, .title = ""});
    // The corners were given as bottom right, then top left, so this also shows the swap. The
    // shadow of this window would lie wholly off the screen, and closing must cope with that.
    EXPECT_TRUE(win.IsOpen(1));
    EXPECT_EQ(screen.At(2, 1).ch, 218);
    EXPECT_EQ(screen.At(25, 80).ch, 217);
    win.CloseWindow(1);
    EXPECT_EQ(Snapshot(screen), before);
}

TEST_F(WindowTest, HandlesStackAndRestoreBeneath) {
    const auto before = Snapshot(screen);
    EXPECT_EQ(win.NextWindowHandle(), 1);
    OpenPlain(1);
    const auto withOne = Snapshot(screen);
    // Overlaps the first window and its shadow, so that closing it has to bring back window cells
    // as well as background.
    win.OpenWindow(2, {.area = {7, 20, 12, 50}, .text = {15, 4}, .frame = {15, 4}, .border = 2, .title = "Two"});
    EXPECT_EQ(win.NextWindowHandle(), 3);
    EXPECT_EQ(win.CurrentWindow(), 2);
    win.CloseWindow(2);
    EXPECT_EQ(win.CurrentWindow(), 1);
    EXPECT_EQ(Snapshot(screen), withOne);
    win.OpenWindow(2, {.area = {7, 20, 12, 50}, .text = {15, 4}, .frame = {15, 4}, .border = 2, .title = "Two"});
    win.OpenWindow(3, {.area = {15, 5, 20, 70}, .text = {15, 4}, .frame = {15, 4}, .border = 2, .title = "Three"});
    // Handle 0 closes every open window at once.
    win.CloseWindow(0);
    EXPECT_EQ(win.CurrentWindow(), 0);
    EXPECT_EQ(win.NextWindowHandle(), 1);
    EXPECT_EQ(Snapshot(screen), before);
    // Ten windows in the same place use up the handles, and the next free handle is then 0. Their
    // shadows fall on one another ten times, yet closing them all must give back the untouched
    // pattern.
    for (int h = 1; h <= 10; ++h) OpenPlain(h);
    EXPECT_EQ(win.NextWindowHandle(), 0);
    win.CloseWindow(0);
    EXPECT_EQ(Snapshot(screen), before);
}

TEST_F(WindowTest, ReopeningAHandleClosesItFirst) {
    const auto before = Snapshot(screen);
    OpenPlain(1);
    // The second place does not touch the first, so the old window's cells can only come back if
    // the handle was closed before it was reused.
    win.OpenWindow(1, {.area = {15, 40, 18, 60}, .text = {14, 1}, .frame = {11, 1}, .border = 1, .title = ""});
    EXPECT_EQ(screen.At(5, 10), before[4 * 80 + 9]);  // the first place is given back
    win.CloseWindow(1);
    EXPECT_EQ(Snapshot(screen), before);
}

TEST_F(WindowTest, ClosingOrRaisingALowerWindowKeepsTheOthersWhole) {
    const auto before = Snapshot(screen);
    OpenPlain(1);
    win.PlaceCursor(1, 1);
    win.PrintInWindow(1, "one");
    // A newly opened window becomes the current one with its cursor at row 1, column 1; "two" is
    // printed without placing the cursor and is expected at screen row 7, column 20.
    win.OpenWindow(2, {.area = {7, 20, 12, 50}, .text = {15, 4}, .frame = {15, 4}, .border = 2, .title = ""});
    win.PrintInWindow(1, "two");
    const auto both = Snapshot(screen);

    win.RaiseWindow(1);  // one now covers two where they overlap
    EXPECT_EQ(win.CurrentWindow(), 1);
    EXPECT_EQ(Text(screen, 5, 10, 3), "one");
    // Row 7, column 25 lies inside both windows, so its colours tell which one is on top.
    EXPECT_EQ(screen.At(7, 25), Screen::MakeCell(' ', 14, 1));
    // Raising the second window again restores the first order, and the whole screen, shadows
    // included, must equal the earlier picture.
    win.RaiseWindow(2);
    EXPECT_EQ(Snapshot(screen), both);

    win.CloseWindow(1);  // below two
    EXPECT_EQ(win.CurrentWindow(), 2);
    EXPECT_EQ(Text(screen, 7, 20, 3), "two");
    EXPECT_EQ(screen.At(5, 10), before[4 * 80 + 9]);
    // The second window was opened over the first, which is gone by now. Closing it must show the
    // background and not the cells of the first window that lay there when it opened.
    win.CloseWindow(2);
    EXPECT_EQ(Snapshot(screen), before);
}

TEST_F(WindowTest, ModeOneClipsMovesOnAndScrollsPastTheLastRow) {
    OpenPlain(1);  // 4 rows of 21 columns
    win.SetWindowColor(15, 1);
    win.PlaceCursor(1, 15);
    win.PrintInWindow(1, "0123456789");
    // Column 15 of the window is screen column 24, and the interior ends at 30, so seven of the
    // ten characters fit. The eighth cell read is the frame in column 31.
    EXPECT_EQ(Text(screen, 5, 24, 8), "0123456\xb3");  // clipped at the edge, frame kept
    EXPECT_EQ(screen.At(5, 24).fore, 15);
    EXPECT_EQ(win.CursorRow(), 2);
    EXPECT_EQ(win.CursorCol(), 1);
    win.PrintInWindow(1, "b");
    win.PrintInWindow(1, "c");
    win.PrintInWindow(1, "d");
    // "b", "c" and "d" go to rows 2, 3 and 4. The move past row 4 scrolls once, which pushes the
    // digits out and leaves the letters on rows 1 to 3.
    EXPECT_EQ(win.CursorRow(), 4);  // stays on the last row: the interior scrolled
    EXPECT_EQ(Text(screen, 5, 10, 1), "b");
    EXPECT_EQ(Text(screen, 6, 10, 1), "c");
    EXPECT_EQ(Text(screen, 7, 10, 1), "d");
    EXPECT_EQ(Text(screen, 8, 10, 21), std::string(21, ' '));
    // The row that scrolls in is cleared in the window's background, not in that of the screen
    // beneath.
    EXPECT_EQ(screen.At(8, 10).back, 1);
    EXPECT_EQ(screen.At(4, 9).ch, 218);  // the frame does not scroll
}

TEST_F(WindowTest, ModeMinusOneLeavesTheCursorBehindTheText) {
    OpenPlain(1);
    win.PlaceCursor(2, 3);
    win.PrintInWindow(-1, "ab");
    win.PrintInWindow(-1, "cd");
    EXPECT_EQ(Text(screen, 6, 12, 4), "abcd");
    // "ab" starts in column 3 and takes 3 and 4, "cd" takes 5 and 6, so the cursor rests on 7 in
    // the same row.
    EXPECT_EQ(win.CursorRow(), 2);
    EXPECT_EQ(win.CursorCol(), 7);
    win.PlaceCursor(4, 1);
    win.PrintInWindow(-1, "last");  // no scroll
    EXPECT_EQ(Text(screen, 8, 10, 4), "last");
    // Still on row 2 after a print on the last row, which shows that nothing scrolled.
    EXPECT_EQ(Text(screen, 6, 12, 4), "abcd");
}

TEST_F(WindowTest, WrappingByCharactersAndByWords) {
    win.OpenWindow(
        1, {.area = {5, 10, 8, 19}, .text = {14, 1}, .frame = {11, 1}, .border = 1, .title = ""});  // 10 columns
    win.PrintInWindow(2, "abcdefghijklm");
    EXPECT_EQ(Text(screen, 5, 10, 10), "abcdefghij");
    EXPECT_EQ(Text(screen, 6, 10, 10), "klm       ");
    // Thirteen letters fill ten columns and three more; a positive mode then goes on to the start
    // of the next row.
    EXPECT_EQ(win.CursorRow(), 3);
    EXPECT_EQ(win.CursorCol(), 1);
    win.PrintInWindow(-2, "xyz");
    // The negative mode wraps in the same way but leaves the cursor behind the last character,
    // here column 4 after "xyz".
    EXPECT_EQ(win.CursorRow(), 3);
    EXPECT_EQ(win.CursorCol(), 4);

    win.ClearWindow();
    EXPECT_EQ(win.CursorRow(), 1);
    win.PrintInWindow(3, "one two three four");
    // "one two " uses eight of the ten columns, so "three" moves down whole. "three four" is
    // exactly ten wide and still fits on one row.
    EXPECT_EQ(Text(screen, 5, 10, 10), "one two   ");
    EXPECT_EQ(Text(screen, 6, 10, 10), "three four");
    EXPECT_EQ(win.CursorRow(), 3);
    // A word that does not fit starts a row; one longer than a row is cut
    // by characters, and the last row scrolls.
    win.PrintInWindow(-3, "a verylongwordhere");
    // Printing starts on row 3 with "a". The 16-letter word takes row 4 with ten letters and needs
    // one more row for the other six, so there is one scroll: "one two" is lost and the cursor
    // ends in column 7.
    EXPECT_EQ(Text(screen, 5, 10, 10), "three four");
    EXPECT_EQ(Text(screen, 6, 10, 10), "a         ");
    EXPECT_EQ(Text(screen, 7, 10, 10), "verylongwo");
    EXPECT_EQ(Text(screen, 8, 10, 10), "rdhere    ");
    EXPECT_EQ(win.CursorRow(), 4);
    EXPECT_EQ(win.CursorCol(), 7);
}

TEST_F(WindowTest, ModeFourCentresThenScrollsLikeModeOne) {
    // The accept question: four rows, the cursor on the last one.
    win.OpenWindow(1, {.area = {19, 20, 22, 60}, .text = {14, 13}, .frame = {11, 13}, .border = 2, .title = ""});
    // Starting on the last row makes each of the three centred prints scroll by one, which carries
    // the question from row 4 up to row 1. The final print uses a mode that does not scroll and
    // stays on row 4.
    win.PlaceCursor(4, 1);
    win.PrintInWindow(4, "Accept Frequency Edit?");
    win.PrintInWindow(4, "");
    win.PrintInWindow(4, " Enter = yes");
    win.PrintInWindow(-1, "           Anything else aborts");
    // 41 columns: 22 characters start at column (41 - 22) / 2 + 1 = 10.
    EXPECT_EQ(Text(screen, 19, 20, 41), std::string(9, ' ') + "Accept Frequency Edit?" + std::string(10, ' '));
    // An empty centred text still uses up a row.
    EXPECT_EQ(Text(screen, 20, 20, 41), std::string(41, ' '));
    // The leading space counts as text: 12 characters give (41 - 12) / 2 = 14 blanks before them
    // and 15 after.
    EXPECT_EQ(Text(screen, 21, 20, 41), std::string(14, ' ') + " Enter = yes" + std::string(15, ' '));
    EXPECT_EQ(Text(screen, 22, 20, 31), "           Anything else aborts");
}

TEST_F(WindowTest, LegendOnTheBottomFrameLine) {
    OpenPlain(1);
    win.SetWindowColor(7, 1);
    // Row 5 of a four-row window is its bottom frame line, screen row 9. Text may be written
    // there, in the window's text colour, but only between the corners.
    win.PlaceCursor(5, 3);
    win.PrintInWindow(-1, "Legend text that is far too long for the frame");
    EXPECT_EQ(Text(screen, 9, 12, 5), "Legen");
    EXPECT_EQ(screen.At(9, 12).fore, 7);
    EXPECT_EQ(screen.At(9, 11).ch, 196);  // frame before it kept
    EXPECT_EQ(screen.At(9, 31).ch, 217);  // corner kept
    // Below the frame nothing is drawn, and a print there does not scroll.
    const auto before = Snapshot(screen);
    win.PlaceCursor(6, 1);
    win.PrintInWindow(1, "outside");
    win.PlaceCursor(5, 1);
    // A mode that would scroll on row 4 must not do so here, or the legend and the interior would
    // move.
    win.PrintInWindow(1, "x");
    EXPECT_EQ(screen.At(10, 10), before[9 * 80 + 9]);
    EXPECT_EQ(Text(screen, 9, 10, 1), "x");
    EXPECT_EQ(Text(screen, 9, 12, 5), "Legen");
}

TEST_F(WindowTest, RulesJoinTheFrameAndBoxesKeepTheirInside) {
    OpenPlain(1, 1);
    win.DrawRule(2);
    EXPECT_EQ(screen.At(6, 9).ch, 195);
    EXPECT_EQ(screen.At(6, 31).ch, 180);
    EXPECT_EQ(Text(screen, 6, 10, 21), std::string(21, '\xc4'));
    EXPECT_EQ(screen.At(6, 10).fore, 11);  // drawn in the frame colours
    win.OpenWindow(2, {.area = {12, 10, 16, 30}, .text = {14, 1}, .frame = {11, 1}, .border = 2, .title = ""});
    // Row 5 is the last interior row of this window, screen row 16. The joints at the ends follow
    // the window's own border, so they differ from those of the single frame above.
    win.DrawRule(5);
    EXPECT_EQ(screen.At(16, 9).ch, 199);
    EXPECT_EQ(screen.At(16, 31).ch, 182);
    // Row 6 would be the bottom frame line; the corner on screen row 17 must stay as it was.
    win.DrawRule(6);  // no such row
    EXPECT_EQ(screen.At(17, 9).ch, 200);

    win.PlaceCursor(2, 3);
    win.PrintInWindow(-1, "in");
    // Rows 1-3 and columns 2-6 of the window are screen rows 12-14 and columns 11-15. Only the
    // outline is drawn, so "in", printed earlier, is still inside it.
    win.DrawBox(1, 2, 3, 6);
    EXPECT_EQ(Text(screen, 12, 11, 5), "\xda\xc4\xc4\xc4\xbf");
    EXPECT_EQ(Text(screen, 13, 11, 5), "\xb3in \xb3");
    EXPECT_EQ(Text(screen, 14, 11, 5), "\xc0\xc4\xc4\xc4\xd9");
}

TEST_F(WindowTest, AlertShowsTheMessageAndOkAndRestoresTheScreen) {
    const auto before = Snapshot(screen);
    for (const std::string& closer : {key::Enter, std::string(" "), key::Esc}) {
        keys.TypeText("xn");  // other keys do not close it
        keys.Type(key::F(1));
        keys.Type(closer);
        keys.TypeText("after");
        // Enter, the space bar and Esc all give the same answer, 1, when OK is the only button.
        EXPECT_EQ(win.ShowAlert(4, "File Not Found", 10, 15, 12, 62, "OK", "", ""), 1);
        EXPECT_EQ(Snapshot(screen), before);
        // The five keys left are the letters of "after". They are drained before the next pass,
        // which must start with an empty queue.
        EXPECT_EQ(keys.Pending(), 5u);  // the closing key is taken, no more
        while (!keys.Empty()) keys.Poll();
    }
}

TEST_F(WindowTest, AlertLooksLikeAnAlertWhileItWaits) {
    std::string row10, row12;
    // The alert puts the screen back before it returns, so its rows have to be copied while it
    // waits for a key. The callback then types Enter, without which the wait would not end.
    keys.Then([&] {
        row10 = screen.RowText(10);
        row12 = screen.RowText(12);
        keys.Type(key::Enter);
    });
    EXPECT_EQ(win.ShowAlert(4, "Drive not Ready", 10, 15, 12, 62, "OK", "", ""), 1);
    // 48 columns: the 15-character message starts at column 15 + 16.
    EXPECT_EQ(row10.substr(30, 15), "Drive not Ready");
    EXPECT_NE(row12.find("OK"), std::string::npos);
    // Index 13 is column 14, the frame cell just left of the interior that starts in column 15.
    EXPECT_EQ(row10[13], '\xba');
}
}  // namespace
