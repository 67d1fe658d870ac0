// The steps of the tone editor that both tone programs take the same way.
#include <string>

#include "platform/keyboard.h"
#include "toneburn/tone_shared.h"

namespace {

constexpr int ChannelRow = 2, ChannelCol = 19;

}  // namespace

void ToneShared::DrawEditChannel(bool marked) {
    PlaceCursor(ChannelRow, ChannelCol);
    if (!marked) {
        SetWindowColor(14, 1);
        PrintInWindow(-1, EditChannelText);
        return;
    }
    // The digit under the cursor blinks.
    SetWindowColor(EditChannelCursor == 1 ? 31 : 15, 1);
    PrintInWindow(-1, EditChannelText.substr(0, 1));
    SetWindowColor(EditChannelCursor == 2 ? 31 : 15, 1);
    PrintInWindow(-1, EditChannelText.substr(1, 1));
    SetWindowColor(14, 1);
}

bool ToneShared::EditEndKey(const std::string& key) {
    if (key == key::Enter) {
        OkFlag = -1;
        CommandKey = "";
        return true;
    }
    if (key == key::Esc) {
        OkFlag = 0;
        CommandKey = "";
        return true;
    }
    if (IsPlainFunctionKey(key)) {
        // The dispatcher names the key and runs it next.
        OkFlag = 0;
        CommandKey = key;
        return true;
    }
    return false;
}
