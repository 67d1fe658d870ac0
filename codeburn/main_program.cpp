// Start-up, the command loop, the dispatcher, the menu bar and the title screen.
#include <initializer_list>
#include <string>

#include "codeburn/codeburn.h"
#include "common/command_table.h"
#include "common/keys.h"
#include "common/number_text.h"

namespace {

// A burn that is stopped leaves OkFlag at OkBurnStopped. VerifyProm looks for that value first,
// sets the flag back and returns without reading the PROM, so the two calls must stay in this
// order with OkFlag untouched between them.
void BurnAndVerify(CodeBurn& c) {
    c.ProgramProm();
    c.VerifyProm();
}

void Quit(CodeBurn& c) { c.QuitProgram(); }

// Emptying CommandKey ends the chain. The letters that use this row are marked GoingOn, so with
// the name left in place the dispatcher would find the same row again and loop forever.
void Nothing(CodeBurn& c) { c.CommandKey = ""; }

// The command table. Left behind by a screen, F1-F7 run again at once, and
// the letters Q, U, V, A, B, M and S with OkFlag -1 first; of those letters
// only Q does anything.
const CommandRow<CodeBurn> Commands[] = {
    {"F1",
     [](CodeBurn& c) {
         c.ReadPromToMemory();
         c.ShowChannelScreen();
     },
     Chain::Yes},
    {"F2",
     [](CodeBurn& c) {
         c.ReadBinaryFile();
         c.ShowChannelScreen();
     },
     Chain::Yes},
    {"F3",
     [](CodeBurn& c) {
         c.ReadToneFile();
         c.ShowChannelScreen();
     },
     Chain::Yes},
    {"SF3",
     [](CodeBurn& c) {
         c.WriteToneFile();
         c.WriteBinaryFile();
     },
     Chain::No},
    {"F4",
     [](CodeBurn& c) {
         c.EditTones();
         c.AcceptEdit();
         // EditTones clears the whole screen when it ends, so the menu bar has to be drawn again
         // before the tone screen opens below it.
         c.DrawMainMenu();
         c.ShowChannelScreen();
     },
     Chain::Yes},
    {"CF1",
     [](CodeBurn& c) {
         // ShowChannelScreen prints while PrintFlag is on and switches it off at its end. It
         // returns at once on OkCancelled, so OkFlag is set first; otherwise the print request
         // would stay pending for a later screen.
         c.PrintFlag = FlagOn;
         c.OkFlag = OkGoOn;
         c.ShowChannelScreen();
         // The chain is looked up by the name left behind, so emptying it drops the key that
         // closed the printed screen instead of running it.
         c.CommandKey = "";
     },
     Chain::No},
    {"F5",
     [](CodeBurn& c) {
         c.OkFlag = OkGoOn;
         c.ShowChannelScreen();
     },
     Chain::Yes},
    {"CF2",
     [](CodeBurn& c) {
         c.PrintFlag = FlagOn;
         c.OkFlag = OkGoOn;
         c.ShowGridScreen();
     },
     Chain::No},
    {"F6",
     [](CodeBurn& c) {
         c.Operation = "";
         c.ShowGridScreen();
     },
     Chain::Yes},
    {"SF7", BurnAndVerify, Chain::No},
    {"F7",
     [](CodeBurn& c) {
         // Clears a stop left over from an earlier burn, which would make VerifyProm return
         // without verifying.
         c.OkFlag = OkNotStopped;
         c.VerifyProm();
     },
     Chain::Yes},
    {"F9",
     [](CodeBurn& c) {
         // This value makes ClearMemory ask before it empties anything; with another Operation it
         // clears without a question.
         c.Operation = "Clear";
         c.ClearMemory();
         c.ShowChannelScreen();
     },
     Chain::No},
    {"F10", Quit, Chain::No},
    {"C", [](CodeBurn& c) { c.ChannelCount = c.ChannelCount == 16 ? 32 : 16; }, Chain::No},
    {"P", BurnAndVerify, Chain::No},
    {"p", BurnAndVerify, Chain::No},
    {"Q", Quit, Chain::GoingOn},
    {"q", Quit, Chain::No},
    {"U", Nothing, Chain::GoingOn},
    {"V", Nothing, Chain::GoingOn},
    {"A", Nothing, Chain::GoingOn},
    {"B", Nothing, Chain::GoingOn},
    {"M", Nothing, Chain::GoingOn},
    {"S", Nothing, Chain::GoingOn},
};

// One menu row in its five colour slices; the row is cut at column 80.
void PrintMenuRow(Screen& screen, int row, const std::string& text, int back) {
    struct Slice {
        int start, end, colour;
    };
    // Start and end are 1-based columns, both included: 19 to 31 becomes substr(18, 13). The texts
    // in DrawMainMenu are laid out to these columns, so a shifted text changes colour in the wrong
    // place.
    static constexpr Slice slices[] = {{1, 18, 15}, {19, 31, 14}, {32, 51, 11}, {52, 75, 15}, {76, 80, 14}};
    for (const Slice& s : slices) {
        // A row may end before the last slices; stopping here keeps substr from starting beyond
        // the end of the text.
        if (static_cast<size_t>(s.start) > text.size()) break;
        screen.PrintAt(row, s.start, text.substr(s.start - 1, s.end - s.start + 1), s.colour, back);
    }
}

}  // namespace

