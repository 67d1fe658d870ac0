// Started by the terminal tests in tmux: shows a pattern, then writes every
// key it reads to the file PROMBURN_TERMINAL_ECHO names, one line each, until "q".
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/screen.h"
#include "platform/terminal.h"

namespace {

std::string Codes(const std::string& key) {
    std::string out;
    for (unsigned char c : key) {
        if (!out.empty()) out += ' ';
        out += std::to_string(c);
    }
    return out;
}

}  // namespace

int main() {
    const char* log = std::getenv("PROMBURN_TERMINAL_ECHO");
    if (!log) return 2;
    std::ofstream out(log);
    Screen screen;
    Terminal terminal(screen);
    screen.PrintAt(1, 1, "ready \xC9\xCD\xBB \xB0\xB1\xB2\xDB \x18\x19\x1A\x1B \x82");
    screen.PrintAt(2, 1, "colour", 14, 1);
    for (;;) {
        const std::string k = terminal.Read();
        out << Codes(k) << std::endl;
        if (k == "q") break;
    }
    return 0;
}
