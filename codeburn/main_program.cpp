// Start-up, the command loop, the dispatcher, the menu bar and the title screen.
#include <initializer_list>
#include <string>

#include "codeburn/codeburn.h"
#include "common/keys.h"
#include "common/number_text.h"

namespace {

// Commands that run again at once with OkFlag -1 when a screen leaves them.
bool IsRetriedLetter(const std::string& key) {
    for (const char* name : {"Q", "U", "V", "A", "B", "M", "S"}) {
        if (key == name) return true;
    }
    return false;
}

bool IsRetriedFunction(const std::string& key) {
    for (const char* name : {"F1", "F2", "F3", "F4", "F5", "F6", "F7"}) {
        if (key == name) return true;
    }
    return false;
}

// One menu row in its five colour slices; the row is cut at column 80.
void PrintMenuRow(Screen& screen, int row, const std::string& text, int back) {
    struct Slice {
        int start, end, colour;
    };
    static constexpr Slice slices[] = {{1, 18, 15}, {19, 31, 14}, {32, 51, 11}, {52, 75, 15}, {76, 80, 14}};
    for (const Slice& s : slices) {
        if (static_cast<size_t>(s.start) > text.size()) break;
        screen.PrintAt(row, s.start, text.substr(s.start - 1, s.end - s.start + 1), s.colour, back);
    }
}

}  // namespace

void CodeBurn::MainProgram() {
    PortData = 0x278;
    PortControl = 0x27A;
    PortInput = 0x27D;
    ChannelCount = 32;
    screen.Clear();
    ControlShadow = 0;
    LoadConfig();
    Operation = "";
    ClearMemory();
    // This program sets the idle lines on the port that PROM.CFG named.
    SetEnableLines(1);
    SetVoltage(0);
    SetVoltage(5);
    InitWindows();
    ShowTitle();
    PromType = "82S129";
    BinFileName = "PROM.BIN";
    ToneFileName = "PROM.PLQ";
    DrawMainMenu();
    OkFlag = -1;
    ShowChannelScreen();
    for (;;) {
        DispatchCommand();
        Operation = "";
        DrawMainMenu();
        // Between commands nothing is to be done: the wait blocks.
        CommandKey = UpperCase(keys.Read());
    }
}

void CodeBurn::DispatchCommand() {
    for (;;) {
        NameFunctionKey();
        SetVoltage(0);
        SetVoltage(5);
        for (;;) {
            RunCommand();
            if (IsRetriedLetter(CommandKey)) {
                OkFlag = -1;
            } else if (!IsRetriedFunction(CommandKey)) {
                break;
            }
        }
        if (CommandKey.size() <= 1) return;
    }
}

void CodeBurn::RunCommand() {
    const std::string k = CommandKey;
    if (k == "F1") {
        ReadPromToMemory();
        ShowChannelScreen();
    } else if (k == "F2") {
        ReadBinaryFile();
        ShowChannelScreen();
    } else if (k == "F3") {
        ReadToneFile();
        ShowChannelScreen();
    } else if (k == "SF3") {
        WriteToneFile();
        WriteBinaryFile();
    } else if (k == "F4") {
        EditTones();
        AcceptEdit();
        DrawMainMenu();
        ShowChannelScreen();
    } else if (k == "CF1") {
        PrintFlag = -1;
        OkFlag = -1;
        ShowChannelScreen();
        CommandKey = "";
    } else if (k == "F5") {
        OkFlag = -1;
        ShowChannelScreen();
    } else if (k == "CF2") {
        PrintFlag = -1;
        OkFlag = -1;
        ShowGridScreen();
    } else if (k == "F6") {
        Operation = "";
        ShowGridScreen();
    } else if (k == "SF7") {
        ProgramProm();
        VerifyProm();
    } else if (k == "F7") {
        OkFlag = 0;
        VerifyProm();
    } else if (k == "F9") {
        Operation = "Clear";
        ClearMemory();
        ShowChannelScreen();
    } else if (k == "F10") {
        QuitProgram();
    } else if (k == "C") {
        ChannelCount = ChannelCount == 16 ? 32 : 16;
    } else if (k == "P" || k == "p") {
        ProgramProm();
        VerifyProm();
    } else if (k == "Q" || k == "q") {
        QuitProgram();
    } else {
        CommandKey = "";
    }
}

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
    OpenWindow(banner, 3, 12, 10, 60, 14, 3, 11, 3, 14, 0, 0, 0, 0, 2, "PL Programmer");
    PlaceCursor(1, 1);
    for (const char* line : {"", "Signetics 82S129  Proms", "", "CTCSS Encode/Decode-Motorola MCX-100 Radios", ""}) {
        PrintInWindow(4, line);
    }
    DrawRule(6);

    const int checklist = NextWindowHandle();
    OpenWindow(checklist, 14, 17, 22, 57, 15, 12, 12, 12, 28, 0, 0, 0, 0, 2, "IMPORTANT");
    PlaceCursor(1, 1);
    PrintInWindow(1, "");
    PrintInWindow(4, "Remove PROM from SOCKET");
    PrintInWindow(1, "");
    PrintInWindow(4, "17V   LED......Off");
    PrintInWindow(4, " 8V   LED......Off");
    PrintInWindow(1, "");
    PrintInWindow(1, "   All 4 switches toward prom socket");
    // The last row: the new row after it scrolls the checklist up by one.
    PlaceCursor(9, 1);
    PrintInWindow(4, "Press any key to continue");

    keys.WaitKey(-1);
    CloseWindow(checklist);
    CloseWindow(banner);
    keys.Poll();
}
