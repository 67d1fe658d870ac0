// Start-up, the command loop, the dispatcher, the error handler, the title
// screen and the menu bar.
#include <initializer_list>
#include <string>

#include "common/command_table.h"
#include "common/keys.h"
#include "common/prom_cfg.h"
#include "toneburn/toneburn.h"

namespace {

struct Slice {
    int start, length, colour;
};

// The five colour slices of every menu row.
constexpr Slice MenuSlices[] = {{1, 18, 15}, {19, 13, 14}, {32, 22, 11}, {54, 11, 15}, {65, 16, 14}};

// Slice {19, 13, 14} takes characters 19 to 31 of the text and prints them at column 19 in colour
// 14. The text must hold at least 64 characters, since substr throws when the last slice starts
// beyond its end.
void PrintMenuRow(Screen& screen, int row, const std::string& text, int back) {
    for (const Slice& s : MenuSlices) screen.PrintAt(row, s.start, text.substr(s.start - 1, s.length), s.colour, back);
}

void BurnAndVerify(ToneBurn& t) {
    t.ProgramProm();
    t.VerifyProm();
}

// The command table. A command left behind runs in the dispatcher's next
// round; none runs again at once.
const CommandRow<ToneBurn> Commands[] = {
    {"F1",
     [](ToneBurn& t) {
         t.ReadPromToMemory();
         t.ShowChannelScreen();
     },
     Chain::No},
    {"F2", [](ToneBurn& t) { t.ReadBinaryFile(); }, Chain::No},
    {"F3", [](ToneBurn& t) { t.ReadToneFile(); }, Chain::No},
    {"SF3",
     [](ToneBurn& t) {
         // The tone save goes first: WriteBinaryFile does nothing after a cancel it finds in
         // OkFlag, and it takes its file name from ToneFileName.
         t.WriteToneFile();
         t.WriteBinaryFile();
     },
     Chain::No},
    {"F4",
     [](ToneBurn& t) {
         t.EditTones();
         // AcceptEdit acts on the OkFlag and EditModified the editor leaves. A function key that
         // ended the editor stays in CommandKey and runs next.
         t.AcceptEdit();
         t.DrawMainMenu();
     },
     Chain::No},
    {"CF1",
     [](ToneBurn& t) {
         t.PrintFlag = FlagOn;
         t.OkFlag = OkGoOn;
         t.ShowChannelScreen();
         // An empty CommandKey ends the dispatcher's loop, so no command follows from this screen.
         // The CF2 and F7 rows do not empty it, and a function key pressed at the grid runs next.
         t.CommandKey = "";
     },
     Chain::No},
    {"F6",
     [](ToneBurn& t) {
         t.OkFlag = OkGoOn;
         t.ShowChannelScreen();
         t.CommandKey = "";
     },
     Chain::No},
    {"CF2",
     [](ToneBurn& t) {
         t.PrintFlag = FlagOn;
         t.OkFlag = OkGoOn;
         t.ShowGridScreen();
     },
     Chain::No},
    {"F7",
     [](ToneBurn& t) {
         t.Operation = "";
         t.ShowGridScreen();
     },
     Chain::No},
    {"SF7", [](ToneBurn& t) { t.ProgramProm(); }, Chain::No},
    {"F8",
     [](ToneBurn& t) {
         t.OkFlag = OkNotStopped;
         t.VerifyProm();
         t.ShowChannelScreen();
     },
     Chain::No},
    {"F9",
     [](ToneBurn& t) {
         // This value makes ClearMemory ask first. At start-up Operation is empty, and the clear
         // runs without a question.
         t.Operation = "Clear";
         t.ClearMemory();
         t.OkFlag = OkGoOn;
         t.ShowChannelScreen();
     },
     Chain::No},
    {"F10", [](ToneBurn& t) { t.QuitProgram(); }, Chain::No},
    {"P", BurnAndVerify, Chain::No},
    {"p", BurnAndVerify, Chain::No},
    {"Q", [](ToneBurn& t) { t.QuitProgram(); }, Chain::No},
    {"q", [](ToneBurn& t) { t.QuitProgram(); }, Chain::No},
};

}  // namespace

