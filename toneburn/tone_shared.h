// What the two tone PROM programs share: the programmer driver of the tone
// programs (latch write, address and enable lines, voltages, the pulse),
// the read confirmation, the reading of PROM.CFG and the six-character tone
// text. TONEBURN and CODEBURN derive from this class and add their own
// PROM, codec, screens and files.
#pragma once
#include <array>
#include <string>

#include "common/decimal4.h"
#include "common/editor_core.h"

// The tone text of the tone screens: "  csq " for 0, six blanks for a value
// whose text holds "-1", otherwise the number with at least one decimal,
// right-aligned in six characters.
std::string FormatToneText(Decimal4 tone);

class ToneShared : public EditorCore {
public:
    explicit ToneShared(Platform& p);

    // --- programmer driver (tone_driver.cpp) ---
    // select 1 loads the address latch from LatchData, 2 the control latch.
    void WriteLatch(int select);
    // Control latch FFh, then the address latch to CurrentAddress.
    void LatchAddress();
    // 0: both enable lines low; any other value: high.
    void SetEnableLines(int level);
    // 0: 17 V off, 5: 5 V on pin 16, 8: 8.5 V on pin 16, 17: 17 V on pins
    // 9-12; other codes do nothing. Idle is SetVoltage(0), SetVoltage(5).
    void SetVoltage(int code);
    // One programming pulse at the latched address; the lines end idle.
    void ProgramPulse();

    // --- read confirmation and PROM.CFG (tone_config.cpp) ---
    // OkFlag -1: go on; 0: cancelled, CommandKey "" (Esc) or the plain
    // function key's two-byte code.
    void ConfirmReadProm();
    // The port and DelayCount from PROM.CFG, without a word to the user.
    void LoadConfig();
    // When the programmer's port cannot be reached: the alert with the
    // cause, and true, so that the operation does nothing.
    bool ProgrammerUnreachable();
    // A two-byte key whose scan code is that of F1-F10 (59-68).
    static bool IsPlainFunctionKey(const std::string& key);

    // --- tone text (tone_shared.cpp) ---
    // ToneTable entry Channel (1-64) as its tone text in WorkText; sets
    // CurrentTone to the entry's value.
    void FormatTone();

    // ---- state ----
    // Port registers (PortConfig) and the pulse's busy-loop count.
    int PortData = 0x278, PortControl = 0x27A, PortInput = 0x27D;
    int DelayCount = 0;
    // The byte the next WriteLatch puts on the data lines.
    int LatchData = 0;
    // The last byte given to the control latch.
    int ControlShadow = 0;
    // The PROM address 0-255 that LatchAddress latches.
    int CurrentAddress = 0;
    // The word just read, as a value (WorkText holds it as bits).
    int ReadValue = 0;
    // The switch number that the switch prompt shows.
    int WorkValue = 0;

    // Tones: entry c the receive tone of channel c, c + 32 its transmit
    // tone (1-64; 0 unused); 0 is csq, -1 no tone.
    std::array<Decimal4, 65> ToneTable{};
    // The channel (1-32) or ToneTable entry (1-64) being worked on.
    int Channel = 1;
    // 0 receive, 1 transmit.
    int Direction = 0;
    // The tone being encoded or turned into text.
    Decimal4 CurrentTone;
};
