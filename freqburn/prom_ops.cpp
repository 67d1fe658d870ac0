// The three operations on the PROM in the programmer: read it into the
// image, burn the image switch by switch, verify it against the image.
#include <optional>

#include "common/switch_prompt.h"
#include "freqburn/freqburn.h"
#include "platform/realtime.h"

bool FreqBurn::ProgrammerUnreachable() { return PortUnreachable(driver.PortData()); }

// Keeps the word in two forms: WorkText has the bits as text for StoreReadBits, and ReadValue has
// the number that VerifyProm compares. The loops set HighHalf and CurrentAddress before they call
// it.
void FreqBurn::ReadPromLocation() {
    const WordRead w = driver.ReadWord(Place());
    WorkText = w.bits;
    ReadValue = w.value;
}

// The answer is returned in OkFlag. A key other than Enter cancels the read and goes into
// CommandKey, so a command key pressed here can run next.
void FreqBurn::ConfirmReadProm() {
    const int w = NextWindowHandle();
    OpenWindow(w, {.area = {14, 25, 16, 55}, .text = {10, 2}, .frame = {11, 2}, .border = 2, .title = ""});
    PlaceCursor(1, 1);
    PrintInWindow(PrintCentred, "Read Prom into memory");
    PlaceCursor(3, 10);
    PrintInWindow(PrintClipped, "<enter = yes>");
    WorkText = keys.Read();
    if (WorkText == key::Enter) {
        OkFlag = OkGoOn;
        CommandKey = "";
    } else {
        OkFlag = OkCancelled;
        CommandKey = WorkText;
        NameFunctionKey();
    }
    CloseWindow(w);
}

// Replaces the whole image with the contents of the PROM and then decodes the frequencies from it.
// The old image is untouched until the user has confirmed.
void FreqBurn::ReadPromToMemory() {
    if (ProgrammerUnreachable()) {
        OkFlag = OkCancelled;
        CommandKey = "";
        return;
    }
    ConfirmReadProm();
    if (OkFlag == OkCancelled) return;

    // An empty Operation stops ClearMemory from asking a second time. ClearMemory also sets
    // StatusText and both comments, so the new texts must be written after it.
    Operation = "";
    ClearMemory();
    Operation = "Prom to Memory";
    StatusText = "PROM-Not Saved";
    Comment1 = "Data from Prom and not yet saved to file";
    Comment2 = DateText() + "   " + TimeText();

    const int w = NextWindowHandle();
    OpenWindow(w, {.area = {14, 25, 16, 55}, .text = {10, 5}, .frame = {11, 5}, .border = 2, .title = ""});
    PlaceCursor(1, 1);
    PrintInWindow(PrintCentred, "Reading Prom");
    ChannelCount = 32;
    // The loops count in the members themselves, because reading and storing take the place from
    // them. They end at 2 and 256, so both are set back to the last valid place afterwards.
    for (HighHalf = 0; HighHalf <= 1; ++HighHalf) {
        for (CurrentAddress = 0; CurrentAddress <= 255; ++CurrentAddress) {
            ReadPromLocation();
            // The four bits stay at columns 16-19, the address right before them.
            const std::string s = NumberText(CurrentAddress) + " ";
            // Address 7 makes "7 " and starts at column 14; address 255 makes "255 " and starts at
            // column 12.
            PlaceCursor(3, 16 - static_cast<int>(s.size()));
            PrintInWindow(PrintClipped, s + WorkText);
            StoreReadBits();
            screen.SafePoint();  // the running address is seen
        }
    }
    HighHalf = 1;
    CurrentAddress = 255;
    CloseWindow(w);

    // The decoding loops use Channel and Direction as counters and would leave them at 33 and 2,
    // so the current values are kept and put back.
    const int channel = Channel, direction = Direction;
    for (Direction = 0; Direction <= 1; ++Direction) {
        // Each channel has its own Try, so one that fails to decode does not keep the others from
        // being decoded.
        for (Channel = 1; Channel <= 32; ++Channel) Try([&] { DecodeChannel(); });
    }
    Channel = channel;
    Direction = direction;
    OkFlag = OkGoOn;
}

