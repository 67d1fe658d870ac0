#include "platform/exit_path.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstddef>

#include "platform/control_latch.h"
#include "platform/held_signals.h"
#include "platform/port_map.h"

namespace {

using controllatch::AllOff;
using controllatch::PromDisabled;
using controllatch::VoltagesOff;
constexpr uint8_t LatchStrobe = controllatch::StrobeControl;

}  // namespace

GuardedPort::Base* GuardedPort::Track(uint16_t address, bool& isControl) noexcept {
    const PortTarget t = TargetOf(address, false, {});
    if (t.reg != PortReg::Data && t.reg != PortReg::Control) return nullptr;
    isControl = t.reg == PortReg::Control;
    for (int i = 0; i < count_; ++i) {
        if (bases_[static_cast<size_t>(i)].base == t.base) return &bases_[static_cast<size_t>(i)];
    }
    if (count_ >= static_cast<int>(bases_.size())) return nullptr;
    Base& b = bases_[static_cast<size_t>(count_)];
    b = Base{};
    b.base = t.base;
    count_ = count_ + 1;  // the entry is whole before the signal path can see it
    return &b;
}

void GuardedPort::Out(uint16_t address, uint8_t value) {
    exitgate::Scope gate;
    bool isControl = false;
    Base* b = Track(address, isControl);
    inner_.Out(address, value);
    if (!b) return;
    // The latch takes the data lines while its strobe is high, as the programmer's does.
    if (isControl) {
        b->control = value;
        if (value & LatchStrobe) b->latch = b->data;
    } else {
        b->data = value;
        if (b->control & LatchStrobe) b->latch = value;
    }
}

uint8_t GuardedPort::In(uint16_t address) {
    exitgate::Scope gate;
    return inner_.In(address);
}

Result<> GuardedPort::Reach(uint16_t base) {
    exitgate::Scope gate;
    return inner_.Reach(base);
}

void GuardedPort::AskedSwitches(int switchAway) {
    exitgate::Scope gate;
    inner_.AskedSwitches(switchAway);
}

void GuardedPort::AskedRibbon(bool towards) {
    exitgate::Scope gate;
    inner_.AskedRibbon(towards);
}

void GuardedPort::Write(bool fromSignal, uint16_t address, uint8_t value) noexcept {
    if (fromSignal) {
        inner_.OutFromSignal(address, value);
        return;
    }
    try {
        inner_.Out(address, value);
    } catch (...) {
    }
}

void GuardedPort::IdleAll(bool fromSignal) noexcept {
    for (int i = 0; i < count_; ++i) {
        const uint16_t base = bases_[static_cast<size_t>(i)].base;
        Write(fromSignal, base, AllOff);
        Write(fromSignal, static_cast<uint16_t>(base + 2), LatchStrobe);
        Write(fromSignal, static_cast<uint16_t>(base + 2), 0);
    }
}

void GuardedPort::ResumeAll() noexcept {
    for (int i = 0; i < count_; ++i) {
        Base& b = bases_[static_cast<size_t>(i)];
        const uint16_t control = static_cast<uint16_t>(b.base + 2);
        b.latch = static_cast<uint8_t>(b.latch | VoltagesOff);
        inner_.OutFromSignal(b.base, b.latch);
        inner_.OutFromSignal(control, LatchStrobe);
        inner_.OutFromSignal(control, 0);
        // A byte written but not yet strobed must reach its latch; while the
        // control strobe is high the data lines are the latch and keep the voltages off.
        if (b.control & LatchStrobe) b.data = b.latch;
        inner_.OutFromSignal(b.base, b.data);
        if (b.control != 0) inner_.OutFromSignal(control, b.control);
    }
}

bool GuardedPort::InPulse() const noexcept {
    for (int i = 0; i < count_; ++i) {
        const uint8_t latch = bases_[static_cast<size_t>(i)].latch;
        if (!(latch & PromDisabled) && (latch & VoltagesOff) != VoltagesOff) return true;
    }
    return false;
}

namespace {

constexpr int EndingSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2,
                                 SIGALRM, SIGVTALRM, SIGPROF, SIGXFSZ, SIGXCPU, SIGSYS,  SIGTRAP};
constexpr int StopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
constexpr size_t HandledCount = std::size(EndingSignals) + std::size(CrashSignals) + std::size(StopSignals);

GuardedPort* guarded = nullptr;
TerminalHooks hooks;
volatile sig_atomic_t exiting = 0;
volatile sig_atomic_t waitArmed = 0;  // the timer that bounds a kept signal's wait is set
struct sigaction oldActions[HandledCount];
int handledSignals[HandledCount];
struct sigaction crashOld[std::size(CrashSignals)];

// The wait timer's SIGALRM carries this address; kill and alarm() cannot.
timer_t waitTimer{};
bool waitTimerMade = false;
int waitTimerTag = 0;

alignas(16) unsigned char altStack[64 * 1024];
bool altStackOurs = false;

void GiveBackTerminal() noexcept {
    if (hooks.giveBack) hooks.giveBack();
}

void SetWaitTimer(int seconds) noexcept {
    if (!waitTimerMade) {
        alarm(static_cast<unsigned>(seconds));
        return;
    }
    itimerspec spec{};
    spec.it_value.tv_sec = seconds;
    timer_settime(waitTimer, 0, &spec, nullptr);
}

bool FromWaitTimer(const siginfo_t* info) noexcept {
    if (!info) return false;
    if (!waitTimerMade) return info->si_code == SI_KERNEL;  // alarm(): no other process can send that
    return info->si_code == SI_TIMER && info->si_value.sival_ptr == &waitTimerTag;
}

