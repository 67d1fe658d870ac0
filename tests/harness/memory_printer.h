// A printer for tests: keeps what it is given.
#pragma once
#include <string>
#include <string_view>

#include "platform/printer.h"

// Collects what is printed (tests).
class MemoryPrinter : public Printer {
public:
    int Write(std::string_view bytes) override { printed += bytes; return 0; }
    int Flush() override { ++jobs; return 0; }
    std::string printed;
    int jobs = 0;
};
