// An exit or stop that a signal asks for waits while a terminal or port call
// is half done (the handler would otherwise run into it), and runs when the
// outermost such call ends. A stop also waits for a programming pulse to end.
#pragma once

namespace exitgate {
// What runs a kept signal; it may keep the signal again with Hold.
void SetAction(void (*act)(int sig)) noexcept;
void Enter() noexcept;
void Leave() noexcept;
// A programming pulse from its first voltage step to its last idle write: a
// stop that comes inside it is kept until LeavePulse.
void EnterPulse() noexcept;
void LeavePulse() noexcept;
bool InPulse() noexcept;
// From a signal handler: true when it may act at once; otherwise the signal
// is kept and runs at the Leave that ends the call under way.
bool Admit(int sig) noexcept;
// Keeps sig for the next Leave. An ending signal takes the place of a kept stop.
void Hold(int sig) noexcept;
// The kept signal (0: none), no longer kept.
int Take() noexcept;
// SIGTSTP, SIGTTIN, SIGTTOU: the signals that stop rather than end.
bool IsStop(int sig) noexcept;

class Scope {
public:
    Scope() noexcept { Enter(); }
    ~Scope() { Leave(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// Brackets a whole programming pulse, so that a stop cannot change the burn.
class PulseScope {
public:
    PulseScope() noexcept { EnterPulse(); }
    ~PulseScope() { LeavePulse(); }
    PulseScope(const PulseScope&) = delete;
    PulseScope& operator=(const PulseScope&) = delete;
};
}  // namespace exitgate
