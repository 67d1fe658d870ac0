/*
 * Counts nested calls and pulses, and keeps at most one signal to hand to the action once no call
 * is open.
 */
#include "platform/exit_gate.h"

#include <csignal>

namespace exitgate {
namespace {
volatile sig_atomic_t depth = 0;
volatile sig_atomic_t pulses = 0;
volatile sig_atomic_t pending = 0;
void (*volatile action)(int) = nullptr;

void RunKept() noexcept {
    // Take empties the slot before the action runs, so the action can Hold the signal again.
    if (depth == 0 && pending != 0 && action) action(Take());
}
}  // namespace

void SetAction(void (*act)(int)) noexcept { action = act; }

void Enter() noexcept { depth = depth + 1; }

void Leave() noexcept {
    depth = depth - 1;
    RunKept();
}

void EnterPulse() noexcept { pulses = pulses + 1; }

void LeavePulse() noexcept {
    pulses = pulses - 1;
    if (pulses == 0) RunKept();
}

bool InPulse() noexcept { return pulses > 0; }

void Hold(int sig) noexcept {
    // SIGTSTP and then SIGINT leaves SIGINT; after a kept ending signal, later ones are dropped.
    if (pending == 0 || (IsStop(pending) && !IsStop(sig))) pending = sig;
}

bool Admit(int sig) noexcept {
    if (depth > 0) {
        Hold(sig);
        return false;
    }
    return true;
}

int Take() noexcept {
    const int sig = pending;
    pending = 0;
    return sig;
}

bool IsStop(int sig) noexcept { return sig == SIGTSTP || sig == SIGTTIN || sig == SIGTTOU; }
}  // namespace exitgate