void StartWaitTimer() noexcept {
    if (waitArmed) return;
    waitArmed = 1;
    SetWaitTimer(1);
}

void StopWaitTimer() noexcept {
    if (!waitArmed) return;
    waitArmed = 0;
    SetWaitTimer(0);
}

// Runs with the other signals held off.
[[noreturn]] void EndOnSignal(int sig) noexcept {
    if (!exiting) {
        exiting = 1;
        if (guarded) guarded->IdleAll(true);
        GiveBackTerminal();
    }
    _exit(128 + sig);
}

// Lines idle and terminal back, then the stop itself; after SIGCONT the
// terminal is taken again and the registers come back without the voltages.
// Runs with the other signals held off.
void StopOnSignal(int sig) noexcept {
    if (exiting) return;
    if (guarded) guarded->IdleAll(true);
    GiveBackTerminal();
    struct sigaction dfl {};
    struct sigaction mine {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, &mine);
    sigset_t only;
    sigset_t before;
    sigemptyset(&only);
    sigaddset(&only, sig);
    raise(sig);
    pthread_sigmask(SIG_UNBLOCK, &only, &before);  // the stop happens here
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    sigaction(sig, &mine, nullptr);
    if (exiting) return;
    if (guarded) guarded->ResumeAll();
    if (hooks.takeBack) hooks.takeBack();
}

// A kept signal, or one that may act at once. forced: its wait has run out.
void Act(int sig, bool forced) noexcept {
    if (exiting || sig == 0) return;
    if (exitgate::IsStop(sig)) {
        if (!forced && (exitgate::InPulse() || (guarded && guarded->InPulse()))) {
            exitgate::Hold(sig);
            StartWaitTimer();
            return;
        }
        StopWaitTimer();
        StopOnSignal(sig);
        return;
    }
    StopWaitTimer();
    EndOnSignal(sig);
}

// A kept signal, run where the call or pulse that kept it ends: outside a
// handler, so the other signals wait here as a handler's mask makes them.
void ActWhenLeft(int sig) {
    const HeldSignals held;
    Act(sig, false);
}

void OnSignal(int sig, siginfo_t* info, void*) {
    if (sig == SIGALRM && FromWaitTimer(info)) {
        // Late, after the kept signal already ran: nothing left to do.
        if (!waitArmed) return;
        waitArmed = 0;
        Act(exitgate::Take(), true);
        return;
    }
    if (exiting) return;
    if (!exitgate::Admit(sig)) {
        StartWaitTimer();
        return;
    }
    Act(sig, false);
}

// Plain port writes, then the crash goes on as it would have: the handler
// that stood before (the default's core dump, or a sanitizer's report). An
// exit already under way may have been cut short: the idle is written again.
void OnCrash(int sig) {
    exiting = 1;
    if (guarded) guarded->IdleAll(true);
    GiveBackTerminal();
    for (size_t i = 0; i < std::size(CrashSignals); ++i) {
        if (CrashSignals[i] == sig) sigaction(sig, &crashOld[i], nullptr);
    }
    raise(sig);  // blocked until the handler returns; a fault comes back at once
}

}  // namespace

ExitPath::ExitPath(GuardedPort& port, TerminalHooks terminalHooks) {
    guarded = &port;
    hooks = terminalHooks;
    exiting = 0;
    waitArmed = 0;
    exitgate::SetAction(ActWhenLeft);

    sigevent timerEvent{};
    timerEvent.sigev_notify = SIGEV_SIGNAL;
    timerEvent.sigev_signo = SIGALRM;
    timerEvent.sigev_value.sival_ptr = &waitTimerTag;
    waitTimerMade = timer_create(CLOCK_MONOTONIC, &timerEvent, &waitTimer) == 0;

    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t ss{};
        ss.ss_sp = altStack;
        ss.ss_size = sizeof altStack;
        altStackOurs = sigaltstack(&ss, nullptr) == 0;
    }

    struct sigaction sa {};
    sa.sa_sigaction = OnSignal;
    sa.sa_flags = SA_SIGINFO;
    sigfillset(&sa.sa_mask);
    size_t n = 0;
    for (int s : EndingSignals) {
        handledSignals[n] = s;
        sigaction(s, &sa, &oldActions[n++]);
    }
    for (int s : StopSignals) {
        handledSignals[n] = s;
        sigaction(s, &sa, &oldActions[n++]);
    }
    struct sigaction crash {};
    crash.sa_handler = OnCrash;
    crash.sa_flags = SA_ONSTACK;
    sigfillset(&crash.sa_mask);
    for (size_t i = 0; i < std::size(CrashSignals); ++i) {
        handledSignals[n] = CrashSignals[i];
        sigaction(CrashSignals[i], &crash, &oldActions[n++]);
        crashOld[i] = oldActions[n - 1];
    }
}

ExitPath::~ExitPath() {
    StopWaitTimer();
    if (waitTimerMade) timer_delete(waitTimer);
    waitTimerMade = false;
    for (size_t i = 0; i < HandledCount; ++i) sigaction(handledSignals[i], &oldActions[i], nullptr);
    exitgate::SetAction(nullptr);
    if (altStackOurs) {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        altStackOurs = false;
    }
    guarded = nullptr;
    hooks = TerminalHooks{};
}

bool ExitPath::EndNow() noexcept {
    // A fault inside the idle reaches OnCrash, which writes the idle again.
    const HeldSignals held;
    const bool first = !exiting;
    if (first) {
        exiting = 1;
        StopWaitTimer();
        if (guarded) guarded->IdleAll(false);
    }
    return first;
}
