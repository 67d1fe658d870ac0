// Burns a full 512-word image of all ones through FREQBURN's own burn on the
// in-memory simulated programmer, with the machine's real clock, and reports
// from the simulator's pulse log:
//   - median and 99th-percentile pulse width against the nominal width
//     (2 x DelayCount passes), with the machine idle and with every core busy;
//   - for each switch step, the time from its first pulse's start to its last
//     pulse's end against the sum of its nominal widths (the operator's time
//     at the prompts lies outside every step).
// Goals: p99 width within 2 % of nominal under load; every step within
// 1.10 x its bound.
//
//   burn_pulses [--delay N] [--runs N] [--compare] [--terminal]
//     --delay N   DelayCount (default: the count of a 2 ms pulse)
//     --runs N    burns per condition (default 1)
//     --compare   also burn with real-time scheduling switched off
//     --load N    busy threads for the loaded runs (default: one per core)
//     --terminal  show the burn on this terminal (80 x 25 or more) as the
//                 program does, frames and all; the report goes to stderr
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/realtime.h"
#include "freqburn/freqburn.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "sim/sim_port.h"
#include "tests/harness/memory_printer.h"

namespace {

bool onTerminal = false;
FILE* out = stdout;

// The operator: answers every prompt with Space and never touches a key
// while the burn runs.
class OperatorKeyboard : public Keyboard {
public:
    // With a terminal, each poll is also the terminal's (its keys are dropped),
    // so that frames go out as they do in the program.
    Keyboard* shown = nullptr;

    std::string Poll() override {
        if (shown) shown->Poll();
        if (!waited_) return "";
        waited_ = false;
        return " ";
    }
    bool WaitKey(int) override {
        waited_ = true;
        return true;
    }

private:
    bool waited_ = false;
};

// The simulator's port, noting where each switch step begins in the pulse log
// and whether the burn ran under real-time scheduling.
class StepPort : public Port {
public:
    explicit StepPort(std::shared_ptr<SimProgrammer> sim) : sim_(std::move(sim)), port_(sim_) {}
    void Out(uint16_t a, uint8_t v) override { port_.Out(a, v); }
    uint8_t In(uint16_t a) override { return port_.In(a); }
    std::string Problem(uint16_t base) override { return port_.Problem(base); }
    void AskedSwitches(int n) override {
        port_.AskedSwitches(n);
        if (n >= 1 && n <= 4) {
            stepStart[n - 1] = sim_->Pulses().size();
            fifo = fifo || sched_getscheduler(0) == SCHED_FIFO;
        }
    }
    size_t stepStart[4] = {0, 0, 0, 0};
    bool fifo = false;

private:
    std::shared_ptr<SimProgrammer> sim_;
    SimPort port_;
};

struct Result {
    bool fifo = false;
    bool correct = false;
    std::vector<double> widths;     // microseconds
    std::vector<double> stepRatio;  // span / bound
    std::vector<double> stepSpanMs;
    std::vector<size_t> stepPulses;
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5));
    return v[i];
}

Result BurnOnce(int delay, const std::string& dir) {
    auto sim = std::make_shared<SimProgrammer>();
    sim->InsertProm(PromType::Freq512);
    sim->SetBase(0x278);
    StepPort port(sim);
    Screen screen;
    OperatorKeyboard keys;
    std::unique_ptr<Terminal> terminal;
    if (onTerminal) {
        terminal = std::make_unique<Terminal>(screen);
        keys.shown = terminal.get();
    }
    SystemClock clock;
    Files files(dir);
    MemoryPrinter printer;
    Platform platform{screen, keys, clock, files, printer, port};
    FreqBurn f(platform);
    f.ChannelCount = 32;
    f.DelayCount = delay;
    f.ControlShadow = 0xEF;
    for (int i = 1; i <= 512; ++i) f.PromBits[i] = {1, 1, 1, 1};

    f.ProgramProm();
    terminal.reset();

    Result r;
    r.fifo = port.fifo;
    const std::vector<uint8_t> dump = sim->Dump();
    r.correct = dump.size() == 512 && std::all_of(dump.begin(), dump.end(), [](uint8_t b) { return b == 0xF; });
    const std::vector<SimPulse> pulses = sim->Pulses();
    const double nominalUs = 2.0 * delay * Clock::PassNanos / 1000.0;
    for (const SimPulse& p : pulses) r.widths.push_back(p.WidthMicros());
    for (int s = 0; s < 4; ++s) {
        const size_t from = port.stepStart[s];
        const size_t to = s < 3 ? port.stepStart[s + 1] : pulses.size();
        if (to <= from) continue;
        const double spanUs = double(pulses[to - 1].endNs - pulses[from].startNs) / 1000.0;
        r.stepPulses.push_back(to - from);
        r.stepSpanMs.push_back(spanUs / 1000.0);
        r.stepRatio.push_back(spanUs / (nominalUs * double(to - from)));
    }
    return r;
}

