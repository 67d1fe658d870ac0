// The promsim command: looks at and changes the simulator's state file.
#pragma once
#include <ostream>
#include <string>
#include <vector>

// args without the program name: STATE COMMAND ...; returns the exit code.
int RunPromsim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The usage text (the log formats included).
std::string PromsimUsage();
