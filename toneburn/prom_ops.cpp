// Program, read and verify an 82S135, and the ribbon-switch prompt. The
// programmer has four data pins; the adaptor's ribbon switch connects bits
// 0-3 or bits 4-7 of the PROM to them, so every operation runs in two passes.
#include <optional>
#include <string>

#include "common/switch_prompt.h"
#include "platform/realtime.h"
#include "toneburn/toneburn.h"

namespace {

struct BurnStep {
    int switchNumber;
    int bit;
};

// Switch n puts the voltage on socket pin 8 + n; these are the bits the ribbon switch
// puts on pins 9-12, towards it (steps 1-4) and away from it (steps 5-8).
constexpr BurnStep BurnSteps[8] = {{1, 1}, {2, 0}, {3, 2}, {4, 3}, {1, 6}, {2, 7}, {3, 5}, {4, 4}};

constexpr int TowardsPass = 1, AwayPass = 0;

char HexDigit(int value) { return "0123456789ABCDEF"[value & 0xF]; }

bool IsExtended(const std::string& key) { return key.size() == 2 && key[0] == '\0'; }

}  // namespace

void ToneBurn::AskRibbonSwitch() {
    int col1 = 0;
    if (NibblePass == TowardsPass) {
        col1 = 52;
    } else if (NibblePass == AwayPass) {
        col1 = 2;
    } else {
        return;
    }
    OpenWindow(NextWindowHandle(),
               {.area = {12, col1, 19, col1 + 21},
                .text = {10, 1},
                .frame = {10, 1},
                .modal = true,
                .border = 1,
                .title = ""});
    // The prompt's last line stands on the lower frame line, and the new row
    // after it scrolls the interior up one row: the three words end up one
    // row above where they were printed.
    PlaceCursor(2, 8);
    PrintInWindow(PrintLine, "Switch ");
    PlaceCursor(4, 8);
    PrintInWindow(PrintLine, NibblePass == TowardsPass ? "Towards " : "Away From ");
    PlaceCursor(6, 8);
    PrintInWindow(PrintLine, "Ribbon!");
    PlaceCursor(9, 1);
    PrintInWindow(PrintClipped, "Press Space when ready");
    port.AskedRibbon(NibblePass == TowardsPass);
}

std::string ToneBurn::AwaitRibbonKey() {
    // A key typed before the prompt appeared (the one the burn's closing
    // window leaves, above all) does not start a pass: the operator has not
    // moved the ribbon switch yet. Esc and the extended keys still act.
    while (keys.WaitKey(0)) {
        const std::string early = keys.Poll();
        if (early == key::Esc || IsExtended(early)) return early;
    }
    return keys.Read();
}

void ToneBurn::ProgramProm() {
    const int prog = StartBurn();
    if (prog == 0) return;

    NibblePass = TowardsPass;
    AskRibbonSwitch();
    const std::string first = keys.Read();
    CloseWindow(NextWindowHandle() - 1);
    if (first != " ") {
        OkFlag = OkBurnStopped;
        CloseWindow(prog);
        CommandKey = "";
        return;
    }

    std::optional<RealtimeSection> rt(std::in_place, Realtime);
    bool stopped = false;
    for (int step = 0; step < 8 && !stopped; ++step) {
        WorkValue = BurnSteps[step].switchNumber;
        if (step == 4) {
            CloseWindow(prog);
            OpenProgramWindow(prog);
            PlaceCursor(4, 1);
            PrintInWindow(PrintCentred, "ALL switches TOWARD Prom");
            port.AskedSwitches(0);
            NibblePass = AwayPass;
            AskRibbonSwitch();
            keys.Read();  // every key goes on here
            CloseWindow(NextWindowHandle() - 1);
        }
        AskSwitchPosition(*this, keys, port, WorkValue, OkFlag, CommandKey);
        if (OkFlag == OkBurnStopped) break;

        const int bit = BurnSteps[step].bit;
        stopped = PulseMarkedAddresses(
            0x7F, [&](int a) { return PromBits[a + 1][bit] == 1; }, *rt);
    }
    rt.reset();

    ShowBurnDone(prog, "Read Prom into memory (F1)");
}

void ToneBurn::ReadPromToMemory() {
    if (!ReadyToReadProm()) return;

    NibblePass = TowardsPass;
    AskRibbonSwitch();
    // Every key starts the pass. Each prompt takes its key: one left in the
    // keyboard would answer the second prompt before the switch is moved.
    keys.Read();
    CloseWindow(NextWindowHandle() - 1);

    Operation = "Prom to Memory";
    StatusText = "PROM - Not Saved";
    const int w = OpenReadingWindow();
    for (CurrentAddress = 0; CurrentAddress <= 255; ++CurrentAddress) {
        ReadPromLocation();
        // Right-aligned so that the blank after the number stands at column 15.
        const std::string s = NumberText(CurrentAddress) + " ";
        PlaceCursor(3, 16 - static_cast<int>(s.size()));
        PrintInWindow(PrintClipped, s + WorkText);
        StoreReadBits();
        screen.SafePoint();  // the running address is seen
    }

    NibblePass = AwayPass;
    AskRibbonSwitch();
    keys.Read();
    CloseWindow(NextWindowHandle() - 1);
    PlaceCursor(1, 1);
    PrintInWindow(PrintCentred, "Reading Prom");
    for (CurrentAddress = 0; CurrentAddress <= 255; ++CurrentAddress) {
        ReadPromLocation();
        PlaceCursor(3, 11);
        PrintInWindow(PrintClipped, NumberText(CurrentAddress) + " " + WorkText);
        StoreReadBits();
        screen.SafePoint();
    }
    CurrentAddress = 255;

    CloseWindow(w);
    OkFlag = OkGoOn;
    DecodePromToTones();
    CommandKey = "";
}

void ToneBurn::VerifyProm() {
    if (OkFlag == OkBurnStopped) {
        OkFlag = OkNotStopped;
        return;
    }
    if (ProgrammerUnreachable()) {
        CommandKey = "";
        return;
    }
    NibblePass = TowardsPass;
    Operation = "Verify";
    bool complete = false;
    for (;;) {
        CommandKey = "";
        AskRibbonSwitch();
        CommandKey = AwaitRibbonKey();
        CloseWindow(NextWindowHandle() - 1);
        if (CommandKey == key::Esc) {
            CommandKey = "";
            break;
        }
        if (PlainFunctionKeys.Has(CommandKey)) {
            NameFunctionKey();
            break;
        }
        if (IsExtended(CommandKey)) {
            CommandKey = "";
            break;
        }

        DrawGridWindow();
        const int shift = NibblePass == TowardsPass ? 0 : 4;
        for (CurrentAddress = 0; CurrentAddress <= 255; ++CurrentAddress) {
            const auto& bits = PromBits[CurrentAddress + 1];
            const int memory = 8 * bits[shift + 3] + 4 * bits[shift + 2] + 2 * bits[shift + 1] + bits[shift];
            ReadPromLocation();
            const char m = HexDigit(memory), p = HexDigit(ReadValue);
            WorkText = std::string(1, p) + (p == m ? ' ' : m);
            ShowGridCell();
            screen.SafePoint();  // the grid is seen filling
        }
        CurrentAddress = 255;
        CommandKey = "";
        if (NibblePass == AwayPass) {
            complete = true;
            break;
        }
        NibblePass = AwayPass;
    }
    if (complete) {
        CommandKey = keys.Read();
        NameFunctionKey();
    }
    CloseWindow(0);
}
