// FREQBURN on the simulated programmer: the driver's latch sequences, the
// read, the burn and the verify, PROM.CFG and the pulse calibration.
#include <gtest/gtest.h>
#include <sched.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/prom_cfg.h"
#include "freqburn/freqburn.h"
#include "platform/keyboard.h"
#include "sim/sim_port.h"
#include "tests/harness/harness.h"
#include "tests/harness/prom_cfg_text.h"

namespace {

// Fixture that puts a FreqBurn on a simulated programmer holding a blank 512-word PROM. A test
// first queues key answers, then calls one FreqBurn operation, which runs to its end inside that
// call and takes the answers in the order they were queued. Checks of a screen that is gone by the
// end of the call therefore have to run inside an answer's step; what remains afterwards is read
// from sim and f.
class ProgrammerTest : public ::testing::Test {
protected:
    // The initialisers depend on the member order below: MakePlatform already uses h and sim, and
    // f is built on p.
    ProgrammerTest() : sim(std::make_shared<SimProgrammer>()), p(MakePlatform()), f(p) {
        f.driver.Idle();  // as after start-up
        // Idle itself writes to the latches, so the log is emptied after it; otherwise those
        // writes would show up in the tests that compare whole write sequences or expect none.
        sim->ClearLog();
        f.driver.SetDelayCount(1);  // calibrated: a burn runs
    }

    Platform MakePlatform() { return h.platformOnSim(sim, PromType::Freq512); }

    // The program's next wait for a key gets this key (and step, if given, runs first).
    void Answer(const std::string& key, std::function<void()> step = nullptr) {
        // The key is typed after the step, so the step sees the screen as it stands while the
        // program is still waiting. key and step are captured by value because the lambda runs
        // long after Answer has returned; variables a step captures by reference must live until
        // the program call is over.
        h.keys.Then([this, key, step] {
            if (step) step();
            h.keys.Type(key);
        });
    }

    void SetWord(int address, int value) {
        // PromBits counts addresses from 1 and bits from 0 at the least significant end.
        // SetWord(5, 0x8) thus sets PromBits[6][3] and clears the other three bits of that row.
        for (int b = 0; b < 4; ++b) f.PromBits[address + 1][b] = (value >> b) & 1;
    }

    // The alert's message rows (interior from row 10, columns 15-62) as one text.
    static std::string AlertText(const Harness& hh) {
        // Each row is trimmed and joined to the previous one by a single blank, and blank rows are
        // dropped, so a phrase that the alert wraps over two rows can still be found with one
        // search.
        std::string text;
        for (int r = 10; r <= 16; ++r) {
            std::string row = hh.Text(r, 15, 48);
            const size_t a = row.find_first_not_of(' '), b = row.find_last_not_of(' ');
            if (a == std::string::npos) continue;
            if (!text.empty()) text += ' ';
            text.append(row, a, b - a + 1);
        }
        return text;
    }

    // The bytes the control latch took (data lines at the strobe 2), and the
    // address latch's (strobe 1), from the sim's record of port writes.
    struct Loads {
        std::vector<int> control, address;
        bool strobesEndAtZero = true;
    };
    Loads LatchLoads() const {
        Loads out;
        // The data lines hold their value between strobes, so the last byte written to 0x278 is
        // what a latch takes. A strobe with no data write before it would show up as -1.
        int data = -1;
        const auto writes = sim->Writes();
        for (size_t i = 0; i < writes.size(); ++i) {
            const SimWrite& w = writes[i];
            if (w.address == 0x278) data = w.value;
            if (w.address != 0x27A || w.value == 0) continue;
            (w.value == 2 ? out.control : out.address).push_back(data);
            // A strobe has to be followed directly by a write of 0 to the same port. A data write
            // in between, or a log that ends with the strobe still up, clears the flag.
            if (i + 1 >= writes.size() || writes[i + 1].address != 0x27A || writes[i + 1].value != 0)
                out.strobesEndAtZero = false;
        }
        return out;
    }

    // The cell of in-page address a in the grid window (interior from row 7, column 2).
    Cell GridCell(int a, int digit = 0) const { return h.At(7 + a / 16 + 2, 2 + 4 * (a % 16) + 7 + digit); }

