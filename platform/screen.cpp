/*
 * Holds a text screen as a grid of cells counted from 1 and tells a viewer which rows have
 * changed. Printing goes cell by cell through Put, which leaves equal cells alone; a real change
 * raises one counter and stamps its row with it, so a viewer can keep the last version it saw and
 * ask row by row.
 */
#include "platform/screen.h"

Screen::Screen() { Clear(); }

Cell Screen::MakeCell(uint8_t ch, int fore, int back) {
    Cell c;
    c.ch = ch;
    c.fore = static_cast<uint8_t>(fore & 15);
    c.back = static_cast<uint8_t>(back & 15);
    // Colors 16 to 31 are 0 to 15 with blink: 20 gives color 4, blinking.
    c.blink = (fore & 16) != 0;
    return c;
}

void Screen::SetColor(int fore, int back) {
    fore_ = fore;
    back_ = back;
}

void Screen::Touch(int row) {
    ++version_;
    rowVersion_[row - 1] = version_;
}

void Screen::Clear() {
    Cell blank = MakeCell(' ', fore_, back_);
    for (int r = 1; r <= Rows; ++r) {
        cells_[r - 1].fill(blank);
        // Stamped even when already blank, so after a Clear each row counts as changed.
        Touch(r);
    }
}

void Screen::PrintAt(int row, int col, std::string_view text) { PrintAt(row, col, text, fore_, back_); }

void Screen::PrintAt(int row, int col, std::string_view text, int fore, int back) {
    for (char ch : text) {
        // Text does not wrap: Put drops what falls outside the row.
        Put(row, col++, MakeCell(static_cast<uint8_t>(ch), fore, back));
    }
}

Cell Screen::At(int row, int col) const {
    if (row < 1 || row > Rows || col < 1 || col > Cols) return Cell{};
    return cells_[row - 1][col - 1];
}

void Screen::Put(int row, int col, Cell c) {
    if (row < 1 || row > Rows || col < 1 || col > Cols) return;
    Cell& dst = cells_[row - 1][col - 1];
    if (dst == c) return;
    dst = c;
    Touch(row);
}

void Screen::SetCursor(int row, int col, bool visible) {
    if (row == cursorRow_ && col == cursorCol_ && visible == cursorVisible_) return;
    cursorRow_ = row;
    cursorCol_ = col;
    cursorVisible_ = visible;
    // No row is stamped, so RowChangedSince does not report a cursor move; version_ alone shows
    // it.
    ++version_;
}

std::string Screen::RowText(int row) const {
    std::string s;
    for (int c = 1; c <= Cols; ++c) s += static_cast<char>(At(row, c).ch);
    return s;
}

bool Screen::RowChangedSince(int row, uint64_t version) const {
    return row >= 1 && row <= Rows && rowVersion_[row - 1] > version;
}
