// A keyboard for tests: keys are queued by the test. When the program waits
// for a key and none is queued, the next step the test gave (if any) runs:
// it can look at the screen and queue more keys. With no step left the wait
// throws ScriptEnded, which unwinds the program back to the test.
#pragma once
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/keyboard.h"

struct ScriptEnded : std::runtime_error {
    ScriptEnded() : std::runtime_error("key script ended") {}
};

class ScriptedKeyboard : public Keyboard {
public:
    // Empty polls in a row (a busy loop polling an empty queue) after which
    // the keyboard counts as idle, as at a blocking wait.
    static constexpr int IdlePolls = 5000;

    void Type(const std::string& key) { keys_.push_back(key); }
    // Each character of text is one key.
    void TypeText(const std::string& text) {
        for (char c : text) keys_.push_back(std::string(1, c));
    }
    // A step to run when the keys run out.
    void Then(std::function<void()> step) { steps_.push_back(std::move(step)); }

    std::string Poll() override;
    bool WaitKey(int timeoutMs) override;

    bool Empty() const { return keys_.empty(); }
    size_t Pending() const { return keys_.size(); }

private:
    void Idle();
    void EmptyPoll();
    std::deque<std::string> keys_;
    std::deque<std::function<void()>> steps_;
    int emptyPolls_ = 0;
};
