#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "checks/volt_test.h"
#include "sim/sim_port.h"
#include "tests/harness/harness.h"

namespace {

const std::string Text17 = "17v on pins 9 10 11 12  5   V on pin 16 space to continue, anything else quits";
const std::string Text0 = " 0v on pins 9 10 11 12  8.5 V on pin 16 space to continue, anything else quits";

// The screen a state text leaves: row 10 from column 10, the rest of the
// text at the start of row 11.
std::vector<std::string> StateScreen(const std::string& text) {
    std::vector<std::string> rows(25);
    rows[9] = std::string(9, ' ') + text.substr(0, 71);
    rows[10] = text.substr(71);
    return rows;
}

std::vector<std::string> DoneScreen() {
    std::vector<std::string> rows(25);
    rows[9] = std::string(39, ' ') + "DONE";
    return rows;
}

class VoltTestTest : public ::testing::Test {
protected:
    VoltTestTest() : sim(std::make_shared<SimProgrammer>()) {
        sim->InsertProm(PromType::S82S129);
        h.port = std::make_unique<SimPort>(sim);
    }
    // At each wait for a key: the screen and the control latch; then the next key.
    void Look(const std::string& next) {
        h.keys.Then([this, next] {
            screens.push_back(h.TrimmedRows());
            latches.push_back(sim->ControlLatch());
            h.keys.Type(next);
        });
    }
    void Run() {
        Platform p = h.platform();
        VoltTest program(p);
        program.MainProgram();
    }
    // The writes in order, as address:value.
    std::vector<std::string> Writes() {
        std::vector<std::string> out;
        for (const SimWrite& w : sim->Writes()) out.push_back(Hex(w.address) + ":" + Hex(w.value));
        return out;
    }
    static std::string Hex(int v) {
        char buf[8];
        snprintf(buf, sizeof buf, "%X", v);
        return buf;
    }

    Harness h;
    std::shared_ptr<SimProgrammer> sim;
    std::vector<std::vector<std::string>> screens;
    std::vector<int> latches;
};

TEST_F(VoltTestTest, SpaceAlternatesTheVoltagesAndTheEndSwitchesBothOff) {
    Look(" ");
    Look(" ");
    Look(" ");
    Look(key::Esc);
    EXPECT_THROW(Run(), ProgramEnd);

    ASSERT_EQ(screens.size(), 4u);
    std::vector<std::string> first(25);
    first[0] = "Place all 4 Switches at 'Program' position";
    EXPECT_EQ(screens[0], first);
    EXPECT_EQ(screens[1], StateScreen(Text17));
    EXPECT_EQ(screens[2], StateScreen(Text0));
    EXPECT_EQ(screens[3], StateScreen(Text17));
    EXPECT_EQ(latches, (std::vector<int>{0x7F, 0xBF, 0x7F, 0xBF}));
    EXPECT_EQ(h.TrimmedRows(), DoneScreen());

    // Only 378h; the strobe stays up between states and is released at the end.
    EXPECT_EQ(Writes(),
              (std::vector<std::string>{"378:7F", "37A:2", "378:BF", "37A:2", "378:7F", "37A:2", "378:BF", "37A:2",
                                        "378:FF", "37A:2", "37A:0"}));
    EXPECT_EQ(sim->ControlLatch(), 0xFF);
    EXPECT_FALSE(sim->SupplyHigh());
    EXPECT_FALSE(sim->OutputsHigh());
    // The PROM stays disabled throughout: nothing burns.
    EXPECT_TRUE(sim->Pulses().empty());
    EXPECT_EQ(sim->Dump(), std::vector<uint8_t>(256, 0));
}

class VoltTestEnd : public VoltTestTest, public ::testing::WithParamInterface<int> {};

// Ending in either state leaves both voltages off.
TEST_P(VoltTestEnd, AnyOtherKeyClearsPrintsDoneAndSwitchesOff) {
    for (int i = 0; i < GetParam(); ++i) h.keys.Type(" ");
    h.keys.Type("x");
    EXPECT_THROW(Run(), ProgramEnd);
    EXPECT_EQ(h.TrimmedRows(), DoneScreen());
    EXPECT_EQ(sim->ControlLatch(), 0xFF);
    const auto w = Writes();
    ASSERT_GE(w.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(w.end() - 3, w.end()), (std::vector<std::string>{"378:FF", "37A:2", "37A:0"}));
}

INSTANTIATE_TEST_SUITE_P(Spaces, VoltTestEnd, ::testing::Values(0, 1, 2));

TEST_F(VoltTestTest, AnUnexpectedEndSwitchesOffToo) {
    h.keys.Type(" ");  // 17 V on, then the keys run out
    EXPECT_THROW(Run(), ScriptEnded);
    EXPECT_EQ(sim->ControlLatch(), 0xFF);
}

}  // namespace
