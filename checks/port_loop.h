// PORTLOOP: toggles the data lines of both ports once a second and shows
// what a loop-back plug brings back on the input register.
#pragma once
#include <cstdint>

#include "platform/platform.h"

class PortLoop {
public:
    explicit PortLoop(Platform& platform) : platform_(platform) {}
    // Runs until a key is pressed; ends by throwing ProgramEnd.
    int MainProgram();

private:
    void ShowPort(int row, int base, const char* label);

    Platform& platform_;
    uint8_t outputByte_ = 0;
};
