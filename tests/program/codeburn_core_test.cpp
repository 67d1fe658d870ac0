// codeburn as a whole, headless: start-up, the command loop and dispatcher,
// the tone screen, the memory grid, the clear, and the tone editor.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "codeburn/codeburn.h"
#include "platform/keyboard.h"
#include "tests/harness/harness.h"
#include "tests/harness/prom_cfg_text.h"

namespace {

Decimal4 D(const char* text) { return Decimal4::FromText(text); }
// An entry of -1 means that no tone is set, while a default Decimal4, zero, stands for csq; the
// tests keep the two apart.
const Decimal4 NoTone = Decimal4::FromWhole(-1);

// The tone and grid windows' interiors begin at screen row 7, column 6.
constexpr int WinRow(int r) { return r + 6; }
constexpr int WinCol(int c) { return c + 5; }

// A screen row holds 80 characters, so the tests compare no more than the first 80 of these lines.
const std::string Menu1 = "Input from        View          Output                Other                      ";
const std::string Menu3 = "  F2  Binary File   F6  Bits      SF7 Program Prom      F9 Clear                 ";
const std::string Menu4 = "  F3  FreqFile      F7  Verify                                                   ";
const std::string Menu5 = "  F4  Enter Freqs                                       Q  Quit                  ";

// The fixed part is 74 characters long, so a three-character count such as " 32" fills columns 75
// to 77, where MenuCount reads it.
std::string Menu2(const char* count) {
    return "  F1  Prom          F5  Freqs     SF3 Save Files        C Max # Channels =" + std::string(count);
}

// Runs the whole program against a queue of scripted keys. A check given with a key runs before
// that key acts, so it sees the screen that the earlier keys left. The queue must be complete
// before Run is called.
struct Program {
    Harness h;
    Platform p = h.platform();
    // The members are built in this order because the platform comes from the harness and the
    // program holds on to the platform.
    CodeBurn f{p};

    explicit Program(const std::string& cfg = PromCfgText(" 0", "278")) { h.WriteFile("PROM.CFG", cfg); }

    // A look gives the program no key by itself: one that is to be followed by more types the next
    // key at its end, and one that doesn't ends the script.
    void Look(std::function<void()> look) { h.keys.Then(std::move(look)); }
    // Past the title and the first tone screen to the command loop.
    void ToKeyPoll() {
        h.Then(" ");
        // Escape leaves the tone screen with nothing pending, so the command loop waits for a
        // fresh key.
        h.Then(key::Esc);
    }
    // Runs until the script ends; the exit code when the program quit.
    int Run() {
        return h.RunProgram([this] { return f.Run(); });
    }