void FreqBurn::ProgramProm() {
    // Nothing burned: the verify that follows a burn is skipped too.
    if (BurnRefused(driver.PortData(), driver.DelayCount())) return;
    driver.StartPulseWatch();
    // The section is held in an optional so that it can be ended by hand, before the notice and
    // the last prompt rather than at the end of the function.
    std::optional<RealtimeSection> rt(std::in_place, Realtime);

    const int prog = NextWindowHandle();
    const auto openProgramWindow = [&] {
        OpenWindow(prog,
                   {.area = {10, 25, 16, 55},
                    .text = {15, 5},
                    .frame = {15, 5},
                    .highlight = 14,
                    .border = 2,
                    .title = "PROGRAM PROM"});
    };
    openProgramWindow();

    int working = 0;
    bool stopped = false;
    for (int n = 1; n <= 4 && !stopped; ++n) {
        WorkValue = n;
        AskSwitchPosition(*this, keys, port, WorkValue, OkFlag, CommandKey);
        // No working window is open for this switch yet, and working is 0, so the clean-up below
        // has none to close.
        if (OkFlag == OkBurnStopped) break;

        working = NextWindowHandle();
        OpenWindow(working,
                   {.area = {19, 20, 21, 60}, .text = {10, 1}, .frame = {11, 1}, .border = 1, .title = "Working"});
        // Switch 1 burns bit 3 and switch 4 burns bit 0, so the highest bit comes first.
        const int bit = 4 - n;
        HighHalf = 0;
        for (;;) {
            for (CurrentAddress = 0; CurrentAddress <= 255; ++CurrentAddress) {
                const int i = 256 * HighHalf + CurrentAddress + 1;
                PlaceCursor(2, 1);
                PrintInWindow(PrintCentred, NumberText(i) + "  ");
                // Only 1 bits get a pulse; for a 0 the address is just counted on the screen. The
                // address must be latched before the pulse, which acts on the latched place.
                if (PromBits[i][bit] == 1) {
                    driver.LatchAddress(Place());
                    driver.ProgramPulse();
                }
                rt->Breathe();
                const std::string k = keys.Poll();
                if (k == " " || k == key::Esc) {
                    stopped = true;
                    break;
                }
            }
            // The second half is burned only with 32 channels; with 16 the pass ends after address
            // 255.
            if (stopped || ChannelCount != 32 || HighHalf == 1) break;
            HighHalf = 1;
        }
        // After a stop the working window stays open and is closed further down, once the pulse
        // check has been made.
        if (!stopped) {
            CloseWindow(working);
            working = 0;
        }
    }
    rt.reset();
    if (const std::string alert = LongPulseAlert(driver.WatchedPulses()); !alert.empty()) ShowNotice(alert);

    if (working != 0) CloseWindow(working);
    CloseWindow(prog);
    openProgramWindow();
    PlaceCursor(4, 1);
    PrintInWindow(PrintCentred, "ALL switches TOWARD Prom");
    port.AskedSwitches(0);
    keys.WaitKey(-1);  // the key stays for what follows
    CloseWindow(prog);
}

void FreqBurn::VerifyProm() {
    // The flag is used up here, so a stopped burn skips this one verify and not the next.
    if (OkFlag == OkBurnStopped) {
        OkFlag = OkNotStopped;
        return;
    }
    if (ProgrammerUnreachable()) {
        CommandKey = "";
        return;
    }
    HighHalf = 0;
    int grid = 0;
    for (;;) {
        if (grid != 0 && IsOpen(grid)) CloseWindow(grid);
        // Set again for each page, since the cell loop changes it and DrawGridWindow needs it for
        // the legend.
        Operation = "Verify";
        grid = NextWindowHandle();
        DrawGridWindow(HighHalf);
        for (CurrentAddress = 0; CurrentAddress <= 255; ++CurrentAddress) {
            const int m = WordValue(256 * HighHalf + CurrentAddress);
            ReadPromLocation();
            if (ReadValue == m) {
                // Operation tells ShowGridCell how to draw: empty for a match with one digit,
                // "Verify" for a mismatch with two. Memory 5 and PROM 7 give 16 * 5 + 7 = 87, hex
                // 57.
                Operation = "";
                WorkValue = ReadValue;
            } else {
                WorkValue = 16 * m + ReadValue;
                Operation = "Verify";
            }
            ShowGridCell();
            screen.SafePoint();  // the grid is seen filling
        }
        if (ChannelCount == 32) {
            PlaceCursor(19, 30);
            PrintInWindow(PrintClipped, "Press Spacebar for more");
        }

        keys.Poll();  // a key typed while the page was read is dropped
        // With 16 channels no command key is handed on from here.
        if (!GridPageKey(keys.Read(), ChannelCount == 32)) break;
    }
    // The grid may have been closed by the help screen, so it is closed only if it is still open.
    if (grid != 0 && IsOpen(grid)) CloseWindow(grid);
}
