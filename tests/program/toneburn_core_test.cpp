// toneburn as a whole, headless: start-up and title, the command loop and
// dispatcher, the error handler, the tone screen, the memory grid, the
// clear, printing, the driver and PROM.CFG.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/harness/prom_cfg_text.h"
#include "toneburn/toneburn.h"

namespace {

// A delay count of 150 and the port base 378h. The base differs from the driver's default of 278h,
// so a test can tell by the address whether PROM.CFG has been read.
const std::string Cfg378 = PromCfgText(" 150", "378");

// Screen positions of a cell in the 7-24 x 2-78 windows (tone screen and grid).
constexpr int WinRow(int r) { return r + 6; }
// Window column 1 is screen column 2 and window row 1 is screen row 7, so the last grid cell, at
// window row 18 and column 68, is at screen row 24 and column 69.
constexpr int WinCol(int c) { return c + 1; }

// In the tone table -1 stands for no tone, shown as blanks, and 0 for csq; other values are the
// tone itself.
Decimal4 Hz(const char* text) { return Decimal4::FromText(text); }

// The members are built in the order they are declared, and each needs the one before: the
// platform comes from the harness and ToneBurn works on the platform. Changing the order would
// hand out something not yet built.
struct Program {
    Harness h;
    Platform p = h.platform();
    ToneBurn t{p};

    // PROM.CFG is written after ToneBurn has been built, so it takes effect only through Run or a
    // direct LoadConfig. Tests that call neither work with the default port at 278h. A null cfg
    // leaves the file out.
    explicit Program(const char* cfg = Cfg378.c_str()) {
        if (cfg) h.WriteFile("PROM.CFG", cfg);
    }

    // A step runs when the program waits for a key and none is queued.
    void Step(std::function<void()> s) { h.keys.Then(std::move(s)); }
    // Any key ends the title; the next step runs at the command loop's key poll.
    void ToKeyPoll() { h.keys.Type("x"); }
    // Gives 0 when the program ends by a confirmed quit and -1 when the script runs out while it
    // still waits for a key. Most tests stop in the second way and ignore the result.
    int Run() {
        return h.RunProgram([this] { return t.Run(); });
    }

