// freqburn as a whole, headless: start-up, the command loop and dispatcher,
// the settings keys, the frequency screen and the memory grid.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "freqburn/freqburn.h"
#include "tests/harness/harness.h"
#include "tests/harness/prom_cfg_text.h"

namespace {

// Screen positions of a cell in the 7-24 x 2-78 windows (frequency and grid).
constexpr int WinRow(int r) { return r + 6; }
// Window row 1 is screen row 7 and window column 1 is screen column 2. Row 18 is the last inside
// the window; row 19 falls on screen row 25, the bottom frame line, where the grid puts its
// legends.
constexpr int WinCol(int c) { return c + 1; }

// Holds a whole freqburn with its harness. Tests queue keys and steps first and then call Run,
// which plays them against the program; a few tests skip Run and call methods of f directly. The
// members depend on each other in order: p comes from h, and f from p.
struct Program {
    Harness h;
    Platform p = h.platform();
    FreqBurn f{p};

    // The file is written after f has been constructed, which is early enough because its settings
    // take effect during Run. The second argument is the port address in hex.
    explicit Program(const std::string& cfg = PromCfgText(" 0", "278")) { h.WriteFile("PROM.CFG", cfg); }

    // A step runs when the program waits for a key and none is queued.
    void Step(std::function<void()> s) { h.keys.Then(std::move(s)); }
    // Runs until the keys and steps run out; the exit code when it quit.
    int Run() {
        // Gives 0 after a confirmed quit and -1 when the script ran out while the program was
        // still waiting for a key.
        return h.RunProgram([this] { return f.Run(); });
    }
    // Band V, then Esc twice: the next step runs at the command loop's key poll.
    void ToKeyPoll() {
        // The first Esc leaves the opening frequency screen, which the program then shows again;
        // the second leaves the bare menu. Call this before adding steps of your own, since steps
        // run in the order queued.
        h.keys.Type("v");
        Step([this] { h.keys.Type(key::Esc); });
        Step([this] { h.keys.Type(key::Esc); });
    }

