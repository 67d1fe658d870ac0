// The steps of the tone editor that both tone programs take the same way.
#include <string>

#include "common/keys.h"
#include "platform/keyboard.h"
#include "tone/tone_shared.h"

namespace {

constexpr int ChannelRow = 2, ChannelCol = 19;

// The length test comes first, so key[0] is not compared for an empty string and longer key codes
// are refused.
bool IsDigit(const std::string& key) { return key.size() == 1 && key[0] >= '0' && key[0] <= '9'; }

// What a tone field takes into its text: digits and the hexadecimal letters
// but C, which copies.
bool IsToneChar(const std::string& key) {
    // Only capitals are accepted; RunToneEditor converts each key to upper case before it gets
    // here.
    return IsDigit(key) || (key.size() == 1 && key[0] >= 'A' && key[0] <= 'F' && key[0] != 'C');
}

// Typing moves through characters 1, 2, 3 and 5 of the text and stays on 5.
int NextDigit(int position) { return position == 1 ? 2 : position == 2 ? 3 : 5; }

// What Z stores in a pending value to clear a tone.
const Decimal4 NoTone = Decimal4::FromWhole(-1);

}  // namespace

void ToneShared::DrawEditChannel(bool marked) {
    PlaceCursor(ChannelRow, ChannelCol);
    if (!marked) {
        SetWindowColor(14, 1);
        PrintInWindow(PrintClipped, EditChannelText);
        return;
    }
    // The digit under the cursor blinks.
    SetWindowColor(EditChannelCursor == 1 ? 31 : 15, 1);
    PrintInWindow(PrintClipped, EditChannelText.substr(0, 1));
    SetWindowColor(EditChannelCursor == 2 ? 31 : 15, 1);
    PrintInWindow(PrintClipped, EditChannelText.substr(1, 1));
    // Later prints in this window expect the normal colours.
    SetWindowColor(14, 1);
}

// Returns true when the key ends the editor. Enter is the only ending that leaves OkFlag at
// OkGoOn; Esc and a function key both cancel, and they differ in CommandKey.
bool ToneShared::EditEndKey(const std::string& key) {
    if (key == key::Enter) {
        OkFlag = OkGoOn;
        CommandKey = "";
        return true;
    }
    if (key == key::Esc) {
        OkFlag = OkCancelled;
        CommandKey = "";
        return true;
    }
    if (PlainFunctionKeys.Has(key)) {
        // The dispatcher names the key and runs it next.
        OkFlag = OkCancelled;
        CommandKey = key;
        return true;
    }
    return false;
}

// Runs until a key handler reports the end. The edited values stay in EditRx and EditTx and reach
// the table only through StoreEditedChannel.
void ToneShared::RunToneEditor() {
    Channel = 1;
    EditModified = 0;
    EditPickCounter = 0;
    LoadEditChannel();
    EnterChannelField();
    for (;;) {
        const std::string key = UpperCase(ReadKey());
        const bool done = EditActive == EditField::Channel ? EditChannelKey(key) : EditToneKey(key);
        if (done) break;
        // EditActive is read again because the key may have moved to another field; the mark
        // belongs on the field that is active now.
        if (EditActive == EditField::Channel) {
            DrawEditChannel(true);
        } else {
            DrawPendingTone(Direction, true);
        }
    }
}

void ToneShared::LoadEditChannel() {
    // Pending values of the previous channel are forgotten.
    EditTx = ToneTable[Channel + 32];
    // The table holds receive tones at 1-32 and transmit tones 32 places higher: channel 5 uses
    // entries 5 and 37.
    EditRx = ToneTable[Channel];
    for (int d = 1; d >= 0; --d) {
        DrawStoredTone(d);
        DrawPendingTone(d, false);
    }
    Direction = 0;
}

void ToneShared::EnterChannelField() {
    screen.PrintAt(24, 12, "Press Z to zero all    Press C to copy previous channel", 14, 1);
    // Both marks are taken off first, while the text and Direction still describe the field being
    // left.
    DrawEditChannel(false);
    DrawPendingTone(Direction, false);
    EditActive = EditField::Channel;
    // Two digits in every case, so channel 7 becomes "07" and the cursor positions 1 and 2 both
    // exist.
    EditChannelText = std::string(1, static_cast<char>('0' + Channel / 10)) + static_cast<char>('0' + Channel % 10);
    EditChannelCursor = 2;
    DrawEditChannel(true);
}

// Any field may have been active before, so all three are redrawn unmarked, and only then is the
// chosen one marked. Entry restarts at the first digit and with a new pick counter.
void ToneShared::EnterToneField(int direction) {
    screen.PrintAt(24, 12, "Press Z to zero        Press C to copy previous channel", 14, 1);
    DrawPendingTone(0, false);
    DrawPendingTone(1, false);
    DrawEditChannel(false);
    Direction = direction;
    EditDigit = 1;
    EditActive = direction == 0 ? EditField::Receive : EditField::Transmit;
    StartPickCounter(direction);
    DrawPendingTone(direction, true);
}

