/*
 * Hands out queued keys, and takes an endless wait on an empty queue, or 5000 empty polls in a
 * row, as the moment to run the next step.
 */
#include "tests/harness/scripted_keyboard.h"

void ScriptedKeyboard::Idle() {
    emptyPolls_ = 0;
    if (steps_.empty()) throw ScriptEnded();
    // Taken off the queue first, so a step can add further steps.
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step();
}

void ScriptedKeyboard::EmptyPoll() {
    if (++emptyPolls_ >= IdlePolls) Idle();
}

std::string ScriptedKeyboard::Poll() {
    if (keys_.empty()) {
        EmptyPoll();
        if (keys_.empty()) return "";
    }
    emptyPolls_ = 0;
    std::string k = keys_.front();
    keys_.pop_front();
    return k;
}

bool ScriptedKeyboard::WaitKey(int timeoutMs) {
    if (!keys_.empty()) return true;
    if (timeoutMs < 0) {
        while (keys_.empty()) Idle();
        return true;
    }
    EmptyPoll();
    return !keys_.empty();
}