    // Members are built in this order whatever the constructor lists: p needs h and sim, and f
    // needs p. Moving sim below p would hand MakePlatform an empty pointer.
    Harness h;
    std::shared_ptr<SimProgrammer> sim;
    Platform p;
    FreqBurn f;
};

// ---- driver ---------------------------------------------------------------

TEST_F(ProgrammerTest, PulseSendsTheControlSequenceOfEachHalf) {
    struct Case {
        int channels, half;
        std::vector<int> control;  // LatchAddress's byte, then the pulse's eight
        int pulseAddress;
    };
    // The control lines act when low. From 0xEF the pulse clears bit 7, then bit 6, then bit 5
    // (0x6F, 0x2F, 0x0F), and sets them again in the reverse order. Bit 4 selects the half: low
    // addresses 0x5A, high 0x15A. With 16 channels bit 4 is still high while the voltages come up
    // and drops together with bit 5, so that sequence starts at 0xFF but ends at 0xEF.
    const Case cases[] = {
        {32, 0, {0xEF, 0xEF, 0xEF, 0x6F, 0x2F, 0x0F, 0x2F, 0x6F, 0xEF}, 0x5A},
        {32, 1, {0xFF, 0xFF, 0xFF, 0x7F, 0x3F, 0x1F, 0x3F, 0x7F, 0xFF}, 0x15A},
        {16, 0, {0xFF, 0xFF, 0xFF, 0x7F, 0x3F, 0x0F, 0x2F, 0x6F, 0xEF}, 0x5A},
    };
    for (const Case& c : cases) {
        sim->ClearLog();
        // The count covers LatchAddress as well as the pulse: one control and one address load
        // there, eight control loads in ProgramPulse, which makes the ten writes of the sum below.
        h.clock.passesSpun = 0;
        f.ChannelCount = c.channels;
        f.HighHalf = c.half;
        f.CurrentAddress = 0x5A;
        f.driver.SetDelayCount(7);
        f.driver.LatchAddress(f.Place());
        f.driver.ProgramPulse();
        const Loads loads = LatchLoads();
        EXPECT_EQ(loads.control, c.control) << c.channels << " channels, half " << c.half;
        EXPECT_EQ(loads.address, std::vector<int>{0x5A});
        EXPECT_TRUE(loads.strobesEndAtZero);
        // Ten latch writes of 2 x 10 settle passes, and the pulse's 2 x DelayCount.
        EXPECT_EQ(h.clock.passesSpun, 10 * 20 + 2 * 7);
        const auto pulses = sim->Pulses();
        ASSERT_EQ(pulses.size(), 1u);
        EXPECT_EQ(pulses[0].address, c.pulseAddress);
        // The shadow must follow the last byte latched, because later control bytes are derived
        // from it. In the 16-channel case that is 0xEF and not the 0xFF the sequence began with.
        EXPECT_EQ(f.driver.ControlShadow(), c.control.back());
    }
}

// A delay count of zero or less drops the pulse's own wait but keeps all eight latch writes, each
// with its 20 settle passes, so 160 passes remain.
TEST_F(ProgrammerTest, PulseWithoutDelayAndUnknownVoltageCodes) {
    for (int delay : {0, -5}) {
        h.clock.passesSpun = 0;
        f.driver.SetDelayCount(delay);
        f.driver.ProgramPulse();
        EXPECT_EQ(h.clock.passesSpun, 8 * 20) << delay;
    }
    sim->ClearLog();
    f.driver.SetVoltage(Voltage::Supply8);
    // Emptied again so that the write made for Supply8 does not count. The unknown code must then
    // write nothing and leave the shadow at 0x6F, which is the idle 0xEF with bit 7 cleared by
    // Supply8.
    sim->ClearLog();
    f.driver.SetVoltage(static_cast<Voltage>(3));
    EXPECT_TRUE(sim->Writes().empty());
    EXPECT_EQ(f.driver.ControlShadow(), 0x6F);
}

TEST_F(ProgrammerTest, ReadEnablesTheRightHalfAndDecodesTheWord) {
    std::vector<uint8_t> image(512, 0);
    // The two words are complements of each other at the same in-page address, so a read from the
    // wrong half or with inverted bits cannot give the expected text.
    image[0x5A] = 0xA;
    image[0x15A] = 0x5;
    ASSERT_TRUE(sim->InsertPromFrom(PromType::Freq512, image));
    struct Case {
        int channels, half;
        std::vector<int> control;
        const char* text;
        int value;
    };
    // Three control loads per read: the address set-up, bit 5 cleared to enable the PROM, bit 5
    // set again. Bits 7 and 6 stay high, so no programming voltage is applied. With 16 channels
    // bit 4 goes low only with the enable, giving 0xFF, 0xCF, 0xEF.
    const Case cases[] = {
        {32, 0, {0xEF, 0xCF, 0xEF}, "1010", 10},
        {32, 1, {0xFF, 0xDF, 0xFF}, "0101", 5},
        {16, 0, {0xFF, 0xCF, 0xEF}, "1010", 10},
    };
    for (const Case& c : cases) {
        sim->ClearLog();
        f.ChannelCount = c.channels;
        f.HighHalf = c.half;
        f.CurrentAddress = 0x5A;
        f.ReadPromLocation();
        EXPECT_EQ(LatchLoads().control, c.control) << c.channels << "/" << c.half;
        EXPECT_EQ(f.WorkText, c.text);
        EXPECT_EQ(f.ReadValue, c.value);
    }
    // The read waits a tenth of the count, rounded down.
    for (auto [delay, passes] : {std::pair{25, 2}, {9, 0}, {-30, 0}}) {
        h.clock.passesSpun = 0;
        f.driver.SetDelayCount(delay);
        f.ReadPromLocation();
        EXPECT_EQ(h.clock.passesSpun, 4 * 20 + passes) << delay;
    }
}

// Works on a recording port whose input byte is set directly, to pin down how the four input lines
// become a word. The leftmost digit comes from input bit 5 and the rightmost from bit 7. Traced
// for 0xA0: bit 5 is set and inverted to 0, bits 6 and 4 are clear and become 1, bit 7 is taken as
// it is, so the text is 0111. The low four bits have no influence, as 0xFF shows.
TEST(FreqBurnReadTest, InputByteToBits) {
    Harness h;
    auto* port = h.recording();
    Platform p = h.platform();
    FreqBurn f(p);
    struct Case {
        int in;
        const char* text;
        int value;
    };
    // Bit 7 is pin 12 as read; bits 6, 5, 4 are pins 11, 9, 10 inverted.
    for (const Case& c : {Case{0x80, "1111", 15},
                          {0x70, "0000", 0},
                          {0xFF, "0001", 1},
                          {0x00, "1110", 14},
                          {0xA0, "0111", 7},
                          {0x50, "1000", 8}}) {
        port->SetIn(0x27D, static_cast<uint8_t>(c.in));
        f.ReadPromLocation();
        EXPECT_EQ(f.WorkText, c.text) << std::hex << c.in;
        EXPECT_EQ(f.ReadValue, c.value) << std::hex << c.in;
    }
}

// ---- read -----------------------------------------------------------------

TEST_F(ProgrammerTest, ReadOfABurnedPromFillsTheImage) {
    std::vector<uint8_t> image(512);
    // The term a / 256 makes the halves differ: 256 * 7 is a multiple of 16, so without it address
    // 256 would hold the same word as address 0. With it they hold 1 and 0, and a read that mixes
    // up the halves is noticed.
    for (int a = 0; a < 512; ++a) image[a] = static_cast<uint8_t>((a * 7 + a / 256) & 0xF);
    ASSERT_TRUE(sim->InsertPromFrom(PromType::Freq512, image));
    // Starts at 16 so that the 32 expected afterwards shows that a read takes in both halves and
    // sets the channel count itself.
    f.ChannelCount = 16;
    bool asked = false;
    Answer(key::Enter, [&] { asked = h.ScreenHas("Read Prom into memory") && h.ScreenHas("<enter = yes>"); });
    f.ReadPromToMemory();
    EXPECT_TRUE(asked);
    // For a read, -1 means that it was carried out and 0 that it was not. A burn uses the same
    // flag the other way round: 0 after burning, -1 when nothing was burned.
    EXPECT_EQ(f.OkFlag, -1);
    EXPECT_EQ(f.ChannelCount, 32);
    EXPECT_EQ(f.StatusText, "PROM-Not Saved");
    EXPECT_EQ(f.Comment1, "Data from Prom and not yet saved to file");
    EXPECT_EQ(f.Comment2, "01-02-2027   09:05:07");
    for (int a = 0; a < 512; ++a) {
        ASSERT_EQ(f.WordValue(a), image[a]) << a;
        std::string bits;
        for (int b = 3; b >= 0; --b) bits += ((image[a] >> b) & 1) ? '1' : '0';
        // PromText also counts from 1, and its digits run from the most significant bit down, so a
        // word of 0x8 is the text 1000.
        ASSERT_EQ(f.PromText[a + 1], bits) << a;
    }
    EXPECT_EQ(f.CurrentWindow(), 0);
}

// The image starts with set bits in both halves, so zeros at the end can only come from the read
// overwriting them.
TEST_F(ProgrammerTest, ReadOfABlankPromGivesZerosEverywhere) {
    SetWord(3, 0xF);
    SetWord(300, 0x9);
    f.ChannelCount = 16;
    Answer(key::Enter);
    f.ReadPromToMemory();
    EXPECT_EQ(f.ChannelCount, 32);
    EXPECT_EQ(f.StatusText, "PROM-Not Saved");
    for (int i = 1; i <= 512; ++i) ASSERT_EQ(f.PromText[i], "0000") << i;
    EXPECT_EQ(f.WordValue(3), 0);
    EXPECT_EQ(f.WordValue(300), 0);
}

// Where the terminal may send a frame while the program works.
struct SafePoints : ScreenView {
    std::function<void()> each;
    int count = 0;
    // The count goes up before the callback runs, so inside it count - 1 is the address just
    // finished. The callback must be set before the view is attached, since calling an empty
    // std::function throws.
    void SafePoint() override {
        ++count;
        each();
    }
};

// A read and a verify offer a frame after every location, with that
// location already drawn and the programmer's lines idle (no pulse, no
// voltage, PROM disabled), so that drawing there cannot touch the timing.
TEST_F(ProgrammerTest, ReadAndVerifyOfferAFrameAfterEveryLocationWithTheLinesIdle) {
    SafePoints points;
    bool idle = true, drawn = true;
    const auto linesIdle = [&] {
        return !sim->InPulse() && !sim->Enabled() && !sim->SupplyHigh() && !sim->OutputsHigh();
    };
    points.each = [&] {
        // Results are accumulated with &&, so one bad frame among the hundreds keeps the flag
        // false to the end.
        idle = idle && linesIdle();
        // The window's row 3: the address just read, then its four bits.
        const int a = points.count - 1;
        // The window shows the address within its half, so 300 appears as 44. The leading blank
        // stops a short number from matching the end of a longer one, such as 5 in 15.
        const std::string shown = " " + std::to_string(a % 256) + " 0000";
        drawn = drawn && h.Text(16, 26, 30).find(shown) != std::string::npos;
    };
    h.screen.SetView(&points);
    Answer(key::Enter);
    f.ReadPromToMemory();
    EXPECT_EQ(points.count, 512);
    EXPECT_TRUE(idle);
    EXPECT_TRUE(drawn);

    points.count = 0;
    points.each = [&] {
        idle = idle && linesIdle();
        const int a = points.count - 1;
        // The cell of this address must be drawn and the next one still empty, which proves that
        // the frame is offered between two locations. Address 255 is the last of its page and has
        // no next cell.
        drawn = drawn && GridCell(a).ch == '0' && (a == 255 || GridCell(a + 1).ch == ' ');
    };
    Answer(key::Esc);
    // The read before left -1 here, which VerifyProm takes as a burn that did not run and answers
    // by returning at once.
    f.OkFlag = 0;
    f.VerifyProm();
    // The view is a local of this test while the screen belongs to the fixture and outlives it, so
    // it is detached before it goes out of scope.
    h.screen.SetView(nullptr);
    EXPECT_EQ(points.count, 256);
    EXPECT_TRUE(idle);
    EXPECT_TRUE(drawn);
}

TEST_F(ProgrammerTest, ReadQuestionAnsweredOtherwiseKeepsEverything) {
    struct Case {
        std::string key;
        std::string command;
    };
    // Any key but Enter declines the read. The key is handed on in CommandKey, a function key by
    // its name (F2) and the others as they are, while image, texts and channel count stay and the
    // port gets no write at all.
    for (const Case& c : {Case{key::Esc, key::Esc}, {"n", "n"}, {key::F(2), "F2"}, {" ", " "}}) {
        SetWord(3, 0xF);
        f.StatusText = "File PROM.FRQ";
        f.Comment1 = "mine";
        f.ChannelCount = 16;
        sim->ClearLog();
        Answer(c.key);
        f.ReadPromToMemory();
        EXPECT_EQ(f.OkFlag, 0);
        EXPECT_EQ(f.CommandKey, c.command);
        EXPECT_EQ(f.WordValue(3), 0xF);
        EXPECT_EQ(f.StatusText, "File PROM.FRQ");
        EXPECT_EQ(f.Comment1, "mine");
        EXPECT_EQ(f.ChannelCount, 16);
        EXPECT_TRUE(sim->Writes().empty());
        EXPECT_EQ(f.CurrentWindow(), 0);
    }
}

// ---- burn -----------------------------------------------------------------

TEST_F(ProgrammerTest, BurnWritesTheWholeImageAndVerifiesClean) {
    std::vector<uint8_t> image(512);
    for (int a = 0; a < 512; ++a) {
        image[a] = static_cast<uint8_t>((a * 5 + 3) & 0xF);
        SetWord(a, image[a]);
    }
    // Remembered because the burn changes the scheduling policy of the whole process; the check
    // after it makes sure that the old one is back.
    const int policy = sched_getscheduler(0);
    bool prompt = false;
    // The script is queued in the order in which the keys are asked for: four switch prompts, the
    // closing prompt, then the two verify pages. ProgramProm uses up the first five steps and
    // VerifyProm the last two.
    for (int n = 1; n <= 4; ++n) {
        // n is captured by value because the step runs after this loop has ended.
        Answer(" ", [&, n] {
            // The prompt stands in the "PROGRAM PROM" window (interior rows 10-16, columns 25-55).
            if (n == 1) {
                prompt = h.Text(10, 27, 14) == "         PLACE" && h.Text(11, 27, 22) == "Switch AWAY from Prom " &&
                    h.Text(13, 28, 22) == "All others TOWARD Prom" &&
                    h.Text(15, 28, 25) == "press spacebar when ready" && h.Text(16, 28, 18) == "    Escape to quit" &&
                    h.ScreenHas(" PROGRAM PROM ");
            }
            EXPECT_EQ(h.At(11, 52).ch, '0' + n) << h.Dump();
            EXPECT_TRUE(sim->SwitchAway(n));
        });
    }
    bool closing = false;
    Answer("x", [&] { closing = h.Text(13, 25, 31).find("ALL switches TOWARD Prom") != std::string::npos; });
    // Every cell of both verify pages shows one white digit: the PROM equals the image.
    const auto pageClean = [&](int page) {
        // Both pages are drawn in the same 256 cells, so the page number only picks the half of
        // the image to compare with. A blank second digit means that the PROM agrees.
        for (int a = 0; a < 256; ++a) {
            const int v = image[256 * page + a];
            if (GridCell(a).ch != "0123456789ABCDEF"[v] || GridCell(a).fore != 15 || GridCell(a, 1).ch != ' ')
                return false;
        }
        return true;
    };
    bool lowerClean = false, upperClean = false;
    Answer(" ", [&] { lowerClean = pageClean(0); });
    Answer(key::Esc, [&] { upperClean = pageClean(1); });
    f.ProgramProm();
    EXPECT_EQ(f.OkFlag, 0);
    EXPECT_TRUE(prompt) << h.Dump();
    EXPECT_TRUE(closing);
    EXPECT_EQ(sim->Dump(), image);
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(sim->SwitchAway(n));  // all toward at the end
    // Idle after the last pulse (upper half): both voltages off, PROM disabled.
    EXPECT_EQ(sim->ControlLatch(), 0xFF);
    EXPECT_EQ(sched_getscheduler(0), policy);  // real time given back

    f.VerifyProm();
    EXPECT_TRUE(lowerClean) << h.Dump();
    EXPECT_TRUE(upperClean);
}

// The burn goes through the image once per switch, starting with bit 3 at switch 1, and pulses
// just the bits that are set. The single pulse therefore falls between the first and the second
// prompt, and the count seen at the four prompts is 0, 1, 1, 1.
TEST_F(ProgrammerTest, OnlyAddressFiveBitThreeGivesOnePulseAtSwitchOne) {
    SetWord(5, 0x8);
    std::vector<size_t> pulsesAtPrompt;
    for (int n = 1; n <= 4; ++n) Answer(" ", [&] { pulsesAtPrompt.push_back(sim->Pulses().size()); });
    Answer("x");
    f.ProgramProm();
    const auto pulses = sim->Pulses();
    ASSERT_EQ(pulses.size(), 1u);
    EXPECT_EQ(pulses[0].address, 5);
    EXPECT_EQ(pulses[0].bits, 0x8);
    EXPECT_EQ(pulsesAtPrompt, (std::vector<size_t>{0, 1, 1, 1}));
    EXPECT_EQ(sim->Word(5), 0x8);
}

TEST_F(ProgrammerTest, SixteenChannelsBurnTheLowerHalfOnly) {
    f.ChannelCount = 16;
    SetWord(10, 0x1);
    // 266 is 256 + 10, the same in-page address as the word above, so a burn that went on into the
    // upper half would give a second pulse.
    SetWord(266, 0x1);  // beyond 16 channels
    for (int n = 1; n <= 4; ++n) Answer(" ");
    Answer("x");
    f.ProgramProm();
    ASSERT_EQ(sim->Pulses().size(), 1u);
    EXPECT_EQ(sim->Pulses()[0].address, 10);
    EXPECT_EQ(f.HighHalf, 0);
}

// Esc ends the burn before its first pulse, yet the closing prompt still appears so that the
// switches are put back. The flag is then -1, and the VerifyProm that follows sets it to 0 and
// returns without a port write or a window, so a later verify runs normally.
TEST_F(ProgrammerTest, EscAtTheFirstPromptBurnsNothingAndSkipsTheVerify) {
    for (int a = 0; a < 512; ++a) SetWord(a, 0xF);
    f.CommandKey = "SF7";
    Answer(key::Esc);
    bool closing = false;
    Answer("x", [&] { closing = h.Text(13, 25, 31).find("ALL switches TOWARD Prom") != std::string::npos; });
    f.ProgramProm();
    EXPECT_TRUE(closing) << h.Dump();
    EXPECT_EQ(f.OkFlag, -1);
    EXPECT_EQ(f.CommandKey, "");
    EXPECT_TRUE(sim->Pulses().empty());
    EXPECT_EQ(f.CurrentWindow(), 0);

    const size_t writes = sim->Writes().size();
    f.VerifyProm();  // as the dispatcher runs it after the burn
    EXPECT_EQ(f.OkFlag, 0);
    EXPECT_EQ(sim->Writes().size(), writes);
    EXPECT_EQ(f.CurrentWindow(), 0);
    EXPECT_EQ(h.keys.Pending(), 1u);  // the closing key is left for the frequency screen
}

TEST_F(ProgrammerTest, SpaceDuringTheBurnStopsItAndTheVerifyShowsTheDifference) {
    SetWord(0, 0xF);
    SetWord(1, 0x8);
    // The second Space reaches the burn's first poll: only address 0 gets its bit 3.
    h.keys.Then([&] { h.keys.TypeText("  "); });
    Answer("x");
    bool shown = false;
    Answer(key::Esc, [&] {
        const Cell f0 = GridCell(0), p0 = GridCell(0, 1), f1 = GridCell(1), p1 = GridCell(1, 1), c2 = GridCell(2);
        EXPECT_EQ(f0.ch, 'F');
        EXPECT_EQ(f0.fore, 15);
        EXPECT_EQ(p0.ch, '8');
        EXPECT_EQ(p0.fore, 14);
        EXPECT_EQ(f1.ch, '8');
        EXPECT_EQ(p1.ch, '0');
        EXPECT_EQ(p1.fore, 14);
        EXPECT_EQ(c2.ch, '0');
        EXPECT_EQ(c2.fore, 15);
        EXPECT_EQ(GridCell(2, 1).ch, ' ');
        shown = h.ScreenHas(" First number is Memory ") && h.ScreenHas(" Second number is Prom");
    });
    f.ProgramProm();
    // A burn stopped half way counts as one that ran, so the flag is 0 and the verify goes ahead
    // and shows what is missing.
    EXPECT_EQ(f.OkFlag, 0);
    ASSERT_EQ(sim->Pulses().size(), 1u);
    f.VerifyProm();
    EXPECT_TRUE(shown) << h.Dump();
    EXPECT_EQ(f.CommandKey, "");
    EXPECT_EQ(f.CurrentWindow(), 0);
}

// On the machine's clock: a calibrated pulse blows its fuse, one shorter than
// the simulator's minimum blows none and the verify shows it.
TEST(FreqBurnPulseWidthTest, PulsesShorterThanTheMinimumFailTheVerify) {
    struct Case {
        int delay;           // passes of 250 ns, two loops per pulse
        uint32_t minMicros;  // the simulator's minimum, far from the pulse either way
        char prom;           // the PROM digit of address 5 in the verify, ' ' when it equals the image's
    };
    // With two loops of 250 ns passes, a delay of 40 gives about 20 microseconds, far below the
    // minimum of 50000, so the fuse stays whole and the PROM digit is 0. A delay of 400 gives
    // about 200 microseconds, above the minimum of 100, so the word matches and the digit is
    // blank.
    for (const Case& c : {Case{40, 50000, '0'}, {400, 100, ' '}}) {
        SCOPED_TRACE(c.delay);
        Harness h;
        auto sim = std::make_shared<SimProgrammer>();
        h.platformOnSim(sim, PromType::Freq512);
        sim->SetMinPulseMicros(c.minMicros);
        SystemClock clock;
        // Put together by hand to use SystemClock: the harness clock counts passes, while this
        // test needs pulses that last a real time.
        Platform p{h.screen, h.keys, clock, h.files, h.printer, *h.port};
        FreqBurn f(p);
        f.driver.Idle();
        // With 16 channels the verify has a single page that any key closes, so one step is enough
        // for it.
        f.ChannelCount = 16;
        f.driver.SetDelayCount(c.delay);
        f.PromBits[6][3] = 1;  // address 5, bit 3
        for (int n = 1; n <= 4; ++n) h.keys.Then([&] { h.keys.Type(" "); });
        h.keys.Then([&] { h.keys.Type("x"); });
        Cell memory{}, prom{};
        h.keys.Then([&] {
            memory = h.At(9, 2 + 4 * 5 + 7);
            prom = h.At(9, 2 + 4 * 5 + 8);
            h.keys.Type(key::Esc);
        });
        f.ProgramProm();
        f.VerifyProm();
        ASSERT_EQ(sim->Pulses().size(), 1u);
        // A lower bound only, because the machine may stretch a pulse but the delay loops cannot
        // make it shorter.
        EXPECT_GE(sim->Pulses()[0].WidthMicros(), 2 * c.delay * 0.25);
        EXPECT_EQ(sim->Word(5), c.prom == ' ' ? 0x8 : 0x0);
        EXPECT_EQ(memory.ch, '8') << h.Dump();
        EXPECT_EQ(prom.ch, c.prom) << h.Dump();
    }
}

// The address and the number of pulses follow the image, but the bit that is blown follows the
// switch. With switch 2 left away, the pulse for 0x8 sets bit 2 instead, 0x4 comes out right
// because it is the bit wanted, and both pulses for 0x3 land on bit 2 and give 0x4.
TEST_F(ProgrammerTest, ManualOperatorWithAWrongSwitchShowsMismatches) {
    sim->SetOperatorObliging(false);
    sim->SetSwitch(2, true);  // left away for every step: only bit 2 ever gets 17 V
    SetWord(0, 0x8);
    SetWord(1, 0x4);
    SetWord(2, 0x3);
    for (int n = 1; n <= 4; ++n) Answer(" ");
    Answer("x");
    f.ProgramProm();
    EXPECT_EQ(sim->Word(0), 0x4);
    EXPECT_EQ(sim->Word(1), 0x4);
    EXPECT_EQ(sim->Word(2), 0x4);
    Answer(key::Esc, [&] {
        EXPECT_EQ(GridCell(0).ch, '8');
        EXPECT_EQ(GridCell(0, 1).ch, '4');
        EXPECT_EQ(GridCell(0, 1).fore, 14);
        EXPECT_EQ(GridCell(1).ch, '4');
        EXPECT_EQ(GridCell(1, 1).ch, ' ');
        EXPECT_EQ(GridCell(2).ch, '3');
        EXPECT_EQ(GridCell(2, 1).ch, '4');
    });
    f.VerifyProm();
}

// ---- verify ---------------------------------------------------------------

TEST_F(ProgrammerTest, VerifyPagesFlipWithOneGridWindow) {
    bool lower = false, upper = false, lowerAgain = false;
    Answer(" ", [&] { lower = h.ScreenHas("00_") && h.ScreenHas("Press Spacebar for more"); });
    // A next handle of 2 means that one window is open: the old page is closed before the new one
    // is drawn. Space goes from the lower page to the upper and back again, and Esc leaves from
    // either.
    Answer(" ", [&] { upper = h.ScreenHas("10_") && !h.ScreenHas("00_") && f.NextWindowHandle() == 2; });
    Answer(key::Esc, [&] { lowerAgain = h.ScreenHas("00_") && f.NextWindowHandle() == 2; });
    f.OkFlag = 0;
    f.VerifyProm();
    EXPECT_TRUE(lower);
    EXPECT_TRUE(upper);
    EXPECT_TRUE(lowerAgain);
    EXPECT_EQ(f.CommandKey, "");
    EXPECT_EQ(f.CurrentWindow(), 0);
}

TEST_F(ProgrammerTest, VerifyHandsOnCommandKeysWith32ChannelsOnly) {
    struct Case {
        int channels;
        std::string key;
        std::string command;
    };
    // Every key here closes the verify, but only some are passed on. F2 and Shift-F7 reach
    // CommandKey with 32 channels; F8 and a plain letter are dropped, and with 16 channels the key
    // does nothing but close the window.
    const Case cases[] = {
        {32, key::F(2), "F2"}, {32, key::ShiftF(7), "SF7"}, {32, key::F(8), ""},
        {32, "x", ""},         {16, key::F(2), ""},         {16, " ", ""},
    };
    for (const Case& c : cases) {
        f.ChannelCount = c.channels;
        f.OkFlag = 0;
        Answer(c.key);
        f.VerifyProm();
        EXPECT_EQ(f.CommandKey, c.command) << c.channels << " channels";
        EXPECT_EQ(f.CurrentWindow(), 0);
    }
}

// ---- no programmer --------------------------------------------------------

TEST(FreqBurnNoPortTest, EveryProgrammerOperationSaysWhyAndDoesNothing) {
    Harness h;
    h.port = std::make_unique<UnreachablePort>();
    auto* port = h.recording();
    Platform p = h.platform();
    FreqBurn f(p);
    f.PromBits[6][0] = 1;
    // Each alert is queued just before the operation that should raise it, as an answer queued too
    // early would be taken by another wait. No answer is queued for the verify after the failed
    // burn, since that one asks nothing.
    const auto alert = [&](bool& seen) {
        h.keys.Then([&] {
            seen = seen || h.ScreenHas("no ppdev driver: load the ppdev module");
            h.keys.Type(key::Enter);
        });
    };
    bool read = false, burn = false, verify = false;
    alert(read);
    f.ReadPromToMemory();
    EXPECT_EQ(f.OkFlag, 0);
    alert(burn);
    f.ProgramProm();
    EXPECT_EQ(f.OkFlag, -1);
    f.VerifyProm();  // after a burn that did not run: nothing at all
    f.OkFlag = 0;
    alert(verify);
    f.VerifyProm();
    EXPECT_TRUE(read);
    EXPECT_TRUE(burn);
    EXPECT_TRUE(verify);
    EXPECT_TRUE(port->events.empty());
    EXPECT_EQ(f.WordValue(5), 1);
    EXPECT_EQ(f.CurrentWindow(), 0);
}

// ---- PROM.CFG and the calibration ------------------------------------------

TEST_F(ProgrammerTest, MissingCfgAsksThePortAndCalibrates) {
    struct Case {
        std::string portKey;
        int base;
        std::string line4;
        std::string quitKey;
    };
    // An answer other than a or b falls back to 278, as the x case shows. The simulated programmer
    // is set to the expected base, so the pulses checked below appear only if the driver really
    // uses that port.
    for (const Case& c : {Case{"b", 0x278, "278", "Q"}, {"a", 0x378, "378", key::Esc}, {"x", 0x278, "278", "q"}}) {
        Harness fresh;
        auto programmer = std::make_shared<SimProgrammer>();
        programmer->InsertProm(PromType::Freq512);
        programmer->SetBase(static_cast<uint16_t>(c.base));
        fresh.port = std::make_unique<SimPort>(programmer);
        Platform pf = fresh.platform();
        FreqBurn g(pf);
        bool question = false;
        std::vector<std::string> shown;
        const auto count = [&] { return fresh.Text(16, 15, 6); };  // row 12, column 1 of "Set Delay"
        fresh.keys.Then([&] {
            question = fresh.ScreenHas("What is the parallel printer port address?") &&
                fresh.Text(14, 23, 34) == "Press 'A' for  LPT1 - port 1 - 378";
            fresh.keys.Type(c.portKey);
        });
        fresh.keys.Then([&] { fresh.keys.Type(key::Enter); });  // the socket notice
        fresh.keys.Then([&] {
            shown.push_back(count());  // nothing shown before the first key
            // L adds ten and l adds one, so these keys make 21. Three times S takes that through
            // 11 and 1 to -9; S still subtracts at 1, but at -9 a further S changes nothing. The
            // negative count is saved and read back as it is.
            for (const char* k : {"L", "L", "l"}) fresh.keys.Type(k);
        });
        fresh.keys.Then([&] {
            shown.push_back(count());
            for (const char* k : {"S", "S", "S"}) fresh.keys.Type(k);
        });
        fresh.keys.Then([&] {
            shown.push_back(count());
            fresh.keys.Type("S");
            fresh.keys.Type("x");  // ignored
        });
        fresh.keys.Then([&] {
            shown.push_back(count());
            fresh.keys.Type(c.quitKey);
        });
        g.LoadConfig();
        EXPECT_TRUE(question) << fresh.Dump();
        EXPECT_EQ(shown, (std::vector<std::string>{"      ", " 21   ", "-9    ", "-9    "}));
        EXPECT_EQ(g.driver.DelayCount(), -9);
        EXPECT_EQ(g.driver.PortData(), c.base);
        EXPECT_EQ(g.driver.PortControl(), c.base + 2);
        EXPECT_EQ(g.driver.PortInput(), c.base + 5);
        EXPECT_EQ(fresh.ReadFile("PROM.CFG"), PromCfgText("-9", c.line4));
        EXPECT_FALSE(programmer->Pulses().empty());  // the operator watched pulses on the chosen port
        EXPECT_EQ(programmer->ControlLatch(), 0xEF);
        EXPECT_EQ(g.CurrentWindow(), 0);

        // The next start reads it back, asking nothing.
        FreqBurn again(pf);
        again.LoadConfig();
        EXPECT_EQ(again.driver.DelayCount(), -9);
        EXPECT_EQ(again.driver.PortData(), c.base);
    }
}

// The count is held at 32767, the largest signed 16-bit value. From 32760, L would lead to 32770
// and is cut to 32767, and the l after it leaves the count there.
TEST_F(ProgrammerTest, CalibrationCountStopsAt16Bits) {
    f.driver.SetDelayCount(32760);
    f.driver.SetBase(0x278);
    h.keys.Then([&] { h.keys.Type(key::Enter); });  // the socket notice
    h.keys.Then([&] { h.keys.TypeText("Ll"); });
    h.keys.Then([&] { h.keys.Type("Q"); });
    f.CalibrateDelay();
    EXPECT_EQ(f.driver.DelayCount(), 32767);
    EXPECT_EQ(h.ReadFile("PROM.CFG"), PromCfgText(" 32767", "278"));
}

// The calibration pulses both programming voltages into the socket without
// pause: it warns first, over the calibration window, and pulses only after
// Enter, Space or Esc there; the calibration itself is unchanged.
TEST_F(ProgrammerTest, CalibrationWarnsBeforeItsFirstPulse) {
    for (const std::string& goOn : {key::Enter, std::string(" "), key::Esc}) {
        Harness fresh;
        auto programmer = std::make_shared<SimProgrammer>();
        programmer->InsertProm(PromType::Freq512);
        programmer->SetBase(0x378);
        fresh.port = std::make_unique<SimPort>(programmer);
        Platform pf = fresh.platform();
        FreqBurn g(pf);
        fresh.keys.Then([&] { fresh.keys.Type("a"); });
        bool warned = false;
        fresh.keys.Then([&] {
            warned = fresh.ScreenHas("pulses 8.5 V and 17 V into the socket") &&
                fresh.ScreenHas("any PROM out and set every switch TOWARD Prom") &&
                fresh.ScreenHas("l for longer  or L for much LONGER");
            EXPECT_TRUE(programmer->Pulses().empty()) << "pulsed before the notice was answered";
            // The notice stays up and waits again, so the next step runs while it is still on the
            // screen. The key is also not kept for the calibration: the count saved at the end is
            // 0, not 1.
            fresh.keys.Type("l");  // not an answer: still no pulse
        });
        fresh.keys.Then([&] {
            EXPECT_TRUE(programmer->Pulses().empty()) << "pulsed before the notice was answered";
            EXPECT_FALSE(programmer->SupplyHigh() || programmer->OutputsHigh());
            fresh.keys.Type(goOn);
        });
        size_t pulsesAtQuit = 0;
        fresh.keys.Then([&] {
            EXPECT_FALSE(fresh.ScreenHas("any PROM out")) << fresh.Dump();
            pulsesAtQuit = programmer->Pulses().size();
            fresh.keys.Type("Q");
        });
        g.LoadConfig();
        EXPECT_TRUE(warned) << fresh.Dump();
        // Leaves at the first key for which the notice did not appear, as the remaining rounds
        // would repeat the same failure.
        if (!warned) return;
        EXPECT_GE(pulsesAtQuit, 1u);  // the calibration then pulses as before
        EXPECT_EQ(fresh.ReadFile("PROM.CFG"), PromCfgText(" 0", "378"));
    }
}

// The port is asked for first and the missing programmer is noticed after that, so the chosen base
// stays in the driver for this run. Since no PROM.CFG is written, the next start asks again.
TEST_F(ProgrammerTest, CalibrationNeedsTheProgrammer) {
    Harness fresh;
    fresh.port = std::make_unique<UnreachablePort>();
    Platform pf = fresh.platform();
    FreqBurn g(pf);
    bool told = false;
    fresh.keys.Then([&] { fresh.keys.Type("a"); });
    fresh.keys.Then([&] {
        told = fresh.ScreenHas("no ppdev driver");
        fresh.keys.Type(key::Enter);
    });
    g.LoadConfig();
    EXPECT_TRUE(told);
    EXPECT_FALSE(fresh.FileExists("PROM.CFG"));  // asked again next time
    EXPECT_EQ(g.driver.PortData(), 0x378);
}

TEST_F(ProgrammerTest, FaultyCfgIsReportedOnceAndKeepsTheDefaults) {
    struct Case {
        std::string content;
        int delay, base;
        const char* words;
    };
    // The delay and the port are judged separately, and a good value is kept when the other is
    // faulty: 250 survives a missing or unusable port, and 378 survives a delay of 99999, which
    // does not fit the range and becomes 0. Whatever is wrong, there is one alert and no question.
    const Case cases[] = {
        {PromCfgHead + " 250\r\n", 250, 0x278, "short"},
        {PromCfgHead + " 250\r\nLPT\r\n", 250, 0x278, "no port address"},
        {PromCfgHead + " 250\r\n1\r\n", 250, 0x278, "where no port can be"},
        {PromCfgHead, 0, 0x278, "short"},
        {PromCfgHead + "99999\r\n378\r\n", 0, 0x378, "out of range"},
    };
    for (const Case& c : cases) {
        Harness fresh;
        fresh.WriteFile("PROM.CFG", c.content);
        Platform pf = fresh.platform();
        FreqBurn g(pf);
        int alerts = 0;
        std::string text;
        fresh.keys.Then([&] {
            ++alerts;
            text = AlertText(fresh);
            fresh.keys.Type(key::Enter);
        });
        g.LoadConfig();
        EXPECT_EQ(alerts, 1) << c.content;
        EXPECT_NE(text.find(c.words), std::string::npos) << text;
        EXPECT_NE(text.find("FREQBURN will ask again if PROM.CFG is removed"), std::string::npos) << text;
        EXPECT_EQ(g.driver.DelayCount(), c.delay);
        EXPECT_EQ(g.driver.PortData(), c.base);
        EXPECT_EQ(g.driver.PortInput(), c.base + 5);
        EXPECT_TRUE(fresh.keys.Empty());
        EXPECT_EQ(g.CurrentWindow(), 0);
    }
}

TEST_F(ProgrammerTest, GoodCfgIsReadSilently) {
    // The delay may have a fraction and is rounded, 249.5 to 250, and blanks inside the port
    // number are skipped, so 3 7 8 is read as hexadecimal 378. The control and input ports follow
    // from the base by adding 2 and 5.
    h.WriteFile("PROM.CFG", PromCfgText(" 249.5", "3 7 8"));
    f.LoadConfig();  // a question or an alert would end the script
    EXPECT_EQ(f.driver.DelayCount(), 250);
    EXPECT_EQ(f.driver.PortData(), 0x378);
    EXPECT_EQ(f.driver.PortControl(), 0x37A);
    EXPECT_EQ(f.driver.PortInput(), 0x37D);
}

}  // namespace
