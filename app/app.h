// What every program's main() calls: the real terminal, clock, files in the
// current directory, printer and the port that PROMBURN_PORT names.
#pragma once
#include <functional>

#include "platform/platform.h"

// Runs program and returns the exit code: the program's own, ProgramEnd's
// code, 1 after an unexpected error, 128 + the signal for SIGINT, SIGTERM and
// SIGHUP. An unexpected end first puts every port base the program wrote to
// into the safe idle state (both programming voltages off, PROM disabled),
// then gives the terminal back.
int RunOnTerminal(const std::function<int(Platform&)>& program);
