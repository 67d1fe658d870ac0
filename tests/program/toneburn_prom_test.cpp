// TONEBURN on the simulated programmer with an 82S135 on its adaptor: the
// burn in eight switch steps over two ribbon positions, abandoning it, the
// read in two nibble passes and the verify grid.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/keyboard.h"
#include "sim/sim_programmer.h"
#include "tests/harness/harness.h"
#include "toneburn/toneburn.h"

namespace {

// The data bit that each of the eight steps burns, in their order.
constexpr int StepBits[8] = {1, 0, 2, 3, 6, 7, 5, 4};

// The pattern changes from address to address and has ones and zeros in both nibbles, so a swapped
// bit or a shifted address shows. Address 8 gives 8 * 73 + 41 = 625, 71h in a byte, and 71h ^ 1 =
// 70h.
std::vector<uint8_t> SampleImage() {
    std::vector<uint8_t> image(256);
    for (int a = 0; a < 256; ++a) image[a] = static_cast<uint8_t>((a * 73 + 41) ^ (a >> 3));
    return image;
}

// The fixture puts the program on a simulated programmer and plays the operator: Answer queues the
// replies, Showing names the prompt on the screen, and seen collects those names in order for the
// tests to compare.
class ToneProm : public ::testing::Test {
protected:
    ToneProm() : sim(std::make_shared<SimProgrammer>()), p(MakePlatform()), t(p) {
        t.InitWindows();
        t.driver.Idle();  // as after start-up
        // The log is cleared after the lines have been set idle, so it holds nothing but what the
        // test itself causes.
        sim->ClearLog();
        t.driver.SetDelayCount(1);  // calibrated: a burn runs
        t.StatusText = "EMPTY";
    }

    Platform MakePlatform() { return h.platformOnSim(sim, PromType::S82S135); }

    void SetImage(const std::vector<uint8_t>& image) {
        for (int a = 0; a < 256; ++a) t.SetImageByte(a, image[a]);
    }
    std::vector<uint8_t> Image() const {
        std::vector<uint8_t> image(256);
        for (int a = 0; a < 256; ++a) image[a] = static_cast<uint8_t>(t.ImageByte(a));
        return image;
    }

    // What the program waits at, by what the screen shows.
    std::string Showing() const {
        // A prompt is known by fixed screen cells, so moving a window in the program means
        // changing the positions here too. The two ribbon prompts differ in side as well as in
        // wording.
        if (h.Text(13, 59, 7) == "Switch " && h.Text(15, 59, 8) == "Towards ") return "ribbon towards";
        if (h.Text(13, 9, 7) == "Switch " && h.Text(15, 9, 10) == "Away From ") return "ribbon away";
        if (h.Text(11, 27, 22) == "Switch AWAY from Prom ") return "switch " + h.Text(11, 52, 1);
        // This test must come before the one for "confirm", which looks for the same words
        // anywhere in row 15 and would take the closing window for the question.
        if (h.Text(15, 27, 26) == "Read Prom into memory (F1)") return "closing";
        if (h.Row(15).find("Read Prom into memory") != std::string::npos) return "confirm";
        if (h.Row(25).find(" First number is Prom - Second number is Memory") != std::string::npos)
            return "verify grid";
        return "?";
    }

    // At each of the program's next waits: note what it shows, then type the key.
    void Answer(std::vector<std::string> answers, std::function<void()> atEach = nullptr) {
        for (const std::string& k : answers) {
            // The replies run long after Answer has returned, at the program's later waits, so the
            // key and the callback are captured by copy.
            h.keys.Then([this, k, atEach] {
                seen.push_back(Showing());
                // The prompt is noted before the callback runs, because the callbacks look at
                // seen.back() to learn where the program stands.
                if (atEach) atEach();
                h.keys.Type(k);
            });
        }
    }

