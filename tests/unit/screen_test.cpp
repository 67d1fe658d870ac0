/*
 * Checks that text printed on the 80-column, 25-row screen is cut at the right edge, and that
 * changes are tracked per row against version numbers.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

TEST(Screen, PrintClipsAtTheRightEdgeAndKeepsColours) {
    Screen s;
    s.SetColor(15, 1);
    s.PrintAt(3, 78, "ABCD");
    // Columns count from 1, so column 78 is index 77 and three places remain.
    EXPECT_EQ(s.RowText(3).substr(77), "ABC");
    EXPECT_EQ(s.At(3, 78).fore, 15);
    EXPECT_EQ(s.At(3, 78).back, 1);
    s.PrintAt(4, 1, "x", 31, 1);
    EXPECT_TRUE(s.At(4, 1).blink);
    // The colour 31 is 16 + 15: blink plus foreground 15.
    EXPECT_EQ(s.At(4, 1).fore, 15);
}

TEST(Screen, ClearUsesThePlainColoursAndMarksRowsChanged) {
    Screen s;
    uint64_t v = s.Version();
    s.SetColor(0, 4);
    s.Clear();
    EXPECT_EQ(s.At(25, 80).back, 4);
    EXPECT_TRUE(s.RowChangedSince(12, v));
    uint64_t w = s.Version();
    s.PrintAt(2, 1, " ", 0, 4);  // same cell again: no change
    EXPECT_FALSE(s.RowChangedSince(2, w));
}
