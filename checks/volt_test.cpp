#include "checks/volt_test.h"

#include <string>

#include "checks/port_notice.h"
#include "common/prom_cfg.h"

namespace {

// Whatever ends the program, the voltages go off on the way out, and the
// strobe is released: held at 2, the latch would take whatever the next
// program puts on the data lines.
class VoltagesOffAtEnd {
public:
    explicit VoltagesOffAtEnd(Port& port) : port_(port) {}
    VoltagesOffAtEnd(const VoltagesOffAtEnd&) = delete;
    VoltagesOffAtEnd& operator=(const VoltagesOffAtEnd&) = delete;
    ~VoltagesOffAtEnd() {
        try {
            port_.Out(VoltTest::Base, VoltTest::VoltagesOff);
            port_.Out(VoltTest::Base + promreg::ControlOffset, controllatch::StrobeControl);
            port_.Out(VoltTest::Base + promreg::ControlOffset, 0);
        } catch (...) {
            // Already on the way out; nothing more can be done here.
        }
    }

private:
    Port& port_;
};

}  // namespace

// The control strobe stays high afterwards, unlike the other checks.
void VoltTest::WriteState(uint8_t state) {
    platform_.port.Out(Base, state);
    platform_.port.Out(Base + promreg::ControlOffset, controllatch::StrobeControl);
}

void VoltTest::WaitForSpace() {
    const std::string k = platform_.keyboard.Read();
    platform_.screen.Clear();
    ShowPortProblems(platform_, {Base});
    if (k == " ") return;
    platform_.screen.PrintAt(10, 40, "DONE");
    throw ProgramEnd{0};
}

// The state texts are longer than the row; the rest goes on at the start of
// the next row.
void VoltTest::PrintWrapped(int row, int col, std::string_view text) {
    const size_t room = static_cast<size_t>(Screen::Cols - col + 1);
    platform_.screen.PrintAt(row, col, text.substr(0, room));
    if (text.size() > room) platform_.screen.PrintAt(row + 1, 1, text.substr(room));
}

int VoltTest::MainProgram() {
    Screen& s = platform_.screen;
    s.Clear();
    s.PrintAt(1, 1, "Place all 4 Switches at 'Program' position ");
    ShowPortProblems(platform_, {Base});

    VoltagesOffAtEnd off(platform_.port);
    for (;;) {
        WriteState(SupplyHigh);
        WaitForSpace();
        PrintWrapped(10, 10, "17v on pins 9 10 11 12  5   V on pin 16 space to continue, anything else quits");
        WriteState(OutputsHigh);
        WaitForSpace();
        PrintWrapped(10, 10, " 0v on pins 9 10 11 12  8.5 V on pin 16 space to continue, anything else quits");
    }
}