// Sets up the shared state, shows the title and the tone screen, then serves commands in a loop
// that has no exit of its own. The first pass dispatches the key that closed the opening tone
// screen; later passes dispatch the key read at the bottom.
void CodeBurn::MainProgram() {
    ChannelCount = 32;
    screen.Clear();
    LoadConfig();
    // With Operation empty, ClearMemory opens no question window, which matters here because
    // InitWindows has not run yet.
    Operation = "";
    ClearMemory();
    // This program sets the idle lines on the port that PROM.CFG named.
    driver.Idle();
    InitWindows();
    ShowTitle();
    PromType = "82S129";
    BinFileName = "PROM.BIN";
    ToneFileName = "PROM.PLQ";
    DrawMainMenu();
    OkFlag = OkGoOn;
    ShowChannelScreen();
    for (;;) {
        DispatchCommand();
        // A leftover "Verify" would make the grid routines draw memory and PROM digits side by
        // side, so each round starts without an operation.
        Operation = "";
        DrawMainMenu();
        // Between commands nothing is to be done: the wait blocks.
        CommandKey = UpperCase(keys.Read());
    }
}

// Runs CommandKey and whatever it leaves behind. In the inner loop a name such as F6 left by F1
// runs at once. A longer name marked Chain::No, such as SF7, goes round the outer loop, so the
// voltages are idled again before it runs.
void CodeBurn::DispatchCommand() {
    for (;;) {
        NameFunctionKey();
        driver.VoltagesIdle();
        for (;;) {
            RunCommand();
            const Chain chain = ChainOf<CodeBurn>(Commands, CommandKey);
            if (chain == Chain::No) break;
            if (chain == Chain::GoingOn) OkFlag = OkGoOn;
        }
        // An empty name or a single letter goes back to MainProgram, which reads a new key over
        // it. "C" is still in CommandKey after its row has run, and this return keeps the channel
        // count from being toggled twice.
        if (CommandKey.size() <= 1) return;
    }
}

void CodeBurn::RunCommand() { RunCommandRow<CodeBurn>(Commands, *this); }

void CodeBurn::DrawMainMenu() {
    screen.SetColor(0, 0);
    screen.Clear();
    const std::string rows[5] = {
        "Input from        View          Output                Other                      ",
        "  F1  Prom          F5  Freqs     SF3 Save Files        C Max # Channels =" + NumberText(ChannelCount),
        "  F2  Binary File   F6  Bits      SF7 Program Prom      F9 Clear                 ",
        "  F3  FreqFile      F7  Verify                                                   ",
        "  F4  Enter Freqs                                       Q  Quit                  ",
    };
    for (int r = 0; r < 5; ++r) PrintMenuRow(screen, r + 1, rows[r], r == 0 ? 1 : 0);
}

void CodeBurn::ShowTitle() {
    const int banner = NextWindowHandle();
    OpenWindow(banner,
               {.area = {3, 12, 10, 60},
                .text = {14, 3},
                .frame = {11, 3},
                .highlight = 14,
                .border = 2,
                .title = "PL Programmer"});
    PlaceCursor(1, 1);
    for (const char* line : {"", "Signetics 82S129  Proms", "", "CTCSS Encode/Decode-Motorola MCX-100 Radios", ""}) {
        PrintInWindow(PrintCentred, line);
    }
    DrawRule(6);

    // The handle is asked for only after the banner is open, so the checklist lies on top of it
    // and is closed first.
    const int checklist = NextWindowHandle();
    OpenWindow(checklist,
               {.area = {14, 17, 22, 57},
                .text = {15, 12},
                .frame = {12, 12},
                .highlight = 28,
                .border = 2,
                .title = "IMPORTANT"});
    PlaceCursor(1, 1);
    PrintInWindow(PrintLine, "");
    PrintInWindow(PrintCentred, "Remove PROM from SOCKET");
    PrintInWindow(PrintLine, "");
    PrintInWindow(PrintCentred, "17V   LED......Off");
    PrintInWindow(PrintCentred, " 8V   LED......Off");
    PrintInWindow(PrintLine, "");
    PrintInWindow(PrintLine, "   All 4 switches toward prom socket");
    // The last row: the new row after it scrolls the checklist up by one.
    PlaceCursor(9, 1);
    PrintInWindow(PrintCentred, "Press any key to continue");

    keys.WaitKey(-1);
    CloseWindow(checklist);
    CloseWindow(banner);
    keys.Poll();
}
