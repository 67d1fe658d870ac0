// The three operations on the 82S129 in the programmer: burn the image
// switch by switch, read the PROM into the image, verify it on the grid.
#include <optional>
#include <string>

#include "codeburn/codeburn.h"
#include "common/convert.h"
#include "common/keys.h"
#include "common/number_text.h"
#include "common/realtime.h"
#include "common/switch_prompt.h"
#include "platform/keyboard.h"

namespace {
const char* const HexDigits = "0123456789ABCDEF";
}

void CodeBurn::ReadPromLocation() {
    LatchAddress();
    SetEnableLines(0);
    clock.BusyPasses(DelayCount / 10);
    const int v = port.In(static_cast<uint16_t>(PortInput));
    SetEnableLines(1);
    // A data bit is 1 when its socket pin is high: pin 12 reads as it is,
    // pins 11, 10 and 9 come inverted.
    WorkText = "0000";
    if (v & 0x80) WorkText[3] = '1';
    if (!(v & 0x40)) WorkText[2] = '1';
    if (!(v & 0x10)) WorkText[1] = '1';
    if (!(v & 0x20)) WorkText[0] = '1';
    ReadValue = BitsToNibble(WorkText);
}

void CodeBurn::ProgramProm() {
    if (ProgrammerUnreachable()) {
        // Nothing burned: the verify that follows a burn is skipped too.
        OkFlag = -1;
        CommandKey = "";
        return;
    }
    const int w = NextWindowHandle();
    const auto openWindow = [&] { OpenWindow(w, 10, 25, 16, 55, 15, 5, 15, 5, 14, 0, 0, 0, 0, 2, "PROGRAM PROM"); };
    openWindow();

    {
        std::optional<RealtimeSection> rt(std::in_place);
        bool stopped = false;
        for (int n = 1; n <= 4 && !stopped; ++n) {
            WorkValue = n;
            AskSwitchPosition(*this, keys, port, WorkValue, OkFlag, CommandKey);
            if (OkFlag == -1) break;
            // Switch n puts the voltage on the pin of data bit 4 - n.
            const int bit = 4 - n;
            for (CurrentAddress = 0; CurrentAddress <= 255; ++CurrentAddress) {
                if (PromBits[CurrentAddress + 1][bit] == 1) {
                    PlaceCursor(7, 1);
                    PrintInWindow(-1, NumberText(CurrentAddress));
                    LatchAddress();
                    ProgramPulse();
                }
                rt->Breathe();
                const std::string k = keys.Poll();
                if (k == " " || k == key::Esc) {
                    stopped = true;
                    break;
                }
            }
        }
    }

    CloseWindow(w);
    openWindow();
    PlaceCursor(2, 1);
    PrintInWindow(4, "ALL switches TOWARD Prom");
    DrawRule(5);
    PlaceCursor(5, 1);
    PrintInWindow(4, "  Verify  ");
    PlaceCursor(6, 1);
    PrintInWindow(4, "Read Prom into memory ");
    port.AskedSwitches(0);
    keys.WaitKey(-1);  // the key stays for what follows
    CloseWindow(w);
    CommandKey = "";
}

void CodeBurn::ReadPromToMemory() {
    if (ProgrammerUnreachable()) {
        OkFlag = 0;
        CommandKey = "";
        return;
    }
    ConfirmReadProm();
    if (OkFlag == 0) return;

    Operation = "";
    ClearMemory();
    StatusText = "PROM - Not Saved";
    const int w = NextWindowHandle();
    OpenWindow(w, 14, 25, 16, 55, 10, 5, 11, 5, 15, 0, 0, 0, 0, 2, "");
    PlaceCursor(1, 1);
    PrintInWindow(4, "Reading Prom");
    for (CurrentAddress = 0; CurrentAddress <= 255; ++CurrentAddress) {
        ReadPromLocation();
        PlaceCursor(3, 11);
        PrintInWindow(-1, NumberText(CurrentAddress) + " " + WorkText);
        for (int c = 0; c < 4; ++c) PromBits[CurrentAddress + 1][3 - c] = WorkText[c] == '0' ? 0 : 1;
    }
    CurrentAddress = 255;
    CloseWindow(w);
    OkFlag = -1;
    DecodePromToTones();
}

void CodeBurn::VerifyProm() {
    if (OkFlag == -1) {
        OkFlag = 0;
        CommandKey = "";
        return;
    }
    if (ProgrammerUnreachable()) {
        CommandKey = "";
        return;
    }
    Operation = "Verify";
    if (CurrentWindow() != 0) CloseTopWindow();
    for (;;) {
        DrawGridWindow();
        for (CurrentAddress = 0; CurrentAddress <= 255; ++CurrentAddress) {
            const char m = HexDigits[WordValue(CurrentAddress)];
            ReadPromLocation();
            const char p = HexDigits[ReadValue & 0x0F];
            WorkText = std::string(1, m) + (p == m ? ' ' : p);
            ShowGridCell();
        }
        keys.Poll();  // the key that closed the burn's last window
        const std::string k = UpperCase(keys.Read());
        if (k != "C") {
            CloseTopWindow();
            if (CurrentWindow() != 0) CloseTopWindow();
            CommandKey = k;
            NameFunctionKey();
            if (CommandKey == "F5") DrawMainMenu();
            return;
        }
        ChannelCount = ChannelCount == 16 ? 32 : 16;
        DrawMainMenu();
        CloseTopWindow();
    }
}
