// A stop aimed inside every step of one burned word (its address latched,
// then its programming pulse) on the simulated programmer leaves the burn as
// if no stop had come: a stop inside the pulse waits for the pulse's last
// idle write, every word is burned, every pulse is entered from both voltages
// on with the PROM disabled and keeps its width, and the port's registers
// come back as they were, the data register too.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/exit_path.h"
#include "programmer/driver.h"
#include "sim/sim_port.h"
#include "sim/sim_programmer.h"
#include "tests/harness/own_group_child.h"

namespace {

constexpr uint16_t Base = SimProgrammer::Port2;  // the driver's port before PROM.CFG is read
constexpr int Slot = 1;                          // its registers in the simulator's block
constexpr int DelayCount = 7;
constexpr uint32_t LogWrites = 4096, LogPulses = 64;

int logFd = -1;
volatile sig_atomic_t steps = 0;                // port writes and busy loops so far
volatile sig_atomic_t aimAt = 0;                // the step inside which SIGTSTP comes; 0: none
const SimProgrammer* programmerSeen = nullptr;  // the child's

struct Registers {
    uint8_t data, control, address, latch;
    bool operator==(const Registers&) const = default;
};
Registers atStop{};
volatile sig_atomic_t stopSeen = 0;

Registers Now() noexcept {
    const SimCore& c = programmerSeen->Core();
    return {c.dataRegister[Slot], c.controlRegister[Slot], c.addressLatch, c.controlLatch};
}

void Step() noexcept {
    steps = steps + 1;
    if (steps == aimAt) kill(getpid(), SIGTSTP);
}

// The simulator's port, each write logged; the stop's first write notes the registers.
class AimedPort : public Port {
public:
    explicit AimedPort(Port& inner) : sim_(inner) {}
    void Out(uint16_t address, uint8_t value) override {
        LogPortWrite(logFd, "out", address, value);
        sim_.Out(address, value);
        Step();
    }
    uint8_t In(uint16_t address) override { return sim_.In(address); }
    Result<> Reach(uint16_t base) override { return sim_.Reach(base); }
    void OutFromSignal(uint16_t address, uint8_t value) noexcept override {
        if (!stopSeen) {
            stopSeen = 1;
            atStop = Now();
        }
        LogPortWrite(logFd, "sig", address, value);
        sim_.OutFromSignal(address, value);
    }

private:
    Port& sim_;
};

// Busy loops that take no time and are logged.
class AimedClock : public Clock {
public:
    void BusyPasses(long passes) override {
        LogText(logFd, ("busy " + std::to_string(passes) + "\n").c_str());
        Step();
    }
    void WaitSeconds(int, Keyboard&) override {}
    std::tm Now() override { return {}; }
};

void GiveBack() noexcept { LogText(logFd, "given back\n"); }
void TakeBack() noexcept { LogText(logFd, Now() == atStop ? "registers as before\n" : "registers changed\n"); }

// Words 5 and 6 burned as a burn does it, with a stop inside step aim of the first.
void BurnTwoWords(SimCore& block, int aim, int fd) {
    logFd = fd;
    aimAt = aim;
    auto programmer = std::make_shared<SimProgrammer>(16, 16);
    programmer->Attach(block);
    programmerSeen = programmer.get();
    SimPort simPort(programmer);
    AimedPort aimed(simPort);
    GuardedPort guarded(aimed);
    ExitPath path(guarded, {GiveBack, TakeBack});
    AimedClock clock;
    ProgrammerDriver driver(FreqPromDrive, guarded, clock);
    driver.SetDelayCount(DelayCount);
    for (int word : {5, 6}) {
        driver.LatchAddress({.address = word});
        LogText(fd, "pulse\n");
        driver.ProgramPulse();
        LogText(fd, "word\n");
    }
}

// The simulator's block in memory that the child shares with the test.
class SharedProgrammer {
public:
    SharedProgrammer() : bytes_(SimBlockBytes(LogWrites, LogPulses)) {
        void* area = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        core_ = area == MAP_FAILED ? nullptr : static_cast<SimCore*>(area);
    }
    ~SharedProgrammer() {
        view_.Detach(false);
        if (core_) munmap(core_, bytes_);
    }
    SharedProgrammer(const SharedProgrammer&) = delete;
    SharedProgrammer& operator=(const SharedProgrammer&) = delete;

