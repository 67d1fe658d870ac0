// The program's side of the 82S135 codec: tones of the ToneTable to and
// from the code bytes in the image.
#include "toneburn/toneburn.h"

tone135::ToneCode ToneBurn::LookUpToneCode() { return tone135::LookUpToneCode(CurrentTone); }

void ToneBurn::EncodeChannel() {
    // Keeps the ToneTable index within 1 to 64, given a Direction of 0 or 1.
    if (Channel < 1 || Channel > 32) return;
    CurrentTone = ToneTable[Channel + 32 * Direction];
    const tone135::ToneCode code = tone135::EncodeSide(CurrentTone, Direction);
    const int a = tone135::CodeAddress(Channel, Direction);
    SetImageByte(a, code.byte1);
    // The second code byte lies 16 addresses above the first, the same distance CodeToTone reads
    // across.
    SetImageByte(a + 16, code.byte2);
}

Decimal4 ToneBurn::CodeToTone(int address, int direction) {
    return tone135::CodeToTone({ImageByte(address), ImageByte(address + 16)}, direction);
}

void ToneBurn::DecodePromToTones() {
    for (Direction = 1; Direction >= 0; --Direction) {
        for (Channel = 1; Channel <= 32; ++Channel)
            ToneTable[Channel + 32 * Direction] = CodeToTone(tone135::CodeAddress(Channel, Direction), Direction);
    }
    // The loops run on the members themselves and leave them at 33 and -1, outside the table, so
    // both are put back to valid values.
    Channel = 32;
    Direction = 0;
}

void ToneBurn::PickTone() {
    PickIndex = tone135::WrapPick(PickIndex);
    WorkText = tone135::PickLabel(PickIndex);
}