    void Run(const std::function<void()>& routine) {
        // A wait beyond the script arrives as an exception. It becomes a failure listing the
        // prompts seen so far, which shows where the program and the script parted.
        try {
            routine();
        } catch (const ScriptEnded&) {
            ADD_FAILURE() << "waited for a key past the script; seen so far:" << Seen() << "\n" << h.Dump();
        }
    }

    std::string Seen() const {
        std::string s;
        for (const std::string& x : seen) s += " [" + x + "]";
        return s;
    }

    // The verify grid's cell of address a: screen row and column of its first character.
    Cell GridCell(int a, int digit) const { return h.At(9 + a / 16, 9 + 4 * (a % 16) + digit); }

    // The declaration order is also the order of construction: MakePlatform uses h and sim, and
    // the program needs p, so these members cannot be rearranged freely.
    Harness h;
    std::shared_ptr<SimProgrammer> sim;
    Platform p;
    ToneBurn t;
    std::vector<std::string> seen;
};

// Eleven keys: two ribbon prompts, four switches after each of them, and the closing window.
const std::vector<std::string> FullBurn = {" ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " "};
// The switch numbers start again at 1 after the second ribbon prompt, as each ribbon position
// serves four bits: 0 to 3 first, then 4 to 7.
const std::vector<std::string> FullBurnPrompts = {"ribbon towards", "switch 1",    "switch 2", "switch 3",
                                                  "switch 4",       "ribbon away", "switch 1", "switch 2",
                                                  "switch 3",       "switch 4",    "closing"};

// ---- burn -------------------------------------------------------------------

TEST_F(ToneProm, BurnPutsTheImageIntoTheLowerHalfAndReadsBackInBothPositions) {
    const std::vector<uint8_t> image = SampleImage();
    SetImage(image);
    Answer(FullBurn);
    Run([&] { t.ProgramProm(); });

    EXPECT_EQ(seen, FullBurnPrompts);
    // After a burn, 0 means that it was not abandoned and a verify follows; an abandoned burn
    // leaves -1. This is not the sense the flag has after a read, where -1 stands for success.
    EXPECT_EQ(t.OkFlag, 0);
    EXPECT_EQ(t.CommandKey, "");
    EXPECT_EQ(t.CurrentWindow(), 0);
    EXPECT_EQ(h.keys.Pending(), 1u) << "the closing window leaves its key";

    std::vector<uint8_t> expected = image;
    for (int a = 0x80; a < 256; ++a) expected[a] = 0;  // never burned
    EXPECT_EQ(sim->Dump(), expected);

    // One pulse per 1-bit, step by step, with only that step's bit under voltage.
    std::vector<std::pair<int, int>> wanted, got;
    // Steps are the outer loop and addresses the inner one, since a switch setting serves a whole
    // sweep of 00h-7Fh. Address 0 holds 29h, bits 0, 3 and 5, so it gets its pulses in steps 2, 4
    // and 7.
    for (int bit : StepBits)
        for (int a = 0; a < 0x80; ++a)
            if ((image[a] >> bit) & 1) wanted.push_back({a, 1 << bit});
    for (const SimPulse& pulse : sim->Pulses()) got.push_back({pulse.address, pulse.bits});
    EXPECT_EQ(got, wanted);
    EXPECT_EQ(sim->ControlLatch(), 0xFF) << "lines idle after the burn";

    // The read gives the burned bytes back through both ribbon positions.
    h.keys.Poll();
    seen.clear();
    // Enter answers the question and the two Spaces the ribbon prompts. The Space left by the
    // closing window has been taken out first, so that each prompt gets a reply of its own.
    Answer({key::Enter, " ", " "});
    Run([&] { t.ReadPromToMemory(); });
    EXPECT_EQ(Image(), expected);
}

TEST_F(ToneProm, RibbonPromptStandsOnItsSideWithTheWordsScrolledUp) {
    struct Case {
        int pass;
        int row1, col;  // screen position of the interior's first cell
        const char* word;
        bool towards;
    };
    for (const Case& c : {Case{1, 12, 52, "Towards ", true}, Case{0, 12, 2, "Away From ", false}}) {
        // The ribbon starts on the wrong side, so the check at the end can only pass if the prompt
        // made the simulated operator move it.
        sim->SetRibbon(!c.towards);
        t.NibblePass = c.pass;
        std::vector<std::string> shown;
        h.keys.Then([&] {
            // Positions are counted from the window's first inner cell: for pass 1, row 2 and
            // column 8 give screen row 13 and column 59, the cells that Showing looks at.
            for (auto [row, col, len] : {std::tuple{2, 8, 7}, {4, 8, 10}, {6, 8, 7}, {9, 1, 22}})
                shown.push_back(h.Text(c.row1 + row - 1, c.col + col - 1, len));
            h.keys.Type(" ");
        });
        t.AskRibbonSwitch();
        // AskRibbonSwitch leaves both the key and the window to its caller, so the test reads the
        // one and closes the other.
        h.keys.Read();
        t.CloseWindow(0);
        EXPECT_EQ(shown,
                  (std::vector<std::string>{"Switch ", (std::string(c.word) + "   ").substr(0, 10), "Ribbon!",
                                            "Press Space when ready"}));
        EXPECT_EQ(sim->RibbonTowards(), c.towards) << "the operator heard the prompt";
    }
    t.NibblePass = 2;
    t.AskRibbonSwitch();
    EXPECT_EQ(t.CurrentWindow(), 0) << "no prompt for another pass";
}

TEST_F(ToneProm, AbandonedBurnsStopWhereTheOperatorSaidSo) {
    // With every bit set, a completed step gives one pulse at each of the 128 addresses, so two
    // steps make 256 pulses and five make 640.
    const std::vector<uint8_t> image(256, 0xFF);
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        int okFlag;
        std::vector<int> bitsBurned;  // in every address 00h-7Fh
        size_t pulses;
    };
    // At the first ribbon prompt any of these keys other than Space abandons the burn, and no
    // closing window follows. At the second one "q" goes on to the next switch. The Space after
    // Esc at a switch is for the closing window, which does appear once burning has begun.
    const std::vector<Case> cases = {
        {"Esc at the first ribbon prompt", {key::Esc}, -1, {}, 0},
        {"a letter at the first ribbon prompt", {"x"}, -1, {}, 0},
        {"Esc at the third switch", {" ", " ", " ", key::Esc, " "}, -1, {1, 0}, 256},
        {"Esc at the sixth switch", {" ", " ", " ", " ", " ", "q", " ", key::Esc, " "}, -1, {1, 0, 2, 3, 6}, 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a blank PROM, because bits burned in the case before would still be
        // there and spoil the comparison.
        sim->InsertProm(PromType::S82S135);
        sim->ClearLog();
        SetImage(image);
        // The closing window of the case before leaves its key in the keyboard; it is removed here
        // so that it cannot answer the first ribbon prompt.
        h.keys.Poll();
        Answer(c.keys);
        Run([&] { t.ProgramProm(); });
        EXPECT_EQ(t.OkFlag, c.okFlag);
        EXPECT_EQ(t.CurrentWindow(), 0);
        EXPECT_EQ(sim->Pulses().size(), c.pulses);
        // The steps completed give the byte expected at every address: bits 1 and 0 make 03h, and
        // bits 1, 0, 2, 3 and 6 make 4Fh.
        uint8_t burned = 0;
        for (int bit : c.bitsBurned) burned |= static_cast<uint8_t>(1 << bit);
        const std::vector<uint8_t> dump = sim->Dump();
        for (int a = 0; a < 0x80; ++a) ASSERT_EQ(dump[a], burned) << a;
    }
}

TEST_F(ToneProm, SpaceBetweenAddressesStopsTheBurnAndTheVerifyFollows) {
    // Only bit 1 is set, the one that the first step burns, so an undisturbed step would give 128
    // pulses.
    SetImage(std::vector<uint8_t>(256, 0x02));
    // The answer to switch 1 and a second Space, which the burn finds after address 0.
    h.keys.Then([&] { h.keys.Type(" "); });
    h.keys.Then([&] {
        h.keys.Type(" ");
        h.keys.Type(" ");
    });
    h.keys.Then([&] {
        seen.push_back(Showing());
        h.keys.Type(" ");
    });
    Run([&] { t.ProgramProm(); });
    // Only the last of the three replies records its prompt, so this shows that the burn went from
    // switch 1 straight to the closing window.
    EXPECT_EQ(seen, std::vector<std::string>{"closing"});
    ASSERT_EQ(sim->Pulses().size(), 1u);
    EXPECT_EQ(sim->Pulses()[0].address, 0);
    // A Space during the burn ends it but is not an abandoned burn: Esc at a switch would have
    // left -1 and no verify.
    EXPECT_EQ(t.OkFlag, 0) << "a verify follows";
}

TEST_F(ToneProm, BlankImageShowsEveryPromptAndGivesNoPulse) {
    // No image is set, so the program still has its zeros and every step runs over all addresses
    // without finding a bit to burn.
    Answer(FullBurn);
    Run([&] { t.ProgramProm(); });
    EXPECT_EQ(seen, FullBurnPrompts);
    EXPECT_TRUE(sim->Pulses().empty());
}

// ---- verify -------------------------------------------------------------------

TEST_F(ToneProm, VerifyShowsThePromDigitFirstAndTheDifferingMemoryDigitInYellow) {
    std::vector<uint8_t> prom(256, 0);
    prom[0x15] = 0x37;  // image 77h: high nibble 3 against 7
    prom[0x26] = 0x05;  // image 0Ah: low nibble 5 against A
    ASSERT_TRUE(sim->InsertPromFrom(PromType::S82S135, prom));
    // Memory starts as a copy of the PROM and is then changed in one nibble at each of two
    // addresses, so every other cell of the grid agrees.
    std::vector<uint8_t> image = prom;
    image[0x15] = 0x77;
    image[0x26] = 0x0A;
    SetImage(image);

    std::vector<Cell> low, high;
    const auto cells = [&](std::vector<Cell>& out) {
        for (int a : {0x15, 0x26})
            for (int d : {0, 1}) out.push_back(GridCell(a, d));
    };
    // VerifyProm skips its work when the flag is -1, so it has to be 0 before the call.
    t.OkFlag = 0;
    // The grid is sampled twice: at the second ribbon prompt it shows the low nibbles, and at the
    // end the high nibbles have taken the same cells.
    Answer({" ", " ", key::F(4)}, [&] {
        if (seen.back() == "ribbon away") cells(low);
        if (seen.back() == "verify grid") cells(high);
    });
    Run([&] { t.VerifyProm(); });

    EXPECT_EQ(seen, (std::vector<std::string>{"ribbon towards", "ribbon away", "verify grid"}));
    ASSERT_EQ(low.size(), 4u);
    ASSERT_EQ(high.size(), 4u);
    // Bits 3-0: 15h agrees (7), 26h differs (PROM 5, memory A).
    EXPECT_EQ(std::string({char(low[0].ch), char(low[1].ch), char(low[2].ch), char(low[3].ch)}), "7 5A");
    // Bits 7-4: 15h differs (PROM 3, memory 7), 26h agrees (0).
    EXPECT_EQ(std::string({char(high[0].ch), char(high[1].ch), char(high[2].ch), char(high[3].ch)}), "370 ");
    // The PROM digit is white. The memory digit beside it is yellow on blue and appears only where
    // the two differ; where they agree its cell is blank.
    EXPECT_EQ(high[0].fore, 15);
    EXPECT_EQ(high[1].fore, 14);
    EXPECT_EQ(high[1].back, 1);
    EXPECT_EQ(t.CommandKey, "F4");
    EXPECT_EQ(t.CurrentWindow(), 0);
}

TEST_F(ToneProm, VerifyRibbonPromptKeys) {
    struct Case {
        std::vector<std::string> keys;
        std::vector<std::string> prompts;
        std::string command;
    };
    // At the ribbon prompts Esc and Up end the verify without a command, a function key ends it
    // and is passed on, and other characters go on like Space. At the finished grid Esc itself
    // becomes the command.
    const std::vector<Case> cases = {
        {{key::Esc}, {"ribbon towards"}, ""},
        {{key::F(3)}, {"ribbon towards"}, "F3"},
        {{key::Up}, {"ribbon towards"}, ""},
        {{" ", key::F(4)}, {"ribbon towards", "ribbon away"}, "F4"},
        {{"x", "y", key::Esc}, {"ribbon towards", "ribbon away", "verify grid"}, key::Esc},
    };
    for (const Case& c : cases) {
        seen.clear();
        h.keys.Poll();
        t.OkFlag = 0;
        Answer(c.keys);
        Run([&] { t.VerifyProm(); });
        EXPECT_EQ(seen, c.prompts);
        EXPECT_EQ(t.CommandKey, c.command);
        EXPECT_EQ(t.CurrentWindow(), 0);
    }
    // A stopped burn (OkFlag -1) skips the verify.
    t.OkFlag = -1;
    // No reply is queued, so a prompt here would end the test with an exception. The flag goes
    // back to 0, and the next verify is not skipped as well.
    t.VerifyProm();
    EXPECT_EQ(t.OkFlag, 0);
}

TEST_F(ToneProm, KeyLeftByTheBurnDoesNotStartTheVerifyUnseen) {
    SetImage(SampleImage());
    // P: the burn, then the verify; the closing window's Space stays in the keyboard.
    std::vector<std::string> keys = FullBurn;
    // The verify gets three replies of its own. If it took the Space left by the closing window
    // for its first prompt, "ribbon towards" would be missing from the list below.
    keys.insert(keys.end(), {" ", " ", key::Esc});
    Answer(keys);
    Run([&] {
        t.ProgramProm();
        t.VerifyProm();
    });
    std::vector<std::string> prompts = FullBurnPrompts;
    prompts.insert(prompts.end(), {"ribbon towards", "ribbon away", "verify grid"});
    EXPECT_EQ(seen, prompts);

    // F1 at the closing window still ends the verify and runs the read next.
    seen.clear();
    keys = FullBurn;
    // Only the answer to the closing window changes. F1 stays in the keyboard, and the verify must
    // take it as a command before showing any prompt.
    keys.back() = key::F(1);
    Answer(keys);
    Run([&] {
        t.ProgramProm();
        t.VerifyProm();
    });
    EXPECT_EQ(seen, FullBurnPrompts);
    EXPECT_EQ(t.CommandKey, "F1");
}

// ---- read -------------------------------------------------------------------

TEST_F(ToneProm, ReadTakesBothNibblesAndDecodesTheTones) {
    std::vector<uint8_t> prom(256, 0);
    prom[0x01] = 0x23;  // channel 1 transmit: 67.0
    prom[0x11] = 0x2A;
    prom[0x41] = 0x02;  // channel 1 receive: csq
    prom[0x51] = 0x18;
    prom[0xC3] = 0xA5;  // no tone code, read all the same
    ASSERT_TRUE(sim->InsertPromFrom(PromType::S82S135, prom));
    // Address 2 is zero in the PROM, so this value must be gone afterwards: the read replaces
    // bytes and does not merge bits into them.
    t.SetImageByte(0x02, 0xFF);
    // PromText is indexed by address plus one, so entry 3 belongs to address 2 and the text put
    // here must be replaced too.
    t.PromText[3] = "junk";

    std::string afterLowPass;
    Answer({key::Enter, " ", " "}, [&] {
        // The low nibble is read first: A5h leaves "0101" after the first pass, and the second
        // puts "1010" in front of it.
        if (seen.back() == "ribbon away") afterLowPass = t.PromText[0xC3 + 1];
    });
    Run([&] { t.ReadPromToMemory(); });

    EXPECT_EQ(seen, (std::vector<std::string>{"confirm", "ribbon towards", "ribbon away"}));
    EXPECT_EQ(afterLowPass, "0101") << "each prompt waits for its own key";
    EXPECT_EQ(Image(), prom);
    EXPECT_EQ(t.PromText[0xC3 + 1], "10100101");
    EXPECT_EQ(t.PromText[3], "00000000");
    EXPECT_EQ(t.StatusText, "PROM - Not Saved");
    EXPECT_EQ(t.Operation, "Prom to Memory");
    // Entry 33 is the transmit tone of channel 1, decoded from the bytes at 01h and 11h. Entry 2
    // has all its bits zero, which is no tone, while entry 1 has a code that stands for 0.
    EXPECT_EQ(t.ToneTable[33], Decimal4::FromText("67"));
    EXPECT_EQ(t.ToneTable[1], Decimal4());
    EXPECT_EQ(t.ToneTable[2], Decimal4::FromWhole(-1));
    EXPECT_EQ(t.OkFlag, -1);
    EXPECT_EQ(t.CommandKey, "");
    EXPECT_EQ(t.CurrentWindow(), 0);
    EXPECT_TRUE(h.keys.Empty()) << "the prompts took their keys";
}

TEST_F(ToneProm, ReadCancelledAtTheQuestionChangesNothing) {
    // Both keys refuse the read, but F2 is passed on in CommandKey for the caller to run, while
    // Esc leaves it empty.
    for (const std::string& k : {key::Esc, key::F(2)}) {
        // The byte, the tone and the title are set again for each key, so a change made in the
        // first round cannot hide in the second.
        t.SetImageByte(5, 0x5A);
        t.ToneTable[7] = Decimal4::FromText("88.5");
        t.StatusText = "PROM.PLQ";
        seen.clear();
        Answer({k});
        Run([&] { t.ReadPromToMemory(); });
        EXPECT_EQ(seen, std::vector<std::string>{"confirm"});
        EXPECT_EQ(t.OkFlag, 0);
        EXPECT_EQ(t.CommandKey, k == key::Esc ? "" : k);
        EXPECT_EQ(t.ImageByte(5), 0x5A);
        EXPECT_EQ(t.ToneTable[7], Decimal4::FromText("88.5"));
        EXPECT_EQ(t.StatusText, "PROM.PLQ");
    }
}

TEST(ToneBurnUnreachable, EveryProgrammerOperationOnlyShowsWhy) {
    Harness h;
    // The port is replaced before platform() is called, so that the platform is built on the one
    // that cannot be reached.
    h.port = std::make_unique<UnreachablePort>();
    Platform p = h.platform();
    ToneBurn t(p);
    t.InitWindows();
    t.SetImageByte(3, 0x44);
    const auto* port = static_cast<RecordingPort*>(h.port.get());

    std::string alert;
    for (const std::function<void()>& op :
         std::vector<std::function<void()>>{[&] { t.ProgramProm(); }, [&] { t.ReadPromToMemory(); },
                                            [&] {
                                                // Without this the verify could find -1 and return
                                                // at once, with no alert to check.
                                                t.OkFlag = 0;
                                                t.VerifyProm();
                                            }}) {
        // The text is emptied for each operation, so an old message cannot stand in for one that
        // was not shown.
        alert.clear();
        h.keys.Then([&] {
            alert = h.Row(10);
            h.keys.Type(key::Enter);
        });
        op();
        EXPECT_NE(alert.find("no ppdev driver"), std::string::npos) << alert;
    }
    // No event was recorded on the port, so the operations gave up before touching a line of the
    // programmer.
    EXPECT_TRUE(port->events.empty());
    EXPECT_EQ(t.ImageByte(3), 0x44);
    EXPECT_EQ(t.CurrentWindow(), 0);
}

}  // namespace
