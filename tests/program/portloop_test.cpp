#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "checks/port_loop.h"
#include "sim/sim_port.h"
#include "tests/harness/harness.h"

namespace {

// The one-second waits run a step of the test, as if a second had passed.
class SteppingClock : public FixedClock {
public:
    void WaitSeconds(int seconds, Keyboard& keys) override {
        FixedClock::WaitSeconds(seconds, keys);
        ++waits;
        if (onWait) onWait(waits);
    }
    std::function<void(int)> onWait;
    int waits = 0;
};

// A row that holds text from column col.
std::string At(int col, const std::string& text) { return std::string(col - 1, ' ') + text; }

class PortLoopTest : public ::testing::Test {
protected:
    // Runs the program; a key comes in during wait number keyInWait. Each wait
    // first records what the two ports show.
    void Run(int keyInWait) {
        clock.onWait = [this, keyInWait](int wait) {
            shown.push_back(h.Text(10, 33, 1) + h.Text(13, 33, 1));
            if (wait == keyInWait) h.keys.Type("x");
        };
        Platform p{h.screen, h.keys, clock, h.files, h.printer, *h.port};
        PortLoop program(p);
        EXPECT_THROW(program.MainProgram(), ProgramEnd);
    }

    Harness h;
    SteppingClock clock;
    std::vector<std::string> shown;  // per wait: port 1 and port 2, "H" or "L"
};

TEST_F(PortLoopTest, ShowsItsTextsAndReadsBit7OfBothInputRegisters) {
    auto& port = *h.recording();
    port.SetIn(0x37D, 0x80);
    port.SetIn(0x27D, 0x7F);
    std::vector<std::string> rows;
    clock.onWait = [&](int) {
        rows = h.TrimmedRows();
        h.keys.Type("x");
    };
    Platform p{h.screen, h.keys, clock, h.files, h.printer, *h.port};
    PortLoop program(p);
    EXPECT_THROW(program.MainProgram(), ProgramEnd);

    ASSERT_EQ(rows.size(), 25u);
    std::vector<std::string> expected(25);
    expected[0] = At(20, "ZELMIT Program to check computer port");
    expected[2] = "      Wire a male DB-25 connector with pin 2 connected to pin 12";
    expected[3] = "      Plug it into a computer parallel port";
    expected[5] = "      The program changes the output of pin 2 hi-lo-hi every second";
    expected[6] = "      and reads the status of pin 12 to see if it responds.";
    expected[9] = At(7, "Parallel Port 1 Pin 12    H");
    expected[12] = At(7, "Parallel Port 2 Pin 12    L");
    expected[21] = At(20, "      Press any key to end program");
    EXPECT_EQ(rows, expected) << h.Dump();

    // The first pass drives the data lines low, port 1 first.
    const std::vector<PortEvent> firstPass = {
        {false, 0x378, 0}, {true, 0x37D, 0x80}, {false, 0x278, 0}, {true, 0x27D, 0x7F}};
    EXPECT_EQ(port.events, firstPass);
}

TEST_F(PortLoopTest, TogglesOnceASecondAndAKeyInTheWaitEndsBeforeTheNextPass) {
    Run(3);
    auto& port = *h.recording();
    EXPECT_EQ(port.Written(0x378), (std::vector<uint8_t>{0, 255, 0}));
    EXPECT_EQ(port.Written(0x278), (std::vector<uint8_t>{0, 255, 0}));
    EXPECT_EQ(clock.waits, 3);
    // Nothing touches the port after the wait that the key cut short.
    ASSERT_FALSE(port.events.empty());
    EXPECT_EQ(port.events.back(), (PortEvent{true, 0x27D, 0xFF}));
    EXPECT_TRUE(port.Written(0x37A).empty());
    EXPECT_TRUE(port.Written(0x27A).empty());
}

TEST_F(PortLoopTest, AKeyWaitingAtTheStartEndsWithoutTouchingThePort) {
    h.keys.Type(key::F(1));
    Run(0);
    EXPECT_TRUE(h.recording()->events.empty());
    EXPECT_EQ(clock.waits, 0);
}

struct PlugCase {
    const char* name;
    uint16_t programmerBase;
    bool plug;
    std::vector<std::string> shown;  // per pass: port 1 then port 2
};

void PrintTo(const PlugCase& c, std::ostream* out) { *out << c.name; }

class PortLoopOnSim : public PortLoopTest, public ::testing::WithParamInterface<PlugCase> {};

TEST_P(PortLoopOnSim, ShowsWhatComesBack) {
    const PlugCase& c = GetParam();
    auto sim = std::make_shared<SimProgrammer>();
    sim->SetBase(c.programmerBase);
    sim->SetPlug(c.plug);
    h.port = std::make_unique<SimPort>(sim);
    Run(4);
    EXPECT_EQ(shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Plugs, PortLoopOnSim,
                         ::testing::Values(
                             // The plug follows the data lines, low on the first pass; a bare port reads FFh.
                             PlugCase{"LoopbackOnPort1", 0x378, true, {"LH", "HH", "LH", "HH"}},
                             PlugCase{"LoopbackOnPort2", 0x278, true, {"HL", "HH", "HL", "HH"}},
                             // The programmer with an empty socket: pin 12 pulled high whatever the data lines do.
                             PlugCase{"ProgrammerNoPlug", 0x378, false, {"HH", "HH", "HH", "HH"}}),
                         [](const ::testing::TestParamInfo<PlugCase>& test) { return std::string(test.param.name); });

}  // namespace
