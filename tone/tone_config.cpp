// The read confirmation, PROM.CFG and the port check of the tone programs.
#include "common/prom_cfg.h"
#include "tone/tone_shared.h"

void ToneShared::ConfirmReadProm() {
    const int w = NextWindowHandle();
    OpenWindow(w, {.area = {14, 25, 16, 55}, .text = {10, 2}, .frame = {11, 2}, .border = 2, .title = ""});
    PlaceCursor(2, 1);
    PrintInWindow(PrintCentred, "Read Prom into memory");
    const std::string k = keys.Read();
    OkFlag = OkGoOn;
    if (k == key::Esc) {
        OkFlag = OkCancelled;
        CommandKey = "";
    } else if (PlainFunctionKeys.Has(k)) {
        OkFlag = OkCancelled;
        CommandKey = k;
    }
    CloseWindow(w);
}

void ToneShared::LoadConfig() {
    const PromCfg cfg = ReadPromCfg(files);
    // A file that lacks a value, or names a base where no port can be,
    // leaves that value as it stands.
    if (cfg.hasDelay) driver.SetDelayCount(cfg.delayCount);
    if (cfg.hasBase) driver.SetBase(cfg.base);
    // The failure is the handler's, but nothing reports it: no later alert
    // may show it as its own.
    ErrorHandler(cfg.openError);
    ErrorText = "";
    CloseWindow(0);
}

bool ToneShared::ProgrammerUnreachable() { return PortUnreachable(driver.PortData()); }

bool ToneShared::ReadyToReadProm() {
    if (ProgrammerUnreachable()) {
        OkFlag = OkCancelled;
        CommandKey = "";
        return false;
    }
    ConfirmReadProm();
    return OkFlag != OkCancelled;
}