void ToneBurn::MainProgram() {
    PromWords = 256;
    screen.SetColor(7, 0);
    screen.Clear();
    Operation = "";
    ClearMemory();
    // The lines go idle on the default port before PROM.CFG is read, and at the
    // configured port too: a run that was killed may have left the voltages on there.
    driver.IdleAtStart(ConfiguredBase(files));
    InitWindows();
    ShowTitle();
    PromType = "82S135";
    BinFileName = "PROM.BIN";
    ToneFileName = "PROM.PLQ";
    LoadConfig();
    DrawMainMenu();
    OkFlag = OkGoOn;
    ShowChannelScreen();
    for (;;) {
        // With no window open the tone screen comes back before the next key.
        if (NextWindowHandle() == 1) ShowChannelScreen();
        keys.WaitKey(-1);
        CommandKey = UpperCase(keys.Poll());
        if (!CommandKey.empty()) {
            DispatchCommand();
            // Cleared after the whole chain of commands, so that a leftover "Clear" or "Verify"
            // does not steer the next command.
            Operation = "";
            DrawMainMenu();
        }
    }
}

// Runs the command in CommandKey and then one that it leaves there. Two or more characters, such
// as a function key pressed at the grid, bring another round; an empty text or a single letter
// returns to the key loop.
void ToneBurn::DispatchCommand() {
    for (;;) {
        NameFunctionKey();
        // Comes before each command, chained ones too, so that none starts on what the last one
        // left at the programmer.
        driver.VoltagesIdle();
        RunCommand();
        if (CommandKey.size() <= 1) return;
    }
}

void ToneBurn::RunCommand() { RunCommandRow<ToneBurn>(Commands, *this); }

void ToneBurn::ErrorHandler(int error) {
    // Error 5 leaves its text in ErrorText and goes no further. ListFiles counts one row fewer
    // while that text is set, so AskFileName empties it first.
    if (error == 5) {
        ErrorText = "Illegal Function Call";
        return;
    }
    EditorCore::ErrorHandler(error);
}

void ToneBurn::DrawMainMenu() {
    PrintMenuRow(screen, 1, "Input from        View          Store                            Other          ", 1);
    PrintMenuRow(screen, 2, "  F1  Prom                        SF3 Write to Files               F9 Clear     ", 0);
    PrintMenuRow(screen, 3, "  F2  Binary File   F6  Freqs                                      Q Quit       ", 0);
    PrintMenuRow(screen, 4, "  F3  Freq File     F7  Bits      SF7 Program Prom                              ", 0);
    PrintMenuRow(screen, 5, "  F4  Enter Freqs   F8  Verify                                   Escape Aborts  ", 0);
    // A cancel left in OkFlag by the last command must not reach the next one.
    OkFlag = OkGoOn;
}

void ToneBurn::ShowTitle() {
    const int title = NextWindowHandle();
    OpenWindow(title,
               {.area = {5, 19, 10, 57}, .text = {8, 3}, .frame = {11, 3}, .highlight = 11, .border = 2, .title = ""});
    PlaceCursor(2, 1);
    PrintInWindow(PrintCentred, "Programmer for");
    PrintInWindow(PrintCentred, "Signetics 82S135 PROMS");
    PrintInWindow(PrintCentred, "for Syntor PL");
    PlaceCursor(6, 1);
    // The new row after the last line scrolls the interior up by one.
    PrintInWindow(PrintCentred, "ver 2.2");

    const int important = NextWindowHandle();
    OpenWindow(important,
               {.area = {15, 19, 22, 57},
                .text = {15, 12},
                .frame = {12, 12},
                .highlight = 28,
                .border = 2,
                .title = "IMPORTANT"});
    PlaceCursor(1, 1);
    PrintInWindow(PrintCentred, "if using integral programmer");
    DrawRule(2);
    PlaceCursor(3, 1);
    PrintInWindow(PrintCentred, "Remove PROM from SOCKET");
    PrintInWindow(PrintCentred, "17V   LED......Off");
    PrintInWindow(PrintCentred, " 8V   LED......Off");
    PlaceCursor(6, 1);
    PrintInWindow(PrintClipped, "   All 4 switches toward prom socket");
    PlaceCursor(7, 1);
    PrintInWindow(PrintCentred, "20 pin adaptor board in place");

    while (!keys.WaitKey(-1)) {
    }
    CloseWindow(important);
    CloseWindow(title);
    // Takes the key that closed the title out of the keyboard, or it would be read later as an
    // answer or a command.
    keys.Poll();
}
