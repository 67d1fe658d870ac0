#include "app/app.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "app/port_select.h"
#include "platform/exit_path.h"
#include "platform/terminal.h"

namespace {

// A program that calls exit() still gives the terminal back.
void RestoreAtExit() { Terminal::RestoreActive(); }

// An exception that nothing may catch ends in std::terminate: an unexpected
// end like any other.
[[noreturn]] void OnTerminate() {
    if (ExitPath::EndNow()) {
        Terminal::RestoreActive();
        std::fputs("unexpected error: the program was terminated\n", stderr);
    }
    std::abort();
}

}  // namespace

int RunOnTerminal(const std::function<int(Platform&)>& program) {
    // The port first: raw I/O gives up root right after opening /dev/port,
    // before anything else is touched.
    std::unique_ptr<Port> backend;
    try {
        backend = OpenPortFromEnvironment();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    GuardedPort port(*backend);
    // Before the terminal: curses then leaves these signals to us.
    ExitPath exitPath(port, {Terminal::GiveBackFromSignal, Terminal::TakeBackFromSignal});
    static bool atExitSet = false;
    if (!atExitSet) atExitSet = std::atexit(RestoreAtExit) == 0;
    const std::terminate_handler oldTerminate = std::set_terminate(OnTerminate);

    Screen screen;
    SystemClock clock;
    Files files(".");
    DevicePrinter printer;
    std::unique_ptr<Terminal> terminal;
    try {
        terminal = std::make_unique<Terminal>(screen);
    } catch (const std::exception& e) {
        std::set_terminate(oldTerminate);
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }

    Platform platform{screen, *terminal, clock, files, printer, port};
    int code = 0;
    std::string unexpected;
    try {
        code = program(platform);
    } catch (const ProgramEnd& end) {
        code = end.code;
    } catch (const std::exception& e) {
        unexpected = e.what();
        if (unexpected.empty()) unexpected = "unknown error";
    } catch (...) {
        unexpected = "unknown error";
    }

    if (!unexpected.empty() && ExitPath::EndNow()) {
        terminal->Restore();
        std::fprintf(stderr, "unexpected error: %s\n", unexpected.c_str());
        code = 1;
    } else {
        terminal->Render();  // the last screen (a "Bye") is seen
        terminal->Restore();
    }
    std::set_terminate(oldTerminate);
    return code;
}
