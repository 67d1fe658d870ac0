// The 80 x 25 PC text screen as a cell buffer. Everything the programs show
// is drawn here; only the terminal module turns it into terminal output.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct Cell {
    uint8_t ch = ' ';  // CP437 character code
    uint8_t fore = 7;  // 0-15
    uint8_t back = 0;  // 0-15
    bool blink = false;
    bool operator==(const Cell&) const = default;
};

// What shows the screen (the terminal). Told of every point where drawing
// is safe while a program works, it sends a frame there when one is due.
class ScreenView {
public:
    virtual void SafePoint() = 0;

protected:
    ~ScreenView() = default;
};

class Screen {
public:
    static constexpr int Rows = 25;
    static constexpr int Cols = 80;

    Screen();

    // Plain screen colours for Clear and PrintAt; a foreground of 16 or more blinks.
    void SetColor(int fore, int back);
    void Clear();
    // Prints at row/column (1-based) in the plain colours, clipped at column 80.
    void PrintAt(int row, int col, std::string_view text);
    void PrintAt(int row, int col, std::string_view text, int fore, int back);

    // Cells are 1-based; out-of-range reads give a blank, writes are ignored.
    Cell At(int row, int col) const;
    void Put(int row, int col, Cell c);

    // The text cursor (shown by the terminal only when visible).
    void SetCursor(int row, int col, bool visible);
    int CursorRow() const { return cursorRow_; }
    int CursorCol() const { return cursorCol_; }
    bool CursorVisible() const { return cursorVisible_; }

    // Row text as CP437 bytes (for tests and the terminal's change tracking).
    std::string RowText(int row) const;
    // Incremented on every change, so a renderer can tell whether to redraw.
    uint64_t Version() const { return version_; }
    bool RowChangedSince(int row, uint64_t version) const;

    // A point where drawing is safe: between two PROM locations or pulses,
    // in a long loop. Never inside a pulse. Cheap when no frame is due.
    void SafePoint() const {
        if (view_) view_->SafePoint();
    }
    void SetView(ScreenView* view) { view_ = view; }

    int Fore() const { return fore_; }
    int Back() const { return back_; }

    static Cell MakeCell(uint8_t ch, int fore, int back);

private:
    std::array<std::array<Cell, Cols>, Rows> cells_{};
    std::array<uint64_t, Rows> rowVersion_{};
    uint64_t version_ = 0;
    int fore_ = 7, back_ = 0;
    int cursorRow_ = 1, cursorCol_ = 1;
    bool cursorVisible_ = false;
    ScreenView* view_ = nullptr;
    void Touch(int row);
};