// Every core busy at normal priority while it lives.
class Load {
public:
    explicit Load(unsigned n) {
        for (unsigned i = 0; i < n; ++i) {
            threads_.emplace_back([this] {
                volatile unsigned long x = 0;
                while (!stop_.load(std::memory_order_relaxed)) x = x + 1;
            });
        }
    }
    ~Load() {
        stop_ = true;
        for (auto& t : threads_) t.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// The least a step can take with nothing but the loops the protocol asks
// for: each pulse holds 10 settle passes after the strobe that starts it and
// 10 before the one that ends it; between two pulses lie 9 more latch writes
// of 20 passes each (end of the enable write, voltages to idle, the address
// latch, the voltages on, the start of the enable write).
double SettleFloor(size_t pulses, int delay) {
    const double n = static_cast<double>(pulses), d = delay;
    return (n * (2 * d + 20) + (n - 1) * 180) / (n * 2 * d);
}

void Report(const char* label, const std::vector<Result>& runs, int delay) {
    const double nominalUs = 2.0 * delay * Clock::PassNanos / 1000.0;
    std::vector<double> widths;
    bool fifo = true, correct = true, stepsMet = true;
    for (const Result& r : runs) {
        widths.insert(widths.end(), r.widths.begin(), r.widths.end());
        fifo = fifo && r.fifo;
        correct = correct && r.correct;
    }
    const double med = Percentile(widths, 0.5), p99 = Percentile(widths, 0.99), worst = Percentile(widths, 1.0);
    std::fprintf(out, "%s  (%s, %zu pulses, image %s)\n", label, fifo ? "SCHED_FIFO" : "normal scheduling", widths.size(),
                correct ? "burned correctly" : "NOT BURNED CORRECTLY");
    std::fprintf(out, "  pulse width  nominal %8.1f us   median %8.1f us (%+.2f %%)   p99 %8.1f us (%+.2f %%)   max %8.1f us\n",
                nominalUs, med, 100.0 * (med / nominalUs - 1), p99, 100.0 * (p99 / nominalUs - 1), worst);
    for (size_t k = 0; k < runs.size(); ++k) {
        const Result& r = runs[k];
        for (size_t s = 0; s < r.stepRatio.size(); ++s) {
            std::fprintf(out, "  run %zu switch %zu  %3zu pulses  first-to-last %8.2f ms  bound %8.2f ms  ratio %.4f"
                        "  (settle-loop floor %.4f)\n",
                        k + 1, s + 1, r.stepPulses[s], r.stepSpanMs[s], r.stepPulses[s] * nominalUs / 1000.0,
                        r.stepRatio[s], SettleFloor(r.stepPulses[s], delay));
            stepsMet = stepsMet && r.stepRatio[s] <= 1.10;
        }
    }
    std::fprintf(out, "  goal p99 within 2 %% of nominal: %s\n", p99 <= nominalUs * 1.02 ? "met" : "NOT met");
    std::fprintf(out, "  goal every step within 1.10 x its bound: %s\n", stepsMet ? "met" : "NOT met");
    std::fflush(out);
}

}  // namespace

int main(int argc, char** argv) {
    // A 2 ms pulse: two loops of 1 ms.
    int delay = static_cast<int>(1'000'000 / Clock::PassNanos), runs = 1;
    unsigned loadThreads = std::max(1u, std::thread::hardware_concurrency());
    bool compare = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--delay") && i + 1 < argc) {
            delay = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--load") && i + 1 < argc) {
            loadThreads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        } else if (!std::strcmp(argv[i], "--compare")) {
            compare = true;
        } else if (!std::strcmp(argv[i], "--terminal")) {
            onTerminal = true;
            out = stderr;
        } else {
            std::fprintf(stderr, "usage: %s [--delay N] [--runs N] [--load N] [--compare] [--terminal]\n", argv[0]);
            return 2;
        }
    }
    if (delay < 1) {
        std::fprintf(stderr, "--delay must be at least 1\n");
        return 2;
    }
    char tmpl[] = "/tmp/burn_pulses-XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = tmpl;
    std::fprintf(out, "DelayCount %d, pass %lld ns, %u cores, %u busy threads for the loaded runs\n\n", delay,
                static_cast<long long>(Clock::PassNanos), std::max(1u, std::thread::hardware_concurrency()), loadThreads);

    const auto condition = [&](const char* label, bool loaded) {
        std::vector<Result> results;
        for (int k = 0; k < runs; ++k) {
            std::unique_ptr<Load> load;
            if (loaded) {
                load = std::make_unique<Load>(loadThreads);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            results.push_back(BurnOnce(delay, dir));
        }
        Report(label, results, delay);
        std::fprintf(out, "\n");
    };
    condition("idle", false);
    condition("loaded", true);
    if (compare) {
        AllowRealtime(false);
        condition("idle, real time off", false);
        condition("loaded, real time off", true);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
