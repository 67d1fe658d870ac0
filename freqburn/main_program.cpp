// Start-up, the command loop, the dispatcher, the title screen and the menu bar.
#include <initializer_list>
#include <string>

#include "common/command_table.h"
#include "common/keys.h"
#include "common/number_text.h"
#include "common/prom_cfg.h"
#include "freqburn/freqburn.h"

namespace {

// The order matters: VerifyProm looks at the OkFlag that the burn left and skips itself when the
// burn was stopped at a switch question.
void BurnAndVerify(FreqBurn& f) {
    f.ProgramProm();
    f.VerifyProm();
}

// Changes the count only; unlike the injection and range commands, it does not encode the channels
// again.
void ToggleChannels(FreqBurn& f) {
    f.ToggleChannelCount();
    f.CommandKey = "";
}

// The member function flips the sign of the injection and encodes the channels in use again.
void ToggleInjection(FreqBurn& f) {
    f.ToggleInjection();
    f.CommandKey = "";
}

void NextRange(FreqBurn& f) {
    f.NextVcoRange();
    f.CommandKey = "";
}

// The command table. Left behind by a screen or dialog, a command with
// Chain::Yes runs next without a new key; F5, SF7, CF1, CF2, P and the
// lower-case letters wait.
const CommandRow<FreqBurn> Commands[] = {
    {"F1", [](FreqBurn& f) { f.ReadPromToMemory(); }, Chain::Yes},
    {"F2", [](FreqBurn& f) { f.ReadBinaryFile(); }, Chain::Yes},
    {"SF2",
     [](FreqBurn& f) {
         f.ReviewComment();
         f.CommandKey = "";
     },
     Chain::Yes},
    {"F3", [](FreqBurn& f) { f.ReadFreqFile(); }, Chain::Yes},
    {"SF3", [](FreqBurn& f) { f.SaveFiles(); }, Chain::Yes},
    {"F4",
     [](FreqBurn& f) {
         f.EditFrequencies();
         f.AcceptEdit();
     },
     Chain::Yes},
    {"CF1",
     [](FreqBurn& f) {
         // This row only sets flags. If the key stays as it is, Chain::No ends the command loop
         // and the dispatcher goes on to ShowChannelScreen with PrintFlag on.
         f.PrintFlag = FlagOn;
         f.OkFlag = OkGoOn;
     },
     Chain::No},
    {"F5",
     [](FreqBurn& f) {
         f.OkFlag = OkGoOn;
         f.ShowChannelScreen();
     },
     Chain::No},
    {"CF2",
     [](FreqBurn& f) {
         f.PrintFlag = FlagOn;
         f.OkFlag = OkGoOn;
     },
     Chain::No},
    {"F6",
     [](FreqBurn& f) {
         f.Operation = "";
         f.ShowGridScreen();
     },
     Chain::Yes},
    {"SF7", BurnAndVerify, Chain::No},
    {"F7",
     [](FreqBurn& f) {
         // An earlier burn may have left OkBurnStopped, which would make VerifyProm return at
         // once. A verify asked for directly must not be skipped for that.
         f.OkFlag = OkNotStopped;
         f.VerifyProm();
     },
     Chain::Yes},
    {"F9",
     [](FreqBurn& f) {
         // This value makes ClearMemory ask before it clears.
         f.Operation = "Clear";
         f.ClearMemory();
     },
     Chain::Yes},
    {"F10", [](FreqBurn& f) { f.QuitProgram(); }, Chain::Yes},
    {"C", ToggleChannels, Chain::Yes},
    {"c", ToggleChannels, Chain::No},
    {"I", ToggleInjection, Chain::Yes},
    {"i", ToggleInjection, Chain::No},
    {"P", BurnAndVerify, Chain::No},
    {"p", BurnAndVerify, Chain::No},
    {"Q", [](FreqBurn& f) { f.QuitProgram(); }, Chain::Yes},
    {"q", [](FreqBurn& f) { f.QuitProgram(); }, Chain::No},
    {"R", NextRange, Chain::Yes},
    {"r", NextRange, Chain::No},
    {"H", [](FreqBurn& f) { f.ShowHelp(); }, Chain::Yes},
    {"h", [](FreqBurn& f) { f.ShowHelp(); }, Chain::No},
};

// start counts from 1 and is both the position in the text and the screen column.
struct Slice {
    int start, length, colour;
};

// One menu row: each slice of the text at the column of its start, in its
// colour; a later slice wins where two overlap.
void PrintMenuRow(Screen& screen, int row, const std::string& text, std::initializer_list<Slice> slices, int back) {
    for (const Slice& s : slices) {
        // A row can end before a slice starts, and substr throws when its position lies beyond the
        // end. A length that runs past the end is harmless, as substr cuts it.
        if (s.start < 1 || static_cast<size_t>(s.start) > text.size()) continue;
        screen.PrintAt(row, s.start, text.substr(s.start - 1, s.length), s.colour, back);
    }
}

}  // namespace

// Sets the start values, asks for the band and then runs commands in a loop that has no exit of
// its own. ShowTitle must come before BandDefaults, which takes the multiplier and the injection
// from the BandText chosen there.
void FreqBurn::MainProgram() {
    WorkValue = 0;
    screen.Clear();
    ChannelCount = 32;
    BinFileName = "PROM.BIN";
    FreqFileName = "PROM.FRQ";
    ClearMemory();
    // The lines go idle on the default port before PROM.CFG is read, and at the
    // configured port too: a run that was killed may have left the voltages on there.
    driver.IdleAtStart(ConfiguredBase(files));
    InitWindows();
    ShowTitle();
    LoadConfig();
    BandDefaults();
    DrawMainMenu();
    // BandDefaults ends with OkFlag at OkCancelled, so the flag is set anew before the channel
    // screen is shown.
    OkFlag = OkGoOn;
    ShowChannelScreen();
    for (;;) {
        // The dispatcher runs before the first key is read here, so a command left in CommandKey
        // by the channel screen is carried out first.
        DispatchCommand();
        Operation = "";
        DrawMainMenu();
        CommandKey = UpperCase(keys.Read());
    }
}

