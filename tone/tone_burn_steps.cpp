// The windows and the passes of a burn and a read that both tone programs
// run the same way.
#include <functional>
#include <string>

#include "common/keys.h"
#include "common/number_text.h"
#include "platform/keyboard.h"
#include "tone/tone_shared.h"

// Walks addresses 0 to last, both included, and returns true if the operator stopped it with the
// space bar or Esc. The keyboard is polled after the pulse, so a stop never cuts a pulse short,
// and CurrentAddress then stays at the address reached. Other keys polled here are dropped.
bool ToneShared::PulseMarkedAddresses(int last, const std::function<bool(int)>& marked, RealtimeSection& rt) {
    for (CurrentAddress = 0; CurrentAddress <= last; ++CurrentAddress) {
        if (marked(CurrentAddress)) {
            PlaceCursor(7, 1);
            PrintInWindow(PrintClipped, NumberText(CurrentAddress));
            // The address must be on the latches before the pulse, or the pulse would go to the
            // previous one.
            driver.LatchAddress({CurrentAddress});
            driver.ProgramPulse();
        }
        // Runs for unmarked addresses too.
        rt.Breathe();
        const std::string k = keys.Poll();
        if (k == " " || k == key::Esc) return true;
    }
    return false;
}

int ToneShared::StartBurn() {
    // Nothing burned: the verify that follows a burn is skipped too.
    if (BurnRefused(driver.PortData(), driver.DelayCount())) return 0;
    // Begins the watch before any pulse, as ShowBurnDone later judges the pulses watched.
    driver.StartPulseWatch();
    const int handle = NextWindowHandle();
    OpenProgramWindow(handle);
    return handle;
}

void ToneShared::OpenProgramWindow(int handle) {
    OpenWindow(handle,
               {.area = {10, 25, 16, 55},
                .text = {15, 5},
                .frame = {15, 5},
                .highlight = 14,
                .border = 2,
                .title = "PROGRAM PROM"});
}

void ToneShared::ShowBurnDone(int handle, const std::string& readLine) {
    if (const std::string alert = LongPulseAlert(driver.WatchedPulses()); !alert.empty()) ShowNotice(alert);
    // Closing and reopening under the same handle gives an empty window for the switch
    // instructions.
    CloseWindow(handle);
    OpenProgramWindow(handle);
    PlaceCursor(2, 1);
    PrintInWindow(PrintCentred, "ALL switches TOWARD Prom");
    // The rule fills the whole row, so it must be drawn before the caption that is printed onto
    // it.
    DrawRule(5);
    PlaceCursor(5, 1);
    PrintInWindow(PrintCentred, "  Verify  ");
    PlaceCursor(6, 1);
    PrintInWindow(PrintCentred, readLine);
    port.AskedSwitches(0);
    keys.WaitKey(-1);  // the key stays for whatever reads the keyboard next
    CloseWindow(handle);
    CommandKey = "";
}

// The window stays open on return; the caller closes it with the handle it gets.
int ToneShared::OpenReadingWindow() {
    const int handle = NextWindowHandle();
    OpenWindow(handle, {.area = {14, 25, 16, 55}, .text = {10, 5}, .frame = {11, 5}, .border = 2, .title = ""});
    PlaceCursor(1, 1);
    PrintInWindow(PrintCentred, "Reading Prom");
    return handle;
}
