/*
 * Writes one byte to the data lines of both ports, reads each input register straight back, and
 * flips the byte between 0 and 255 for the next pass. The loop has no exit of its own: a polled
 * key ends it by throwing ProgramEnd.
 */
#include "checks/port_loop.h"

#include "checks/port_notice.h"
#include "common/prom_cfg.h"

void PortLoop::ShowPort(int row, int base, const char* label) {
    platform_.port.Out(static_cast<uint16_t>(base), outputByte_);
    // Read right after the write, so the letter shown belongs to the byte just sent; only bit 7,
    // the pin 12 line, decides it.
    const uint8_t v = platform_.port.In(static_cast<uint16_t>(base + promreg::InputOffset));
    platform_.screen.PrintAt(row, 7, label);
    platform_.screen.PrintAt(row, 33, v >= 128 ? "H" : "L");
}

int PortLoop::MainProgram() {
    Screen& s = platform_.screen;
    s.Clear();
    s.PrintAt(1, 20, "ZELMIT Program to check computer port");
    s.PrintAt(3, 1, "      Wire a male DB-25 connector with pin 2 connected to pin 12");
    s.PrintAt(4, 1, "      Plug it into a computer parallel port");
    s.PrintAt(6, 1, "      The program changes the output of pin 2 hi-lo-hi every second");
    s.PrintAt(7, 1, "      and reads the status of pin 12 to see if it responds.  ");
    s.PrintAt(22, 20, "      Press any key to end program");
    ShowPortProblems(platform_, {promreg::Lpt1Base, promreg::Lpt2Base});

    outputByte_ = 0;
    for (;;) {
        if (!platform_.keyboard.Poll().empty()) throw ProgramEnd{0};
        ShowPort(10, promreg::Lpt1Base, "Parallel Port 1 Pin 12");
        ShowPort(13, promreg::Lpt2Base, "Parallel Port 2 Pin 12");
        // A key cuts the wait short and stays for the poll above.
        platform_.clock.WaitSeconds(1, platform_.keyboard);
        // Flipped only after both ports had the same byte; with the plug fitted, 0 should show L
        // and 255 should show H.
        outputByte_ = outputByte_ == 0 ? 255 : 0;
    }
}
