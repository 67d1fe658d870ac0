// codeburn on the simulated programmer with an 82S129 in the socket: the
// read of one word, the burn switch by switch, the PROM read and the verify.
#include <gtest/gtest.h>

#include <bitset>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codeburn/codeburn.h"
#include "platform/keyboard.h"
#include "sim/sim_programmer.h"
#include "tests/harness/harness.h"

namespace {

Decimal4 D(const char* text) { return Decimal4::FromText(text); }

// The grid window's interior begins at screen row 7, column 6.
constexpr int CellRow(int a) { return a / 16 + 3 + 6; }
// Each cell is four columns wide: the memory digit stands in the column given here and a differing
// PROM digit in the next. Address 5Ah gives row 5 + 9 = 14 and column 4 x 10 + 13 = 53.
constexpr int CellCol(int a) { return 4 * (a % 16) + 8 + 5; }

// Joins one simulated programmer to one CodeBurn. A test queues its answers with Then, starts the
// routine with Run, and afterwards compares the memory image with what the simulator holds. Steps
// run in the order queued, one per wait for a key, so their number must match the waits of the
// routine.
class PromTest : public ::testing::Test {
protected:
    // The log is cleared last but one, so that nothing the set-up wrote is counted by PulseCount.
    PromTest() : sim(std::make_shared<SimProgrammer>()), p(MakePlatform()), f(p) {
        f.InitWindows();
        f.Operation = "";
        f.ClearMemory();
        f.driver.Idle();  // as after start-up
        sim->ClearLog();
        f.driver.SetDelayCount(1);  // calibrated: a burn runs
    }

    // Called while p is being initialised, so h and sim must already exist.
    Platform MakePlatform() { return h.platformOnSim(sim, PromType::S82S129); }

    // At the next wait for a key: look (if given), then type the keys.
    void Then(std::vector<std::string> keys, std::function<void()> look = nullptr) {
        // The step runs after Then has returned, so keys and look are copied into it. Looking
        // comes before typing: the checks see the screen the routine is waiting on, not its
        // reaction to the key.
        h.keys.Then([this, keys, look] {
            if (look) look();
            for (const std::string& k : keys) h.keys.Type(k);
        });
    }
    void Run(const std::function<void()>& routine) { h.RunScript(routine); }
    // One byte per 4-bit word, in address order, the same form as the simulator's Dump, so the two
    // can be compared directly.
    std::vector<uint8_t> Image() const {
        std::vector<uint8_t> image(256);
        for (int a = 0; a < 256; ++a) image[a] = static_cast<uint8_t>(f.WordValue(a));
        return image;
    }
    int PulseCount() const { return static_cast<int>(sim->Pulses().size()); }