    // A blank frequency PROM, switch 1 away (bit 3 programmed), the programmer at 278h.
    SimCore& Fresh() {
        std::memset(static_cast<void*>(core_), 0, bytes_);
        SimProgrammer::Format(*core_, LogWrites, LogPulses, 0);
        view_.Attach(*core_);
        view_.InsertProm(PromType::Freq512);
        view_.SetSwitch(1, true);
        view_.SetBase(Base);
        return *core_;
    }
    bool Ready() const { return core_ != nullptr; }
    const SimProgrammer& View() const { return view_; }

private:
    size_t bytes_;
    SimCore* core_ = nullptr;
    SimProgrammer view_{16, 16};
};

struct Burn {
    ChildRun run;
    std::vector<uint8_t> fuses;
    std::vector<SimPulse> pulses;
};

Burn RunBurn(SharedProgrammer& shared, int aim) {
    SimCore& block = shared.Fresh();
    Burn b;
    b.run = RunInOwnGroup([&block, aim](int fd) { BurnTwoWords(block, aim, fd); });
    b.fuses = shared.View().Dump();
    b.pulses = shared.View().Pulses();
    return b;
}

std::vector<std::string> Lines(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool IsStep(const std::string& line) { return line.rfind("out ", 0) == 0 || line.rfind("busy ", 0) == 0; }
bool IsStopLine(const std::string& line) {
    return line.rfind("sig ", 0) == 0 || line == "given back" || line.rfind("registers ", 0) == 0;
}

// What the log says of each pulse, replaying the writes (the stop's as well)
// into the control latch: the latch it was entered from, the busy passes
// inside it, and whether the stop wrote anything inside it.
struct PulseSeen {
    int enteredFrom = -1;
    long passes = 0;
    bool stopInside = false;
};

std::vector<PulseSeen> PulsesInLog(const std::vector<std::string>& lines) {
    std::vector<PulseSeen> seen;
    uint8_t data = 0, latch = 0xFF;
    bool open = false;
    for (const std::string& line : lines) {
        unsigned address = 0, value = 0;
        long passes = 0;
        if (std::sscanf(line.c_str(), "%*s %x=%x", &address, &value) == 2) {
            if (open && line.rfind("sig ", 0) == 0) seen.back().stopInside = true;
            if (address == Base) data = static_cast<uint8_t>(value);
            if (address != Base + 2u || !(value & 0x02)) continue;
            const uint8_t before = latch;
            latch = data;
            const bool pulsing = (latch & 0xE0) == 0;  // pin 13 low, 8.5 V and 17 V on
            if (pulsing && !open) seen.push_back({before, 0, false});
            open = pulsing;
        } else if (open && std::sscanf(line.c_str(), "busy %ld", &passes) == 1) {
            seen.back().passes += passes;
        }
    }
    return seen;
}

TEST(ExitPathPulseStop, AStopAtAnyStepOfABurnedWordLeavesTheBurnAsIfNoneCame) {
    SharedProgrammer shared;
    ASSERT_TRUE(shared.Ready());
    const Burn reference = RunBurn(shared, 0);
    ASSERT_TRUE(reference.run.Exited(0)) << reference.run.status;
    ASSERT_EQ(reference.run.stops, 0);
    ASSERT_EQ(reference.fuses[5], 0x08);
    ASSERT_EQ(reference.fuses[6], 0x08);
    ASSERT_EQ(reference.pulses.size(), 2u);
    const std::vector<std::string> referenceLines = Lines(reference.run.log);
    const std::vector<PulseSeen> referencePulses = PulsesInLog(referenceLines);
    ASSERT_EQ(referencePulses.size(), 2u);
    ASSERT_EQ(referencePulses[0].passes, 2 * DelayCount + 20);  // the settle loops around the edges too

    // The first word's steps, and the writes before each: a stop in the address
    // latch comes at the end of the call it came in, one in the pulse after it.
    std::vector<bool> inPulse;
    std::vector<int> writesUpTo;
    int writes = 0, pulseWrites = 0;
    bool pulse = false;
    for (const std::string& line : referenceLines) {
        if (line == "word") break;
        if (line == "pulse") pulse = true;
        if (!IsStep(line)) continue;
        if (line.rfind("out ", 0) == 0) ++writes;
        inPulse.push_back(pulse);
        writesUpTo.push_back(writes);
    }
    pulseWrites = writes;
    ASSERT_EQ(inPulse.size(), 52u);  // 2 latch writes, then 8 and the two loops of the pulse

    for (size_t i = 0; i < inPulse.size(); ++i) {
        const int aim = static_cast<int>(i) + 1;
        const Burn b = RunBurn(shared, aim);
        const std::vector<std::string> lines = Lines(b.run.log);
        SCOPED_TRACE("stop inside step " + std::to_string(aim) + " of " + std::to_string(inPulse.size()) +
                     (inPulse[i] ? " (pulse)" : " (address latch)") + "\n" + b.run.log);
        EXPECT_TRUE(b.run.Exited(0)) << b.run.status;
        EXPECT_EQ(b.run.stops, 1);

        // Every word burned, by the pulses a burn without a stop gives.
        EXPECT_EQ(b.fuses, reference.fuses);
        ASSERT_EQ(b.pulses.size(), reference.pulses.size());
        for (size_t p = 0; p < b.pulses.size(); ++p) {
            EXPECT_EQ(b.pulses[p].address, reference.pulses[p].address) << p;
            EXPECT_EQ(b.pulses[p].blown, reference.pulses[p].blown) << p;
        }

        // Each pulse from both voltages on and the PROM disabled, its width
        // in busy passes kept, no stop inside it.
        const std::vector<PulseSeen> seen = PulsesInLog(lines);
        ASSERT_EQ(seen.size(), referencePulses.size());
        for (size_t p = 0; p < seen.size(); ++p) {
            EXPECT_EQ(seen[p].enteredFrom & 0xE0, 0x20) << p;
            EXPECT_EQ(seen[p].passes, referencePulses[p].passes) << p;
            EXPECT_FALSE(seen[p].stopInside) << p;
        }

        // The stop where it belongs, and the registers back as they were.
        int writesBeforeStop = 0;
        for (const std::string& line : lines) {
            if (line.rfind("sig ", 0) == 0) break;
            if (line.rfind("out ", 0) == 0) ++writesBeforeStop;
        }
        EXPECT_EQ(writesBeforeStop, inPulse[i] ? pulseWrites : writesUpTo[i]);
        EXPECT_NE(b.run.log.find("registers as before\n"), std::string::npos);

        // The program's own writes and waits are those of a burn without a stop.
        std::vector<std::string> own;
        for (const std::string& line : lines) {
            if (!IsStopLine(line)) own.push_back(line);
        }
        EXPECT_EQ(own, referenceLines);
    }
}

}  // namespace
