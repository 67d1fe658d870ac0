// What a program receives from the system: one of each service.
#pragma once
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/port.h"
#include "platform/printer.h"
#include "platform/screen.h"

struct Platform {
    Screen& screen;
    Keyboard& keyboard;
    Clock& clock;
    Files& files;
    Printer& printer;
    Port& port;
};

// Thrown to end a program normally (the quit dialog, a check ending); the
// program's entry catches it.
struct ProgramEnd {
    int code = 0;
};