    // Members are initialised in this order, and it matters: p is made from h and sim, and f from
    // p.
    Harness h;
    std::shared_ptr<SimProgrammer> sim;
    Platform p;
    CodeBurn f;
};

// ---- one word ---------------------------------------------------------------

TEST(CodeBurnReadWord, InputByteToBitsAndTheReadsWait) {
    Harness h;
    auto* port = h.recording();
    Platform p = h.platform();
    CodeBurn f(p);
    struct Case {
        int in;
        const char* text;
        int value;
    };
    // Bit 7 is pin 12 as read; bits 6, 4, 5 are pins 11, 10, 9 inverted.
    for (const Case& c : {Case{0x80, "1111", 15},
                          {0x70, "0000", 0},
                          {0xFF, "0001", 1},
                          {0x00, "1110", 14},
                          {0xA0, "0111", 7},
                          {0x50, "1000", 8},
                          {0x60, "0100", 4}}) {
        port->SetIn(0x27D, static_cast<uint8_t>(c.in));
        f.ReadPromLocation();
        // From left to right the text holds bit 5 inverted, bit 4 inverted, bit 6 inverted and bit
        // 7 as read, with weights 8, 4, 2, 1. A0h has bits 7 and 5 set, which gives 0, 1, 1, 1 and
        // the value 7.
        EXPECT_EQ(f.WorkText, c.text) << std::hex << c.in;
        EXPECT_EQ(f.ReadValue, c.value) << std::hex << c.in;
    }
    // The latch sequence: control FFh, address, enable (CFh), one read, disable.
    port->events.clear();
    f.CurrentAddress = 0x5A;
    f.ReadPromLocation();
    EXPECT_EQ(port->Written(0x278), (std::vector<uint8_t>{0xFF, 0x5A, 0xCF, 0xFF}));
    int reads = 0;
    for (const PortEvent& e : port->events) reads += e.isIn && e.address == 0x27D;
    EXPECT_EQ(reads, 1);
    // A tenth of the count, rounded down.
    for (auto [delay, passes] : {std::pair{150, 15}, {9, 0}, {25, 2}, {-30, 0}}) {
        // Reset for each case, so that the figure belongs to one read. A count of -30 must spin no
        // passes at all, not minus three.
        h.clock.passesSpun = 0;
        f.driver.SetDelayCount(delay);
        f.ReadPromLocation();
        EXPECT_EQ(h.clock.passesSpun, passes) << delay;
    }
}

// ---- the burn ---------------------------------------------------------------

TEST_F(PromTest, BurnPutsEveryOneBitInWithOnePulse) {
    for (int c = 1; c <= 32; ++c) {
        // Receive tones sit at 1-32 and transmit tones at 33-64. The factor 7 gives the two sides
        // of a channel different codes: channel 1 takes entries 1 and 7, channel 6 entries 6 and
        // 1. Neither index reaches 0 for these channels.
        f.ToneTable[c] = tone129::ToneCodeTable()[c % 41].tone;
        f.ToneTable[c + 32] = tone129::ToneCodeTable()[(c * 7) % 41].tone;
        for (int d = 0; d <= 1; ++d) {
            f.Channel = c;
            f.Direction = d;
            f.EncodeChannel();
        }
    }
    tone129::SetNibble(f.PromBits, 6, 0xF);  // the unused pairs are burned too
    tone129::SetNibble(f.PromBits, 255, 0x9);
    const std::vector<uint8_t> image = Image();
    int ones = 0;
    // The number of one bits in the image is the number of pulses a burn should need.
    for (uint8_t w : image) ones += static_cast<int>(std::bitset<4>(w).count());

    f.driver.SetDelayCount(3);
    for (int n = 1; n <= 4; ++n) {
        // n is captured by value because the loop variable is gone when the step runs; the other
        // captures are locals that live until Run returns.
        Then({" "}, [&, n] {
            EXPECT_TRUE(h.ScreenHas(" PROGRAM PROM ")) << h.Dump();
            EXPECT_TRUE(h.ScreenHas("Switch AWAY from Prom ")) << h.Dump();
            EXPECT_EQ(h.Text(11, 52, 1), std::to_string(n));  // row 2, column 28 of the window
            EXPECT_EQ(f.WorkValue, n);
        });
    }
    Then({"x"}, [&] {
        EXPECT_TRUE(h.ScreenHas("ALL switches TOWARD Prom")) << h.Dump();
        EXPECT_TRUE(h.ScreenHas("  Verify  "));
        EXPECT_TRUE(h.ScreenHas("Read Prom into memory "));
        for (int n = 1; n <= 4; ++n) EXPECT_FALSE(sim->SwitchAway(n));
    });
    Run([&] { f.ProgramProm(); });

    EXPECT_EQ(sim->Dump(), image);
    const auto pulses = sim->Pulses();
    // Together with the equal dump and the checks below, this rules out a second pulse on a bit:
    // every one bit needs a pulse, and there are no more pulses than one bits.
    EXPECT_EQ(static_cast<int>(pulses.size()), ones);
    for (const SimPulse& pulse : pulses) {
        // Each pulse carried one bit, and only to an address whose image has it.
        ASSERT_EQ(std::bitset<8>(pulse.bits).count(), 1u);
        EXPECT_TRUE(image[pulse.address] & pulse.bits) << pulse.address;
    }
    EXPECT_EQ(sim->ControlLatch(), 0xFF);
    // 0 is what lets a following VerifyProm go ahead; with -1 it returns without reading.
    EXPECT_EQ(f.OkFlag, 0);
    EXPECT_EQ(f.CommandKey, "");
    EXPECT_EQ(f.CurrentWindow(), 0);
    // The key that closed the last window is still there for what follows.
    EXPECT_EQ(h.keys.Pending(), 1u);
}

TEST_F(PromTest, BlankImageAsksAllFourSwitchesAndGivesNoPulse) {
    // Four Spaces answer the four switch prompts, and the fifth closes the window that asks for
    // all switches back. The prompts come even though no bit is to be burned.
    for (int n = 1; n <= 4; ++n) Then({" "});
    Then({" "});
    Run([&] { f.ProgramProm(); });
    EXPECT_EQ(PulseCount(), 0);
    EXPECT_EQ(f.OkFlag, 0);
}

TEST_F(PromTest, EscAtTheSecondSwitchKeepsBitThreeAndSkipsTheVerify) {
    // With Fh everywhere each switch has work at every address, so the result shows exactly which
    // switches were served: the first burns data bit 3, weight 8, and leaves 8h.
    for (int a = 0; a < 256; ++a) tone129::SetNibble(f.PromBits, a, 0xF);
    Then({" "});
    Then({key::Esc});
    Then({" "}, [&] { EXPECT_TRUE(h.ScreenHas("ALL switches TOWARD Prom")) << h.Dump(); });
    Run([&] {
        f.ProgramProm();
        // Called straight after the burn, as a program run would do. No step is queued for a grid,
        // so the verify has to return by itself; it also takes OkFlag back to 0.
        f.VerifyProm();
    });
    for (uint8_t w : sim->Dump()) ASSERT_EQ(w, 0x8);
    EXPECT_EQ(f.OkFlag, 0);
    EXPECT_EQ(f.CommandKey, "");
    EXPECT_EQ(f.CurrentWindow(), 0);
    EXPECT_NE(f.Operation, "Verify");
}

TEST_F(PromTest, SpaceBetweenAddressesStopsAndTheVerifyRuns) {
    // 8h has a single one bit, the one that belongs to the first switch, so the number of pulses
    // equals the number of addresses burned.
    for (int a = 0; a < 256; ++a) tone129::SetNibble(f.PromBits, a, 0x8);
    // The second Space is taken by the poll after the first address.
    Then({" ", " "});
    Then({"x"}, [&] { EXPECT_TRUE(h.ScreenHas("ALL switches TOWARD Prom")) << h.Dump(); });
    Then({key::Esc}, [&] {
        EXPECT_TRUE(h.ScreenHas(" First number is Memory - Second number is Prom")) << h.Dump();
        // Address 0 was burned; address 1 shows the memory's 8 and the PROM's 0.
        EXPECT_EQ(h.Text(CellRow(0), CellCol(0), 2), "8 ");
        EXPECT_EQ(h.Text(CellRow(1), CellCol(1), 2), "80");
        EXPECT_EQ(h.At(CellRow(1), CellCol(1) + 1).fore, 14);
    });
    Run([&] {
        f.ProgramProm();
        f.VerifyProm();
    });
    EXPECT_EQ(PulseCount(), 1);
    EXPECT_EQ(sim->Word(0), 0x8);
}

// ---- the PROM read ------------------------------------------------------------

TEST_F(PromTest, ReadTakesEveryWordAndDecodes) {
    // Channel 1 has its receive code at words 8-10 and its transmit code at 11-13; channel 32
    // wraps round to words 0-5. Word 6 belongs to no code, yet must be read as well.
    std::vector<uint8_t> burned(256, 0);
    burned[8] = 0x6, burned[9] = 0x0, burned[10] = 0xC;  // channel 1 receive 100.0
    burned[11] = 0x4;                                    // channel 1 transmit 400h: csq
    burned[0] = 0x6, burned[1] = 0x2, burned[2] = 0x7;   // channel 32 receive 250.3
    burned[6] = 0xB, burned[200] = 0x5;
    ASSERT_TRUE(sim->InsertPromFrom(PromType::S82S129, burned));
    f.StatusText = "File OLD.PLQ";
    // A stale tone for the transmit side of channel 8 (40 - 32). Its words in the PROM are 0, so
    // decoding has to replace the 67 by -1.
    f.ToneTable[40] = D("67");
    Then({"\r"}, [&] { EXPECT_TRUE(h.ScreenHas("Read Prom into memory")) << h.Dump(); });
    Run([&] { f.ReadPromToMemory(); });
    EXPECT_EQ(Image(), burned);
    EXPECT_EQ(f.StatusText, "PROM - Not Saved");
    EXPECT_EQ(f.ToneTable[1], D("100"));
    // Carrier squelch, code 400h, decodes to zero, which is distinct from the -1 of an entry
    // without a tone.
    EXPECT_EQ(f.ToneTable[33], Decimal4());
    EXPECT_EQ(f.ToneTable[32], D("250.3"));
    EXPECT_EQ(f.ToneTable[40], Decimal4::FromWhole(-1));
    EXPECT_EQ(f.OkFlag, -1);
    EXPECT_EQ(f.CurrentWindow(), 0);
    EXPECT_EQ(sim->ControlLatch(), 0xFF);
}

TEST_F(PromTest, ReadOfABlankPromIsNotEmpty) {
    // A nonzero word beforehand, so that the zeros below must have come from the PROM.
    tone129::SetNibble(f.PromBits, 3, 5);
    Then({" "});
    Run([&] { f.ReadPromToMemory(); });
    EXPECT_EQ(Image(), std::vector<uint8_t>(256, 0));
    EXPECT_EQ(f.StatusText, "PROM - Not Saved");
}

TEST_F(PromTest, ConfirmationAnswers) {
    struct Case {
        std::string key;
        bool read;
        // What CommandKey holds afterwards. F1 declines the read and is kept as the next command;
        // Shift+F2 counts as consent and is dropped.
        std::string pending;
    };
    for (const Case& c :
         {Case{key::Esc, false, ""}, {key::F(1), false, key::F(1)}, {key::Up, true, ""}, {key::ShiftF(2), true, ""}}) {
        // All cases share one CodeBurn, so the word, the status and a leftover command are set
        // anew before each.
        tone129::SetNibble(f.PromBits, 3, 5);
        f.StatusText = "File A.BIN";
        f.CommandKey = 'x';
        Then({c.key});
        Run([&] { f.ReadPromToMemory(); });
        EXPECT_EQ(f.WordValue(3), c.read ? 0 : 5);
        EXPECT_EQ(f.StatusText, c.read ? "PROM - Not Saved" : "File A.BIN");
        EXPECT_EQ(f.OkFlag, c.read ? -1 : 0);
        EXPECT_EQ(f.CommandKey, c.pending);
    }
}

// ---- the verify ----------------------------------------------------------------

TEST_F(PromTest, VerifyShowsTheMemoryDigitAndWhereItDiffersThePromDigit) {
    std::vector<uint8_t> burned(256, 0);
    burned[5] = 0x3;
    burned[6] = 0x7;
    burned[0xFF] = 0xE;
    ASSERT_TRUE(sim->InsertPromFrom(PromType::S82S129, burned));
    tone129::SetNibble(f.PromBits, 5, 0x7);
    tone129::SetNibble(f.PromBits, 6, 0x7);
    tone129::SetNibble(f.PromBits, 0xFF, 0xE);
    // Must be 0 here, since a verify entered with -1 shows nothing.
    f.OkFlag = 0;
    Then({key::F(5)}, [&] {
        // Memory holds 7 and the PROM 3, so both digits appear. Where the two agree, the second
        // column stays blank, as at address 6.
        EXPECT_EQ(h.Text(CellRow(5), CellCol(5), 2), "73");
        EXPECT_EQ(h.At(CellRow(5), CellCol(5)).fore, 15);
        EXPECT_EQ(h.At(CellRow(5), CellCol(5) + 1).fore, 14);
        EXPECT_EQ(h.Text(CellRow(6), CellCol(6), 2), "7 ");
        EXPECT_EQ(h.Text(CellRow(0xFF), CellCol(0xFF), 2), "E ");
        EXPECT_EQ(h.Text(CellRow(0), CellCol(0), 2), "0 ");
        // The legend sits on the bottom frame line.
        EXPECT_EQ(h.Text(25, 19, 47), " First number is Memory - Second number is Prom");
    });
    Run([&] { f.VerifyProm(); });
    EXPECT_EQ(f.CommandKey, "F5");
    EXPECT_EQ(f.CurrentWindow(), 0);
    EXPECT_TRUE(h.Row(1).find("Input from") == 0);  // F5 draws the menu first
}

TEST(CodeBurnVerify, CReadsThePromAgainWithTheOtherCount) {
    Harness h;
    Platform p = h.platform();
    CodeBurn f(p);
    f.InitWindows();
    f.OkFlag = 0;
    // Counts input events since the harness was made, so the figure is cumulative: 256 after the
    // first pass over the PROM, 512 after the second.
    auto reads = [&] {
        int n = 0;
        for (const PortEvent& e : h.recording()->events) n += e.isIn;
        return n;
    };
    h.keys.Then([&] {
        EXPECT_EQ(reads(), 256);
        h.keys.Type("c");
    });
    h.keys.Then([&] {
        EXPECT_EQ(reads(), 512);
        EXPECT_EQ(f.ChannelCount, 16);
        EXPECT_EQ(h.Text(2, 75, 3), " 16");
        EXPECT_EQ(f.CurrentWindow(), 1);
        h.keys.Type("q");
    });
    f.VerifyProm();
    EXPECT_EQ(f.CommandKey, "Q");
    EXPECT_EQ(f.CurrentWindow(), 0);
    // OkFlag -1 on entry: nothing is read or shown.
    f.OkFlag = -1;
    // A leftover command, to show that the skipped verify clears it along with OkFlag.
    f.CommandKey = "F3";
    f.VerifyProm();
    EXPECT_EQ(f.OkFlag, 0);
    EXPECT_EQ(f.CommandKey, "");
    EXPECT_EQ(reads(), 512);
}

// ---- through the dispatcher ------------------------------------------------------

TEST_F(PromTest, PBurnsAndVerifiesShiftF7EscSkipsTheVerify) {
    f.ToneTable[1] = D("146.2");
    f.ToneTable[33] = D("100");
    f.Channel = 1;
    // EncodeChannel takes the side from Direction, so the field itself is the loop counter; it is
    // left at 2 when the loop ends.
    for (f.Direction = 0; f.Direction <= 1; ++f.Direction) f.EncodeChannel();
    const std::vector<uint8_t> image = Image();
    f.CommandKey = "P";
    for (int n = 1; n <= 4; ++n) Then({" "});
    Then({" "});
    // The sixth wait of P: four switches, the closing window of the burn, then the grid of the
    // verify.
    Then({key::Esc}, [&] {
        EXPECT_TRUE(h.ScreenHas(" First number is Memory - Second number is Prom")) << h.Dump();
        EXPECT_EQ(h.Text(CellRow(8), CellCol(8), 2), "6 ");
        EXPECT_EQ(h.Text(CellRow(10), CellCol(10), 2), "7 ");
    });
    Run([&] { f.DispatchCommand(); });
    EXPECT_EQ(sim->Dump(), image);

    // A blank PROM in place of the burned one; otherwise the bits of the first burn would hide
    // what the second did.
    sim->InsertProm(PromType::S82S129);
    f.CommandKey = key::ShiftF(7);
    Then({" "});
    Then({key::Esc});
    Then({" "});
    Run([&] { f.DispatchCommand(); });
    EXPECT_EQ(f.CurrentWindow(), 0);
    EXPECT_FALSE(h.ScreenHas("First number is Memory"));
    // Only switch 1 was reached: data bit 3, the C of 60Ch at address 13.
    std::vector<uint8_t> bit3(256);
    for (int a = 0; a < 256; ++a) bit3[a] = image[a] & 0x8;
    EXPECT_EQ(sim->Dump(), bit3);
    EXPECT_EQ(sim->Word(13), 0x8);
}

TEST(CodeBurnUnreachable, OperationsOnThePromSayWhyAndDoNothing) {
    for (const char* command : {"F1", "SF7", "P", "F7"}) {
        Harness h;
        // Swapped in before the platform is made, so that f is built on the unreachable port.
        h.port = std::make_unique<UnreachablePort>();
        Platform p = h.platform();
        CodeBurn f(p);
        f.InitWindows();
        // This word and the status below are markers: a read that went ahead would replace both.
        tone129::SetNibble(f.PromBits, 0, 0xF);
        f.StatusText = "File A.PLQ";
        f.CommandKey = command;
        bool alerted = false;
        h.keys.Then([&] {
            for (int r = 1; r <= Screen::Rows; ++r)
                alerted = alerted || h.Row(r).find("no ppdev driver") != std::string::npos;
            h.keys.Type("\r");
        });
        try {
            f.DispatchCommand();
        } catch (const ScriptEnded&) {
            // Reached when the command waits for a key beyond the one that answers the alert.
            ADD_FAILURE() << command << "\n" << h.Dump();
        }
        EXPECT_TRUE(alerted) << command;
        EXPECT_EQ(f.WordValue(0), 0xF) << command;
        EXPECT_EQ(f.StatusText, "File A.PLQ") << command;
        int reads = 0;
        for (const PortEvent& e : h.recording()->events) reads += e.isIn;
        EXPECT_EQ(reads, 0) << command;
        EXPECT_EQ(f.CommandKey, "") << command;
    }
}

}  // namespace