bool ToneShared::EditChannelKey(const std::string& key) {
    if (IsDigit(key)) {
        // Each digit takes effect at once. From "01", Left and then 1 gives "11" and loads channel
        // 11; a following 5 gives "15" and loads channel 15.
        EditChannelText[EditChannelCursor - 1] = key[0];
        if (EditChannelText == "00") EditChannelText = "01";
        int number = (EditChannelText[0] - '0') * 10 + (EditChannelText[1] - '0');
        // "01" with 4 typed over the first digit reads 41 and becomes 32. Together with the change
        // of "00" to "01" this keeps Channel within 1-32, as the table index requires.
        if (number > 32) {
            EditChannelText = "32";
            number = 32;
        }
        EditChannelCursor = 2;
        Channel = number;
        LoadEditChannel();
    } else if (key == key::Right) {
        EditChannelCursor = 2;
    } else if (key == key::Left || key == key::Backspace) {
        EditChannelCursor = 1;
    } else if (key == key::Tab || key == "R" || key == key::Down) {
        EnterToneField(0);
    } else if (key == "T" || key == key::ShiftTab || key == key::Up) {
        EnterToneField(1);
    } else if (key == "C") {
        // Channel 1 has no channel before it, so the key does nothing there. Channel + 31 is the
        // transmit entry of Channel - 1.
        if (Channel > 1) {
            EditRx = ToneTable[Channel - 1];
            EditTx = ToneTable[Channel + 31];
            DrawPendingTone(0, false);
            DrawPendingTone(1, false);
            EditModified = 1;
        }
    } else if (key == "Z") {
        EditRx = NoTone;
        EditTx = NoTone;
        DrawPendingTone(0, false);
        DrawPendingTone(1, false);
        EditModified = 1;
    } else {
        return EditEndKey(key);
    }
    return false;
}

bool ToneShared::EditToneKey(const std::string& key) {
    const int d = EditActive == EditField::Receive ? 0 : 1;
    // A reference, so that each branch below changes the pending value of the active side
    // directly.
    Decimal4& value = d == 0 ? EditRx : EditTx;
    if (key == key::Right || key == key::Left) {
        PickEditTone(key == key::Right ? 1 : -1, value);
        EditModified = 1;
    } else if (IsToneChar(key)) {
        std::string text = EditShownText[d];
        // The digit replaces a character of the shown text and never lengthens it: in a
        // three-character text, typing at position 5 changes nothing.
        if (EditDigit <= static_cast<int>(text.size())) text[EditDigit - 1] = key[0];
        // A text that reads as too big a number keeps the old value.
        Try([&] { value = Decimal4::FromText(text); });
        EditModified = 1;
        EditDigit = NextDigit(EditDigit);
    } else if (key == "C") {
        EditModified = 1;
        if (Channel > 1) value = ToneTable[Channel - 1 + 32 * d];
    } else if (key == "Z") {
        EditModified = 1;
        value = NoTone;
        // Entering the same field again puts the cursor back on the first digit.
        EnterToneField(d);
    } else if (key == key::Tab) {
        EditModified = 1;
        if (d == 0) {
            EnterToneField(1);
        } else {
            EnterChannelField();
        }
    } else if (key == key::ShiftTab || key == key::Up) {
        // Tab and Down go from channel to receive to transmit and back to channel; Shift-Tab and
        // Up go the other way round.
        if (d == 0) {
            EnterChannelField();
        } else {
            EnterToneField(0);
        }
    } else if (key == key::Down) {
        if (d == 0) {
            EnterToneField(1);
        } else {
            EnterChannelField();
        }
    } else if (key == "T") {
        EnterToneField(1);
    } else if (key == "R") {
        EnterToneField(0);
    } else {
        // Enter in a tone field marks the edit as modified even if no value was changed.
        if (key == key::Enter) EditModified = 1;
        // V, like every key without a meaning here, does nothing.
        return EditEndKey(key);
    }
    return false;
}

// Returns the key in upper case and decides nothing itself; the window is closed before the caller
// acts on the answer.
std::string ToneShared::AskAcceptEdit() {
    const int handle = NextWindowHandle();
    OpenWindow(handle, {.area = {13, 20, 16, 60}, .text = {14, 13}, .frame = {11, 13}, .border = 2, .title = ""});
    // Each centred line scrolls the four rows up: the question ends on row 1.
    PlaceCursor(4, 1);
    PrintInWindow(PrintCentred, "Accept Frequency Edit?");
    PrintInWindow(PrintCentred, "");
    PrintInWindow(PrintCentred, " Enter = yes");
    PrintInWindow(PrintClipped, "           Anything else aborts");
    const std::string key = UpperCase(ReadKey());
    CloseWindow(handle);
    return key;
}

// Both tones are stored before either side is encoded. EncodeChannel takes no argument, so
// Direction has to be set before each call, and it is left at 1 afterwards.
void ToneShared::StoreEditedChannel() {
    ToneTable[Channel + 32] = EditTx;
    ToneTable[Channel] = EditRx;
    Direction = 0;
    EncodeChannel();
    Direction = 1;
    EncodeChannel();
}
