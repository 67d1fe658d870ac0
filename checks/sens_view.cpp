/*
 * Polls the input register of the selected port and redraws its four line states on every pass,
 * while function keys switch ports or end the program. base_ ties the parts together: ShowLines
 * reads from it and the key handling changes it along with the label and the port notice.
 */
#include "checks/sens_view.h"

#include <string>

#include "checks/port_notice.h"
#include "common/prom_cfg.h"

namespace {

// An extended key arrives as NUL and a scan code.
bool IsExtendedKey(const std::string& k) { return k.size() == 2 && k[0] == '\0'; }

}  // namespace

void SensView::ShowLines() {
    int v = platform_.port.In(static_cast<uint16_t>(base_ + promreg::InputOffset));
    // Bit 7 is set while pin 12 is high; bits 6 to 4 while their pin is grounded.
    std::string fields;
    if (v >= 128) {
        fields += "H   ";
        v -= 128;
    } else {
        fields += "L   ";
    }
    // Takes the bits off from the top, in the order of the pin headings. The letters are the
    // reverse of pin 12's: D0h gives H for bit 7, then L, H, L for bits 6 to 4. Bits 3 to 0 are
    // ignored.
    for (int weight : {64, 32, 16}) {
        if (v >= weight) {
            fields += "L   ";
            v -= weight;
        } else {
            fields += "H   ";
        }
    }
    platform_.screen.PrintAt(10, 13, fields);
}

int SensView::MainProgram() {
    Screen& s = platform_.screen;
    s.Clear();
    base_ = promreg::Lpt1Base;
    s.PrintAt(1, 1, "ZELMIT Program to check input lines of bipolar prom programmer");
    s.PrintAt(3, 1, "Parallel PORT 1");
    s.PrintAt(9, 1, "Prom Pin   12  11   9  10");
    s.PrintAt(12, 1, "            H = ungrounded");
    s.PrintAt(13, 1, "            L = pin grounded");
    ShowPortProblems(platform_, {base_});

    Keyboard& keys = platform_.keyboard;
    for (;;) {
        s.PrintAt(3, 20, "Press F1 to change (any other Function key ends program)");
        const std::string k = keys.Poll();
        // An empty poll or an ordinary character falls through to the redraw, so only extended
        // keys have an effect.
        if (IsExtendedKey(k)) {
            if (k != key::F(1)) throw ProgramEnd{0};
            const bool toPort2 = base_ == promreg::Lpt1Base;
            base_ = toPort2 ? promreg::Lpt2Base : promreg::Lpt1Base;
            s.PrintAt(3, 1, toPort2 ? "Parallel PORT 2" : "Parallel PORT 1");
            ShowPortProblems(platform_, {base_});
        }
        ShowLines();
        keys.WaitKey(PassPauseMs);
    }
}
