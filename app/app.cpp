#include "app/app.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "app/port_select.h"
#include "platform/port_map.h"
#include "platform/terminal.h"

namespace {

// Remembers every base the program wrote to, so that an unexpected end can
// put each into the safe idle state.
class GuardedPort : public Port {
public:
    explicit GuardedPort(Port& inner) : inner_(inner) {}

    void Out(uint16_t address, uint8_t value) override {
        exitgate::Scope gate;
        Remember(address);
        inner_.Out(address, value);
    }
    uint8_t In(uint16_t address) override {
        exitgate::Scope gate;
        return inner_.In(address);
    }
    std::string Problem(uint16_t base) override {
        exitgate::Scope gate;
        return inner_.Problem(base);
    }
    void AskedSwitches(int switchAway) override {
        exitgate::Scope gate;
        inner_.AskedSwitches(switchAway);
    }
    void AskedRibbon(bool towards) override {
        exitgate::Scope gate;
        inner_.AskedRibbon(towards);
    }

    // Data FFh, then control 2 and 0: the control latch takes FFh, so both
    // programming voltages are off and the PROM is disabled.
    // From a signal handler only the backend's signal-safe write is used.
    void IdleAll(bool fromSignal) noexcept {
        for (int i = 0; i < count_; ++i) {
            const uint16_t base = bases_[static_cast<size_t>(i)];
            Write(fromSignal, base, 0xFF);
            Write(fromSignal, static_cast<uint16_t>(base + 2), 2);
            Write(fromSignal, static_cast<uint16_t>(base + 2), 0);
        }
    }

private:
    void Write(bool fromSignal, uint16_t address, uint8_t value) noexcept {
        if (fromSignal) {
            inner_.OutFromSignal(address, value);
            return;
        }
        try {
            inner_.Out(address, value);
        } catch (...) {
        }
    }

    // A fixed table: the signal path reads it and must not meet a half-grown container.
    void Remember(uint16_t address) {
        const PortTarget t = TargetOf(address, false, {});
        if (t.reg != PortReg::Data && t.reg != PortReg::Control) return;
        for (int i = 0; i < count_; ++i) {
            if (bases_[static_cast<size_t>(i)] == t.base) return;
        }
        if (count_ < static_cast<int>(bases_.size())) {
            bases_[static_cast<size_t>(count_)] = t.base;
            count_ = count_ + 1;
        }
    }

    Port& inner_;
    std::array<uint16_t, 16> bases_{};
    volatile int count_ = 0;
};

GuardedPort* guardedPort = nullptr;
volatile sig_atomic_t exiting = 0;
constexpr std::array<int, 3> ExitSignals = {SIGINT, SIGTERM, SIGHUP};

// The end on a signal: lines to idle, terminal back, gone.
void ExitOnSignal(int sig) {
    if (exiting) return;
    exiting = 1;
    if (guardedPort) guardedPort->IdleAll(true);
    Terminal::RestoreActive();
    _exit(128 + sig);
}

void OnSignal(int sig) {
    if (exiting) return;
    if (!exitgate::Admit(sig)) return;  // runs when the call under way ends
    ExitOnSignal(sig);
}

class SignalHandlers {
public:
    SignalHandlers() {
        exitgate::SetExit(ExitOnSignal);
        struct sigaction sa {};
        sa.sa_handler = OnSignal;
        sigemptyset(&sa.sa_mask);
        for (int s : ExitSignals) sigaddset(&sa.sa_mask, s);
        for (size_t i = 0; i < ExitSignals.size(); ++i) sigaction(ExitSignals[i], &sa, &old_[i]);
    }
    ~SignalHandlers() {
        for (size_t i = 0; i < ExitSignals.size(); ++i) sigaction(ExitSignals[i], &old_[i], nullptr);
        exitgate::SetExit(nullptr);
    }
    SignalHandlers(const SignalHandlers&) = delete;
    SignalHandlers& operator=(const SignalHandlers&) = delete;

private:
    std::array<struct sigaction, ExitSignals.size()> old_{};
};

// A program that calls exit() still gives the terminal back.
void RestoreAtExit() { Terminal::RestoreActive(); }

// An exception that nothing may catch ends in std::terminate: an unexpected
// end like any other.
[[noreturn]] void OnTerminate() {
    if (!exiting) {
        exiting = 1;
        if (guardedPort) guardedPort->IdleAll(false);
        Terminal::RestoreActive();
        std::fputs("unexpected error: the program was terminated\n", stderr);
    }
    std::abort();
}

}  // namespace

int RunOnTerminal(const std::function<int(Platform&)>& program) {
    // The port first: raw I/O gives up root right after opening /dev/port,
    // before anything else is touched.
    exiting = 0;
    std::unique_ptr<Port> backend = OpenPortFromEnvironment();
    GuardedPort port(*backend);
    guardedPort = &port;
    SignalHandlers handlers;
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
        guardedPort = nullptr;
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

    if (!unexpected.empty()) {
        exiting = 1;  // a signal now must not run the exit a second time
        port.IdleAll(false);
        terminal->Restore();
        std::fprintf(stderr, "unexpected error: %s\n", unexpected.c_str());
        code = 1;
    } else {
        terminal->Render();  // the last screen (a "Bye") is seen
        terminal->Restore();
    }
    guardedPort = nullptr;
    std::set_terminate(oldTerminate);
    return code;
}
