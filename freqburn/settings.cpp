// Band defaults, VCO range, injection side and channel count, and the
// re-encoding of every channel after a change.
#include "common/number_text.h"
#include "freqburn/freqburn.h"

void FreqBurn::BandDefaults() {
    StepHz = Decimal4::FromWhole(5000);
    if (VcoRange < 1 || VcoRange > 4) VcoRange = 3;
    if (BandText == "VHF" || BandText == "UHF") {
        BandMultiplier = BandText == "VHF" ? 1 : 3;
        InjectionText = "Low";
        Injection = Decimal4::FromWhole(-10700);
    }
    VcoRangeCheck();
    OkFlag = OkCancelled;
}

void FreqBurn::ToggleInjection() {
    if (InjectionText == "High") {
        InjectionText = "Low";
        Injection = -Injection.Abs();
    } else {
        InjectionText = "High";
        Injection = Injection.Abs();
    }
    CommandKey = "";
    DrawMainMenu();
    RecalculateAll();
}

void FreqBurn::NextVcoRange() {
    VcoRange = VcoRange + 1;
    if (VcoRange == 5) VcoRange = 1;
    VcoRangeCheck();
    CommandKey = "";
    DrawMainMenu();
    RecalculateAll();
}

void FreqBurn::ToggleChannelCount() {
    if (ChannelCount == 16) {
        ChannelCount = 32;
    } else {
        ChannelCount = 16;
        HighHalf = 0;
    }
    CommandKey = "";
}

void FreqBurn::RecalculateAll() {
    const int handle = NextWindowHandle();
    OpenWindow(handle,
               {.area = {14, 6, 16, 24},
                .text = {14, 1},
                .frame = {15, 1},
                .highlight = 14,
                .border = 2,
                .title = "Recalculating"});
    PlaceCursor(1, 1);
    PrintInWindow(PrintCentred, "Bit Pattern");
    SetWindowColor(15, 1);
    for (int n = 1; n <= ChannelCount && n <= 32; ++n) {
        PlaceCursor(2, 8);
        PrintInWindow(PrintLine, NumberText(n));
        Channel = n;
        Direction = 0;
        // A frequency too large for kHz must not encode the last channel's value.
        WorkFreq = Decimal4();
        Try([&] { WorkFreq = FreqTable[n][0] * Decimal4::FromWhole(1000); });
        EncodeChannel();
        Direction = 1;
        WorkFreq = Decimal4();
        Try([&] { WorkFreq = FreqTable[n][1] * Decimal4::FromWhole(1000); });
        EncodeChannel();
        OkFlag = OkGoOn;
        screen.SafePoint();  // the running channel is seen
    }
    // No free handle means no window was opened; closing 0 would close them all.
    if (handle != 0) CloseWindow(handle);
}