    // The tone screen and the grid are told apart by the header on the first row of their window.
    bool ToneScreen() const { return h.RowHas(WinRow(1), "Channel RX          TX"); }
    bool Grid() const { return h.RowHas(WinRow(1), "0   1   2   3"); }
    // Only the menu bar: every row below it blank.
    bool MenuOnly() const {
        // The menu bar takes rows 1 to 5, so the blank part starts at row 6.
        for (int r = 6; r <= 25; ++r) {
            if (h.Row(r) != std::string(80, ' ')) return false;
        }
        return h.RowHas(1, "Input from");
    }
    std::string MenuCount() const { return h.Text(2, 75, 3); }
};

// ---- start-up and the command loop ----------------------------------------

TEST(CodeBurnStart, TitleIdleLinesMenuAndFirstScreen) {
    // Both values differ from those the program has without the file, 0 and 278h, so seeing 150
    // and 378h proves that PROM.CFG was read.
    Program pr(PromCfgText(" 150", "378"));
    pr.Look([&] {
        EXPECT_TRUE(pr.h.RowHas(2, " PL Programmer ")) << pr.h.Dump();
        EXPECT_TRUE(pr.h.RowHas(4, "Signetics 82S129  Proms"));
        EXPECT_TRUE(pr.h.RowHas(6, "CTCSS Encode/Decode-Motorola MCX-100 Radios"));
        EXPECT_TRUE(pr.h.RowHas(13, " IMPORTANT "));
        // The checklist stands one row higher: its first row scrolled away.
        EXPECT_TRUE(pr.h.RowHas(14, "Remove PROM from SOCKET"));
        EXPECT_TRUE(pr.h.RowHas(16, "17V   LED......Off"));
        EXPECT_TRUE(pr.h.RowHas(17, " 8V   LED......Off"));
        EXPECT_EQ(pr.h.Text(19, 17, 36), "   All 4 switches toward prom socket");
        EXPECT_TRUE(pr.h.RowHas(21, "Press any key to continue"));
        // PROM.CFG was read before the lines went idle, so they went idle on 378h.
        EXPECT_EQ(pr.f.driver.PortData(), 0x378);
        EXPECT_EQ(pr.f.driver.PortInput(), 0x37D);
        EXPECT_EQ(pr.f.driver.DelayCount(), 150);
        // The list is exact: the six low bits stay high while bit 6 and then bit 7 go up, and no
        // other byte reaches the data port before the first key.
        EXPECT_EQ(pr.h.recording()->Written(0x378), (std::vector<uint8_t>{0x3F, 0x7F, 0xFF}));
        EXPECT_TRUE(pr.h.recording()->Written(0x278).empty());
        pr.h.keys.Type("x");
    });
    pr.Look([&] {
        EXPECT_EQ(pr.h.Row(1), Menu1.substr(0, 80));
        EXPECT_EQ(pr.h.Text(2, 1, 77), Menu2(" 32"));
        EXPECT_EQ(pr.h.Row(3), Menu3.substr(0, 80));
        EXPECT_EQ(pr.h.Row(4), Menu4.substr(0, 80));
        EXPECT_EQ(pr.h.Row(5), Menu5.substr(0, 80));
        // Each entry gives row, column, foreground and background. The colour changes with the
        // menu's columns: on row 1, column 18 still has 15, and column 19, where View begins, has
        // 14.
        pr.h.ExpectColours({{1, 1, 15, 1},
                            {1, 18, 15, 1},
                            {1, 19, 14, 1},
                            {1, 32, 11, 1},
                            {1, 52, 15, 1},
                            {1, 76, 14, 1},
                            {1, 80, 14, 1},
                            {2, 3, 15, 0},
                            {2, 21, 14, 0},
                            {2, 35, 11, 0},
                            {2, 57, 15, 0},
                            {2, 76, 14, 0},
                            {5, 57, 15, 0}});
        // The first tone screen: 32 channels, nothing in them.
        EXPECT_TRUE(pr.h.RowHas(6, " EMPTY "));
        EXPECT_EQ(pr.h.Text(WinRow(1), WinCol(5), 54), "Channel RX          TX         Channel RX          TX ");
        EXPECT_EQ(pr.h.Text(WinRow(2), WinCol(5), 57), " 1  " + std::string(27, ' ') + " 17 " + std::string(22, ' '));
        // Channels n and n + 16 share a row below the header, so channel 32 stands in the right
        // half of window row 17, which is screen row 23.
        EXPECT_EQ(pr.h.Text(WinRow(17), WinCol(36), 4), " 32 ");
        EXPECT_EQ(pr.f.Operation, "FreqScreen");
        EXPECT_EQ(pr.f.PromType, "82S129");
        EXPECT_EQ(pr.f.ToneFileName, "PROM.PLQ");
        pr.h.keys.Type(key::Esc);
    });
    pr.Look([&] {
        EXPECT_TRUE(pr.MenuOnly()) << pr.h.Dump();
        EXPECT_EQ(pr.f.CommandKey, "");
    });
    // The last look types no key, so the script runs out and Run gives -1 in place of an exit
    // code.
    EXPECT_EQ(pr.Run(), -1);
}

TEST(CodeBurnStart, WithoutPromCfgTheDefaultsStand) {
    Program pr;
    // The constructor has already written the file, so it must go again before Run reads it.
    pr.h.files.Delete("PROM.CFG");
    pr.Look([&] {
        EXPECT_EQ(pr.f.driver.PortData(), 0x278);
        EXPECT_EQ(pr.f.driver.PortControl(), 0x27A);
        EXPECT_EQ(pr.f.driver.DelayCount(), 0);
        // A missing PROM.CFG is an accepted case: it must not leave "File Not Found" behind.
        EXPECT_EQ(pr.f.ErrorText, "");
    });
    pr.Run();
}

TEST(CodeBurnStart, ErrorTextsAreFreqburnsWithoutIllegalFunctionCall) {
    Program pr;
    for (auto [error, text] : {std::pair{5, "Unexpected Dumb Error"},
                               {53, "File Not Found"},
                               {64, "Bad File Name"},
                               {71, "Drive not Ready"}}) {
        pr.f.ErrorText = "";
        pr.f.ErrorHandler(error);
        EXPECT_EQ(pr.f.ErrorText, text) << error;
    }
    // Error 62 sets EofFlag and leaves the text alone, so the text of 71, the last error in the
    // loop, must still stand.
    pr.f.ErrorHandler(62);
    EXPECT_EQ(pr.f.ErrorText, "Drive not Ready");
    EXPECT_EQ(pr.f.EofFlag, -1);
}

TEST(CodeBurnLoop, CTogglesTheCountInTheMenuOnly) {
    Program pr;
    pr.ToKeyPoll();
    // The check sees the count before its own key acts: 32 here, 16 at the C that follows, and 32
    // again in the last look. Both the small and the capital letter switch.
    pr.h.Then("c", [&] { EXPECT_EQ(pr.MenuCount(), " 32"); });
    pr.h.Then("C", [&] {
        EXPECT_EQ(pr.MenuCount(), " 16");
        EXPECT_EQ(pr.f.ChannelCount, 16);
        EXPECT_TRUE(pr.MenuOnly()) << pr.h.Dump();
    });
    pr.Look([&] { EXPECT_EQ(pr.MenuCount(), " 32"); });
    pr.Run();
}

TEST(CodeBurnLoop, KeysThatNameNoCommandLeaveTheMenu) {
    // Ctrl+F8 to Ctrl+F10 lie just above Ctrl+F4 to Ctrl+F7, which do act as commands. Each key
    // gets a program of its own, so that one key's effect can't hide another's.
    for (const std::string& k : {key::ShiftF(8), key::ShiftF(1), key::AltF(3), key::Up, key::Esc, std::string("x"),
                                 std::string("r"), key::CtrlF(8), key::CtrlF(9), key::CtrlF(10)}) {
        Program pr;
        pr.ToKeyPoll();
        pr.h.Then(k);
        pr.Look([&] {
            EXPECT_TRUE(pr.MenuOnly()) << pr.h.Dump();
            EXPECT_EQ(pr.f.CommandKey, "");
        });
        pr.Run();
    }
}

// Ctrl+Fn is taken as F(n + 3): Ctrl+F6 is F9, the clear, and Ctrl+F7 is F10, the quit. Ctrl+F5
// comes out as F8, which names no command, so its empty text stands for the bare menu.
TEST(CodeBurnLoop, CtrlFourToSevenActAsSevenToTen) {
    struct Case {
        int ctrl;
        const char* shows;
    };
    for (const Case c : {Case{5, ""}, {6, "Zero memory bits and Frequencies ???"}, {7, "Quit Program?"}}) {
        Program pr;
        pr.ToKeyPoll();
        pr.h.Then(key::CtrlF(c.ctrl));
        pr.Look([&] {
            if (*c.shows) {
                EXPECT_TRUE(pr.h.ScreenHas(c.shows)) << c.ctrl << "\n" << pr.h.Dump();
            } else {
                EXPECT_TRUE(pr.MenuOnly()) << c.ctrl << "\n" << pr.h.Dump();
            }
        });
        pr.Run();
    }
    // Ctrl+F4 is F7: the verify, which reads the PROM onto the grid.
    Program pr;
    pr.ToKeyPoll();
    pr.h.Then(key::CtrlF(4));
    pr.Look([&] {
        EXPECT_TRUE(pr.Grid()) << pr.h.Dump();
        EXPECT_TRUE(pr.h.ScreenHas(" First number is Memory - Second number is Prom"));
    });
    pr.Run();
}

// Both q and F10 open the dialog. After n the menu is back; after y the run ends with exit code 0,
// unlike the -1 of a script that runs out.
TEST(CodeBurnLoop, QuitDialog) {
    Program pr;
    pr.ToKeyPoll();
    pr.h.Then("q");
    pr.h.Then("n", [&] { EXPECT_TRUE(pr.h.ScreenHas("Quit Program?")); });
    pr.h.Then(key::F(10), [&] { EXPECT_TRUE(pr.MenuOnly()) << pr.h.Dump(); });
    pr.h.Then("y");
    EXPECT_EQ(pr.Run(), 0);
    EXPECT_TRUE(pr.h.ScreenHas("Bye"));
}

TEST(CodeBurnLoop, AScreenHandsItsKeyOn) {
    // F6 on the tone screen runs the grid, F5 on the grid the tone screen.
    Program pr;
    // ToKeyPoll would not do here: its Escape leaves the tone screen, and F6 would then reach the
    // command loop instead of being handed on by the screen.
    pr.h.Then(" ");
    pr.h.Then(key::F(6));
    pr.h.Then(key::F(5), [&] { EXPECT_TRUE(pr.Grid()) << pr.h.Dump(); });
    pr.h.Then("a", [&] { EXPECT_TRUE(pr.ToneScreen()) << pr.h.Dump(); });
    // A leaves nothing pending, with OkFlag -1.
    pr.Look([&] {
        EXPECT_TRUE(pr.MenuOnly()) << pr.h.Dump();
        EXPECT_EQ(pr.f.OkFlag, -1);
        EXPECT_EQ(pr.f.CommandKey, "");
    });
    pr.Run();

    // Shift+F3 on the tone screen opens the save's file-name dialog.
    Program save;
    save.h.Then(" ");
    save.h.Then(key::ShiftF(3));
    save.Look([&] {
        EXPECT_TRUE(save.h.ScreenHas("Write to")) << save.h.Dump();
        EXPECT_TRUE(save.h.ScreenHas(" Frequency Files "));
    });
    save.Run();
}

// ---- the tone screen --------------------------------------------------------

struct Bench {
    Harness h;
    Platform p = h.platform();
    CodeBurn f{p};

