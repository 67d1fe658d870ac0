// The yardstick for start-up time: a minimal curses program in the
// programs' language and runtime that takes over the terminal as they do,
// fills an 80 x 25 screen in colour, and waits for a key.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <clocale>
#include <string>

int main() {
    std::setlocale(LC_ALL, "");
    SCREEN* s = newterm(nullptr, stdout, stdin);
    if (!s) return 1;
    set_term(s);
    raw();
    nonl();
    noecho();
    keypad(stdscr, TRUE);
    curs_set(0);
    if (has_colors() && start_color() == OK) init_pair(1, COLOR_WHITE, COLOR_BLUE);
    attron(COLOR_PAIR(1));
    for (int row = 0; row < 25; ++row) {
        std::string line;
        for (int col = 0; col < 80; ++col) line += static_cast<char>('A' + (row + col) % 26);
        mvaddnstr(row, 0, line.c_str(), 80);
    }
    refresh();
    getch();
    endwin();
    delscreen(s);
    return 0;
}