// The inner loop runs a command and then each Chain::Yes command that it leaves behind. After that
// the channel screen is shown, and a name longer than one character left in CommandKey, such as
// "F6", starts another round. An empty key or a single letter returns to MainProgram, which
// overwrites it with the next key.
void FreqBurn::DispatchCommand() {
    for (;;) {
        NameFunctionKey();
        // Each round starts by setting the programmer's voltages idle, before a command can touch
        // the PROM.
        driver.VoltagesIdle();
        do {
            RunCommand();
            DrawMainMenu();
        } while (ChainOf<FreqBurn>(Commands, CommandKey) == Chain::Yes);
        ShowChannelScreen();
        if (CommandKey.size() <= 1) return;
    }
}

void FreqBurn::RunCommand() { RunCommandRow<FreqBurn>(Commands, *this); }

// Returns only after V or U, in either case, so BandText is then "VHF" or "UHF". Other keys are
// ignored.
void FreqBurn::ShowTitle() {
    screen.SetColor(7, 0);
    screen.Clear();
    OpenWindow(1,
               {.area = {3, 2, 23, 77},
                .text = {0, 0},
                .frame = {15, 0},
                .highlight = 0,
                .modal = true,
                .border = 1,
                .title = ""});
    DrawRule(9);

    OpenWindow(2, {.area = {19, 30, 20, 50}, .text = {15, 1}, .frame = {12, 1}, .border = 0, .title = ""});
    PlaceCursor(1, 1);
    PrintInWindow(PrintCentred, " Select Band");
    SetWindowColor(15, 1);
    PlaceCursor(2, 5);
    PrintInWindow(PrintClipped, " hf   or   hf ");
    SetWindowColor(31, 1);
    PlaceCursor(2, 5);
    // The text printed before starts at column 5 and has blanks where the capitals belong: V goes
    // to column 5 and U to column 15, each in its own colour.
    PrintInWindow(PrintClipped, "V");
    PlaceCursor(2, 15);
    PrintInWindow(PrintClipped, "U");

    // Both banners use handle 3, so the first one must be closed before the second is drawn one
    // row lower.
    auto drawBanner = [this](int top) {
        OpenWindow(3,
                   {.area = {top, 11, top + 6, 67},
                    .text = {15, 12},
                    .frame = {15, 12},
                    .modal = true,
                    .border = 0,
                    .title = ""});
        PlaceCursor(1, 1);
        PrintInWindow(PrintCentred, "Programmer");
        PrintInWindow(PrintCentred, "for");
        PrintInWindow(PrintCentred, "Syntor Radios     Ver 4.0");
        DrawRule(5);
    };
    drawBanner(6);
    RaiseWindow(2);
    clock.WaitSeconds(1, keys);
    CloseWindow(3);
    drawBanner(7);
    RaiseWindow(2);

    for (;;) {
        const std::string k = UpperCase(keys.Read());
        if (k == "V") {
            BandText = "VHF";
            break;
        }
        if (k == "U") {
            BandText = "UHF";
            break;
        }
    }
    CloseWindow(0);
    screen.SetColor(0, 0);
    screen.Clear();
}

// Builds the rows from the current settings each time, so it has to be called again after a change
// for the menu to show it.
void FreqBurn::DrawMainMenu() {
    // The padding and blanks13 overwrite what a longer value left on the screen, as when "Low
    // (normal)" gives way to "High".
    const std::string injection = InjectionText.find('L') != std::string::npos ? "Low (normal)" : "High      ";
    const std::string blanks13(13, ' ');
    const std::string row1 = "Input from       View                             Change              ";
    const std::string row2 =
        "  F1  Prom         F5 Freqs      SF3 Save to Files  R VCO Range =" + NumberText(VcoRange) + " " + RangeText +
        blanks13;
    const std::string row3 =
        "  F2  Binary File  F6 Bits(Hex)  SF2 ReviewComment  I Injection = " + injection + blanks13;
    const std::string row4 =
        "  F3  Freq   File  F7 Verify     SF7 Program Prom   C # Channels=" + NumberText(ChannelCount);
    const std::string row5 = "  F4  Keyboard     F9 Clear All  F10 (Q)uitProgram  H Help            ";

    const std::initializer_list<Slice> wide = {{1, 18, 15}, {18, 14, 14}, {32, 18, 11}, {50, 16, 15}, {66, 15, 14}};
    // The file commands in rows 2 and 3 end at column 50, one further than "SF7 Program Prom" in
    // row 4, so the third slice is one longer here. In rows 2 and 4 the fixed text is 65
    // characters long, which puts the value at column 66, where the last slice starts.
    const std::initializer_list<Slice> settings = {{1, 18, 15}, {18, 14, 14}, {32, 19, 11}, {51, 16, 15}, {66, 15, 14}};
    PrintMenuRow(screen, 1, row1.substr(0, 70), wide, 1);
    PrintMenuRow(screen, 2, row2, settings, 0);
    PrintMenuRow(screen, 3, row3, settings, 0);
    PrintMenuRow(screen, 4, row4, wide, 0);
    PrintMenuRow(screen, 5, row5, {{1, 18, 15}, {18, 14, 14}, {32, 20, 11}, {52, 14, 15}, {66, 3, 14}}, 0);
}
