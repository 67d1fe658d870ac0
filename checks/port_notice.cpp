/*
 * Asks the port layer whether each base can be reached and joins the reasons for failure into one
 * full-width line on the bottom row.
 */
#include "checks/port_notice.h"

#include <cstdio>
#include <string>

void ShowPortProblems(Platform& platform, std::initializer_list<int> bases) {
    std::string line, last;
    for (int base : bases) {
        const Result<> reached = platform.port.Reach(static_cast<uint16_t>(base));
        const std::string why = reached ? "" : reached.Why();
        // A reason equal to the last one noted is left out, so two ports failing alike show only
        // the first address.
        if (reached || why == last) continue;
        if (!line.empty()) line += "; ";
        char name[8];
        std::snprintf(name, sizeof name, "%Xh: ", base);
        line += name + why;
        last = why;
    }
    // Padding with blanks wipes an earlier notice even when nothing is wrong now; a longer line is
    // cut to the row.
    line.resize(Screen::Cols, ' ');
    platform.screen.PrintAt(Screen::Rows, 1, line);
}
