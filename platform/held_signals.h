// While a HeldSignals lives, every signal that would end or stop the program
// waits, so that a step of several writes is never left half done. The crash
// signals stay open: a fault that is blocked kills the process at once, past
// the handler that would idle the lines and give the terminal back.
#pragma once
#include <signal.h>

inline constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

class HeldSignals {
public:
    HeldSignals() noexcept {
        sigset_t held;
        sigfillset(&held);
        for (int s : CrashSignals) sigdelset(&held, s);
        pthread_sigmask(SIG_BLOCK, &held, &before_);
    }
    ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t before_{};
};
