// What one port access costs on the simulated programmer, in memory and on
// its state file (PROMBURN_PORT=sim:PATH): a data write, a control write, an
// input read, and a whole read of one PROM location as the drivers do it
// (address and control latch writes, enable, input, disable) without its
// settle loops. Run it under `strace -c -f` with --reads N to count the
// system calls of N location reads.
//
//   sim_access [--reads N]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "sim/sim_port.h"

namespace {

constexpr uint16_t Base = 0x378;

void Latch(Port& port, uint8_t strobe, uint8_t value) {
    port.Out(Base, value);
    port.Out(Base + 2, strobe);
    port.Out(Base + 2, 0);
}

// One location read of a 256-word PROM, its busy loops left out.
uint8_t ReadLocation(Port& port, int address) {
    Latch(port, 2, 0xFF);
    Latch(port, 1, uint8_t(address));
    Latch(port, 2, 0xCF);
    const uint8_t v = port.In(Base + 5);
    Latch(port, 2, 0xEF);
    return v;
}

double NanosEach(long n, const std::function<void(long)>& step) {
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < n; ++i) step(i);
    const auto end = std::chrono::steady_clock::now();
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()) / double(n);
}

void Measure(const char* label, Port& port) {
    const long n = 200000;
    unsigned sink = 0;
    const double data = NanosEach(n, [&](long i) { port.Out(Base, uint8_t(i)); });
    const double control = NanosEach(n, [&](long i) { port.Out(Base + 2, uint8_t(i & 1)); });
    const double input = NanosEach(n, [&](long) { sink += port.In(Base + 5); });
    const double read = NanosEach(n / 13, [&](long i) { sink += ReadLocation(port, int(i & 0xFF)); });
    std::printf(
        "%-12s data write %8.1f ns   control write %8.1f ns   input %8.1f ns   location read %9.1f ns"
        " (13 accesses)%s\n",
        label, data, control, input, read, sink == 1 ? " " : "");
}

}  // namespace

int main(int argc, char** argv) {
    long reads = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--reads") && i + 1 < argc) {
            reads = std::atol(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--reads N]\n", argv[0]);
            return 2;
        }
    }
    char tmpl[] = "/tmp/sim_access-XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string state = std::string(tmpl) + "/state";
    Result<std::unique_ptr<Port>> opened = OpenSimPort(state);
    if (!opened) {
        std::fprintf(stderr, "%s\n", opened.Why().c_str());
        return 1;
    }
    std::unique_ptr<Port> file = std::move(opened.Value());
    dynamic_cast<SimPort&>(*file).Programmer().InsertProm(PromType::S82S129);
    if (reads > 0) {
        unsigned sink = 0;
        for (long i = 0; i < reads; ++i) sink += ReadLocation(*file, int(i & 0xFF));
        std::printf("%ld location reads on the state file (%u)\n", reads, sink);
    } else {
        auto sim = std::make_shared<SimProgrammer>();
        sim->InsertProm(PromType::S82S129);
        SimPort memory(sim);
        Measure("in memory", memory);
        Measure("state file", *file);
    }
    file.reset();
    std::filesystem::remove_all(tmpl);
    return 0;
}