    bool FreqScreen() const { return h.RowHas(WinRow(1), "Chnl   Rx       Tx    Offset"); }
    // Everything below the menu must be blank across all 80 columns, so a window left open makes
    // this false.
    bool MenuOnly() const {
        for (int r = 6; r <= 25; ++r) {
            if (h.Row(r) != std::string(80, ' ')) return false;
        }
        return h.RowHas(1, "Input from") && h.RowHas(5, "H Help");
    }
    // Columns 1-30 of a left-group row of the frequency screen.
    std::string ChannelRow(int channel) const { return h.Text(WinRow(channel + 1), WinCol(1), 30); }
};

// Fills up with spaces on the right; a text of 8 characters or more comes back uncut.
std::string Pad8(std::string s) { return s.size() < 8 ? s.append(8 - s.size(), ' ') : s; }
// A row as the screen lays it out: label, Receive, Transmit, offset.
std::string Expected(const char* label, const char* rx, const char* tx, const char* offset) {
    // Label 4, space, 8, space, 8 and offset 8 make 30 characters, the width ChannelRow reads.
    return std::string(label) + " " + Pad8(rx) + " " + Pad8(tx) + Pad8(offset);
}

// Takes any pair of frequencies, Receive in column 0 and Transmit in column 1. This changes the
// table but not the PROM image: the screen follows after RecalculateAll or after a settings key
// that encodes again.
void Set146(FreqBurn& f, int channel, const char* rx, const char* tx) {
    f.FreqTable[channel][0] = Decimal4::FromText(rx);
    f.FreqTable[channel][1] = Decimal4::FromText(tx);
}

TEST(FreqBurnStart, TitleBandQuestionAndFirstScreen) {
    Program pr(PromCfgText(" 0", "378"));
    pr.Step([&] {
        // The band question, with the programmer's lines already idle on 278h.
        EXPECT_TRUE(pr.h.RowHas(7, "Programmer")) << pr.h.Dump();
        EXPECT_TRUE(pr.h.RowHas(8, "for"));
        EXPECT_TRUE(pr.h.RowHas(9, "Syntor Radios     Ver 4.0"));
        EXPECT_TRUE(pr.h.RowHas(19, " Select Band"));
        EXPECT_EQ(pr.h.Text(20, 34, 14), "Vhf   or  Uhf ");
        // The blinking letters are the two accepted answers: V in column 34 and U ten columns on.
        EXPECT_TRUE(pr.h.At(20, 34).blink);
        EXPECT_TRUE(pr.h.At(20, 44).blink);
        EXPECT_FALSE(pr.h.At(20, 35).blink);
        EXPECT_EQ(pr.h.recording()->Written(0x278), (std::vector<uint8_t>{0x2F, 0x6F, 0xEF}));
        // Every key but U and V is taken and ignored.
        pr.h.Keys({"x", key::F(1), key::Esc, "\r", std::string(1, '\0') + "v", "u"});
    });
    pr.Step([&] {
        EXPECT_EQ(pr.f.BandText, "UHF");
        // The address from PROM.CFG is in force by now, although the first idle writes went to
        // 278h.
        EXPECT_EQ(pr.f.driver.PortData(), 0x378);
        // Nothing after PROM.CFG went to the default port.
        EXPECT_EQ(pr.h.recording()->Written(0x278), (std::vector<uint8_t>{0x2F, 0x6F, 0xEF}));
        EXPECT_EQ(pr.h.Row(1).substr(0, 70), "Input from       View                             Change              ");
        EXPECT_EQ(pr.h.Row(2), "  F1  Prom         F5 Freqs      SF3 Save to Files  R VCO Range = 3 458-494 MHz ");
        EXPECT_EQ(pr.h.Row(3), "  F2  Binary File  F6 Bits(Hex)  SF2 ReviewComment  I Injection = Low (normal)  ");
        EXPECT_EQ(pr.h.Text(4, 1, 68), "  F3  Freq   File  F7 Verify     SF7 Program Prom   C # Channels= 32");
        EXPECT_EQ(pr.h.Text(5, 1, 70), "  F4  Keyboard     F9 Clear All  F10 (Q)uitProgram  H Help            ");
        // Slice colours: the later slice wins at column 18; row 1 on blue, the rest on black.
        pr.h.ExpectColours({{1, 1, 15, 1},
                            {1, 18, 14, 1},
                            {1, 40, 11, 1},
                            {1, 55, 15, 1},
                            {1, 70, 14, 1},
                            {2, 3, 15, 0},
                            {2, 20, 14, 0},
                            {2, 50, 11, 0},
                            {2, 51, 15, 0},
                            {2, 66, 14, 0},
                            {5, 51, 11, 0},
                            {5, 52, 15, 0},
                            {5, 66, 14, 0}});
        EXPECT_NE(pr.h.At(1, 71).back, 1);  // row 1 stops at column 70
        // The first frequency screen: 32 channels of nothing.
        EXPECT_TRUE(pr.h.RowHas(6, " EMPTY "));
        EXPECT_EQ(pr.h.Text(WinRow(1), WinCol(2), 68),
                  "Chnl   Rx       Tx    Offset          Chnl   Rx       Tx    Offset  ");
        EXPECT_EQ(pr.ChannelRow(1), Expected(" 1  ", "    -", "    -", ""));
        // Channel 32 is the last of the right-hand group: 32 - 16 + 1 gives row 17.
        EXPECT_EQ(pr.h.Text(WinRow(17), WinCol(39), 19), " 32      -        -");
        EXPECT_EQ(pr.f.Operation, "FreqScreen");
    });
    EXPECT_EQ(pr.Run(), -1);
}

TEST(FreqBurnStart, EscTwiceLeavesTheMenuAndAKeyBringsTheScreenBack) {
    Program pr;
    pr.h.keys.Type("v");
    pr.Step([&] { pr.h.keys.Type(key::Esc); });
    pr.Step([&] {
        EXPECT_TRUE(pr.FreqScreen()) << "the first Esc shows the screen again\n" << pr.h.Dump();
        pr.h.keys.Type(key::Esc);
    });
    pr.Step([&] {
        EXPECT_TRUE(pr.MenuOnly()) << pr.h.Dump();
        pr.h.keys.Type("x");
    });
    pr.Step([&] {
        EXPECT_TRUE(pr.FreqScreen());
        pr.h.keys.Type(key::Esc);
    });
    pr.Step([&] {
        EXPECT_TRUE(pr.MenuOnly());
        // Unlike the x before, which merely brings the frequency screen back, F6 is carried out
        // from the bare menu without a further key.
        pr.h.keys.Type(key::F(6));  // a command key runs at once
    });
    pr.Step([&] { EXPECT_TRUE(pr.h.RowHas(WinRow(1), "0   1   2   3")) << pr.h.Dump(); });
    pr.Run();
}

// What one key at the command loop's poll leads to.
TEST(FreqBurnKeys, KeysAtTheCommandPoll) {
    // One key pressed at the bare menu, and what the program is waiting on afterwards. Ctrl with
    // F4 to F7 arrives as the plain key three higher, so Ctrl+F4 acts as F7. A key without a
    // command leads back to the frequency screen.
    struct Case {
        const char* name;
        std::string key;
        const char* shows;  // text on the screen at the next wait
        int printFlag;      // PrintFlag there
    };
    const Case cases[] = {
        {"Enter", "\r", "Chnl   Rx", 0},
        {"Up", key::Up, "Chnl   Rx", 0},
        {"Esc", key::Esc, "Chnl   Rx", 0},
        {"letter", "z", "Chnl   Rx", 0},
        {"Shift+F8", key::ShiftF(8), "Chnl   Rx", 0},
        {"Shift+F1", key::ShiftF(1), "Chnl   Rx", 0},
        {"Ctrl+F5 arrives as F8", key::CtrlF(5), "Chnl   Rx", 0},
        {"Ctrl+F1 prints", key::CtrlF(1), "Chnl   Rx", -1},
        {"Ctrl+F2 prints", key::CtrlF(2), "Chnl   Rx", -1},
        {"Ctrl+F4 arrives as F7", key::CtrlF(4), " First number is Memory ", 0},
        {"Ctrl+F6 arrives as F9", key::CtrlF(6), "Zero memory bits and Frequencies ???", 0},
        {"Ctrl+F7 arrives as F10", key::CtrlF(7), "Quit Program?", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh program for each key, so that neither settings nor a print file carry over from
        // the case before.
        Program pr;
        pr.ToKeyPoll();
        pr.Step([&] { pr.h.keys.Type(c.key); });
        pr.Step([&] {
            EXPECT_TRUE(pr.h.ScreenHas(c.shows)) << pr.h.Dump();
            EXPECT_EQ(pr.f.PrintFlag, c.printFlag);
            // None of these keys may change a setting, whatever it puts on the screen.
            EXPECT_EQ(pr.f.ChannelCount, 32);
            EXPECT_EQ(pr.f.VcoRange, 3);
            EXPECT_EQ(pr.f.InjectionText, "Low");
            EXPECT_EQ(pr.f.StatusText, "EMPTY");
            pr.h.keys.Type(key::Esc);
        });
        pr.Step([&] {
            // The Esc above has ended the printed screen: PrintFlag is back at 0 and the file
            // exists, though it reads as empty at this point.
            if (c.printFlag == -1) {
                EXPECT_TRUE(pr.h.FileExists("PROMFREQ.PRN"));
                EXPECT_EQ(pr.h.ReadFile("PROMFREQ.PRN"), "");
                EXPECT_EQ(pr.f.PrintFlag, 0);
            } else {
                EXPECT_FALSE(pr.h.FileExists("PROMFREQ.PRN"));
            }
        });
        pr.Run();
    }
}

TEST(FreqBurnKeys, SettingKeysAtThePollActOnceAndReencode) {
    Program pr;
    pr.ToKeyPoll();
    pr.Step([&] {
        // Changes the table alone; the encoding is left to the settings keys that follow.
        Set146(pr.f, 1, "146.52", "146.52");
        pr.h.keys.Type("c");
    });
    pr.Step([&] {
        EXPECT_EQ(pr.f.ChannelCount, 16);
        EXPECT_TRUE(pr.h.RowHas(4, "C # Channels= 16"));
        EXPECT_EQ(pr.h.Text(WinRow(1), WinCol(2), 68),
                  "Chnl   Rx       Tx    Offset                                        ");
        EXPECT_EQ(pr.h.Text(WinRow(2), WinCol(39), 4), "    ");  // no right-hand group
        // After a settings key the frequency screen is up, so Esc goes back to the menu first and
        // the next letter is again taken by the command poll, not by the screen.
        pr.h.Keys({key::Esc, "r"});
    });
    pr.Step([&] {
        EXPECT_EQ(pr.f.VcoRange, 4);
        EXPECT_TRUE(pr.h.RowHas(2, "R VCO Range = 4 151-174 MHz")) << pr.h.Row(2);
        pr.h.Keys({key::Esc, "R"});
    });
    pr.Step([&] {
        EXPECT_EQ(pr.f.VcoRange, 1);  // 4 is followed by 1
        EXPECT_TRUE(pr.h.RowHas(2, "R VCO Range = 1 125-145 MHz"));
        pr.h.Keys({key::Esc, "i"});
    });
    pr.Step([&] {
        EXPECT_EQ(pr.f.InjectionText, "High");
        // The intermediate frequency of 10.7 MHz in kHz, with the sign giving the side: positive
        // for high-side injection, negative for low.
        EXPECT_EQ(pr.f.Injection, Decimal4::FromWhole(10700));
        EXPECT_TRUE(pr.h.RowHas(3, "I Injection = High        "));
        // Channel 1 was encoded from FreqTable for high-side injection.
        EXPECT_EQ(pr.ChannelRow(1), Expected(" 1  ", "146.520 ", "146.520 ", "     "));
        pr.h.Keys({key::Esc, "I"});
    });
    pr.Step([&] {
        EXPECT_EQ(pr.f.InjectionText, "Low");
        EXPECT_EQ(pr.f.Injection, Decimal4::FromWhole(-10700));
        EXPECT_TRUE(pr.h.RowHas(3, "I Injection = Low (normal)"));
        EXPECT_EQ(pr.ChannelRow(1), Expected(" 1  ", "146.520 ", "146.520 ", "     "));
    });
    pr.Run();
}

TEST(FreqBurnScreen, OffsetsGreyFrequenciesAndTheNote) {
    Program pr;
    pr.h.keys.Type("v");
    pr.Step([&] {
        // The channels cover three cases: a pair 10.7 MHz apart (157.22 - 146.52), an equal pair
        // whose offset stays blank, and a Receive of 0, which shows a dash and no offset.
        Set146(pr.f, 1, "157.22", "146.52");
        Set146(pr.f, 2, "157.22", "157.22");
        Set146(pr.f, 3, "0", "146.94");
        pr.f.RecalculateAll();
        pr.h.keys.Type(key::Esc);  // the screen is drawn again from the new image
    });
    pr.Step([&] {
        EXPECT_EQ(pr.ChannelRow(1), Expected(" 1  ", "157.220 ", "146.520 ", " 10.700 "));
        EXPECT_EQ(pr.ChannelRow(2), Expected(" 2  ", "157.220 ", "157.220 ", "     "));
        EXPECT_EQ(pr.ChannelRow(3), Expected(" 3  ", "    -", "146.940 ", ""));
        EXPECT_EQ(pr.h.Text(WinRow(18), WinCol(5), 70), std::string(70, ' '));
        // Window columns 7, 16 and 25 lie inside the Receive, Transmit and offset fields. Colour
        // 15 marks a frequency within the range, 7 one outside it.
        EXPECT_EQ(pr.h.At(WinRow(2), WinCol(16)).fore, 15);
        pr.h.keys.Type("r");  // range 4 starts at 151 MHz: the Transmit frequencies fall below it
    });
    pr.Step([&] {
        EXPECT_EQ(pr.f.VcoRange, 4);
        EXPECT_EQ(pr.h.At(WinRow(2), WinCol(16)).fore, 7) << "146.52 is below range 4";
        EXPECT_EQ(pr.h.At(WinRow(3), WinCol(7)).fore, 7) << "157.22 - 10.7 is below range 4";
        // Transmit is compared as it stands: 157.22 lies within 151-174 although the Receive of
        // the same channel, less 10.7, does not.
        EXPECT_EQ(pr.h.At(WinRow(3), WinCol(16)).fore, 15);
        EXPECT_EQ(pr.h.At(WinRow(2), WinCol(25)).fore, 7) << "the offset in the Transmit colour";
        EXPECT_EQ(pr.h.Text(WinRow(18), WinCol(5), 68),
                  "Some Frequencies are not within the normal Range of the VCO-See Help");
        pr.h.keys.Type("i");  // high side: 157.22 + 10.7 lies in range 4
    });
    pr.Step([&] {
        // 157.22 + 10.7 = 167.92 lies within 151-174, so Receive turns bright. Injection has no
        // bearing on Transmit, and 146.52 remains grey.
        EXPECT_EQ(pr.h.At(WinRow(3), WinCol(7)).fore, 15);
        EXPECT_EQ(pr.h.At(WinRow(2), WinCol(16)).fore, 7);
        pr.h.keys.Type("c");  // in place: 16 channels and the short header
    });
    pr.Step([&] {
        EXPECT_EQ(pr.f.ChannelCount, 16);
        EXPECT_TRUE(pr.h.RowHas(4, "C # Channels= 16"));
        EXPECT_TRUE(pr.FreqScreen());
        EXPECT_EQ(pr.h.Text(WinRow(1), WinCol(40), 4), "    ");
        // The next handle is 2 while a single window is open, so a redraw that opened another
        // window would show here.
        EXPECT_EQ(pr.f.NextWindowHandle(), 2);  // one window: the frequency window
    });
    pr.Run();
}

TEST(FreqBurnChain, CommandKeyInTheGridRunsNext) {
    Program pr;
    pr.ToKeyPoll();
    pr.Step([&] { pr.h.keys.Type(key::F(6)); });
    // Typed while the grid waits: the grid closes and hands F9 to the dispatcher, with no stop at
    // the menu in between.
    pr.Step([&] { pr.h.keys.Type(key::F(9)); });
    pr.Step([&] {
        EXPECT_TRUE(pr.h.ScreenHas("Zero memory bits and Frequencies ???")) << pr.h.Dump();
        pr.h.keys.Type(key::Esc);
    });
    pr.Step([&] { EXPECT_TRUE(pr.FreqScreen()); });
    pr.Run();
}

TEST(FreqBurnChain, ShiftF7FromTheF5ScreenIsDroppedTheNextOneBurns) {
    Program pr(PromCfgText(" 1", "278"));
    pr.ToKeyPoll();
    pr.Step([&] { pr.h.keys.Type(key::F(5)); });
    pr.Step([&] {
        EXPECT_TRUE(pr.FreqScreen());
        // The frequency screen does not pass this key on when F5 opened it. The program comes back
        // to the same screen, and the second Shift+F7 is the one that reaches the burn.
        pr.h.keys.Type(key::ShiftF(7));
    });
    pr.Step([&] {
        EXPECT_TRUE(pr.FreqScreen()) << pr.h.Dump();
        EXPECT_FALSE(pr.h.ScreenHas("PROGRAM PROM"));
        pr.h.keys.Type(key::ShiftF(7));
    });
    pr.Step([&] { EXPECT_TRUE(pr.h.ScreenHas("PROGRAM PROM")) << pr.h.Dump(); });
    pr.Run();
}

TEST(FreqBurnChain, QuitDialogEndsOrHandsOnTheKey) {
    {
        Program pr;
        pr.ToKeyPoll();
        // Both keys are queued in one step, so Enter is already there when the quit dialog asks.
        pr.Step([&] { pr.h.Keys({key::F(10), "\r"}); });
        EXPECT_EQ(pr.Run(), 0);
        EXPECT_TRUE(pr.h.ScreenHas("Bye"));
    }
    {
        Program pr;
        pr.ToKeyPoll();
        pr.Step([&] { pr.h.keys.Type("q"); });
        pr.Step([&] {
            EXPECT_TRUE(pr.h.ScreenHas("Quit Program?"));
            // Any script that declines this way must expect the command to run: the dialog closes
            // and the grid opens, and the program does not end.
            pr.h.keys.Type(key::F(6));  // declined with a command key: it runs next
        });
        pr.Step([&] { EXPECT_TRUE(pr.h.RowHas(WinRow(1), "0   1   2   3")) << pr.h.Dump(); });
        EXPECT_EQ(pr.Run(), -1);
    }
}

// R and I redraw the rows in place: no character of the rows before stays,
// so each row reads as a freshly opened screen shows it.
TEST(FreqBurnScreen, RowsRedrawnAfterRangeOrInjectionKeepNothingOfTheOldRows) {
    // Starting from range 3, one R leads to range 4 and two lead on to range 1, so the rows are
    // redrawn once or twice before they are compared.
    for (const char* k : {"i", "r", "rr"}) {
        Program pr;
        pr.h.keys.Type("v");
        std::vector<std::string> redrawn;
        pr.Step([&] {
            // 315.35 - 313.145 gives an offset of 2.205, a full set of characters for a redraw to
            // clear away.
            Set146(pr.f, 1, "315.35", "313.145");
            Set146(pr.f, 2, "157.22", "146.52");
            Set146(pr.f, 3, "146.52", "157.22");
            pr.f.RecalculateAll();
            pr.h.keys.Type(key::PgUp);  // the screen again, from the new image
        });
        pr.Step([&] {
            EXPECT_EQ(pr.ChannelRow(1), Expected(" 1  ", "315.350 ", "313.145 ", "  2.205 "));
            for (const char* c = k; *c; ++c) pr.h.keys.Type(std::string(1, *c));
        });
        pr.Step([&] {
            // Both groups of channels are taken, rows 2 to 17 across the window. PgUp then leaves
            // the screen and has it opened afresh, which supplies the rows to compare with.
            for (int r = 2; r <= 17; ++r) redrawn.push_back(pr.h.Text(WinRow(r), WinCol(1), 77));
            pr.h.keys.Type(key::PgUp);
        });
        pr.Step([&] {
            for (int r = 2; r <= 17; ++r) {
                EXPECT_EQ(redrawn[static_cast<size_t>(r - 2)], pr.h.Text(WinRow(r), WinCol(1), 77))
                    << k << " row " << r;
            }
            if (std::string(k) == "i") {
                EXPECT_EQ(pr.ChannelRow(1), Expected(" 1  ", "313.145 ", "313.145 ", "     "));
            }
        });
        pr.Run();
    }
}

TEST(FreqBurnScreen, KeysOfTheFrequencyScreen) {
    Program pr;
    pr.h.keys.Type("v");
    size_t writes = 0;
    // Counts port events. The dispatcher sets the voltages idle before a command, so an unchanged
    // count means that no command was started.
    auto count = [&] { return pr.h.recording()->events.size(); };
    pr.Step([&] {
        writes = count();
        // Ignored: the screen keeps waiting, no command starts (no idle writes).
        pr.h.Keys({key::F(5), key::F(8), key::CtrlF(3), key::AltF(1), "x", "\r"});
    });
    pr.Step([&] {
        EXPECT_EQ(count(), writes);
        EXPECT_TRUE(pr.FreqScreen());
        pr.h.Keys({"q", "n"});  // the quit dialog, declined: the screen goes on
    });
    pr.Step([&] {
        // The quit dialog belongs to the screen itself: declining it returns there without a pass
        // through the dispatcher, so nothing was written.
        EXPECT_EQ(count(), writes);
        EXPECT_TRUE(pr.FreqScreen()) << pr.h.Dump();
        EXPECT_FALSE(pr.h.ScreenHas("Quit Program?"));
        pr.h.keys.Type(key::PgUp);  // leaves; the dispatcher shows the screen again
    });
    pr.Step([&] {
        EXPECT_GT(count(), writes) << "the voltages go idle before the next command";
        EXPECT_TRUE(pr.FreqScreen());
        pr.h.keys.Type("h");
    });
    pr.Step([&] {
        EXPECT_TRUE(pr.h.ScreenHas("Range Information")) << pr.h.Dump();
        pr.h.keys.Type(" ");
    });
    // The help takes a second key before the frequency screen is back.
    pr.Step([&] { pr.h.keys.Type("z"); });
    pr.Step([&] {
        EXPECT_TRUE(pr.FreqScreen()) << pr.h.Dump();
        EXPECT_EQ(pr.f.NextWindowHandle(), 2);
    });
    pr.Run();
}

TEST(FreqBurnImage, StoredWordsAndVerifyCells) {
    Program pr;
    pr.f.HighHalf = 1;
    pr.f.CurrentAddress = 44;
    pr.f.WorkText = "1010";
    pr.f.StoreReadBits();
    // Address 44 in the upper half is 256 + 44 = 300, and the tables count from 1, hence index
    // 301. The text has its highest bit first, so 1010 is Ah.
    EXPECT_EQ(pr.f.PromText[301], "1010");
    EXPECT_EQ(pr.f.WordValue(300), 0xA);
    pr.f.CurrentAddress = 300;  // outside a half: nothing stored
    pr.f.WorkText = "1111";
    pr.f.StoreReadBits();
    EXPECT_EQ(pr.f.WordValue(300), 0xA);

    pr.f.Operation = "Verify";
    // Drawn without Run, as page 1 of a verify; Operation decides whether the two legends appear
    // and how ShowGridCell reads WorkValue.
    pr.f.DrawGridWindow(1);
    EXPECT_EQ(pr.h.Text(25, 3, 24), " First number is Memory ");
    EXPECT_EQ(pr.h.Text(25, 56, 22), " Second number is Prom");
    EXPECT_EQ(pr.h.At(25, 10).fore, 7);
    EXPECT_EQ(pr.h.Text(WinRow(3), WinCol(3), 3), "10_");
    pr.f.CurrentAddress = 5;
    // In a verify WorkValue carries both digits, memory times 16 plus PROM: 84 is 54h and shows as
    // 54. Otherwise it is one digit, as with Ch further down, and the second column is blank.
    pr.f.WorkValue = 16 * 5 + 4;  // memory 5, PROM 4
    pr.f.ShowGridCell();
    EXPECT_EQ(pr.h.Text(WinRow(3), WinCol(28), 2), "54");
    EXPECT_EQ(pr.h.At(WinRow(3), WinCol(28)).fore, 15);
    EXPECT_EQ(pr.h.At(WinRow(3), WinCol(29)).fore, 14);
    pr.f.Operation = "";
    pr.f.CurrentAddress = 6;
    pr.f.WorkValue = 0xC;
    pr.f.ShowGridCell();
    EXPECT_EQ(pr.h.Text(WinRow(3), WinCol(32), 2), "C ");
}

// Queues the way to the grid before a test adds its steps, so the first step of a test finds page
// 0 on the screen. Nothing runs until the test calls Run.
struct Grid : ::testing::Test {
    Program pr;
    void SetUp() override {
        pr.ToKeyPoll();
        pr.Step([this] {
            // Address 5 holds 3; address 300 holds 1010 (Ah).
            pr.f.PromBits[6] = {1, 1, 0, 0};
            // Here the lowest bit comes first, the reverse of PromText: 0, 1, 0, 1 is 2 + 8 = Ah.
            // Index 301 is address 300.
            pr.f.PromBits[301] = {0, 1, 0, 1};
            pr.f.StatusText = "File PROM.FRQ";
            pr.h.keys.Type(key::F(6));
        });
    }
    // Both pages use the same positions, so this reads whichever page is shown. Address 300 is
    // cell 44: window row 44 / 16 + 3 = 5 and column 4 x 12 + 8 = 56. Check the page label before
    // trusting the digit.
    std::string Cell(int address) const {
        const int a = address % 256;
        return pr.h.Text(WinRow(a / 16 + 3), WinCol(4 * (a % 16) + 8), 1);
    }
};

TEST_F(Grid, PagesLabelsAndLegend) {
    pr.Step([&] {
        EXPECT_TRUE(pr.h.RowHas(6, " File PROM.FRQ ")) << pr.h.Dump();
        EXPECT_EQ(pr.h.Text(WinRow(1), WinCol(8), 61), "0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F");
        EXPECT_EQ(pr.h.Text(WinRow(3), WinCol(3), 3), "00_");
        EXPECT_EQ(pr.h.Text(WinRow(18), WinCol(3), 3), "0F_");
        // Vertical rules stand between the groups of four columns.
        for (int col : {22, 38, 54}) EXPECT_EQ(pr.h.At(WinRow(10), WinCol(col)).ch, 179);
        EXPECT_EQ(Cell(5), "3");
        EXPECT_EQ(Cell(4), "0");
        EXPECT_EQ(pr.h.Text(WinRow(19), WinCol(30), 23), "Press Spacebar for more");
        EXPECT_FALSE(pr.h.ScreenHas("First number is Memory"));
        pr.h.keys.Type(" ");
    });
    pr.Step([&] {
        EXPECT_EQ(pr.h.Text(WinRow(3), WinCol(3), 3), "10_");
        EXPECT_EQ(pr.h.Text(WinRow(5), WinCol(3), 3), "12_");
        EXPECT_EQ(Cell(300), "A");  // row 3 + 2, column 4 x 12 + 8
        // Address 261 shares its position with address 5, so a 3 here would be left over from page
        // 0.
        EXPECT_EQ(Cell(261), "0");
        pr.h.keys.Type(" ");
    });
    pr.Step([&] {
        // Space on page 1 wraps round to page 0.
        EXPECT_EQ(pr.h.Text(WinRow(3), WinCol(3), 3), "00_");
        EXPECT_EQ(pr.f.NextWindowHandle(), 2) << "one grid window at a time";
        pr.h.keys.Type(" ");
    });
    pr.Step([&] {
        // R on page 1 re-encodes and shows page 1 again.
        EXPECT_EQ(pr.h.Text(WinRow(3), WinCol(3), 3), "10_");
        pr.h.keys.Type("r");
    });
    pr.Step([&] {
        EXPECT_EQ(pr.f.VcoRange, 4);
        EXPECT_EQ(pr.h.Text(WinRow(3), WinCol(3), 3), "10_") << pr.h.Dump();
        EXPECT_EQ(pr.f.NextWindowHandle(), 2);
        pr.h.keys.Type("c");  // 16 channels: page 0 and a single page
    });
    pr.Step([&] {
        // C leaves one page to show, so the view goes from page 1 to page 0 and the hint about the
        // spacebar is gone.
        EXPECT_EQ(pr.f.ChannelCount, 16);
        EXPECT_EQ(pr.h.Text(WinRow(3), WinCol(3), 3), "00_");
        EXPECT_EQ(pr.h.Text(WinRow(19), WinCol(30), 23).find("Press"), std::string::npos);
        pr.h.keys.Type(" ");  // Space ends it with 16 channels
    });
    pr.Step([&] { EXPECT_TRUE(pr.FreqScreen()) << pr.h.Dump(); });
    pr.Run();
}

TEST_F(Grid, AKeyTypedWhileDrawingIsDropped) {
    pr.Step([&] {
        EXPECT_TRUE(pr.h.RowHas(WinRow(1), "0   1   2   3"));
        // Esc waits while the page that Space asks for is drawn: it is dropped.
        pr.h.Keys({" ", key::Esc});
    });
    pr.Step([&] {
        EXPECT_EQ(pr.h.Text(WinRow(3), WinCol(3), 3), "10_") << pr.h.Dump();
        pr.h.keys.Type(key::Esc);
    });
    pr.Step([&] { EXPECT_TRUE(pr.FreqScreen()); });
    pr.Run();
}

TEST_F(Grid, LettersAndOtherKeysEndIt) {
    pr.Step([&] { pr.h.keys.Type("x"); });
    pr.Step([&] {
        EXPECT_TRUE(pr.FreqScreen());
        // X ends the grid without touching the settings, where R would have moved the range on.
        EXPECT_EQ(pr.f.VcoRange, 3);
    });
    pr.Run();
}

// F9's question, answered with each kind of key.
TEST(FreqBurnClear, TheQuestionAndItsAnswers) {
    // Of these answers Esc and F2 keep the data, and F2 is carried out next. The rest clear, the
    // letter n among them, so the question is not a yes-or-no one.
    struct Case {
        const char* name;
        std::string answer;
        bool clears;
        const char* next;  // what the screen shows after the answer
    };
    const Case cases[] = {
        {"Esc keeps", key::Esc, false, "Chnl   Rx"},
        {"F2 keeps and reads a binary file", key::F(2), false, "Read Binary Data"},
        {"Enter clears", "\r", true, "Chnl   Rx"},
        {"Space clears", " ", true, "Chnl   Rx"},
        {"a letter clears", "n", true, "Chnl   Rx"},
        {"F8 clears", key::F(8), true, "Chnl   Rx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program pr;
        pr.ToKeyPoll();
        pr.Step([&] {
            // Every item the clearing resets gets a value first; without them the expectations
            // after a clear would hold even if nothing had been done.
            Set146(pr.f, 1, "146.52", "146.52");
            pr.f.RecalculateAll();
            pr.f.StatusText = "File PROM.FRQ";
            pr.f.Comment1 = "bench set";
            pr.f.Comment2 = "Range 3";
            pr.h.keys.Type(key::F(9));
        });
        pr.Step([&] {
            EXPECT_EQ(pr.h.Text(13, 22, 36), "Zero memory bits and Frequencies ???") << pr.h.Dump();
            EXPECT_EQ(pr.h.Text(15, 36, 13), "Enter for OK ");
            EXPECT_EQ(pr.h.At(13, 30).fore, 10);
            EXPECT_EQ(pr.h.At(13, 30).back, 5);
            pr.h.keys.Type(c.answer);
        });
        pr.Step([&] {
            EXPECT_TRUE(pr.h.ScreenHas(c.next)) << pr.h.Dump();
            EXPECT_EQ(pr.f.StatusText, c.clears ? "EMPTY" : "File PROM.FRQ");
            EXPECT_EQ(pr.f.Comment1, c.clears ? "Everything Cleared and Zeroed" : "bench set");
            EXPECT_EQ(pr.f.Comment2, c.clears ? "" : "Range 3");
            EXPECT_EQ(pr.f.FreqTable[1][1], c.clears ? Decimal4() : Decimal4::FromText("146.52"));
            // C6h is a word that 146.52 on channel 1 fills with Fh, so it tells an encoded image
            // from a zeroed one.
            EXPECT_EQ(pr.f.WordValue(0xC6), c.clears ? 0 : 0xF);
            EXPECT_EQ(pr.f.RangePattern[33], c.clears ? "0000 0000" : "1111 1111");
        });
        pr.Run();
    }
}

TEST(FreqBurnSettings, SixteenChannelsLeaveTheUpperHalfAlone) {
    Program pr;
    pr.f.BandText = "VHF";
    // The program is not run here, so the band's range, step and injection have to be set by hand
    // before anything is encoded.
    pr.f.BandDefaults();
    // Every word from 256 up becomes 5 (1 + 4). Encoding channel 17, or zeroing the upper half,
    // would disturb the pattern.
    for (int i = 257; i <= 512; ++i) pr.f.PromBits[i] = {1, 0, 1, 0};
    Set146(pr.f, 1, "146.52", "146.52");
    // Channel 17 has a valid frequency on purpose: with 16 channels it must be passed over, not
    // merely be empty.
    Set146(pr.f, 17, "146.52", "146.52");
    pr.f.ChannelCount = 16;
    pr.f.RecalculateAll();
    for (int a = 256; a < 512; ++a) ASSERT_EQ(pr.f.WordValue(a), 5) << a;
    EXPECT_EQ(pr.f.WordValue(0xC6), 0xF);
    EXPECT_EQ(pr.f.Channel, 16);
    EXPECT_EQ(pr.f.Direction, 0);
    EXPECT_EQ(pr.f.NextWindowHandle(), 1) << "the Recalculating window is closed";
}

TEST(FreqBurnSettings, AFrequencyTooLargeForKilohertzEncodesAsBlank) {
    Program pr;
    pr.f.BandText = "VHF";
    pr.f.BandDefaults();
    // Encoded just before channel 2, so a valid VCO frequency is at hand that must not be used for
    // the failed one.
    Set146(pr.f, 1, "146.52", "146.52");
    pr.f.FreqTable[2][0] = Decimal4::FromCount(INT64_MAX / 2);  // x 1000 overflows
    pr.f.ChannelCount = 16;
    pr.f.RecalculateAll();
    pr.f.Channel = 2;
    pr.f.Direction = 0;
    pr.f.DecodeChannel();
    // Decoding channel 2 has to report an error; a result taken over from channel 1 would decode
    // without one.
    EXPECT_EQ(pr.f.OkFlag, -1) << "not the VCO frequency of the channel before";
    EXPECT_EQ(pr.f.ErrorText, "Unexpected Dumb Error");
}

TEST(FreqBurnSettings, BandDefaultsBringAStrayRangeTo3) {
    // Values on both sides of the valid ranges 1 to 4. Injection and step are also moved off their
    // defaults, so the checks show them being set back, not just left alone.
    for (int range : {0, 5, -2}) {
        Program pr;
        pr.f.BandText = "UHF";
        pr.f.VcoRange = range;
        pr.f.InjectionText = "High";
        pr.f.StepHz = Decimal4::FromWhole(6250);
        pr.f.BandDefaults();
        EXPECT_EQ(pr.f.VcoRange, 3);
        EXPECT_EQ(pr.f.RangeText, "458-494 MHz");
        EXPECT_EQ(pr.f.BandMultiplier, 3);
        EXPECT_EQ(pr.f.InjectionText, "Low");
        EXPECT_EQ(pr.f.StepHz, Decimal4::FromWhole(5000));
        EXPECT_EQ(pr.f.OkFlag, 0);
    }
}

}  // namespace
