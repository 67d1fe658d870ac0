// Names of the editors' files.
#pragma once
#include <string>

// The name up to and including its first "." (the base for another
// extension); a name without one gets the ".".
std::string UpToDot(const std::string& name);