    Bench() {
        f.InitWindows();
        // With Operation empty, ClearMemory clears without asking, so the constructor needs no
        // key. The clear test sets Operation to "Clear" to get the question.
        f.Operation = "";
        f.ClearMemory();
    }
    // Runs a routine that must end on the script, with no window left.
    void Finish(const std::function<void()>& routine) {
        // The routine runs to its end inside this call, so its keys must be queued before it.
        h.RunScript(routine);
        EXPECT_EQ(f.CurrentWindow(), 0) << h.Dump();
    }
};

TEST(CodeBurnToneScreen, RowsShowBothSidesOfTwoChannels) {
    Bench b;
    // ToneTable holds channel n's receive tone at n and its transmit tone at n + 32: 33 is the
    // transmit side of channel 1, and 49 that of channel 17.
    b.f.ToneTable[1] = D("67");
    b.f.ToneTable[33] = D("100");
    b.f.ToneTable[17] = Decimal4();
    b.f.ToneTable[49] = D("250.3");
    b.f.ToneTable[16] = D("1234.5");
    b.f.StatusText = "File PROM.PLQ";
    b.h.Then(key::Esc, [&] {
        EXPECT_TRUE(b.h.RowHas(6, " File PROM.PLQ "));
        // Label and blank at 5, receive at 13, transmit at 22; channel 17 at 36, 44 and 56.
        const std::string blanks(3, ' ');
        // A tone takes six characters, right-aligned with one decimal: 67 becomes 67.0 behind two
        // blanks, and 1234.5 fills the field. The default Decimal4 of channel 17 shows as csq.
        EXPECT_EQ(b.h.Text(WinRow(2), WinCol(5), 57),
                  " 1   " + blanks + "  67.0" + blanks + " 100.0" + std::string(8, ' ') + " 17     " + "  csq " +
                      std::string(6, ' ') + " 250.3");
        EXPECT_EQ(b.h.Text(WinRow(17), WinCol(5), 23), " 16 " + std::string(4, ' ') + "1234.5" + std::string(9, ' '));
        EXPECT_EQ(b.h.At(WinRow(2), WinCol(13)).fore, 15);
        EXPECT_EQ(b.h.At(WinRow(2), WinCol(13)).back, 0);
    });
    b.Finish([&] { b.f.ShowChannelScreen(); });
    EXPECT_EQ(b.f.CommandKey, "");
    EXPECT_EQ(b.f.Operation, "");
}

TEST(CodeBurnToneScreen, CSwitchesToSixteenChannelsWithoutDecoding) {
    Bench b;
    // Channels 17 and 32 are both beyond the sixteen. Switching the count takes them off the
    // screen, but the table must keep their tones.
    b.f.ToneTable[17] = D("71.9");
    b.f.ToneTable[32] = D("88.5");
    b.h.Then("c", [&] { EXPECT_TRUE(b.h.RowHas(WinRow(2), "71.9")); });
    b.h.Then(key::Up, [&] {
        EXPECT_EQ(b.f.ChannelCount, 16);
        EXPECT_EQ(b.h.Text(WinRow(1), WinCol(5), 54), "Channel RX          TX                                ");
        EXPECT_EQ(b.h.Text(WinRow(2), WinCol(30), 40), std::string(40, ' '));
        EXPECT_EQ(b.h.Text(2, 75, 3), " 16");
    });
    // An extended key draws the screen again and waits on.
    b.h.Then("Z", [&] { EXPECT_TRUE(b.h.RowHas(WinRow(1), "Channel RX")) << b.h.Dump(); });
    b.Finish([&] { b.f.ShowChannelScreen(); });
    // The tones stayed as they were: the screen does not decode.
    EXPECT_EQ(b.f.ToneTable[32], D("88.5"));
    // Z names no command, so it ends the screen and hands nothing on.
    EXPECT_EQ(b.f.CommandKey, "");
}

TEST(CodeBurnToneScreen, LeavingKeys) {
    struct Case {
        std::string key, pending;
    };
    // Function keys and A, B and R are handed on by name, letters in capitals, so "a" leaves A
    // pending. The blank, p and Enter end the screen too, but leave CommandKey empty.
    for (const Case& c : {Case{" ", ""},
                          {key::F(1), "F1"},
                          {key::F(10), "F10"},
                          {key::ShiftF(2), "SF2"},
                          {key::ShiftF(3), "SF3"},
                          {key::ShiftF(7), "SF7"},
                          {"a", "A"},
                          {"B", "B"},
                          {"r", "R"},
                          {"p", ""},
                          {"\r", ""}}) {
        Bench b;
        b.h.Then(c.key);
        b.Finish([&] { b.f.ShowChannelScreen(); });
        EXPECT_EQ(b.f.CommandKey, c.pending) << c.pending;
    }
}

TEST(CodeBurnToneScreen, NothingWithOkFlagZero) {
    Bench b;
    b.f.OkFlag = 0;
    b.f.CommandKey = "F2";
    b.f.PrintFlag = -1;
    // No key is queued and Finish isn't used, because the routine must return at once: it opens no
    // window, keeps the pending F2 and prints nothing although PrintFlag is set.
    b.f.ShowChannelScreen();
    EXPECT_EQ(b.f.CurrentWindow(), 0);
    EXPECT_EQ(b.f.CommandKey, "F2");
    EXPECT_FALSE(b.h.FileExists("PROMFREQ.PRN"));
}

// ---- the memory grid and the clear ------------------------------------------

TEST(CodeBurnGrid, CellsBarsAndLabels) {
    Bench b;
    for (int a = 0; a < 256; ++a) tone129::SetNibble(b.f.PromBits, a, a % 16);
    // Address 11h gets an A so that its cell can be told from the 1 that the loop put there. Its
    // cell is at window row 3 + 1 and column 8 + 4 * 1 = 12; the last address, FFh, is at row 3 +
    // 15 and column 8 + 4 * 15 = 68.
    tone129::SetNibble(b.f.PromBits, 0x11, 0xA);
    // The channel count must not shorten the grid: with 16 channels the row for F0h to FFh is
    // still shown.
    b.f.ChannelCount = 16;
    b.h.Then(key::Esc, [&] {
        EXPECT_EQ(b.h.Text(WinRow(1), WinCol(8), 61), "0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F");
        EXPECT_EQ(b.h.Text(WinRow(4), WinCol(12), 1), "A");
        EXPECT_EQ(b.h.Text(WinRow(18), WinCol(68), 1), "F");
        EXPECT_EQ(b.h.Text(WinRow(3), WinCol(2), 3), "00_");
        EXPECT_EQ(b.h.Text(WinRow(18), WinCol(2), 3), "0F_");
        // Character 179 is the single vertical line. The bar at column 38 falls between the cells
        // of digits 7 (column 36) and 8 (column 40), the middle of the row, and is the one drawn
        // in the brighter green.
        for (int col : {18, 30, 38, 50, 62}) {
            const Cell bar = b.h.At(WinRow(10), WinCol(col));
            EXPECT_EQ(bar.ch, 179) << col;
            EXPECT_EQ(bar.fore, col == 38 ? 10 : 2) << col;
        }
        EXPECT_EQ(b.h.At(WinRow(3), WinCol(8)).fore, 15);
    });
    b.Finish([&] { b.f.ShowGridScreen(); });
    EXPECT_EQ(b.f.CommandKey, "");
    EXPECT_EQ(b.f.OkFlag, -1);
}

TEST(CodeBurnGrid, KeysLeaveTheirCommand) {
    struct Case {
        std::string key, pending, operation;
    };
    // Unlike the tone screen, the grid leaves p (as P) and the blank pending. Operation stays
    // "ShowBits" after Escape and F3, and is emptied by the other keys tried here.
    for (const Case& c : {Case{key::Esc, "", "ShowBits"},
                          {key::F(3), "F3", "ShowBits"},
                          {"q", "Q", ""},
                          {"p", "P", ""},
                          {key::ShiftF(3), "SF3", ""},
                          {" ", " ", ""}}) {
        Bench b;
        b.h.Then(c.key);
        b.Finish([&] { b.f.ShowGridScreen(); });
        EXPECT_EQ(b.f.CommandKey, c.pending) << c.pending;
        EXPECT_EQ(b.f.Operation, c.operation) << c.pending;
    }
    // C changes the count and shows the grid again.
    Bench b;
    b.h.Then("c");
    b.h.Then(key::Esc, [&] {
        EXPECT_EQ(b.f.ChannelCount, 16);
        EXPECT_EQ(b.h.Text(2, 75, 3), " 16");
        EXPECT_TRUE(b.h.RowHas(WinRow(1), "0   1   2")) << b.h.Dump();
    });
    b.Finish([&] { b.f.ShowGridScreen(); });
}

TEST(CodeBurnClear, QuestionAnswers) {
    struct Case {
        std::string key;
        bool cleared, filled;
        std::string pending;
    };
    // Escape and F5 leave the memory as it was, and F5 stays pending as the raw key rather than as
    // a name. The other keys tried clear, even Shift+F7, and s or S fills as well.
    for (const Case& c : {Case{key::Esc, false, false, ""},
                          {key::F(5), false, false, key::F(5)},
                          {"\r", true, false, ""},
                          {key::ShiftF(7), true, false, ""},
                          {"x", true, false, ""},
                          {"s", true, true, ""},
                          {"S", true, true, ""}}) {
        Bench b;
        b.f.ChannelCount = 16;
        b.f.StatusText = "File A.PLQ";
        b.f.ToneTable[3] = D("67");
        // Word 6 is not the first of a block of eight, so the fill doesn't touch it, and its 9
        // turning to 0 shows the clear in the filled cases too.
        tone129::SetNibble(b.f.PromBits, 6, 9);
        b.f.Operation = "Clear";
        b.h.Then(c.key, [&] {
            EXPECT_TRUE(b.h.RowHas(11, "Zero memory bits and Frequencies ???")) << b.h.Dump();
            EXPECT_TRUE(b.h.RowHas(14, "S for Receive Carrier Squelch"));
            EXPECT_TRUE(b.h.RowHas(16, "Enter for zeros = escape to quit "));
        });
        b.Finish([&] { b.f.ClearMemory(); });
        EXPECT_EQ(b.f.CommandKey, c.pending);
        EXPECT_EQ(b.f.StatusText, c.cleared ? "EMPTY" : "File A.PLQ");
        EXPECT_EQ(b.f.WordValue(6), c.cleared ? 0 : 9);
        EXPECT_EQ(b.f.ToneTable[3], c.cleared ? (c.filled ? Decimal4() : NoTone) : D("67"));
        // The fill: a receive csq code in every block, decoded for the channels in use.
        for (int k = 0; k < 32; ++k) EXPECT_EQ(b.f.WordValue(8 * k), c.filled ? 4 : 0);
        EXPECT_EQ(b.f.PromText[1], c.filled ? "4" : "");
        // All 32 blocks receive the code, but with a count of 16 the decoding ends at channel 16:
        // channel 17 keeps no tone. Entry 48, the transmit side of channel 16, has none either,
        // since the fill is for receive.
        EXPECT_EQ(b.f.ToneTable[16], c.filled ? Decimal4() : NoTone);
        EXPECT_EQ(b.f.ToneTable[17], NoTone);
        EXPECT_EQ(b.f.ToneTable[16 + 32], NoTone);
    }
}

TEST(CodeBurnClear, ThroughTheDispatcherTheScreenFollows) {
    Program pr;
    pr.ToKeyPoll();
    pr.h.Then(key::F(9));
    pr.h.Then("s");
    pr.Look([&] {
        EXPECT_TRUE(pr.ToneScreen()) << pr.h.Dump();
        EXPECT_TRUE(pr.h.RowHas(6, " EMPTY "));
        EXPECT_EQ(pr.h.Text(WinRow(2), WinCol(13), 6), "  csq ");
        EXPECT_EQ(pr.h.Text(WinRow(2), WinCol(22), 6), "      ");
        // The count is 32 here, so channel 32, in the right half of the last row, shows csq as
        // well.
        EXPECT_EQ(pr.h.Text(WinRow(17), WinCol(44), 6), "  csq ");
    });
    pr.Run();
}

// ---- the tone editor ----------------------------------------------------------

// The editor window's interior begins at screen row 8, column 5.
constexpr int ERow(int r) { return r + 6; }
constexpr int ECol(int c) { return c + 4; }

// Direction 0 reads the receive side at column 32 and direction 1 the transmit side at column 47.
// The stored tone stands three rows above the pending one, so a test can see that an edit hasn't
// reached the table yet.
struct EditBench : Bench {
    // The pending text of a side as the screen shows it (8 characters).
    std::string Pending(int direction) const { return h.Text(ERow(8), ECol(direction == 0 ? 32 : 47), 8); }
    std::string Stored(int direction) const { return h.Text(ERow(5), ECol(direction == 0 ? 32 : 47), 8); }
    // Runs the editor and the accept question on the script.
    void Edit() {
        Finish([&] {
            // The accept question comes up only when Enter ended the editor after a change, so
            // just those scripts need one more key to answer it.
            f.EditTones();
            f.AcceptEdit();
        });
    }
};

TEST(CodeBurnEditor, FrameAndFirstChannel) {
    EditBench b;
    b.f.ToneTable[1] = D("100");
    b.f.ToneTable[33] = Decimal4();
    b.h.Then(key::Esc, [&] {
        EXPECT_EQ(b.h.Text(2, 2, 73), "Use Tab, Sh Tab, arrow  and number keys  Press T=Transmit R=Receive V=VCO");
        EXPECT_TRUE(b.h.RowHas(6, " Edit PL Freqs "));
        EXPECT_EQ(b.h.Text(ERow(2), ECol(2), 7), "Channel");
        EXPECT_EQ(b.h.Text(ERow(2), ECol(19), 2), "01");
        // The blinking cell marks the cursor. It starts on the units digit, which is why tests
        // that type a two-digit channel press Left first.
        EXPECT_TRUE(b.h.At(ERow(2), ECol(20)).blink);
        EXPECT_FALSE(b.h.At(ERow(2), ECol(19)).blink);
        // The boxes come last: the channel box's corner stands on the header's first blank.
        EXPECT_EQ(b.h.Text(ERow(3), ECol(22), 32), "\xD9          Receive      Transmit");
        EXPECT_EQ(b.Stored(0), " 100    ");
        EXPECT_EQ(b.Pending(0), " 100    ");
        EXPECT_EQ(b.Stored(1).substr(0, 7), "csq    ");
        // Boxes: the transmit boxes end at column 56.
        EXPECT_EQ(b.h.At(ERow(4), ECol(45)).ch, 218);
        EXPECT_EQ(b.h.At(ERow(9), ECol(56)).ch, 217);
        EXPECT_EQ(b.h.At(ERow(7), ECol(42)).ch, 191);
        EXPECT_EQ(b.h.Text(ERow(14), ECol(16), 38), "    ... means no bits to be programmed");
        EXPECT_EQ(b.h.Text(24, 12, 55), "Press Z to zero all    Press C to copy previous channel");
    });
    b.Edit();
    EXPECT_EQ(b.f.OkFlag, 0);
}

TEST(CodeBurnEditor, ChannelDigits) {
    struct Case {
        std::vector<std::string> keys;
        int channel;
    };
    // The number is held between 1 and 32 after each digit: 00 becomes 1, and 5, Left, 3 makes 35,
    // which becomes 32. Backspace moves to the tens digit as Left does, so the 4 makes 41, held at
    // 32, and the 0 then replaces the units digit, giving 30.
    for (const Case& c : {Case{{"0"}, 1},
                          {{"7"}, 7},
                          {{key::Left, "2", "5"}, 25},
                          {{"5", key::Left, "3"}, 32},
                          {{key::Backspace, "4", "0"}, 30},
                          {{key::Backspace, "4"}, 32}}) {
        EditBench b;
        for (const std::string& k : c.keys) b.h.keys.Type(k);
        b.h.Then(key::Esc, [&] {
            EXPECT_EQ(b.h.Text(ERow(2), ECol(19), 2), (c.channel < 10 ? "0" : "") + std::to_string(c.channel));
        });
        b.Edit();
        EXPECT_EQ(b.f.Channel, c.channel);
    }
}

TEST(CodeBurnEditor, ArrowsStartFromTheFieldsOwnTone) {
    struct Case {
        const char* start;
        std::vector<std::string> arrows;
        Decimal4 result;
    };
    const Decimal4 csq;
    // The tones form a ring in which no tone lies between 250.3 and csq, and 67 follows csq. From
    // no tone the first arrow still lands on no tone and the second moves off it: Right to csq,
    // Left to 250.3. A value off the table, such as 100.5, starts in the same way.
    for (const Case& c : {Case{"100", {key::Right}, D("103.5")},
                          {"100", {key::Left}, D("97.4")},
                          {"0", {key::Left}, NoTone},
                          {"0", {key::Right}, D("67")},
                          {"-1", {key::Right}, NoTone},
                          {"-1", {key::Right, key::Right}, csq},
                          {"-1", {key::Left, key::Left}, D("250.3")},
                          {"100.5", {key::Right}, NoTone},
                          {"218.1", {key::Right}, D("225")},
                          {"233.6", {key::Left}, D("225")}}) {
        EditBench b;
        b.f.ToneTable[1] = D(c.start);
        b.h.keys.Type("r");
        for (const std::string& k : c.arrows) b.h.keys.Type(k);
        b.h.Then(key::Esc);
        b.Edit();
        EXPECT_EQ(b.f.EditRx, c.result) << c.start << " +" << c.arrows.size();
    }
}

TEST(CodeBurnEditor, OneCounterRestartsOnEveryEntry) {
    EditBench b;
    b.f.ToneTable[33] = D("151.4");
    // 100.0 chosen in the receive field; the transmit field starts from its own tone.
    b.h.keys.Type("r");
    // From no tone the first press stays there, the second gives csq, the third 67, the thirteenth
    // 94.8 and the fifteenth 100.0.
    for (int i = 0; i < 15; ++i) b.h.keys.Type(key::Right);
    b.h.keys.Type("t");
    b.h.keys.Type(key::Right);
    b.h.Then(key::Esc, [&] {
        EXPECT_EQ(b.Pending(0), " 100    ");
        EXPECT_EQ(b.Pending(1), " 156.7  ");
        EXPECT_TRUE(b.h.At(ERow(8), ECol(47)).blink);
        // On a tone field the hint drops the "all" that it shows on the channel field.
        EXPECT_EQ(b.h.Text(24, 12, 55), "Press Z to zero        Press C to copy previous channel");
    });
    b.Edit();
    // Z enters the field again: the counter starts from no tone.
    EditBench z;
    z.f.ToneTable[1] = D("100");
    z.h.keys.Type("r");
    z.h.keys.Type("z");
    // Had the counter stayed at 100.0, the two presses would lead to a higher tone instead of csq.
    z.h.keys.Type(key::Right);
    z.h.keys.Type(key::Right);
    z.h.Then(key::Esc);
    z.Edit();
    EXPECT_EQ(z.f.EditRx, Decimal4());
}

TEST(CodeBurnEditor, TypedCharacters) {
    struct Case {
        const char* start;
        std::string typed;
        Decimal4 result;
        const char* shown;
    };
    // A character overwrites the cell under the cursor, and the field is then read and drawn again
    // with a leading blank. Over the blank of " 67     " a 1 gives 167, drawn as " 167    "; the
    // cursor now stands on that 1, so a 2 gives 267. With an A in front the text is no number and
    // counts as zero, which is csq.
    for (const Case& c : {Case{"67", "1", D("167"), " 167    "},
                          {"67", "12", D("267"), " 267    "},
                          {"67", "A", Decimal4(), "csq     "},
                          {"1234.5", "", D("1234.5"), " 1234.5 "},
                          {"-1", "9", D("9"), " 9      "}}) {
        EditBench b;
        b.f.ToneTable[1] = D(c.start);
        b.h.keys.Type("r");
        b.h.keys.TypeText(c.typed);
        b.h.Then(key::Esc, [&] { EXPECT_EQ(b.Pending(0), c.shown) << c.start << " " << c.typed; });
        b.Edit();
        EXPECT_EQ(b.f.EditRx, c.result) << c.start << " " << c.typed;
    }
    // A typed tone off the table starts the arrows from no tone.
    EditBench b;
    b.h.keys.Type("r");
    b.h.keys.TypeText("7");
    // Going to the other field and back makes the editor look up the tone again, and 7 is not in
    // the table.
    b.h.keys.Type("t");
    b.h.keys.Type("r");
    b.h.keys.Type(key::Right);
    b.h.Then(key::Esc);
    b.Edit();
    EXPECT_EQ(b.f.EditRx, NoTone);
}

TEST(CodeBurnEditor, CopyAndZero) {
    EditBench b;
    // Channel 4 has its tones at 4 and 36, channel 5 at 5 and 37. On channel 5, c must bring 85.4
    // and 91.5 into the pending boxes while the stored box still shows 67.
    b.f.ToneTable[4] = D("85.4");
    b.f.ToneTable[36] = D("91.5");
    b.f.ToneTable[5] = D("67");
    b.f.ToneTable[37] = D("69");
    b.h.keys.Type("5");
    b.h.keys.Type("c");
    b.h.Then("z", [&] {
        EXPECT_EQ(b.Pending(0), " 85.4   ");
        EXPECT_EQ(b.Pending(1), " 91.5   ");
        EXPECT_EQ(b.Stored(0), " 67     ");
    });
    b.h.Then(key::Esc, [&] {
        EXPECT_EQ(b.Pending(0), "...     ");
        EXPECT_EQ(b.Pending(1), "...     ");
    });
    b.Edit();
    // The flag records that something was edited, even though Escape then drops the edit.
    EXPECT_EQ(b.f.EditModified, 1);
    EXPECT_EQ(b.f.ToneTable[5], D("67"));  // Esc stores nothing
}

TEST(CodeBurnEditor, AcceptStoresEncodesAndRetitles) {
    EditBench b;
    b.f.StatusText = "EMPTY";
    b.h.keys.Type(key::Left);
    b.h.keys.Type("1");
    b.h.keys.Type("2");  // channel 12
    b.h.keys.Type("r");
    b.h.keys.Type(key::Right);  // no tone -> "..." at 42
    b.h.keys.Type(key::Right);  // csq
    b.h.keys.Type("t");
    b.h.keys.Type(key::Right);
    b.h.keys.Type(key::Right);  // csq on the transmit side
    b.h.Then("\r", [&] { EXPECT_EQ(b.Pending(1).substr(0, 3), "csq"); });
    b.h.Then("y", [&] {
        EXPECT_TRUE(b.h.RowHas(13, "Accept Frequency Edit?")) << b.h.Dump();
        EXPECT_EQ(b.h.Row(14).substr(19, 41), std::string(41, ' '));
        EXPECT_TRUE(b.h.RowHas(15, "Enter = yes"));
        EXPECT_EQ(b.h.Text(16, 20, 31), "           Anything else aborts");
    });
    b.Edit();
    EXPECT_EQ(b.f.ToneTable[12], Decimal4());
    EXPECT_EQ(b.f.ToneTable[44], NoTone);  // csq chosen for transmit is stored as no tone
    // The block of channel 12 starts at word 8 * 12 = 96, and a 4 in its first word is the receive
    // csq code. Word 99 follows the three receive words and stays 0, as no transmit tone was
    // stored.
    EXPECT_EQ(b.f.WordValue(96), 4);
    EXPECT_EQ(b.f.WordValue(99), 0);
    EXPECT_EQ(b.f.StatusText, "Manual Entry - Not Saved to disk");
    EXPECT_EQ(b.f.CommandKey, "");
}

TEST(CodeBurnEditor, SixteenChannelsDoNotLimitTheEditor) {
    EditBench b;
    b.f.ChannelCount = 16;
    b.h.keys.Type(key::Left);
    // The 2 replaces the tens digit of 01, giving 21, and the 0 then makes it 20.
    b.h.keys.Type("2");
    b.h.keys.Type("0");
    b.h.keys.Type("r");
    for (int i = 0; i < 13; ++i) b.h.keys.Type(key::Right);  // from no tone to 94.8
    // The first Enter ends the editor, and the second answers the accept question.
    b.h.keys.Type("\r");
    b.h.Then("\r");
    b.Edit();
    EXPECT_EQ(b.f.Channel, 20);
    EXPECT_EQ(b.f.ToneTable[20], D("94.8"));
    // The block of channel 20 starts at word 8 * 20 = 160. Its first three words are the hex
    // digits of the receive code, highest first: 6, 0 and A for 94.8.
    EXPECT_EQ(256 * b.f.WordValue(160) + 16 * b.f.WordValue(161) + b.f.WordValue(162), 0x60A);
}

TEST(CodeBurnEditor, TitlesAfterAnAcceptedEdit) {
    struct Case {
        const char* before;
        const char* after;
    };
    // A file's title gains the suffix once and not again on a second edit. "EMPTY" gives way to
    // the manual title, and "PROM - Not Saved" stays as it is.
    for (const Case c :
         {Case{"EMPTY", "Manual Entry - Not Saved to disk"},
          {"Manual Entry - Not Saved to disk", "Manual Entry - Not Saved to disk"},
          {"File PROM.BIN", "File PROM.BIN - Modified - Not Saved to disk"},
          {"File PROM.BIN - Modified - Not Saved to disk", "File PROM.BIN - Modified - Not Saved to disk"},
          {"PROM - Not Saved", "PROM - Not Saved"}}) {
        EditBench b;
        b.f.StatusText = c.before;
        // Pressing z counts as a change even on a channel without tones; otherwise Enter would
        // bring no question and the title would not be touched.
        b.h.keys.Type("z");
        b.h.keys.Type("\r");
        b.h.Then("\r");
        b.Edit();
        EXPECT_EQ(b.f.StatusText, c.after) << c.before;
    }
}

TEST(CodeBurnEditor, EndsWithoutStoring) {
    struct Case {
        std::vector<std::string> keys;
        // F5 pressed in the editor stays pending as the raw key, while F6 pressed at the accept
        // question is left by its name.
        std::string pending;
        // 0 when Escape or a function key ended the editor; -1 when Enter did, even if the
        // question was then refused.
        int okFlag;
    };
    // Tab, Up and Enter change nothing: no question. A function key ends at once.
    for (const Case& c : {Case{{key::Tab, key::Up, "\r"}, "", -1},
                          {{"z", key::F(5)}, key::F(5), 0},
                          {{"z", "\r", "n"}, "", -1},
                          {{"z", "\r", key::F(6)}, "F6", -1},
                          {{"z", "\r", key::Right}, "", -1},
                          {{"r", "z", key::Esc}, "", 0}}) {
        EditBench b;
        b.f.ToneTable[1] = D("67");
        for (const std::string& k : c.keys) b.h.keys.Type(k);
        b.Edit();
        EXPECT_EQ(b.f.ToneTable[1], D("67"));
        EXPECT_EQ(b.f.CommandKey, c.pending);
        EXPECT_EQ(b.f.OkFlag, c.okFlag);
    }
}

TEST(CodeBurnEditor, AWindowOpenBeforeStaysOpen) {
    EditBench b;
    b.f.OpenWindow(1, {.area = {3, 2, 4, 10}, .text = {7, 0}, .frame = {7, 0}, .border = 1, .title = ""});
    b.h.keys.Type(key::Esc);
    // Finish would fail here, as it expects no window to be left. A ScriptEnded means that the
    // editor asked for another key after the Escape.
    try {
        b.f.EditTones();
    } catch (const ScriptEnded&) {
        ADD_FAILURE();
    }
    EXPECT_TRUE(b.f.IsOpen(1));
    // The editor must close its own window and make the earlier one current again.
    EXPECT_EQ(b.f.CurrentWindow(), 1);
}

TEST(CodeBurnEditor, FunctionKeyRunsNextThroughTheDispatcher) {
    Program pr;
    pr.ToKeyPoll();
    pr.h.Then(key::F(4));
    // The editor leaves F6 pending as the raw key, so the dispatcher has to accept that form as
    // well as the name. No accept question comes between.
    pr.h.Then(key::F(6));
    pr.Look([&] { EXPECT_TRUE(pr.Grid()) << pr.h.Dump(); });
    pr.Run();
}

}  // namespace
