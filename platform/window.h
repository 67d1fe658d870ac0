// The text-window toolbox: up to ten framed windows over the screen, in a
// stack, each with its saved screen beneath, cursor and print colours.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/screen.h"

// A window as its interior, rows row1..row2 and columns col1..col2 of the
// screen (the frame lies one cell outside), and its look.
struct WindowArea {
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
};
struct WindowColours {
    int fore = 7, back = 0;
};
struct WindowSpec {
    WindowArea area;
    WindowColours text, frame;
    // The title's colour where the frame colours are equal and would hide it.
    int highlight = 15;
    // A dialog that holds the keyboard until it closes; it draws nothing.
    bool modal = false;
    int border = 0;  // 0 blanks, 1 single line, 2 double line
    std::string title;
};

class WindowLayer {
public:
    // How PrintInWindow places its text at the cursor.
    enum PrintMode : int {
        PrintClipped = -1,       // clipped at the right edge; the cursor stays behind the text
        PrintLine = 1,           // clipped, then column 1 of the next row
        PrintCharWrap = 2,       // wrapped by characters, then a new row
        PrintCharWrapStay = -2,  // wrapped by characters
        PrintWordWrap = 3,       // wrapped by words, then a new row
        PrintWordWrapStay = -3,  // wrapped by words
        PrintCentred = 4,        // centred on the cursor's row, then the next row
    };

    WindowLayer(Screen& screen, Keyboard& keyboard) : screen_(screen), keys_(keyboard) {}

    void InitWindows();
    int NextWindowHandle() const;
    // Reversed corners are swapped; an interior outside rows 3-24 and columns
    // 2-79 opens nothing. An open window of that handle is closed first.
    void OpenWindow(int handle, WindowSpec spec);
    void CloseWindow(int handle);
    void RaiseWindow(int handle);
    void PlaceCursor(int row, int col);
    void SetWindowColor(int fore, int back);
    void PrintInWindow(int mode, const std::string& text);
    void ClearWindow();
    void DrawBox(int row1, int col1, int row2, int col2);
    void DrawRule(int row);
    int ShowAlert(int style, const std::string& text, int row1, int col1, int row2, int col2,
                  const std::string& button1, const std::string& button2, const std::string& button3);

    // For the programs' own use and for tests.
    int CurrentWindow() const;  // 0 when none is open
    bool IsOpen(int handle) const;
    int CursorRow() const;
    int CursorCol() const;

    static constexpr int MaxWindows = 10;

private:
    struct Window {
        bool open = false;
        int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
        int textFore = 7, textBack = 0, frameFore = 7, frameBack = 0;
        int border = 0;
        int fore = 7, back = 0;     // colours of what is printed next
        int row = 1, col = 1;       // cursor, interior coordinates from 1
        std::vector<Cell> beneath;  // the saved screen under frame and shadow
        std::vector<Cell> image;    // frame and interior while lifted off the stack
    };
    Window* Current();
    // Takes the windows from the top down to stack position `from` off the
    // screen (keeping their images) and returns them, bottom first.
    std::vector<int> Lift(size_t from);
    // Puts lifted windows back on the screen, in the order given.
    void Land(const std::vector<int>& handles);
    void SaveBeneath(Window& w);
    void RestoreBeneath(Window& w);
    void Shade(const Window& w);
    void PutInWindow(Window& w, int row, int col, char ch);
    void NewRow(Window& w);  // column 1 of the next row; scrolls past the last
    void Scroll(Window& w);

    Screen& screen_;
    Keyboard& keys_;
    std::array<Window, MaxWindows + 1> windows_{};
    std::vector<int> stack_;  // open handles, bottom first
};
