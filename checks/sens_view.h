// SENSVIEW: shows the programmer's four input lines of one port as they
// are now; F1 swaps between the two ports.
#pragma once

#include "platform/platform.h"

class SensView {
public:
    // Pause between passes: short enough to look live, long enough not to
    // keep a core busy.
    static constexpr int PassPauseMs = 5;

    explicit SensView(Platform& platform) : platform_(platform) {}
    // Shows the lines until any extended key but F1 comes; ends by throwing ProgramEnd.
    int MainProgram();

    int Base() const { return base_; }

private:
    void ShowLines();

    Platform& platform_;
    int base_ = 0x378;
};
