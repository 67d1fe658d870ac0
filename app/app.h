// What every program's main() calls: the real terminal, clock, files in the
// current directory, printer and the port that PROMBURN_PORT names.
#pragma once
#include <functional>

#include "platform/platform.h"

// Runs program and returns the exit code: the program's own, ProgramEnd's
// code, 1 after an unexpected error or a port that may not be used (raw I/O
// that cannot give root back). A signal ends the process with 128 + the
// signal, or as its crash; an unexpected end and every signal first put each
// port base the program wrote to into the safe idle state (both programming
// voltages off, PROM disabled), then give the terminal back (ExitPath).
int RunOnTerminal(const std::function<int(Platform&)>& program);
