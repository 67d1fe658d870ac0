// The three editors' own burn, verify and read of a full image of ones on
// the simulated programmer, with the machine's real clock, idle and with
// every core busy, in one run. For each it reports:
//   - the pulse widths (median, 99th percentile, largest) against the
//     nominal 2 x DelayCount passes;
//   - each switch step, from leaving its prompt to the next prompt, against
//     its bound, the sum of its pulses' nominal widths (the operator's time at
//     the prompts lies outside every step);
//   - each verify pass and read, against its bound, the busy-loop passes it
//     asked for (latch settle loops and read waits).
// Goals: p99 width within 2 % of nominal; the worst pulse within the editors'
// tolerance (past it, an alert follows the burn); every step within 1.05 x
// its bound idle and 1.08 x with all cores busy. Every condition, at real-time
// or at normal priority, ends with its verdict on each goal.
//
//   burn_pulses [--delay N] [--runs N] [--load N] [--memory] [--compare] [--naps] [--terminal]
//     --delay N   DelayCount (default: the count of a 2 ms pulse)
//     --runs N    runs per condition (default 1)
//     --load N    busy threads for the loaded runs (default: one per core)
//     --memory    also on the simulator in memory (default: its state file only)
//     --compare   also with real-time scheduling switched off
//     --naps      instead: freqburn's burn under load with each way of
//                 giving time back between pulses
//     --terminal  show the editors on this terminal (80 x 25 or more) as the
//                 programs do, frames and all; the report goes to stderr
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "codeburn/codeburn.h"
#include "freqburn/freqburn.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/realtime.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "programmer/driver.h"
#include "sim/sim_port.h"
#include "tests/harness/memory_printer.h"
#include "toneburn/toneburn.h"

namespace {

bool onTerminal = false;
FILE* out = stdout;

int64_t NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// The machine's clock, counting the busy passes asked for.
class CountingClock : public Clock {
public:
    void BusyPasses(long passes) override {
        if (passes > 0) count += passes;
        clock_.BusyPasses(passes);
    }
    void WaitSeconds(int seconds, Keyboard& keys) override { clock_.WaitSeconds(seconds, keys); }
    std::tm Now() override { return clock_.Now(); }
    int64_t MonotonicNanos() override { return clock_.MonotonicNanos(); }
    long long count = 0;

private:
    SystemClock clock_;
};

// One stretch between two waits for a key, and what the simulator and the
// clock saw in it.
struct Stretch {
    std::string label;  // what runs in it; "" for none of interest
    int64_t startNs = 0, endNs = 0;
    long long passes = 0;
    uint64_t pulsesFrom = 0, pulsesTo = 0;
    bool fifo = false;
};

// The operator: gives each wait for a key the next key of the script at
// once, and notes where each stretch of the program's work begins and ends.
class OperatorKeyboard : public Keyboard {
public:
    using Step = std::pair<std::string, std::string>;  // the key, and the stretch it starts
    OperatorKeyboard(std::vector<Step> script, CountingClock& clock, const SimProgrammer& sim, const Screen& screen)
        : script_(std::move(script)), clock_(clock), sim_(sim), screen_(screen) {
        Begin("");
    }
    // With a terminal, each poll is also the terminal's (its keys are dropped),
    // so that frames go out as they do in the program.
    Keyboard* shown = nullptr;

    std::string Poll() override {
        if (shown) shown->Poll();
        return std::exchange(pending_, "");
    }
    bool WaitKey(int timeoutMs) override {
        if (!pending_.empty()) return true;
        if (timeoutMs == 0) return false;
        End();
        if (LongPulseAlertShown()) {
            // Outside the script: the operator notes the alert and goes on.
            ++alerts;
            pending_ = key::Enter;
            Begin("");
        } else if (next_ < script_.size()) {
            pending_ = script_[next_].first;
            Begin(script_[next_].second);
            ++next_;
        } else {
            ++overrun;
            pending_ = key::Esc;
            Begin("");
        }
        return true;
    }
    void Finish() { End(); }
    bool Consumed() const { return next_ == script_.size() && overrun == 0; }

    std::vector<Stretch> stretches;
    int overrun = 0;
    int alerts = 0;

private:
    bool LongPulseAlertShown() const {
        for (int r = 1; r <= Screen::Rows; ++r) {
            if (screen_.RowText(r).find("ran longer than") != std::string::npos) return true;
        }
        return false;
    }
    uint64_t PulsesSoFar() const { return sim_.Core().pulseHead - sim_.Core().pulseCleared; }
    void Begin(const std::string& label) {
        Stretch s;
        s.label = label;
        s.passes = clock_.count;
        s.pulsesFrom = PulsesSoFar();
        s.fifo = sched_getscheduler(0) == SCHED_FIFO;
        s.startNs = NowNs();
        stretches.push_back(s);
    }
    void End() {
        Stretch& s = stretches.back();
        s.endNs = NowNs();
        s.passes = clock_.count - s.passes;
        s.pulsesTo = PulsesSoFar();
        s.fifo = s.fifo || sched_getscheduler(0) == SCHED_FIFO;
    }

