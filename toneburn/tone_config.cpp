// The read confirmation, PROM.CFG and the port check of the tone programs.
#include <algorithm>

#include "common/prom_cfg.h"
#include "toneburn/tone_shared.h"

namespace {

// Rows that text takes when wrapped at words into width columns.
int WrappedRows(const std::string& text, int width) {
    int rows = 1, used = 0;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        size_t j = text.find(' ', i);
        if (j == std::string::npos) j = text.size();
        int word = static_cast<int>(j - i);
        i = j;
        if (word == 0) break;
        if (used > 0 && used + 1 + word > width) {
            ++rows;
            used = 0;
        }
        while (word > width) {
            if (used > 0) ++rows;
            ++rows;
            word -= width;
            used = 0;
        }
        used += (used > 0 ? 1 : 0) + word;
    }
    return rows;
}

}  // namespace

bool ToneShared::IsPlainFunctionKey(const std::string& k) {
    if (k.size() != 2 || k[0] != '\0') return false;
    const int scan = static_cast<unsigned char>(k[1]);
    return scan >= 59 && scan <= 68;
}

void ToneShared::ConfirmReadProm() {
    const int w = NextWindowHandle();
    OpenWindow(w, 14, 25, 16, 55, 10, 2, 11, 2, 15, 0, 0, 0, 0, 2, "");
    PlaceCursor(2, 1);
    PrintInWindow(4, "Read Prom into memory");
    const std::string k = keys.Read();
    OkFlag = -1;
    if (k == key::Esc) {
        OkFlag = 0;
        CommandKey = "";
    } else if (IsPlainFunctionKey(k)) {
        OkFlag = 0;
        CommandKey = k;
    }
    CloseWindow(w);
}

void ToneShared::LoadConfig() {
    const PromCfg cfg = ReadPromCfg(files);
    // A file that lacks a value, or names a base where no port can be,
    // leaves that value as it stands.
    if (cfg.hasDelay) DelayCount = cfg.delayCount;
    if (cfg.hasBase) {
        PortData = cfg.base;
        PortControl = cfg.base + promreg::ControlOffset;
        PortInput = cfg.base + promreg::InputOffset;
    }
    // The failure is the handler's, but nothing reports it: no later alert
    // may show it as its own.
    ErrorHandler(cfg.openError);
    ErrorText = "";
    CloseWindow(0);
}

bool ToneShared::ProgrammerUnreachable() {
    const std::string why = port.Problem(static_cast<uint16_t>(PortData));
    if (why.empty()) return false;
    const int rows = std::min(WrappedRows(why, 62 - 15 + 1), 6);
    ShowAlert(4, why, 10, 15, 10 + rows + 1, 62, "OK", "", "");
    return true;
}
