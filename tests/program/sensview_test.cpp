/*
 * Runs SensView's main program headless and checks the H and L it shows for four PROM pins, read
 * from the parallel port input at 37Dh or, after F1, at 27Dh. A test first queues keys and steps
 * on the harness, then calls RunToEnd, which returns once an end key has made the program throw
 * ProgramEnd. A step runs when the program waits with no key queued; it looks at the screen and
 * types the key that lets the program go on. Input bytes are preset on the recording port or come
 * from a simulated programmer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "checks/sens_view.h"
#include "sim/sim_port.h"
#include "tests/harness/harness.h"

namespace {

// Counts the timed waits between passes, so a loop that spins shows up.
class PacedKeyboard : public Keyboard {
public:
    explicit PacedKeyboard(Keyboard& inner) : inner_(inner) {}
    std::string Poll() override { return inner_.Poll(); }
    bool WaitKey(int timeoutMs) override {
        if (timeoutMs > 0)
            ++timedWaits;
        else
            ++otherWaits;
        return inner_.WaitKey(timeoutMs);
    }
    int timedWaits = 0;
    int otherWaits = 0;

private:
    // A reference, not a copy: keys the test queues on the harness keyboard still reach the
    // program through this wrapper, and that keyboard must outlive it.
    Keyboard& inner_;
};

class SensViewTest : public ::testing::Test {
protected:
    // Runs until the program ends; ScriptEnded (keys ran out) fails the test.
    void RunToEnd() {
        Platform p = h.platform();
        SensView program(p);
        EXPECT_THROW(program.MainProgram(), ProgramEnd) << h.Dump();
    }
    // Four fields of four columns each, a letter and three blanks, for pins 12, 11, 9 and 10 in
    // that order. This is why the expected strings end in three blanks.
    std::string Fields() { return h.Text(10, 13, 16); }
    std::string Port() { return h.Text(3, 1, 15); }

    Harness h;
};

TEST_F(SensViewTest, ShowsItsTextsAndNeverWrites) {
    std::vector<std::string> rows;
    h.keys.Then([&] {
        rows = h.TrimmedRows();
        h.keys.Type(key::F(2));
    });
    RunToEnd();
    // Counts from 0 while the harness counts rows from 1, so expected[9] is the row that Fields
    // reads as 10. Entries left empty demand a blank row.
    std::vector<std::string> expected(25);
    expected[0] = "ZELMIT Program to check input lines of bipolar prom programmer";
    expected[2] = "Parallel PORT 1    Press F1 to change (any other Function key ends program)";
    expected[8] = "Prom Pin   12  11   9  10";
    expected[9] = "            H   L   L   L";  // an empty port reads FFh
    expected[11] = "            H = ungrounded";
    expected[12] = "            L = pin grounded";
    EXPECT_EQ(rows, expected);
    for (const PortEvent& e : h.recording()->events) {
        EXPECT_TRUE(e.isIn);
        EXPECT_EQ(e.address, 0x37D);
    }
}

struct InputCase {
    uint8_t input;
    const char* fields;  // pins 12, 11, 9, 10
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << std::hex << std::uppercase << int(c.input) << "h"; }

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one SensViewTest already has.
class SensViewInput : public SensViewTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(SensViewInput, ShowsEachPinHighOrGrounded) {
    h.recording()->SetIn(0x37D, GetParam().input);
    std::string fields;
    h.keys.Then([&] {
        fields = Fields();
        h.keys.Type(key::F(2));
    });
    RunToEnd();
    EXPECT_EQ(fields, GetParam().fields);
}

// Bit 7 shows pin 12 as it is, 1 for H; bits 6, 5 and 4 show pins 11, 9 and 10 inverted, 1 for L.
// So A0h, 1010 in its upper half, gives H, H, L, H. The lower four bits do not matter, as 9Fh
// shows.
INSTANTIATE_TEST_SUITE_P(Bytes, SensViewInput,
                         ::testing::Values(InputCase{0x80, "H   H   H   H   "}, InputCase{0x70, "L   L   L   L   "},
                                           InputCase{0xFF, "H   L   L   L   "}, InputCase{0x00, "L   H   H   H   "},
                                           InputCase{0x40, "L   L   H   H   "}, InputCase{0xA0, "H   H   L   H   "},
                                           InputCase{0x9F, "H   H   H   L   "}));

TEST_F(SensViewTest, F1SwapsThePortsBackAndForth) {
    auto& port = *h.recording();
    port.SetIn(0x37D, 0x80);
    port.SetIn(0x27D, 0x70);
    std::vector<std::string> seen;
    auto look = [&](const std::string& next) {
        // next is copied because the closure runs after look has returned, when the reference
        // parameter is gone. The rest is captured by reference and lives until the test ends.
        return [&, next] {
            seen.push_back(Port() + "|" + Fields() + "|" + std::to_string(port.events.back().address));
            h.keys.Type(next);
        };
    };
    h.keys.Then(look(key::F(1)));
    h.keys.Then(look(key::F(1)));
    h.keys.Then(look(key::F(2)));
    RunToEnd();
    EXPECT_EQ(seen,
              (std::vector<std::string>{
                  "Parallel PORT 1|H   H   H   H   |" + std::to_string(0x37D),
                  "Parallel PORT 2|L   L   L   L   |" + std::to_string(0x27D),
                  "Parallel PORT 1|H   H   H   H   |" + std::to_string(0x37D),
              }));
}

TEST_F(SensViewTest, OrdinaryKeysAreIgnored) {
    for (const std::string& k : {key::Esc, key::Enter, std::string(" "), std::string("q")}) h.keys.Type(k);
    bool stillRunning = false;
    h.keys.Then([&] {
        // An empty queue here means the program took all four keys and came back to wait for
        // another. End then stops it, being an extended key other than F1.
        stillRunning = h.keys.Empty();
        h.keys.Type(key::End);
    });
    RunToEnd();
    EXPECT_TRUE(stillRunning);
}

class SensViewEndKey : public SensViewTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(SensViewEndKey, AnyOtherExtendedKeyEnds) {
    h.keys.Type(GetParam());
    RunToEnd();
}

INSTANTIATE_TEST_SUITE_P(Keys, SensViewEndKey,
                         ::testing::Values(key::F(2), key::F(10), key::ShiftF(1), key::CtrlF(1), key::AltF(1), key::Up,
                                           key::Left, key::Del));

TEST_F(SensViewTest, PausesWithATimedWaitEveryPass) {
    PacedKeyboard paced(h.keys);
    h.keys.Then([&] { h.keys.Type(key::F(2)); });
    Platform p{h.screen, paced, h.clock, h.files, h.printer, *h.port};
    SensView program(p);
    EXPECT_THROW(program.MainProgram(), ProgramEnd);
    const int reads = static_cast<int>(h.recording()->events.size());
    // More than one read shows that the loop really went round; without this, no reads and no
    // waits would also satisfy the equality below.
    EXPECT_GT(reads, 1);
    // The pass that took the end key read nothing and did not wait.
    EXPECT_EQ(paced.timedWaits, reads);
    EXPECT_EQ(paced.otherWaits, 0);
}

struct GroundCase {
    const char* name;
    std::vector<int> grounded;
    const char* fields;  // pins 12, 11, 9, 10
};

void PrintTo(const GroundCase& c, std::ostream* out) { *out << c.name; }

class SensViewOnSim : public SensViewTest, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(SensViewOnSim, ShowsGroundedPinsAndTheBarePortAfterF1) {
    auto sim = std::make_shared<SimProgrammer>();
    for (int pin : GetParam().grounded) sim->GroundPin(pin, true);
    // The port has to be replaced before RunToEnd, which takes the platform from the harness and
    // builds the program on it. The test keeps its own share of sim so that it can ask for the
    // writes afterwards.
    h.port = std::make_unique<SimPort>(sim);
    std::string port1, port2;
    h.keys.Then([&] {
        port1 = Fields();
        h.keys.Type(key::F(1));
    });
    h.keys.Then([&] {
        port2 = Fields();
        h.keys.Type(key::F(3));
    });
    RunToEnd();
    EXPECT_EQ(port1, GetParam().fields);
    EXPECT_EQ(port2, "H   L   L   L   ");  // nothing at 278h: FFh
    EXPECT_TRUE(sim->Writes().empty());
}

// A grounded pin turns its own bit over from the 80h of a free socket: pin 11 alone sets bit 6,
// C0h, and shows H, L, H, H. The last argument names each test after its case, so the names must
// be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Pins, SensViewOnSim,
    ::testing::Values(GroundCase{"NoneGrounded", {}, "H   H   H   H   "},              // reads 80h
                      GroundCase{"AllGrounded", {9, 10, 11, 12}, "L   L   L   L   "},  // reads 70h
                      GroundCase{"Pin12Free", {9, 10, 11}, "H   L   L   L   "},        // reads F0h, as FFh
                      GroundCase{"Pin11", {11}, "H   L   H   H   "}, GroundCase{"Pin9", {9}, "H   H   L   H   "},
                      GroundCase{"Pin10", {10}, "H   H   H   L   "}, GroundCase{"Pin12", {12}, "L   H   H   H   "}),
    [](const ::testing::TestParamInfo<GroundCase>& test) { return std::string(test.param.name); });

}  // namespace
