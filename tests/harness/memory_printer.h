// A printer for tests: keeps what it is given.
#pragma once
#include <string>
#include <string_view>

#include "platform/printer.h"

// Collects what is printed (tests); a fail other than 0 makes every job
// fail with that error and problem as its cause.
class MemoryPrinter : public Printer {
public:
    int Write(std::string_view bytes) override {
        printed += bytes;
        return 0;
    }
    int Flush() override {
        ++jobs;
        return fail;
    }
    std::string Problem() const override { return fail ? problem : ""; }
    std::string printed;
    int jobs = 0;
    int fail = 0;
    std::string problem;
};
