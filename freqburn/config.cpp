// PROM.CFG: read at every start; when it is missing, the port question and
// the pulse calibration write it.
#include <algorithm>
#include <cctype>

#include "common/prom_cfg.h"
#include "freqburn/freqburn.h"
#include "platform/realtime.h"

// Brings the driver's port base and delay count in line with PROM.CFG. A missing file leads to the
// questions; a faulty one does not, it is only reported and the usable values are taken.
void FreqBurn::LoadConfig() {
    ErrorText = "";
    const PromCfg cfg = ReadPromCfg(files);
    if (cfg.missing) {
        // The port comes first: the calibration pulses go out through the base chosen here.
        AskPortAddress();
        // Without a programmer there is nothing to calibrate; no file is
        // written, so that the next start asks again.
        if (!ProgrammerUnreachable()) CalibrateDelay();
    } else {
        // Each value is taken on its own, so a bad port address does not cost a good delay count.
        // What is not set stays as the driver has it.
        if (cfg.hasDelay) driver.SetDelayCount(cfg.delayCount);
        if (cfg.hasBase) driver.SetBase(cfg.base);
        // This comes after both setters, because the notice quotes the values now held by the
        // driver.
        if (!cfg.problem.empty()) ReportConfigProblem(cfg.problem);
    }
    CloseWindow(0);
}

void FreqBurn::AskPortAddress() {
    screen.Clear();
    const int w = NextWindowHandle();
    OpenWindow(w,
               {.area = {11, 15, 17, 65},
                .text = {10, 1},
                .frame = {11, 1},
                .highlight = 14,
                .border = 2,
                .title = "Port ??"});
    PlaceCursor(2, 1);
    PrintInWindow(PrintCentred, "What is the parallel printer port address?");
    PlaceCursor(4, 1);
    PrintInWindow(PrintCentred, "Press 'A' for  LPT1 - port 1 - 378");
    PlaceCursor(5, 1);
    PrintInWindow(PrintCentred, "Press 'B' for  LPT2 - port 2 - 278");
    // Only A, in either case, picks LPT1. Every other key, Esc included, gives LPT2, which is also
    // the default base.
    driver.SetBase(UpperCase(keys.Read()) == "A" ? promreg::Lpt1Base : promreg::Lpt2Base);
    CloseWindow(w);
}

// Repeats the programming pulse while the operator watches it on an oscilloscope and changes the
// count by key, then writes the count and the port base to PROM.CFG.
void FreqBurn::CalibrateDelay() {
    const int w = NextWindowHandle();
    OpenWindow(w,
               {.area = {5, 15, 18, 65},
                .text = {10, 1},
                .frame = {11, 1},
                .highlight = 14,
                .border = 2,
                .title = "Set Delay"});
    const auto centred = [&](int row, const char* text) {
        PlaceCursor(row, 1);
        PrintInWindow(PrintCentred, text);
    };
    const auto at = [&](int row, int col, const std::string& text) {
        PlaceCursor(row, col);
        PrintInWindow(PrintClipped, text);
    };
    centred(2, "The purpose of this procedure is to set");
    centred(3, "the 2 ms programming time.");
    DrawRule(4);
    centred(5, "Use an oscilloscope on pin 13 of the Prom Socket");
    centred(6, "measure negative going pulse duration");
    DrawRule(7);
    at(9, 4, "To adjust pulse duration...press");
    centred(10, "l for longer  or L for much LONGER ");
    centred(11, "s for shorter or S for much SHORTER");
    at(13, 4, "...press Q(uit) to leave");
    // Below the window, which stays in view: nothing pulses until the key.
    ShowAlert(4, CalibrationNotice, 21, 3, 24, 78, "OK", "", "");

    {
        // The section lasts to the end of this block, so the file is written and the windows are
        // closed outside it.
        RealtimeSection rt(Realtime);
        OkFlag = OkGoOn;
        while (OkFlag == OkGoOn) {
            driver.ProgramPulse();
            // This stands between two pulses, so it does not lengthen the one being measured.
            rt.Breathe();
            const std::string k = keys.Poll();
            // The count is a 16-bit number: it stops at the top.
            int count = driver.DelayCount();
            if (k == "l") {
                if (count < promcfg::MaxDelayCount) count += 1;
            } else if (k == "L") {
                // The last step is cut short: 32760 + 10 would be 32770, so the count becomes
                // 32767.
                if (count < promcfg::MaxDelayCount) count = std::min(count + 10, promcfg::MaxDelayCount);
            } else if (k == "s") {
                if (count > 0) count -= 1;
            } else if (k == "S") {
                if (count > 0) count -= 10;
            } else if (k == "Q" || k == "q" || k == key::Esc) {
                // The count is unchanged on this path; it is set and shown once more before the
                // loop condition ends the loop.
                OkFlag = OkCancelled;
            } else {
                // Without a key that means something the next pulse follows at once, with nothing
                // redrawn.
                continue;
            }
            driver.SetDelayCount(count);
            // Blanks first, since a shorter number leaves the tail of a longer one: after 1000,
            // 999 would read 9990.
            at(12, 1, "      ");
            at(12, 1, NumberText(count));
        }
    }

    // The file is written however the loop was left, by Q or by Esc. If that fails, the driver
    // still holds the values for this run.
    const int err = WritePromCfg(files, driver.DelayCount(), driver.PortData());
    CloseWindow(w);
    if (err != 0) {
        ShowNotice("PROM.CFG cannot be written (" + ErrorTextFor(err) + "): FREQBURN will calibrate again next time");
    }
}

void FreqBurn::ReportConfigProblem(const std::string& problem) {
    std::string text = problem + ". Using port " + HexText(driver.PortData()) + " and delay count " +
        std::to_string(driver.DelayCount()) + ". FREQBURN will ask again if PROM.CFG is removed.";
    // Some problem texts begin in lower case because they may follow a "; " in the joined text.
    // The cast matters: toupper is undefined for a negative char.
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    ShowNotice(text);
}
