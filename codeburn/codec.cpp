// The program's side of the 82S129 tone codes: the shared variables that the
// editor, the tone files and the PROM operations hand to the codec.
#include "codeburn/code_tones.h"
#include "codeburn/codeburn.h"

void CodeBurn::LookUpToneCode() { WorkText = tone129::ToneCodeLine(CurrentTone); }

void CodeBurn::EncodeChannel() {
    if (Channel < 1 || Channel > 32 || Direction < 0 || Direction > 1) return;
    CurrentTone = ToneTable[Channel + 32 * Direction];
    LookUpToneCode();
    CurrentAddress = tone129::SideAddress(Channel, Direction, ChannelCount);
    // Channel 32 with 16 channels would begin at address 256: nothing is written.
    tone129::EncodeSide(PromBits, Channel, Direction, ChannelCount, CurrentTone);
}

void CodeBurn::DecodePromToTones() {
    for (int direction = 0; direction <= 1; ++direction) {
        for (Channel = 1; Channel <= ChannelCount && Channel <= 32; ++Channel) {
            ToneTable[Channel + 32 * direction] = tone129::DecodeSide(PromBits, Channel, direction, ChannelCount);
        }
    }
    Channel = 1;
}

void CodeBurn::PickTone() {
    PickIndex = tone129::WrapPick(PickIndex);
    WorkText = tone129::PickLabel(PickIndex);
}