    std::vector<Step> script_;
    size_t next_ = 0;
    std::string pending_;
    CountingClock& clock_;
    const SimProgrammer& sim_;
    const Screen& screen_;
};

// Where the simulated programmer lives for a run.
struct Sim {
    std::unique_ptr<Port> port;
    SimProgrammer* programmer = nullptr;
};

Sim MakeSim(bool onFile, const std::string& dir, PromType prom) {
    Sim s;
    if (onFile) {
        std::filesystem::remove(dir + "/programmer.sim");
        Result<std::unique_ptr<Port>> opened = OpenSimPort(dir + "/programmer.sim");
        if (!opened) {
            std::fprintf(stderr, "%s\n", opened.Why().c_str());
            std::exit(1);
        }
        s.port = std::move(opened.Value());
        s.programmer = &dynamic_cast<SimPort&>(*s.port).Programmer();
    } else {
        auto shared = std::make_shared<SimProgrammer>();
        s.programmer = shared.get();
        s.port = std::make_unique<SimPort>(shared);
    }
    s.programmer->InsertProm(prom);
    s.programmer->SetMinPulseMicros(0);  // any --delay burns: this measures time, not the threshold
    s.programmer->SetBase(0x278);
    s.programmer->ClearLog();
    return s;
}

struct Result {
    std::vector<Stretch> stretches;
    std::vector<SimPulse> pulses;
    int alerts = 0;  // the editor's alerts of pulses that ran long
    bool correct = false;
};

using Step = OperatorKeyboard::Step;

// One editor's burn, verify and read of an image of ones, as its operator answers.
// The PROM afterwards holds ones in the first burned words, zeros after them.
template <typename Editor>
Result RunEditor(PromType prom, int delay, const RealtimePlan& plan, bool onFile, const std::string& dir,
                 const std::vector<Step>& script, int burned, const std::function<void(Editor&)>& fillOnes) {
    Sim sim = MakeSim(onFile, dir, prom);
    CountingClock clock;
    Screen screen;
    OperatorKeyboard keys(script, clock, *sim.programmer, screen);
    std::unique_ptr<Terminal> terminal;
    if (onTerminal) {
        terminal = std::make_unique<Terminal>(screen);
        keys.shown = terminal.get();
    }
    Files files(dir);
    MemoryPrinter printer;
    Platform platform{screen, keys, clock, files, printer, *sim.port};
    Editor e(platform);
    e.driver.SetDelayCount(delay);
    e.Realtime = plan;
    fillOnes(e);
    e.ProgramProm();
    e.VerifyProm();
    e.ReadPromToMemory();
    keys.Finish();
    terminal.reset();

    Result r;
    r.stretches = keys.stretches;
    r.pulses = sim.programmer->Pulses();
    r.alerts = keys.alerts;
    const std::vector<uint8_t> dump = sim.programmer->Dump();
    std::vector<uint8_t> expected(dump.size(), 0);
    std::fill_n(expected.begin(), burned, uint8_t((1u << ChipOf(prom).width) - 1));
    r.correct = keys.Consumed() && dump == expected;
    return r;
}

const Step Space{" ", ""};

std::vector<Step> Steps(int first, int last) {
    std::vector<Step> s;
    for (int n = first; n <= last; ++n) s.push_back({" ", "burn step " + std::to_string(n)});
    return s;
}

template <typename T>
std::vector<T> Joined(std::initializer_list<std::vector<T>> parts) {
    std::vector<T> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

Result RunFreqburn(int delay, const RealtimePlan& plan, bool onFile, const std::string& dir) {
    const auto script = Joined<Step>(
        {Steps(1, 4), {{"x", "verify page 1"}, {" ", "verify page 2"}, {key::Esc, ""}}, {{key::Enter, "read"}}});
    return RunEditor<FreqBurn>(PromType::Freq512, delay, plan, onFile, dir, script, 512, [](FreqBurn& f) {
        f.ChannelCount = 32;
        for (int i = 1; i <= 512; ++i) f.PromBits[size_t(i)] = {1, 1, 1, 1};
    });
}

Result RunToneburn(int delay, const RealtimePlan& plan, bool onFile, const std::string& dir) {
    const auto script = Joined<Step>({{Space},
                                      Steps(1, 4),
                                      {Space},
                                      Steps(5, 8),
                                      {{"x", ""}, {" ", "verify pass 1"}, {" ", "verify pass 2"}, {key::Esc, ""}},
                                      {{key::Enter, ""}, {" ", "read pass 1"}, {" ", "read pass 2"}}});
    // The tone codes take the first 128 addresses only.
    return RunEditor<ToneBurn>(PromType::S82S135, delay, plan, onFile, dir, script, 128, [](ToneBurn& t) {
        for (auto& word : t.PromBits) word.fill(1);
    });
}

Result RunCodeburn(int delay, const RealtimePlan& plan, bool onFile, const std::string& dir) {
    const auto script = Joined<Step>({Steps(1, 4), {{"x", "verify"}, {key::Esc, ""}}, {{key::Enter, "read"}}});
    return RunEditor<CodeBurn>(PromType::S82S129, delay, plan, onFile, dir, script, 256, [](CodeBurn& c) {
        for (auto& word : c.PromBits) word.fill(1);
    });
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
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ~Load() {
        stop_ = true;
        for (auto& t : threads_) t.join();
    }
    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * double(v.size() - 1) + 0.5));
    return v[i];
}

