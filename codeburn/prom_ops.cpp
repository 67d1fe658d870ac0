// The three operations on the 82S129 in the programmer: burn the image
// switch by switch, read the PROM into the image, verify it on the grid.
#include <optional>
#include <string>

#include "codeburn/codeburn.h"
#include "common/convert.h"
#include "common/keys.h"
#include "common/number_text.h"
#include "common/switch_prompt.h"
#include "platform/keyboard.h"
#include "platform/realtime.h"

namespace {
const char* const HexDigits = "0123456789ABCDEF";
}

void CodeBurn::ReadPromLocation() { ReadWordAt(true); }

void CodeBurn::ProgramProm() {
    const int w = StartBurn();
    if (w == 0) return;

    {
        std::optional<RealtimeSection> rt(std::in_place, Realtime);
        bool stopped = false;
        for (int n = 1; n <= 4 && !stopped; ++n) {
            WorkValue = n;
            AskSwitchPosition(*this, keys, port, WorkValue, OkFlag, CommandKey);
            if (OkFlag == OkBurnStopped) break;
            // Switch n puts the voltage on the pin of data bit 4 - n.
            const int bit = 4 - n;
            stopped = PulseMarkedAddresses(
                255, [&](int a) { return PromBits[a + 1][bit] == 1; }, *rt);
        }
    }

    ShowBurnDone(w, "Read Prom into memory ");
}

void CodeBurn::ReadPromToMemory() {
    if (!ReadyToReadProm()) return;

    Operation = "";
    ClearMemory();
    StatusText = "PROM - Not Saved";
    const int w = OpenReadingWindow();
    for (CurrentAddress = 0; CurrentAddress <= 255; ++CurrentAddress) {
        ReadPromLocation();
        PlaceCursor(3, 11);
        PrintInWindow(PrintClipped, NumberText(CurrentAddress) + " " + WorkText);
        for (int c = 0; c < 4; ++c) PromBits[CurrentAddress + 1][3 - c] = WorkText[c] == '0' ? 0 : 1;
        screen.SafePoint();  // the running address is seen
    }
    CurrentAddress = 255;
    CloseWindow(w);
    OkFlag = OkGoOn;
    DecodePromToTones();
}

void CodeBurn::VerifyProm() {
    if (OkFlag == OkBurnStopped) {
        OkFlag = OkNotStopped;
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
            screen.SafePoint();  // the grid is seen filling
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
