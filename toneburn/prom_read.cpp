// Reading one location of the 82S135, one nibble per position of the
// adaptor's ribbon switch, and storing it into the image.
#include "toneburn/toneburn.h"

void ToneBurn::ReadPromLocation() { ReadWordAt(NibblePass == 1); }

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