struct Summary {
    double p99 = 0, worstStep = 0;
    bool correct = true;
};

Summary Report(const char* editor, const char* condition, const std::vector<Result>& runs, int delay, double stepGoal) {
    const double nominalUs = 2.0 * delay * double(Clock::PassNanos) / 1000.0;
    std::vector<double> widths;
    Summary sum;
    bool fifo = true;
    int alerts = 0;
    for (const Result& r : runs) {
        alerts += r.alerts;
        for (const SimPulse& p : r.pulses) widths.push_back(p.WidthMicros());
        sum.correct = sum.correct && r.correct;
        for (const Stretch& s : r.stretches) {
            if (!s.label.empty()) fifo = fifo && (s.label.rfind("burn", 0) != 0 || s.fifo);
        }
    }
    const double med = Percentile(widths, 0.5);
    sum.p99 = Percentile(widths, 0.99);
    const double worst = Percentile(widths, 1.0);
    std::fprintf(out, "%s, %s  (%s, %zu pulses, %s)\n", editor, condition, fifo ? "SCHED_FIFO" : "normal scheduling",
                 widths.size(), sum.correct ? "burned, verified and read" : "NOT BURNED CORRECTLY");
    std::fprintf(
        out, "  pulse width   nominal %7.1f us  median %7.1f us (%+.2f %%)  p99 %7.1f us (%+.2f %%)  max %8.1f us\n",
        nominalUs, med, 100.0 * (med / nominalUs - 1), sum.p99, 100.0 * (sum.p99 / nominalUs - 1), worst);
    for (size_t k = 0; k < runs.size(); ++k) {
        for (const Stretch& s : runs[k].stretches) {
            if (s.label.empty()) continue;
            const double ms = double(s.endNs - s.startNs) / 1e6;
            const double settleMs = double(s.passes) * double(Clock::PassNanos) / 1e6;
            const uint64_t pulses = s.pulsesTo - s.pulsesFrom;
            if (s.label.rfind("burn", 0) == 0) {
                const double boundMs = double(pulses) * nominalUs / 1000.0;
                const double ratio = boundMs > 0 ? ms / boundMs : 0;
                sum.worstStep = std::max(sum.worstStep, ratio);
                std::fprintf(out,
                             "  run %zu %-14s %4llu pulses %9.2f ms  bound %9.2f ms  ratio %.4f  (busy loops %.4f)\n",
                             k + 1, s.label.c_str(), static_cast<unsigned long long>(pulses), ms, boundMs, ratio,
                             boundMs > 0 ? settleMs / boundMs : 0);
            } else {
                std::fprintf(out, "  run %zu %-14s %11s %9.2f ms  bound %9.2f ms  ratio %.4f\n", k + 1, s.label.c_str(),
                             "", ms, settleMs, settleMs > 0 ? ms / settleMs : 0);
            }
        }
    }
    const double limitUs = double(LongPulseLimitNanos(int64_t(nominalUs * 1000.0))) / 1000.0;
    const long long longPulses = std::count_if(widths.begin(), widths.end(), [&](double w) { return w > limitUs; });
    std::fprintf(out,
                 "  verdict (%s): p99 within 2 %% %s; worst pulse within %.1f us %s (%lld long, %d alert%s after "
                 "%zu burn%s); every step within %.2f x its bound %s\n\n",
                 fifo ? "real-time" : "normal priority", sum.p99 <= nominalUs * 1.02 ? "met" : "NOT met", limitUs,
                 worst <= limitUs ? "met" : "NOT met", longPulses, alerts, alerts == 1 ? "" : "s", runs.size(),
                 runs.size() == 1 ? "" : "s", stepGoal, sum.worstStep <= stepGoal ? "met" : "NOT met");
    std::fflush(out);
    return sum;
}