    bool ToneScreen() const { return h.RowHas(WinRow(1), "     Channel RX          TX         Channel RX"); }
    bool Grid() const { return h.RowHas(WinRow(1), "        0   1   2   3   4   5"); }
    // Window columns 5-61 of tone-screen row n: channels n and n + 16.
    std::string ToneRow(int n) const { return h.Text(WinRow(n + 2), WinCol(5), 57); }
};

// A tone row as the screen lays it out (and as it is printed).
std::string Row(const char* left, const char* rx, const char* tx, const char* right, const char* rxHigh,
                const char* txHigh) {
    // The pieces add up to 57 characters, the width that ToneRow reads: labels of 4, tone texts of
    // 6, and gaps of 4, 3, 8, 4 and 6. With a carriage return and line feed a printed row is 59.
    return std::string(left) + "    " + rx + "   " + tx + std::string(8, ' ') + right + "    " + rxHigh + "      " +
        txHigh;
}
// Six blanks, as wide as a tone text, so that an entry without a tone keeps the columns in line.
const char* const Blank = "      ";

TEST(ToneBurnStart, IdleLinesTitleMenuAndFirstScreen) {
    Program pr;
    pr.Step([&] {
        // The title, with the programmer's lines already idle on the default port.
        EXPECT_EQ(pr.h.recording()->Written(0x278), (std::vector<uint8_t>{0x3F, 0x7F, 0xFF}));
        EXPECT_TRUE(pr.h.RowHas(5, "Programmer for")) << pr.h.Dump();
        EXPECT_TRUE(pr.h.RowHas(6, "Signetics 82S135 PROMS"));
        EXPECT_TRUE(pr.h.RowHas(7, "for Syntor PL"));
        EXPECT_EQ(pr.h.Text(8, 19, 39), std::string(39, ' '));
        EXPECT_TRUE(pr.h.RowHas(9, "ver 2.2"));
        EXPECT_EQ(pr.h.At(5, 30).back, 3);
        EXPECT_TRUE(pr.h.RowHas(14, " IMPORTANT "));
        EXPECT_TRUE(pr.h.RowHas(15, "if using integral programmer"));
        EXPECT_EQ(pr.h.At(16, 30).ch, 196);
        EXPECT_TRUE(pr.h.RowHas(17, "Remove PROM from SOCKET"));
        EXPECT_TRUE(pr.h.RowHas(18, "17V   LED......Off"));
        EXPECT_TRUE(pr.h.RowHas(19, " 8V   LED......Off"));
        EXPECT_EQ(pr.h.Text(20, 19, 36), "   All 4 switches toward prom socket");
        EXPECT_TRUE(pr.h.RowHas(21, "20 pin adaptor board in place"));
        EXPECT_EQ(pr.h.At(17, 30).back, 12);
        pr.h.keys.Type("q");  // taken, not used
    });
    pr.Step([&] {
        EXPECT_EQ(pr.t.driver.PortData(), 0x378);
        EXPECT_EQ(pr.t.driver.PortControl(), 0x37A);
        EXPECT_EQ(pr.t.driver.PortInput(), 0x37D);
        EXPECT_EQ(pr.t.driver.DelayCount(), 150);
        EXPECT_EQ(pr.t.PromType, "82S135");
        EXPECT_EQ(pr.t.ToneFileName, "PROM.PLQ");
        EXPECT_EQ(pr.t.BinFileName, "PROM.BIN");
        EXPECT_EQ(pr.h.Row(1), "Input from        View          Store                            Other          ");
        EXPECT_EQ(pr.h.Row(2), "  F1  Prom                        SF3 Write to Files               F9 Clear     ");
        EXPECT_EQ(pr.h.Row(3), "  F2  Binary File   F6  Freqs                                      Q Quit       ");
        EXPECT_EQ(pr.h.Row(4), "  F3  Freq File     F7  Bits      SF7 Program Prom                              ");
        EXPECT_EQ(pr.h.Row(5), "  F4  Enter Freqs   F8  Verify                                   Escape Aborts  ");
        // Pairs of neighbouring columns fix where a colour changes: column 18 is the last of the
        // first heading's area and column 19 holds the V of View.
        pr.h.ExpectColours({{1, 18, 15, 1},
                            {1, 19, 14, 1},
                            {1, 31, 14, 1},
                            {1, 32, 11, 1},
                            {1, 53, 11, 1},
                            {1, 54, 15, 1},
                            {1, 64, 15, 1},
                            {1, 65, 14, 1},
                            {1, 80, 14, 1},
                            {2, 3, 15, 0},
                            {3, 22, 14, 0},
                            {4, 36, 11, 0},
                            {2, 58, 15, 0},
                            {5, 67, 14, 0}});
        // The tone screen: 32 empty channels.
        EXPECT_TRUE(pr.h.RowHas(6, " EMPTY "));
        EXPECT_TRUE(pr.ToneScreen()) << pr.h.Dump();
        EXPECT_EQ(pr.ToneRow(1), Row(" 1  ", Blank, Blank, " 17 ", Blank, Blank));
        EXPECT_EQ(pr.ToneRow(16), Row(" 16 ", Blank, Blank, " 32 ", Blank, Blank));
        EXPECT_EQ(pr.h.At(WinRow(3), WinCol(5)).back, 1);
        EXPECT_EQ(pr.t.Operation, "FreqScreen");
        EXPECT_EQ(pr.t.OkFlag, -1);
        // Nothing went to the default port after PROM.CFG was read.
        EXPECT_EQ(pr.h.recording()->Written(0x278), (std::vector<uint8_t>{0x3F, 0x7F, 0xFF}));
    });
    // Nobody quits in this test: the q went to the title, so the script runs out at the command
    // loop.
    EXPECT_EQ(pr.Run(), -1);
}

TEST(ToneBurnStart, QuitFromTheCommandLoop) {
    for (const std::string& k : {key::F(10), std::string("q"), std::string("Q")}) {
        Program pr;
        pr.ToKeyPoll();
        pr.Step([&] { pr.h.keys.Type(k); });
        pr.Step([&] {
            EXPECT_TRUE(pr.h.ScreenHas("Quit Program?"));
            pr.h.keys.Type("\r");
        });
        EXPECT_EQ(pr.Run(), 0);
    }
}

// What one key at the command loop's poll leads to.
TEST(ToneBurnKeys, KeysAtTheCommandPoll) {
    // The key is typed at the command loop, and shows is what must be on the screen when the
    // program next waits. Keys without a command lead back to the tone screen, recognised by its
    // heading.
    struct Case {
        const char* name;
        std::string key;
        const char* shows;  // text on the screen at the next wait
    };
    // In the PC's extended key codes Ctrl+F4 is 97 and F7 is 65, as far apart as a and A, so
    // folding to upper case turns one into the other. Ctrl+F6 and Ctrl+F7, 99 and 100, meet F9 and
    // F10 in the same way. Ctrl+F8 is 101 and would become 69, one past F10, which is no command
    // here.
    const Case cases[] = {
        {"Enter", "\r", "Channel RX"},
        {"Up", key::Up, "Channel RX"},
        {"Esc", key::Esc, "Channel RX"},
        {"letter", "z", "Channel RX"},
        {"Shift+F8", key::ShiftF(8), "Channel RX"},
        {"Shift+F1", key::ShiftF(1), "Channel RX"},
        {"Alt+F1", key::AltF(1), "Channel RX"},
        {"Ctrl+F8", key::CtrlF(8), "Channel RX"},
        {"Ctrl+F9", key::CtrlF(9), "Channel RX"},
        {"Ctrl+F10", key::CtrlF(10), "Channel RX"},
        {"F6", key::F(6), "Channel RX"},
        {"F7", key::F(7), "        0   1   2   3"},
        {"Ctrl+F4 arrives as F7", key::CtrlF(4), "        0   1   2   3"},
        {"Ctrl+F6 arrives as F9", key::CtrlF(6), "Zero memory bits and Frequencies ???"},
        {"Ctrl+F7 arrives as F10", key::CtrlF(7), "Quit Program?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program pr;
        pr.ToKeyPoll();
        pr.Step([&] {
            // A tone to lose: the next step finds it unchanged, which shows that F9 and its Ctrl
            // twin have so far only asked their question.
            pr.t.ToneTable[5] = Hz("100");
            pr.h.keys.Type(c.key);
        });
        pr.Step([&] {
            EXPECT_TRUE(pr.h.ScreenHas(c.shows)) << pr.h.Dump();
            EXPECT_EQ(pr.t.ToneTable[5], Hz("100"));
            EXPECT_EQ(pr.t.StatusText, "EMPTY");
            EXPECT_EQ(pr.t.PrintFlag, 0);
            EXPECT_FALSE(pr.h.FileExists("PROMFREQ.PRN"));
        });
        pr.Run();
    }
}

TEST(ToneBurnKeys, AnOperationThatClosesEveryWindowBringsTheToneScreenBack) {
    Program pr;
    pr.ToKeyPoll();
    pr.Step([&] { pr.h.keys.Type(key::F(7)); });
    pr.Step([&] {
        EXPECT_TRUE(pr.Grid());
        pr.h.keys.Type(" ");
    });
    pr.Step([&] {
        EXPECT_TRUE(pr.ToneScreen()) << pr.h.Dump();
        EXPECT_EQ(pr.t.CommandKey, "");
        // The next free handle counts the open windows: 1 means none is open, 2 means one. Here
        // the grid has closed and the tone screen has taken handle 1 again.
        EXPECT_EQ(pr.t.NextWindowHandle(), 2);
    });
    pr.Run();
}

TEST(ToneBurnKeys, AKeyThatEndsTheGridRunsNextWithoutAnother) {
    Program pr;
    pr.ToKeyPoll();
    pr.Step([&] { pr.h.keys.Type(key::F(7)); });
    // F9 does two jobs: it closes the grid and stays in CommandKey, from where the command loop
    // takes it. The clear question must therefore be up at the next wait with no further key
    // typed.
    pr.Step([&] { pr.h.keys.Type(key::F(9)); });
    pr.Step([&] {
        EXPECT_TRUE(pr.h.ScreenHas("Zero memory bits and Frequencies ???")) << pr.h.Dump();
        pr.h.keys.Type(key::Esc);
    });
    pr.Step([&] { EXPECT_TRUE(pr.ToneScreen()); });
    pr.Run();
}

TEST(ToneBurnKeys, EveryCommandFirstPutsTheVoltagesIdle) {
    Program pr;
    pr.ToKeyPoll();
    pr.Step([&] {
        // As inside a pulse.
        pr.t.driver.SetVoltage(Voltage::Supply8);
        pr.t.driver.SetVoltage(Voltage::On17);
        pr.t.driver.SetEnableLines(PromEnable::Enabled);
        pr.h.recording()->events.clear();
        pr.h.keys.Type("z");
    });
    pr.Step([&] {
        // From 0Fh, switching 17 V off sets bit 6 and gives 4Fh, then choosing 5 V sets bit 7 and
        // gives CFh. The order matters: the programming voltage goes first. Bits 4 and 5 stay low
        // because the enable lines are not touched.
        EXPECT_EQ(pr.h.recording()->Written(0x378), (std::vector<uint8_t>{0x4F, 0xCF}));
        // One strobe, 2 and then 0, for each of the two control bytes.
        EXPECT_EQ(pr.h.recording()->Written(0x37A), (std::vector<uint8_t>{2, 0, 2, 0}));
    });
    pr.Run();
}

// The numbers are BASIC's runtime error codes. Codes without a text of their own, such as 6 and
// 75, fall to the general one.
TEST(ToneBurnErrors, HandlerTexts) {
    struct Case {
        int error;
        const char* text;
    };
    const Case cases[] = {{5, "Illegal Function Call"}, {52, "Bad File Name"},        {64, "Bad File Name"},
                          {53, "File Not Found"},       {68, "Drive not Ready"},      {71, "Drive not Ready"},
                          {6, "Unexpected Dumb Error"}, {75, "Unexpected Dumb Error"}};
    for (const Case& c : cases) {
        Program pr;
        pr.t.ErrorHandler(c.error);
        EXPECT_EQ(pr.t.ErrorText, c.text) << c.error;
        EXPECT_EQ(pr.t.EofFlag, 0);
    }
    Program pr;
    pr.t.ErrorText = "File Not Found";
    // 62 is BASIC's error for reading past the end of a file. It raises EofFlag and leaves
    // ErrorText alone, so that running out of lines does not replace an earlier message.
    pr.t.ErrorHandler(62);
    EXPECT_EQ(pr.t.EofFlag, -1);
    EXPECT_EQ(pr.t.ErrorText, "File Not Found");
}

// Entries 1 to 32 are the receive tones of channels 1 to 32, and entries 33 to 64 their transmit
// tones. Row 1 therefore shows entries 1 and 33 for channel 1, then 17 and 49 for channel 17.
// Entries not set here must show as blanks.
TEST(ToneBurnScreen, RowsShowTheToneTexts) {
    Program pr;
    ToneBurn& t = pr.t;
    t.ToneTable[1] = Hz("67");
    t.ToneTable[33] = Hz("100");
    t.ToneTable[17] = Hz("0");
    t.ToneTable[49] = Hz("69.3");  // not in the tone list: shown as its number
    t.ToneTable[16] = Hz("203.5");
    t.ToneTable[32] = Hz("206.5");
    t.ToneTable[64] = Hz("0");
    t.StatusText = "PROM.PLQ";
    t.OkFlag = -1;
    t.ShowChannelScreen();
    EXPECT_TRUE(pr.h.RowHas(6, " PROM.PLQ "));
    EXPECT_EQ(pr.ToneRow(1), Row(" 1  ", "  67.0", " 100.0", " 17 ", "  csq ", "  69.3"));
    EXPECT_EQ(pr.ToneRow(16), Row(" 16 ", " 203.5", Blank, " 32 ", " 206.5", "  csq "));
    EXPECT_EQ(pr.ToneRow(2), Row(" 2  ", Blank, Blank, " 18 ", Blank, Blank));
    // A second drawing replaces the window rather than stacking another.
    t.ShowChannelScreen();
    // The new window was opened as handle 2 before handle 1 was closed, so one window is left
    // although its handle is 2.
    EXPECT_EQ(t.CurrentWindow(), 2);
    EXPECT_FALSE(t.IsOpen(1));
    EXPECT_EQ(t.Operation, "FreqScreen");
}

// OkFlag at 0 makes the drawing do nothing at all: no window, no change of Operation, and no
// printing even with PrintFlag set.
TEST(ToneBurnScreen, NothingWhileOkFlagIsZero) {
    Program pr;
    pr.t.OkFlag = 0;
    pr.t.PrintFlag = -1;
    pr.t.Operation = "Verify";
    pr.t.ShowChannelScreen();
    EXPECT_EQ(pr.t.NextWindowHandle(), 1);
    EXPECT_EQ(pr.t.Operation, "Verify");
    EXPECT_FALSE(pr.h.FileExists("PROMFREQ.PRN"));
    EXPECT_EQ(pr.h.printer.printed, "");
}

TEST(ToneBurnPrint, CtrlF1CopiesTheToneListOnceToFileAndPrinter) {
    Program pr;
    pr.ToKeyPoll();
    pr.Step([&] {
        pr.t.ToneTable[1] = Hz("67");
        // Entry 49 is the transmit side of channel 17, so csq belongs in the last column of the
        // first printed row.
        pr.t.ToneTable[49] = Hz("0");
        pr.h.keys.Type(key::CtrlF(1));
    });
    pr.Step([&] {
        EXPECT_TRUE(pr.ToneScreen());
        EXPECT_EQ(pr.t.PrintFlag, 0);
        EXPECT_EQ(pr.t.CommandKey, "");
        const std::string printed = pr.h.printer.printed;
        EXPECT_EQ(pr.h.ReadFile("PROMFREQ.PRN"), printed);
        std::string expected;
        for (int n = 1; n <= 16; ++n) {
            char left[8], right[8];
            // A blank, then the number left-justified in three places, gives the four-character
            // label of the screen: 1 becomes a blank, 1 and two blanks.
            std::snprintf(left, sizeof left, " %-3d", n);
            std::snprintf(right, sizeof right, " %-3d", n + 16);
            expected += Row(left, n == 1 ? "  67.0" : Blank, Blank, right, Blank, n == 1 ? "  csq " : Blank) + "\r\n";
        }
        EXPECT_EQ(printed, expected);
        EXPECT_EQ(pr.ToneRow(1) + "\r\n", expected.substr(0, 59));
        EXPECT_GE(pr.h.printer.jobs, 1);
        // The next key prints nothing more.
        pr.h.keys.Type(key::F(6));
    });
    // Still 16 rows of 59 characters after F6 has drawn the tone screen again: PrintFlag went back
    // to 0 with the first copy, so a redraw sends nothing.
    pr.Step([&] { EXPECT_EQ(pr.h.printer.printed.size(), 16u * 59u); });
    pr.Run();
}

TEST(ToneBurnGrid, CellsHeaderLabelsAndTheKeyThatEndsIt) {
    struct Case {
        std::string key;
        std::string command;
    };
    // Only an unshifted function key is handed on as the next command; Esc, ordinary keys and
    // shifted ones just close the grid. Ctrl+F4 is not turned into F7 here, as it is at the
    // command loop.
    const Case cases[] = {{key::F(3), "F3"}, {key::F(10), "F10"},  {key::Esc, ""},     {" ", ""},
                          {"a", ""},         {key::ShiftF(3), ""}, {key::CtrlF(4), ""}};
    for (const Case& c : cases) {
        Program pr;
        ToneBurn& t = pr.t;
        t.StatusText = "PROM - Not Saved";
        t.SetImageByte(0x11, 0x2A);
        t.SetImageByte(0xFF, 0xF0);
        t.PrintFlag = 0;
        // The step has to be queued before ShowGridScreen is called, since that call returns only
        // after it has been given a key.
        pr.h.keys.Then([&] {
            EXPECT_TRUE(pr.Grid()) << pr.h.Dump();
            EXPECT_TRUE(pr.h.RowHas(6, " PROM - Not Saved "));
            // Address 11h: window row 4, columns 12 and 13.
            EXPECT_EQ(pr.h.Text(WinRow(4), WinCol(12), 2), "2A");
            // The upper digit of an address picks the window row, digit + 3, and the lower one the
            // column, 4 * digit + 8. Address FFh is thus at row 15 + 3 = 18 and column 60 + 8 =
            // 68.
            EXPECT_EQ(pr.h.Text(WinRow(18), WinCol(68), 2), "F0");
            EXPECT_EQ(pr.h.Text(WinRow(3), WinCol(2), 9), "00_   00 ");
            EXPECT_EQ(pr.h.Text(WinRow(18), WinCol(2), 3), "0F_");
            // Character 179 is the vertical line, drawn after every fourth cell: cell 3 fills
            // columns 20 and 21, so the first line stands in column 22.
            EXPECT_EQ(pr.h.At(WinRow(10), WinCol(22)).ch, 179);
            EXPECT_EQ(pr.h.At(WinRow(10), WinCol(38)).ch, 179);
            EXPECT_EQ(pr.h.At(WinRow(10), WinCol(54)).ch, 179);
            EXPECT_FALSE(pr.h.ScreenHas("First number is Prom"));
            EXPECT_EQ(t.Operation, "ShowBits");
            EXPECT_EQ(t.OkFlag, -1);
            pr.h.keys.Type(c.key);
        });
        // Starts at 0 on purpose: the step above sees -1, so the grid sets the flag itself and is
        // drawn regardless, unlike the tone screen.
        t.OkFlag = 0;
        t.ShowGridScreen();
        EXPECT_EQ(t.CommandKey, c.command) << c.command;
        EXPECT_EQ(t.NextWindowHandle(), 1);
        EXPECT_EQ(pr.h.printer.printed, "");
    }
}

TEST(ToneBurnGrid, VerifyCellsAndLegend) {
    Program pr;
    ToneBurn& t = pr.t;
    t.Operation = "Verify";
    t.DrawGridWindow();
    t.CurrentAddress = 0x11;
    // In a verify cell the first character is the PROM's digit, in colour 15, and the second is
    // memory's, in colour 14. The second place gets colour 14 even when it holds a blank, as in
    // the next cell.
    t.WorkText = "37";
    t.ShowGridCell();
    t.CurrentAddress = 0x12;
    t.WorkText = "7 ";
    t.ShowGridCell();
    EXPECT_EQ(pr.h.Text(25, WinCol(14), 47), " First number is Prom - Second number is Memory");
    EXPECT_EQ(pr.h.At(25, WinCol(15)).fore, 7);
    EXPECT_EQ(pr.h.Text(WinRow(4), WinCol(12), 6), "37  7 ");
    EXPECT_EQ(pr.h.At(WinRow(4), WinCol(12)).fore, 15);
    EXPECT_EQ(pr.h.At(WinRow(4), WinCol(13)).fore, 14);
    EXPECT_EQ(pr.h.At(WinRow(4), WinCol(13)).back, 1);
    EXPECT_EQ(pr.h.At(WinRow(4), WinCol(17)).fore, 14);
}

TEST(ToneBurnPrint, CtrlF2PrintsTheGridOnceWithRowNumbers) {
    Program pr;
    pr.ToKeyPoll();
    pr.Step([&] {
        pr.t.SetImageByte(0x01, 0x23);
        pr.t.SetImageByte(0xFF, 0xAB);
        pr.h.keys.Type(key::CtrlF(2));
    });
    pr.Step([&] {
        EXPECT_TRUE(pr.Grid());
        pr.h.keys.Type(key::Esc);
    });
    pr.Step([&] {
        EXPECT_EQ(pr.t.PrintFlag, 0);
        const std::string& p = pr.h.printer.printed;
        // Each of the 16 rows is 72 characters: 6 for the row number and its gap, 16 cells of 4,
        // and the line end. Row r therefore starts at r * 72, on which the offsets below rely.
        ASSERT_EQ(p.size(), 16u * 72u);
        std::string first = " 0    00  23  ";
        for (int i = 2; i < 16; ++i) first += "00  ";
        EXPECT_EQ(p.substr(0, 72), first + "\r\n");
        EXPECT_EQ(p.substr(15 * 72, 6), "15    ");
        EXPECT_EQ(p.substr(16 * 72 - 6), "AB  \r\n");
        for (int r = 0; r < 16; ++r) {
            char number[4];
            std::snprintf(number, sizeof number, "%2d", r);
            EXPECT_EQ(p.substr(r * 72, 2), number);
        }
        // The grid goes to the printer only.
        EXPECT_FALSE(pr.h.FileExists("PROMFREQ.PRN"));
        EXPECT_TRUE(pr.ToneScreen());
    });
    pr.Run();
}

TEST(ToneBurnClear, TheQuestionAndItsAnswers) {
    struct Case {
        const char* name;
        std::string key;
        bool clears;
        std::string pending;  // CommandKey afterwards
    };
    // Esc and the plain function keys refuse, and a function key also stays pending as the next
    // command. Every other key tried here clears, even the letter n and Shift+F7.
    const Case cases[] = {
        {"Enter", "\r", true, ""},    {"a letter", "n", true, ""},         {"Shift+F7", key::ShiftF(7), true, ""},
        {"Esc", key::Esc, false, ""}, {"F2", key::F(2), false, key::F(2)}, {"F10", key::F(10), false, key::F(10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program pr;
        ToneBurn& t = pr.t;
        t.StatusText = "PROM.PLQ";
        t.ToneTable[3] = Hz("67");
        t.SetImageByte(0x80, 0x55);
        // PromText is counted from 1 and the image from 0, so element 81h belongs to address 80h,
        // the byte set just above.
        t.PromText[0x81] = "01010101";
        t.OkFlag = -1;
        // Puts a window under the question, so that the handle and the colours checked at the end
        // show a return to the tone screen.
        t.ShowChannelScreen();
        pr.h.keys.Then([&] {
            EXPECT_TRUE(pr.h.ScreenHas("Zero memory bits and Frequencies ???")) << pr.h.Dump();
            EXPECT_EQ(pr.h.Text(15, 26, 30), "Enter for OK = escape to quit ");
            EXPECT_EQ(pr.h.At(13, 30).back, 5);
            pr.h.keys.Type(c.key);
        });
        t.Operation = "Clear";
        t.ClearMemory();
        EXPECT_EQ(t.CommandKey, c.pending);
        EXPECT_EQ(t.StatusText, c.clears ? "EMPTY" : "PROM.PLQ");
        EXPECT_EQ(t.ToneTable[3], c.clears ? Hz("-1") : Hz("67"));
        EXPECT_EQ(t.ImageByte(0x80), c.clears ? 0 : 0x55);
        EXPECT_EQ(t.PromText[0x81], c.clears ? "" : "01010101");
        // Only the question window closes; the tone screen stays.
        EXPECT_EQ(t.NextWindowHandle(), 2);
        EXPECT_FALSE(pr.h.ScreenHas("Zero memory"));
        EXPECT_EQ(pr.h.screen.Fore(), 14);
        EXPECT_EQ(pr.h.screen.Back(), 1);
    }
}

TEST(ToneBurnClear, F9ThenEnterShowsTheEmptyToneScreen) {
    Program pr;
    pr.ToKeyPoll();
    pr.Step([&] {
        pr.t.ToneTable[1] = Hz("67");
        pr.t.StatusText = "PROM.PLQ";
        // The tone table was changed behind the screen's back, so F6 draws it again before F9
        // asks. Row 1 lies clear of the question window and can be read while the question is
        // open.
        pr.h.keys.Type(key::F(6));
        pr.h.keys.Type(key::F(9));
    });
    pr.Step([&] {
        EXPECT_EQ(pr.ToneRow(1), Row(" 1  ", "  67.0", Blank, " 17 ", Blank, Blank));
        pr.h.keys.Type("\r");
    });
    pr.Step([&] {
        EXPECT_TRUE(pr.h.RowHas(6, " EMPTY "));
        EXPECT_EQ(pr.ToneRow(1), Row(" 1  ", Blank, Blank, " 17 ", Blank, Blank));
        EXPECT_EQ(pr.t.NextWindowHandle(), 2);
        pr.h.keys.Type(key::F(7));
    });
    pr.Step([&] {
        for (int r = 3; r <= 18; ++r) {
            // The window column of cell c, so cells 0 and 15 are read at columns 8 and 68. ASSERT
            // stops at the first wrong cell instead of reporting up to 256.
            for (int c = 0; c < 16; ++c) ASSERT_EQ(pr.h.Text(WinRow(r), WinCol(4 * c + 8), 2), "00") << r << "," << c;
        }
    });
    pr.Run();
}

TEST(ToneBurnCodec, ImageAndToneTableAgree) {
    Program pr;
    ToneBurn& t = pr.t;
    // Stale bits everywhere: encoding replaces every code byte completely.
    for (int a = 0; a < 256; ++a) t.SetImageByte(a, 0xFF);
    const auto& table = tone135::ToneCodeTable();
    for (int e = 1; e <= 64; ++e) {
        // Goes through the 34 possible settings: 0 is no tone, 1 is csq, and 2 to 33 are rows 0 to
        // 31 of the code table. Entry 33 gets row 31, entry 34 no tone, and entry 35 starts again
        // with csq.
        const int k = e % 34;
        t.ToneTable[e] = k == 0 ? Hz("-1") : k == 1 ? Hz("0") : table[k - 2].tone;
    }
    t.ToneTable[7] = Hz("69.3");  // no code: burned as nothing
    // Channel and Direction are the program's own fields, used as loop counters because
    // EncodeChannel takes its work from them. Direction 0 is receive and 1 is transmit, entry
    // Channel + 32.
    for (t.Channel = 1; t.Channel <= 32; ++t.Channel) {
        for (t.Direction = 0; t.Direction <= 1; ++t.Direction) t.EncodeChannel();
    }
    // Receive codes of channel 7 are at 47h and 57h. A tone without a code clears both bytes,
    // although the image was filled with FFh.
    EXPECT_EQ(t.ImageByte(0x47), 0x00);  // channel 7 receive
    EXPECT_EQ(t.ImageByte(0x57), 0x00);
    EXPECT_EQ(t.ImageByte(0x80), 0xFF);  // no tone code lies above 7Fh
    EXPECT_EQ(t.ToneTable[7], Hz("69.3"));
    // Channel 1 transmit (entry 33) is table row 31: 206.5 at 01h and 11h.
    EXPECT_EQ(t.ImageByte(0x01), 0x3D);
    EXPECT_EQ(t.ImageByte(0x11), 0x35);
    // Channel 1 receive (entry 1) is csq, channel 2 receive row 0 (67.0).
    EXPECT_EQ(t.ImageByte(0x41), 0x02);
    EXPECT_EQ(t.ImageByte(0x51), 0x18);
    EXPECT_EQ(t.ImageByte(0x42), 0x23);
    EXPECT_EQ(t.ImageByte(0x52), 0x2A);
    // Entry 35 is csq on channel 3's transmit side.
    EXPECT_EQ(t.ImageByte(0x03), 0x78);
    EXPECT_EQ(t.ImageByte(0x13), 0x7F);

    std::array<Decimal4, 65> before = t.ToneTable;
    // The one entry that cannot come back: 69.3 was stored as zeros, and zeros decode as no tone.
    // The other 63 must survive the round trip unchanged.
    before[7] = Hz("-1");
    t.DecodePromToTones();
    for (int e = 1; e <= 64; ++e) EXPECT_EQ(t.ToneTable[e], before[e]) << e;

    // A blank PROM decodes as no tone everywhere.
    for (int a = 0; a < 256; ++a) t.SetImageByte(a, 0);
    t.DecodePromToTones();
    for (int e = 1; e <= 64; ++e) EXPECT_EQ(t.ToneTable[e], Hz("-1")) << e;
}

TEST(ToneBurnCodec, PickToneWrapsThePosition) {
    Program pr;
    // Positions run from 0 to 33, so 34 wraps round to the first, shown as dots, and -1 to the
    // last, 206.5.
    pr.t.PickIndex = 34;
    pr.t.PickTone();
    EXPECT_EQ(pr.t.PickIndex, 0);
    EXPECT_EQ(pr.t.WorkText, "...");
    pr.t.PickIndex = -1;
    pr.t.PickTone();
    EXPECT_EQ(pr.t.PickIndex, 33);
    EXPECT_EQ(pr.t.WorkText, "206.5 8Z");
    // Here Channel holds a table entry rather than a channel number from 1 to 32, and FormatTone
    // reads ToneTable[40].
    pr.t.Channel = 40;
    pr.t.ToneTable[40] = Hz("100");
    pr.t.FormatTone();
    EXPECT_EQ(pr.t.WorkText, " 100.0");
    EXPECT_EQ(pr.t.CurrentTone, Hz("100"));
}

TEST(ToneBurnDriver, AddressLatchAndPulseControlBytes) {
    for (int delay : {0, 150}) {
        Program pr;
        ToneBurn& t = pr.t;
        t.driver.SetDelayCount(delay);
        t.driver.LatchAddress({0x11});
        t.driver.ProgramPulse();
        // FFh sets the control lines and 11h is the address. The pulse then goes up in steps: 7Fh
        // is 8 V, 3Fh adds 17 V, 0Fh enables the chip. It comes down in reverse order, disable, 17
        // V off, back to 5 V, so the chip is enabled only while both voltages are up.
        EXPECT_EQ(pr.h.recording()->Written(0x278),
                  (std::vector<uint8_t>{0xFF, 0x11, 0xFF, 0xFF, 0x7F, 0x3F, 0x0F, 0x3F, 0x7F, 0xFF}));
        // A strobe of 2 and 0 latches a control byte, one of 1 and 0 the address. So the address
        // strobe comes second, followed by one control strobe for each of the eight remaining
        // bytes.
        std::vector<uint8_t> strobes{2, 0, 1, 0};
        for (int i = 0; i < 8; ++i) strobes.insert(strobes.end(), {2, 0});
        EXPECT_EQ(pr.h.recording()->Written(0x27A), strobes);
        // Two loops of DelayCount passes, and no wait in the latch writes.
        EXPECT_EQ(pr.h.clock.passesSpun, 2 * delay);
        EXPECT_EQ(t.driver.ControlShadow(), 0xFF);
    }
}

TEST(ToneBurnDriver, VoltageCodesAndEnableLines) {
    using D = ProgrammerDriver;
    // The shadow a case starts from: 00h as the driver begins, FFh idle, 4Fh after 17 V off from 00h.
    const auto fresh = [](D&) {};
    const auto idle = [](D& d) { d.Idle(); };
    const auto offFromZero = [](D& d) { d.SetVoltage(Voltage::Off); };
    struct Case {
        const char* name;
        std::function<void(D&)> from;
        std::function<void(D&)> act;
        int shadow;
        bool writes;
    };
    // The driver changes only the bits a call is about and keeps the rest in its shadow. 17 V off
    // sets the bits of 4Fh, 5 V sets 80h and 8 V clears it, 17 V on clears 40h, and the enable
    // lines are 30h, low when enabled. For example, disabling from 4Fh gives 4Fh + 30h = 7Fh. An
    // unknown voltage writes nothing.
    const Case cases[] = {
        {"0", fresh, [](D& d) { d.SetVoltage(Voltage::Off); }, 0x4F, true},
        {"5", fresh, [](D& d) { d.SetVoltage(Voltage::Supply5); }, 0x80, true},
        {"8", idle, [](D& d) { d.SetVoltage(Voltage::Supply8); }, 0x7F, true},
        {"17", idle, [](D& d) { d.SetVoltage(Voltage::On17); }, 0xBF, true},
        {"12 is no code", offFromZero, [](D& d) { d.SetVoltage(static_cast<Voltage>(12)); }, 0x4F, false},
        {"enable low", idle, [](D& d) { d.SetEnableLines(PromEnable::Enabled); }, 0xCF, true},
        {"enable high", offFromZero, [](D& d) { d.SetEnableLines(PromEnable::Disabled); }, 0x7F, true},
    };
    for (const Case& c : cases) {
        Program pr;
        c.from(pr.t.driver);
        // Drops the writes of the starting state, so that only the call under test is compared.
        pr.h.recording()->events.clear();
        c.act(pr.t.driver);
        EXPECT_EQ(pr.t.driver.ControlShadow(), c.shadow) << c.name;
        EXPECT_EQ(pr.h.recording()->Written(0x278),
                  c.writes ? std::vector<uint8_t>{static_cast<uint8_t>(c.shadow)} : std::vector<uint8_t>{})
            << c.name;
    }
}

TEST(ToneBurnDriver, ReadingOneNibble) {
    struct Case {
        int pass;
        uint8_t input;
        const char* bits;
        int value;
    };
    // Bit 7 counts as it is, and bits 6, 5 and 4 are inverted. Pass 1 lists them from bit 7 down,
    // pass 0 from bit 4 up. F0h gives 1, 0, 0, 0, which is 1000 or 8 in pass 1 but 0001 or 1 in
    // pass 0. The lower half of the input is ignored.
    const Case cases[] = {
        {1, 0x80, "1111", 15}, {1, 0x70, "0000", 0}, {1, 0xF0, "1000", 8}, {1, 0x00, "0111", 7}, {1, 0x6F, "0001", 1},
        {0, 0x80, "1111", 15}, {0, 0x70, "0000", 0}, {0, 0x60, "1000", 8}, {0, 0xF0, "0001", 1}, {0, 0xD0, "0101", 5},
    };
    for (const Case& c : cases) {
        Program pr;
        ToneBurn& t = pr.t;
        pr.h.recording()->SetIn(0x27D, c.input);
        t.NibblePass = c.pass;
        t.driver.SetDelayCount(9);
        t.CurrentAddress = 0x42;
        t.ReadPromLocation();
        EXPECT_EQ(t.WorkText, c.bits) << c.pass << " " << int(c.input);
        EXPECT_EQ(t.ReadValue, c.value);
        // The wait counts from 0 up to and including DelayCount, so 9 gives 10 passes and, further
        // down, -1 gives none.
        EXPECT_EQ(pr.h.clock.passesSpun, 10);  // DelayCount + 1
        // Address latched, enabled for the read, disabled after it.
        EXPECT_EQ(pr.h.recording()->Written(0x278), (std::vector<uint8_t>{0xFF, 0x42, 0xCF, 0xFF}));
    }
    Program pr;
    pr.t.driver.SetDelayCount(-1);
    pr.t.ReadPromLocation();
    EXPECT_EQ(pr.h.clock.passesSpun, 0);
}

TEST(ToneBurnDriver, BothPassesStoreTheWholeByte) {
    Program pr;
    ToneBurn& t = pr.t;
    t.CurrentAddress = 0x7F;
    t.SetImageByte(0x7F, 0xFF);
    t.PromText[0x80] = "old";
    // Pass 1 has to come first: it replaces the old text of the address and sets the lower half of
    // the byte, FFh to FAh. Pass 0 then puts its four digits in front of that text and sets the
    // upper half, giving 6Ah.
    t.NibblePass = 1;
    t.WorkText = "1010";
    t.StoreReadBits();
    EXPECT_EQ(t.PromText[0x80], "1010");
    EXPECT_EQ(t.ImageByte(0x7F), 0xFA);
    t.NibblePass = 0;
    t.WorkText = "0110";
    t.StoreReadBits();
    EXPECT_EQ(t.PromText[0x80], "01101010");
    EXPECT_EQ(t.ImageByte(0x7F), 0x6A);
    // Any character but "0" is a 1.
    t.WorkText = "0x0?";
    t.StoreReadBits();
    // 0x0? counts as 0101, so the upper half becomes 5 and the lower half keeps the A from pass 1.
    EXPECT_EQ(t.ImageByte(0x7F), 0x5A);
}

TEST(ToneBurnDriver, ConfirmReadProm) {
    struct Case {
        const char* name;
        std::string key;
        int ok;
        std::string pending;
    };
    // Any key that is neither Esc nor a plain function key means yes, the letter n included, and
    // leaves CommandKey as it was. Esc empties it, and a function key takes its place and runs
    // next.
    const Case cases[] = {
        {"Enter", "\r", -1, "x"},
        {"Space", " ", -1, "x"},
        {"letter", "n", -1, "x"},
        {"arrow", key::Left, -1, "x"},
        {"Shift+F1", key::ShiftF(1), -1, "x"},
        {"Esc", key::Esc, 0, ""},
        {"F1", key::F(1), 0, key::F(1)},
        {"F10", key::F(10), 0, key::F(10)},
    };
    for (const Case& c : cases) {
        Program pr;
        ToneBurn& t = pr.t;
        // A mark that shows whether the question touched CommandKey: it must still be there after
        // a yes.
        t.CommandKey = 'x';
        pr.h.keys.Then([&] {
            EXPECT_EQ(pr.h.Text(15, 25, 31).find("Read Prom into memory"), 5u) << pr.h.Dump();
            EXPECT_EQ(pr.h.At(14, 30).back, 2);
            pr.h.keys.Type(c.key);
        });
        t.ConfirmReadProm();
        EXPECT_EQ(t.OkFlag, c.ok) << c.name;
        EXPECT_EQ(t.CommandKey, c.pending) << c.name;
        EXPECT_EQ(t.NextWindowHandle(), 1);
        EXPECT_TRUE(pr.h.keys.Empty());
    }
}

TEST(ToneBurnConfig, PromCfgLines) {
    struct Case {
        const char* name;
        const char* file;  // nullptr: no PROM.CFG
        int delay;
        int base;
    };
    // The first two lines of the file, which LoadConfig passes over; the delay count is on the
    // third and the port base, in hex, on the fourth.
    const std::string& head = PromCfgHead;
    // These strings need names because the cases keep only pointers to their characters; a
    // temporary would be gone before the loop reads it.
    const std::string lpt = head + " 150\r\nLPT 278\r\n";
    const std::string lower = head + " 7.5\r\n3bc\r\n";
    const std::string shortFile = head + " 42\r\n";
    const std::string twoLines = head;
    const std::string noDigits = head + " 150\r\nport\r\n";
    const std::string impossible = head + " 150\r\nFFFFF\r\n";
    const std::string low = head + " 150\r\n78\r\n";
    const std::string linux = std::string("a\nb\n 99\n378\n");
    // Count and port stand or fall separately. A port that is missing, has no hex digits or is out
    // of range leaves the base at 278h but keeps a count already read, as with 42. Without a count
    // the delay is 0. 7.5 is rounded to 8.
    const Case cases[] = {
        {"the file FREQBURN writes", Cfg378.c_str(), 150, 0x378},
        {"letters and blank skipped", lpt.c_str(), 150, 0x278},
        {"lower case, rounded count", lower.c_str(), 8, 0x3BC},
        {"no PROM.CFG", nullptr, 0, 0x278},
        {"ends before the port", shortFile.c_str(), 42, 0x278},
        {"ends before the count", twoLines.c_str(), 0, 0x278},
        {"port without digits", noDigits.c_str(), 150, 0x278},
        {"no port can be there", impossible.c_str(), 150, 0x278},
        {"below any port", low.c_str(), 150, 0x278},
        {"line feeds only", linux.c_str(), 99, 0x378},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program pr(c.file);
        pr.t.LoadConfig();
        EXPECT_EQ(pr.t.driver.DelayCount(), c.delay);
        EXPECT_EQ(pr.t.driver.PortData(), c.base);
        // Both other addresses follow from the base: 378h gives control at 37Ah and input at 37Dh.
        // They must move together with it, also when the default is kept.
        EXPECT_EQ(pr.t.driver.PortControl(), c.base + 2);
        EXPECT_EQ(pr.t.driver.PortInput(), c.base + 5);
        // Read without a word: nothing shown, nothing left for a later alert.
        EXPECT_EQ(pr.t.ErrorText, "");
        EXPECT_EQ(pr.h.Row(12), std::string(80, ' '));
        EXPECT_TRUE(pr.h.keys.Empty());
    }
}

}  // namespace
