// Started by the end-to-end tests in tmux: drives port 378h on the terminal,
// then ends as PROMBURN_APP_END says (wait for a key, throw, end, return).
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "app/app.h"

int main() {
    const char* how = std::getenv("PROMBURN_APP_END");
    const std::string mode = how ? how : "";
    return RunOnTerminal([&](Platform& p) -> int {
        p.screen.PrintAt(1, 1, "running");
        p.port.Out(0x378, 0x55);
        p.port.Out(0x37A, 0x04);
        p.keyboard.WaitKey(50);
        if (mode == "wait") {
            p.screen.PrintAt(1, 1, "waiting");
            p.keyboard.Read();
        }
        if (mode == "throw") throw std::runtime_error("boom");
        if (mode == "end") throw ProgramEnd{3};
        return 4;
    });
}