using Runner = Result (*)(int, const RealtimePlan&, bool, const std::string&);

void RunAll(int delay, const RealtimePlan& plan, int runs, unsigned loadThreads, bool memory, const std::string& dir) {
    const std::pair<const char*, Runner> editors[] = {
        {"freqburn", RunFreqburn}, {"toneburn", RunToneburn}, {"codeburn", RunCodeburn}};
    for (bool onFile : {true, false}) {
        if (!onFile && !memory) continue;
        for (bool loaded : {false, true}) {
            for (const auto& [name, run] : editors) {
                std::vector<Result> results;
                for (int k = 0; k < runs; ++k) {
                    std::unique_ptr<Load> load;
                    if (loaded) load = std::make_unique<Load>(loadThreads);
                    results.push_back(run(delay, plan, onFile, dir));
                }
                std::string condition =
                    std::string(loaded ? "all cores busy" : "idle") + (onFile ? ", state file" : ", in memory");
                Report(name, condition.c_str(), results, delay, loaded ? 1.08 : 1.05);
            }
        }
    }
}

// freqburn's burn with all cores busy, once for each way of giving time back.
void CompareNaps(int delay, int runs, unsigned loadThreads, const std::string& dir) {
    struct Plan {
        const char* name;
        BreathePlan plan;
    };
    const BreathePlan base = DefaultBreathePlan();
    const Plan plans[] = {
        {"the programs' plan", base},
        {"naps of 6 % every 100 ms (the plan before)", {100'000'000, base.napNs, 0.06, false}},
        {"naps of 6 % every 10 ms", {10'000'000, base.napNs, 0.06, false}},
        {"naps of 6 % every 25 ms", {25'000'000, base.napNs, 0.06, false}},
        {"naps of 5.5 % every 100 ms", {100'000'000, base.napNs, 0.055, false}},
        {"naps of 5.5 % every 25 ms", {25'000'000, base.napNs, 0.055, false}},
        {"naps of 5 % every 100 ms", {100'000'000, base.napNs, 0.05, false}},
        {"naps of 4 % every 100 ms", {100'000'000, base.napNs, 0.04, false}},
        {"no nap but the watchdog's (time given only at the prompts)", {100'000'000, base.napNs, 0.0, false}},
        {"next CPU every 100 ms", {100'000'000, base.napNs, 0.06, true}},
        {"next CPU every 25 ms", {25'000'000, base.napNs, 0.06, true}},
        {"next CPU every 400 ms", {400'000'000, base.napNs, 0.06, true}},
    };
    for (const Plan& p : plans) {
        std::vector<Result> results;
        for (int k = 0; k < runs; ++k) {
            Load load(loadThreads);
            results.push_back(RunFreqburn(delay, RealtimePlan{true, p.plan}, true, dir));
        }
        Report("freqburn", p.name, results, delay, 1.08);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A 2 ms pulse: two loops of 1 ms.
    int delay = static_cast<int>(1'000'000 / Clock::PassNanos), runs = 1;
    unsigned loadThreads = std::max(1u, std::thread::hardware_concurrency());
    bool compare = false, memory = false, naps = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--delay") && i + 1 < argc) {
            delay = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--load") && i + 1 < argc) {
            loadThreads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        } else if (!std::strcmp(argv[i], "--compare")) {
            compare = true;
        } else if (!std::strcmp(argv[i], "--memory")) {
            memory = true;
        } else if (!std::strcmp(argv[i], "--naps")) {
            naps = true;
        } else if (!std::strcmp(argv[i], "--terminal")) {
            onTerminal = true;
            out = stderr;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--delay N] [--runs N] [--load N] [--memory] [--compare] [--naps] [--terminal]\n",
                         argv[0]);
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
    std::fprintf(out, "DelayCount %d, pass %lld ns, %u cores, %u busy threads for the loaded runs, load average %s\n",
                 delay, static_cast<long long>(Clock::PassNanos), std::max(1u, std::thread::hardware_concurrency()),
                 loadThreads, [] {
                     static char text[64] = "?";
                     if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
                         if (!std::fgets(text, sizeof text, f)) text[0] = 0;
                         std::fclose(f);
                         text[std::strcspn(text, "\n")] = 0;
                     }
                     return text;
                 }());
    std::fprintf(out, "\n");
    if (naps) {
        CompareNaps(delay, runs, loadThreads, dir);
    } else {
        RunAll(delay, RealtimePlan{}, runs, loadThreads, memory, dir);
        if (compare) {
            std::fprintf(out, "---- real-time scheduling off ----\n\n");
            RunAll(delay, RealtimePlan{false, DefaultBreathePlan()}, runs, loadThreads, memory, dir);
        }
    }
    std::filesystem::remove_all(dir);
    return 0;
}
