// Reading one location of the 82S135, one nibble per position of the
// adaptor's ribbon switch, and storing it into the image.
#include "common/convert.h"
#include "toneburn/toneburn.h"

void ToneBurn::ReadPromLocation() {
    LatchAddress();
    SetEnableLines(0);
    // The count runs from 0 to DelayCount: one pass more than the count.
    clock.BusyPasses(static_cast<long>(DelayCount) + 1);
    const int v = port.In(static_cast<uint16_t>(PortInput));
    SetEnableLines(1);
    // Pin 12 reads as it is, pins 11, 9 and 10 inverted: a bit is 1 when its pin is high.
    const char pin12 = (v & 0x80) ? '1' : '0';
    const char pin11 = (v & 0x40) ? '0' : '1';
    const char pin9 = (v & 0x20) ? '0' : '1';
    const char pin10 = (v & 0x10) ? '0' : '1';
    if (NibblePass == 1) {
        WorkText = {pin12, pin11, pin9, pin10};  // bits 3, 2, 1, 0
    } else {
        WorkText = {pin10, pin9, pin11, pin12};  // bits 7, 6, 5, 4
    }
    ReadValue = BitsToNibble(WorkText);
}

void ToneBurn::StoreReadBits() {
    const int i = CurrentAddress + 1;
    if (i < 1 || i > 256) return;
    const int top = NibblePass == 1 ? 3 : 7;
    if (NibblePass == 1) {
        PromText[i] = WorkText;
    } else {
        PromText[i] = WorkText + PromText[i];
    }
    // Character 1 is the nibble's highest bit; anything but "0" is a 1.
    for (size_t c = 0; c < 4; ++c) PromBits[i][top - c] = c < WorkText.size() && WorkText[c] == '0' ? 0 : 1;
}
