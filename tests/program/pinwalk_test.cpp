/*
 * Runs the pin walk check from start to end under a scripted keyboard and compares what it did
 * with a table of steps. With the recording port, the raw port events are decoded into latch loads
 * and matched against an expected list, built two loads at a time, 278h before 378h. The last test
 * puts a simulated programmer behind the port instead and reads its latches. Keys are queued
 * before RunToEnd, because the program runs to its end inside that call; a queued callback looks
 * at the screen and port first and then types the key that lets the program go on.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "checks/pin_walk.h"
#include "sim/sim_port.h"
#include "tests/harness/harness.h"

namespace {

// One latch load seen on the port: the data byte and the strobe that took it.
struct Load {
    uint16_t base;
    int latch;  // 1 address, 2 control
    uint8_t value;
    bool operator==(const Load&) const = default;
};

// Googletest prints a Load through this when a comparison fails; the cast to int keeps the byte
// from coming out as a character.
std::ostream& operator<<(std::ostream& out, const Load& l) {
    return out << std::hex << l.base << ":" << l.latch << "=" << int(l.value);
}

// Decodes the port writes into latch loads; every strobe must be followed
// by 0 on the same control register, and nothing may be read.
std::vector<Load> Loads(const std::vector<PortEvent>& events, std::string* fault) {
    // Last data byte written per base address. A strobe that comes before any data write is
    // decoded as a load of 0, since the map creates the missing entry.
    std::map<uint16_t, uint8_t> data;
    std::vector<Load> loads;
    for (size_t i = 0; i < events.size(); ++i) {
        const PortEvent& e = events[i];
        if (e.isIn) {
            *fault = "read from the port";
            continue;
        }
        if (e.address == 0x278 || e.address == 0x378) {
            data[e.address] = e.value;
        } else if (e.address == 0x27A || e.address == 0x37A) {
            // A 0 is the release of a strobe that was already recorded, so it adds no load.
            if (e.value == 0) continue;
            const uint16_t base = e.address - 2;
            // The strobe value itself becomes the latch number, so a value other than 1 or 2 shows
            // up as a mismatch in the comparison.
            loads.push_back({base, e.value, data[base]});
            // The bounds test comes first, so a strobe that is the last event counts as unreleased
            // too.
            if (i + 1 >= events.size() || events[i + 1] != PortEvent{false, e.address, 0})
                *fault = "strobe not released at once";
        } else {
            *fault = "write outside the two ports";
        }
    }
    return loads;
}

// The same load on 278h and then on 378h.
void Both(std::vector<Load>& loads, int latch, uint8_t value) {
    loads.push_back({0x278, latch, value});
    loads.push_back({0x378, latch, value});
}

struct Step {
    const char* text;
    int latch;
    uint8_t value;
};

// Entries 0 to 7 set one bit of the address latch; entries 8 and 9 go to the control latch and
// differ from its idle value CFh by one bit each (DFh adds 10h, EFh adds 20h). The tests rely on
// this order and on the change at index 8.
const std::vector<Step> Walk = {
    {"Pin 1 high", 1, 0x40},  {"Pin 2 high", 1, 0x20},  {"Pin 3 high", 1, 0x10}, {"Pin 4 high", 1, 0x08},
    {"Pin 5 high", 1, 0x01},  {"Pin 6 high", 1, 0x02},  {"Pin 7 high", 1, 0x04}, {"Pin 15 high", 1, 0x80},
    {"Pin 14 high", 2, 0xDF}, {"Pin 13 high", 2, 0xEF},
};

// Ten rows, so the text of step i lands on screen row 11 + i, counted from 1.
const std::vector<std::string> Heading = {
    "ZELMIT Bipolar Prom Programmer Address Line Test Program",
    "",
    "Program will output to both port 1 and port 2",
    "",
    "Use a voltmeter on the prom socket and look for voltage or absence of voltage",
    "",
    "Use the spacebar to advance and anything else to quit",
    "",
    "------------------------------------------------------",
    "",
};

class PinWalkTest : public ::testing::Test {
protected:
    void RunToEnd() {
        Platform p = h.platform();
        PinWalk program(p);
        EXPECT_THROW(program.MainProgram(), ProgramEnd) << h.Dump();
    }
    // Decodes the whole recording from its start on each call, so the lists taken at successive
    // waits grow and contain the earlier ones.
    std::vector<Load> LoadsSoFar() {
        std::string fault;
        auto loads = Loads(h.recording()->events, &fault);
        EXPECT_EQ(fault, "");
        return loads;
    }

    Harness h;
};

TEST_F(PinWalkTest, WalksEveryStepOnBothPortsAndStartsAgain) {
    // At each wait: the screen so far and the loads so far.
    std::vector<std::vector<std::string>> screens;
    std::vector<std::vector<Load>> loadsAt;
    auto look = [&](const std::string& next) {
        // The key is captured by copy because the callback runs long after look has returned; the
        // vectors are captured by reference and outlive the run.
        return [&, next] {
            screens.push_back(h.TrimmedRows());
            loadsAt.push_back(LoadsSoFar());
            h.keys.Type(next);
        };
    };
    for (size_t i = 0; i < Walk.size(); ++i) h.keys.Then(look(" "));
    // One look more than there are steps: the last Space wraps the walk, and this wait sees pin 1
    // again.
    h.keys.Then(look(key::Esc));
    RunToEnd();
    ASSERT_EQ(screens.size(), Walk.size() + 1);

    // Control latch idle, then address 0, before the first step is shown.
    std::vector<Load> expected;
    // Expected loads accumulate: 4 before the first step, 6 at pin 1, 20 at pin 15, 26 at pin 14
    // and 28 at pin 13.
    Both(expected, 2, 0xCF);
    Both(expected, 1, 0x00);
    for (size_t i = 0; i < Walk.size(); ++i) {
        if (i == 8) {  // between the address steps and the enable steps
            Both(expected, 1, 0x00);
            Both(expected, 2, 0xCF);
        }
        Both(expected, Walk[i].latch, Walk[i].value);
        EXPECT_EQ(loadsAt[i], expected) << "at " << Walk[i].text;

        std::vector<std::string> screen = Heading;
        for (size_t j = 0; j <= i; ++j) screen.push_back(Walk[j].text);
        screen.resize(25);
        EXPECT_EQ(screens[i], screen) << "at " << Walk[i].text;
    }
    // After the last step: control idle, then a fresh screen and pin 1 again.
    Both(expected, 2, 0xCF);
    // No address 0 load comes before pin 1 this time, unlike at the start.
    Both(expected, 1, 0x40);
    EXPECT_EQ(loadsAt.back(), expected);
    std::vector<std::string> again = Heading;
    again.push_back("Pin 1 high");
    again.resize(25);
    EXPECT_EQ(screens.back(), again);
    // Esc: DONE, and the lines keep the step's state.
    EXPECT_EQ(h.Text(10, 40, 4), "DONE");
    EXPECT_EQ(LoadsSoFar(), expected);
}

struct EndCase {
    const char* name;
    size_t spaces;  // steps passed before the key
    std::string key;
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class PinWalkEnd : public PinWalkTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(PinWalkEnd, AnyKeyButSpacePrintsDoneAndLeavesTheStep) {
    const EndCase& c = GetParam();
    for (size_t i = 0; i < c.spaces; ++i) h.keys.Type(" ");
    h.keys.Type(c.key);
    RunToEnd();
    // After n spaces the walk stands at entry n, so spaces must stay below 10: 4 spaces give pin 5
    // on row 15.
    const Step& step = Walk[c.spaces];
    EXPECT_EQ(h.TrimmedRow(11 + static_cast<int>(c.spaces)), step.text);
    EXPECT_EQ(h.TrimmedRow(10), std::string(39, ' ') + "DONE");
    const auto loads = LoadsSoFar();
    // Stops here if there are too few loads, because the next lines index from the end.
    ASSERT_GE(loads.size(), 2u);
    EXPECT_EQ(loads[loads.size() - 2], (Load{0x278, step.latch, step.value}));
    EXPECT_EQ(loads.back(), (Load{0x378, step.latch, step.value}));
}

INSTANTIATE_TEST_SUITE_P(Keys, PinWalkEnd,
                         ::testing::Values(EndCase{"EscAtPin1", 0, key::Esc}, EndCase{"EnterAtPin5", 4, key::Enter},
                                           EndCase{"LetterAtPin15", 7, "q"}, EndCase{"F1AtPin14", 8, key::F(1)},
                                           EndCase{"ArrowAtPin13", 9, key::Down}),
                         [](const ::testing::TestParamInfo<EndCase>& test) { return std::string(test.param.name); });

TEST_F(PinWalkTest, TheProgrammerSeesEachStepOnItsLatches) {
    auto sim = std::make_shared<SimProgrammer>();
    sim->InsertProm(PromType::S82S129);
    // The port must be swapped before RunToEnd, which takes the Platform from the harness.
    h.port = std::make_unique<SimPort>(sim);
    std::vector<std::pair<int, int>> latches;  // address, control at each step
    for (size_t i = 0; i < Walk.size(); ++i) {
        h.keys.Then([&] {
            latches.emplace_back(sim->AddressLatch(), sim->ControlLatch());
            h.keys.Type(" ");
        });
    }
    h.keys.Then([&] {
        latches.emplace_back(sim->AddressLatch(), sim->ControlLatch());
        h.keys.Type(key::Esc);
    });
    RunToEnd();
    // Ten steps and the wrap to pin 1. The address latch is back at 0 while the control latch
    // carries an enable.
    const std::vector<std::pair<int, int>> expected = {
        {0x40, 0xCF}, {0x20, 0xCF}, {0x10, 0xCF}, {0x08, 0xCF}, {0x01, 0xCF}, {0x02, 0xCF},
        {0x04, 0xCF}, {0x80, 0xCF}, {0x00, 0xDF}, {0x00, 0xEF}, {0x40, 0xCF},
    };
    EXPECT_EQ(latches, expected);
    // With the voltages off nothing is ever burned, whatever the enables do.
    EXPECT_TRUE(sim->Pulses().empty());
    EXPECT_EQ(sim->Dump(), std::vector<uint8_t>(256, 0));
}

}  // namespace
