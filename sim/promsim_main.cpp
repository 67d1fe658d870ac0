/*
 * Passes the arguments after the program name to RunPromsim and returns its exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "sim/promsim.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunPromsim(args, std::cout, std::cerr);
}
