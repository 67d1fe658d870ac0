// The one way out on a signal: every base the program wrote to goes to the
// safe idle state (data FFh, control latch loaded: both programming voltages
// off, PROM disabled), the terminal is given back, then the process ends,
// dies of its crash, or stops until SIGCONT.
#pragma once
#include <array>
#include <cstdint>

#include "platform/exit_gate.h"
#include "platform/port.h"

// A port that remembers, for every base the program writes to, its registers
// and the control latch they loaded, so that the exit path can idle each base
// and a stop can tell a programming pulse under way.
class GuardedPort : public Port {
public:
    explicit GuardedPort(Port& inner) : inner_(inner) {}

    void Out(uint16_t address, uint8_t value) override;
    uint8_t In(uint16_t address) override;
    Result<> Reach(uint16_t base) override;
    void AskedSwitches(int switchAway) override;
    void AskedRibbon(bool towards) override;
    void OutFromSignal(uint16_t address, uint8_t value) noexcept override { inner_.OutFromSignal(address, value); }

    // Data FFh, then control 2 and 0 at every base. From a signal handler
    // only the backend's signal-safe write is used.
    void IdleAll(bool fromSignal) noexcept;
    // After a stop: each control latch back as it was with both voltages
    // off, then the data and control registers as they were.
    void ResumeAll() noexcept;
    // The PROM enabled with a programming voltage on at some base: a pulse.
    bool InPulse() const noexcept;

private:
    struct Base {
        uint16_t base = 0;
        uint8_t data = 0xFF;
        uint8_t control = 0;
        uint8_t latch = 0xFF;
    };
    Base* Track(uint16_t address, bool& isControl) noexcept;
    void Write(bool fromSignal, uint16_t address, uint8_t value) noexcept;

    Port& inner_;
    // A fixed table: the signal path reads it and must not meet a half-grown container.
    std::array<Base, 16> bases_{};
    volatile int count_ = 0;
};

// What the exit path does to the terminal, from a signal handler: give it back
// (before an end or a stop), take it again (after SIGCONT).
struct TerminalHooks {
    void (*giveBack)() noexcept = nullptr;
    void (*takeBack)() noexcept = nullptr;
};

// While it lives, every signal whose default ends the process (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
// SIGPROF, SIGXFSZ, SIGXCPU, SIGSYS, SIGTRAP) idles the lines, gives the
// terminal back and ends with 128 + the signal; a crash (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT) does the same on an alternate stack and then dies
// of its signal; SIGTSTP, SIGTTIN and SIGTTOU do it and stop, and after
// SIGCONT the program goes on. While one of them idles the lines every other
// signal waits. A signal waits for the port or terminal call under way, and a
// stop for the end of a programming pulse (exitgate::PulseScope), but never
// more than a second; that wait's timer is one that no other process can fire.
class ExitPath {
public:
    ExitPath(GuardedPort& port, TerminalHooks hooks);
    ~ExitPath();
    ExitPath(const ExitPath&) = delete;
    ExitPath& operator=(const ExitPath&) = delete;

    // An end that is not a signal (an unexpected error): idles the lines with
    // every signal held off and keeps a later signal from running the exit
    // again; a crash still idles them once more. False when an exit already ran.
    static bool EndNow() noexcept;
};
