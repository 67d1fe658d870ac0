// F4: the frequency editor. One channel's Receive and Transmit frequencies
// are typed digit by digit into pending values; nothing is stored until the
// accept question is answered with Enter.
#include <string>

#include "freqburn/freqburn.h"
#include "platform/keyboard.h"

namespace {

constexpr int ChannelRow = 3, ChannelCol = 19;
constexpr int StoredRow = 6, PendingRow = 9;
// Indexed by direction, 0 for Receive and 1 for Transmit, like the second index of FreqTable.
constexpr int FreqCol[2] = {28, 47};  // Receive, Transmit

// The eight-character form of a frequency: three digits, ".", four digits;
// digits in front of the three are cut off.
std::string ValueText(Decimal4 value) {
    // The first character is the sign, and it is dropped: a negative value would look positive.
    // 45.5 arrives as " 45.5", splits into "45" and "5", and comes out as "045.5000".
    std::string digits = NumberText(value).substr(1);
    std::string whole = digits, fraction;
    const size_t dot = digits.find('.');
    if (dot != std::string::npos) {
        whole = digits.substr(0, dot);
        fraction = digits.substr(dot + 1);
    }
    // Below 1 there are no whole digits, so .5 becomes "000.5000".
    if (whole.size() < 3) whole.insert(0, 3 - whole.size(), '0');
    fraction.resize(4, '0');
    // Only the last three whole digits are kept: 1234.5 shows as "234.5000".
    return whole.substr(whole.size() - 3) + "." + fraction;
}

// For values on their way to ValueText, which shows no sign: a negative frequency becomes 0.
Decimal4 NotNegative(Decimal4 value) { return value < Decimal4() ? Decimal4() : value; }

bool IsDigit(const std::string& key) { return key.size() == 1 && key[0] >= '0' && key[0] <= '9'; }

// What a frequency field takes as a character of the number: digits, and
// the letters a number text may hold.
bool IsFreqChar(const std::string& key) {
    // C is not among the letters, because EditFreqKey tests this first and a letter listed here
    // could no longer be a command there.
    return IsDigit(key) ||
        (key.size() == 1 && (key[0] == 'A' || key[0] == 'B' || key[0] == 'D' || key[0] == 'E' || key[0] == 'F'));
}

// Positions run from 1 to 8 and 4 is the point, so the cursor steps from 3 to 5 and back from 5 to
// 3. It stops at both ends.
int NextDigit(int p) { return p >= 8 ? 8 : (p == 3 ? 5 : p + 1); }
int PreviousDigit(int p) { return p <= 1 ? 1 : (p == 5 ? 3 : p - 1); }

}  // namespace

// Draws only the fixed parts, in a newly opened window. The channel and the frequencies have to be
// drawn afterwards by their own methods.
void FreqBurn::DrawEditScreen() {
    OpenWindow(NextWindowHandle(),
               {.area = {8, 5, 20, 75}, .text = {14, 1}, .frame = {11, 1}, .border = 1, .title = "Edit Freqs"});
    DrawBox(2, 16, 4, 22);
    DrawBox(5, 26, 7, 37);
    DrawBox(8, 26, 10, 37);
    DrawBox(5, 45, 7, 56);
    DrawBox(8, 45, 10, 56);
    SetWindowColor(14, 1);
    PlaceCursor(3, 2);
    PrintInWindow(PrintCharWrap, "Channel....");
    PlaceCursor(4, 28);
    PrintInWindow(PrintCharWrap, "Receive            Transmit");
    PlaceCursor(6, 12);
    PrintInWindow(PrintCharWrap, "Is/Was....");
    PlaceCursor(9, 12);
    PrintInWindow(PrintCharWrap, "Change To ....");
    PlaceCursor(11, 2);
    PrintInWindow(PrintClipped, "     ");
    SetWindowColor(11, 1);
    PlaceCursor(12, 12);
    PrintInWindow(PrintClipped, "Press Z to zero    Press T=Transmit R=Receive");
    PlaceCursor(13, 15);
    PrintInWindow(PrintClipped, "Use Tab, Sh Tab, arrow  and number keys");
}

// marked means that the channel field has the cursor; its two digits are then printed one by one,
// each in its own colour.
void FreqBurn::DrawEditChannel(bool marked) {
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
}

void FreqBurn::DrawStoredFreq(int direction) {
    PlaceCursor(StoredRow, FreqCol[direction]);
    SetWindowColor(14, 1);
    PrintInWindow(PrintClipped, ValueText(NotNegative(FreqTable[Channel][direction])));
}

// Prints the whole value, then the character at EditDigit once more over it in the cursor colour.
// EditDigit has to be 1 to 8: for Receive, position 5 lands in column 28 + 5 - 1 = 32, just after
// the point.
void FreqBurn::DrawPendingFreq(int direction, bool active) {
    const std::string text = ValueText(direction == 0 ? EditRx : EditTx);
    PlaceCursor(PendingRow, FreqCol[direction]);
    SetWindowColor(active ? 15 : 14, 1);
    PrintInWindow(PrintClipped, text);
    if (active) {
        PlaceCursor(PendingRow, FreqCol[direction] + EditDigit - 1);
        SetWindowColor(31, 1);
        PrintInWindow(PrintClipped, text.substr(EditDigit - 1, 1));
    }
}

// Fetches both frequencies of Channel from the table and shows them as stored and as pending. Call
// it after Channel changes, or the pending values would still be those of the channel before.
void FreqBurn::LoadEditChannel() {
    // Pending values of the previous channel are forgotten.
    EditTx = NotNegative(FreqTable[Channel][1]);
    EditRx = NotNegative(FreqTable[Channel][0]);
    DrawStoredFreq(1);
    DrawPendingFreq(1, false);
    DrawStoredFreq(0);
    DrawPendingFreq(0, false);
    Direction = 0;
}

// Takes the mark off the field being left, which Direction names, before the channel field is
// marked.
void FreqBurn::EnterChannelField() {
    DrawEditChannel(false);
    DrawPendingFreq(Direction, false);
    EditActive = EditField::Channel;
    // Two digits in every case, as EditChannelKey replaces them by position: channel 7 gives "07".
    EditChannelText = std::string(1, static_cast<char>('0' + Channel / 10)) + static_cast<char>('0' + Channel % 10);
    EditChannelCursor = 2;
    DrawEditChannel(true);
}

// Clears the marks of all fields, then starts at the first digit of the new one. Direction and
// EditActive are set together because the main loop redraws by the one and EditFreqKey picks its
// value by the other.
void FreqBurn::EnterFreqField(int direction) {
    DrawPendingFreq(0, false);
    DrawPendingFreq(1, false);
    DrawEditChannel(false);
    Direction = direction;
    EditDigit = 1;
    EditActive = direction == 0 ? EditField::Receive : EditField::Transmit;
    DrawPendingFreq(direction, true);
}

// Handles the keys that leave the editor, and returns true for them. Enter leaves OkGoOn, which
// lets AcceptEdit ask its question; Esc and the screen command keys leave OkCancelled, the latter
// with the command's name in CommandKey.
bool FreqBurn::EditEndKey(const std::string& key) {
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
    if (ScreenCommandKeys.Has(key)) {
        OkFlag = OkCancelled;
        CommandKey = ::NameFunctionKey(key);
        return true;
    }
    return false;
}

// Handles a key while the cursor is on the channel number; true means that the editor is to end.
bool FreqBurn::EditChannelKey(const std::string& key) {
    if (IsDigit(key)) {
        // The digit goes into a copy, so a number that is refused leaves text, cursor and channel
        // alone. With 32 channels, a 3 typed over the tens of "05" makes 35 and is ignored.
        std::string copy = EditChannelText;
        copy[EditChannelCursor - 1] = key[0];
        // There is no channel 0: typing 0 over the tens of "10" selects channel 1.
        if (copy == "00") {
            Channel = 1;
            copy = "01";
        }
        const int number = (copy[0] - '0') * 10 + (copy[1] - '0');
        if (number <= ChannelCount) {
            EditChannelText = copy;
            EditChannelCursor = 2;
            Channel = number;
            LoadEditChannel();
        }
    } else if (key == key::Right) {
        EditChannelCursor = 2;
    } else if (key == key::Left || key == key::Backspace) {
        EditChannelCursor = 1;
    } else if (key == key::Tab || key == "R" || key == key::Down) {
        // Tab and Down go round from channel to Receive to Transmit and back to channel; Shift-Tab
        // and Up go the other way.
        EnterFreqField(0);
    } else if (key == "T" || key == key::ShiftTab || key == key::Up) {
        EnterFreqField(1);
    } else if (key == "C") {
        // C copies both frequencies of the channel before this one; channel 1 has none before it.
        if (Channel > 1) {
            EditModified = 1;
            EditRx = FreqTable[Channel - 1][0];
            EditTx = FreqTable[Channel - 1][1];
            DrawPendingFreq(0, false);
            DrawPendingFreq(1, false);
        }
    } else if (key == "Z") {
        EditModified = 1;
        EditRx = Decimal4();
        DrawPendingFreq(0, false);
        EditTx = Decimal4();
        DrawPendingFreq(1, false);
        Direction = 1;
    } else if (key == "H") {
        // The help closes every window; the editor comes back as it was.
        ShowHelp();
        DrawEditScreen();
        // The new window is empty of values. The channel number is not drawn here because the main
        // loop does that after each key.
        for (int d = 1; d >= 0; --d) {
            DrawStoredFreq(d);
            DrawPendingFreq(d, false);
        }
    } else {
        return EditEndKey(key);
    }
    return false;
}

bool FreqBurn::EditFreqKey(const std::string& key) {
    const int d = EditActive == EditField::Receive ? 0 : 1;
    // A reference, so the changes below go straight into EditRx or EditTx.
    Decimal4& value = d == 0 ? EditRx : EditTx;
    if (IsFreqChar(key)) {
        // The number is edited as text: with the cursor on position 2, a 6 turns "045.5000" into
        // "065.5000", which is read back as 65.5, and the cursor moves to 3.
        std::string text = ValueText(value);
        text[EditDigit - 1] = key[0];
        // A text that reads as too big a number keeps the old value.
        Try([&] { value = Decimal4::FromText(text); });
        EditModified = 1;
        EditDigit = NextDigit(EditDigit);
    } else if (key == key::Right) {
        EditDigit = NextDigit(EditDigit);
    } else if (key == key::Left || key == key::Backspace) {
        EditDigit = PreviousDigit(EditDigit);
    } else if (key == "C") {
        EditModified = 1;
        if (Channel > 1) value = FreqTable[Channel - 1][d];
    } else if (key == "Z") {
        EditModified = 1;
        value = Decimal4();
        // Entering the same field again puts the cursor back on the first digit.
        EnterFreqField(d);
    } else if (key == key::Tab || key == key::Down) {
        // Tab counts as an edit and Down does not, so after tabbing out of a frequency Enter
        // brings the accept question even if no digit was typed.
        if (key == key::Tab) EditModified = 1;
        if (d == 0) {
            EnterFreqField(1);
        } else {
            EnterChannelField();
        }
    } else if (key == key::ShiftTab || key == key::Up) {
        if (d == 0) {
            EnterChannelField();
        } else {
            EnterFreqField(0);
        }
    } else if (key == "T") {
        EnterFreqField(1);
    } else if (key == "R") {
        EnterFreqField(0);
    } else {
        // Enter on a frequency also counts as an edit. On the channel field it does not, and an
        // untouched editor then closes without a question.
        if (key == key::Enter) EditModified = 1;
        // V, like every key without a meaning here, does nothing.
        return EditEndKey(key);
    }
    return false;
}

// Runs the editor until a key ends it, leaving the outcome in OkFlag and the pending values in
// EditRx and EditTx. The window stays open; AcceptEdit closes it.
void FreqBurn::EditFrequencies() {
    OkFlag = OkCancelled;
    DrawEditScreen();
    Channel = 1;
    EditModified = 0;
    // This has to come before EnterChannelField, which draws a pending value by the Direction set
    // here.
    LoadEditChannel();
    EnterChannelField();
    for (;;) {
        const std::string key = UpperCase(ReadKey());
        const bool done = EditActive == EditField::Channel ? EditChannelKey(key) : EditFreqKey(key);
        if (done) return;
        // EditActive is looked at again because the key may have moved the cursor to another
        // field.
        if (EditActive == EditField::Channel) {
            DrawEditChannel(true);
        } else {
            DrawPendingFreq(Direction, true);
        }
    }
}

// Hands a frequency to the encoder in kHz, so 145.5 goes in as 145500. Direction has to say
// beforehand which of the two frequencies it is.
void FreqBurn::EncodeEdited(Decimal4 mhz) {
    // A value too big for kHz must not leave an older WorkFreq to be
    // encoded in its place: it goes in as no frequency.
    WorkFreq = Decimal4();
    Try([&] { WorkFreq = mhz * Decimal4::FromWhole(1000); });
    EncodeChannel();
}

// Ends an edit: asks whether to keep it and, on Enter, stores both frequencies and encodes them. A
// cancelled or unchanged edit closes without asking and leaves the table as it was.
void FreqBurn::AcceptEdit() {
    if (OkFlag == OkCancelled || EditModified == 0) {
        CloseWindow(0);
        return;
    }
    const int handle = NextWindowHandle();
    OpenWindow(handle, {.area = {19, 20, 22, 60}, .text = {14, 13}, .frame = {11, 13}, .border = 2, .title = ""});
    PlaceCursor(4, 1);
    PrintInWindow(PrintCentred, "Accept Frequency Edit?");
    PrintInWindow(PrintCentred, "");
    PrintInWindow(PrintCentred, " Enter = yes");
    PrintInWindow(PrintClipped, "           Anything else aborts");
    const std::string key = ReadKey();
    CloseWindow(handle);
    if (key == key::Enter) {
        FreqTable[Channel][1] = EditTx;
        FreqTable[Channel][0] = EditRx;
        Direction = 0;
        EncodeEdited(EditRx);
        Direction = 1;
        EncodeEdited(EditTx);
        if (StatusText == "EMPTY") {
            StatusText = "Manual Entry - Not Saved to disk";
        } else if (StatusText.find("ile") != std::string::npos) {
            // Cut after the file name, so a second edit gives the same title.
            const size_t dot = StatusText.find('.');
            // Keeps the text up to three characters after the first point: in "File ABC.DAT" the
            // point is at index 8, so 12 characters stay. Without a point only the first three do.
            const size_t keep = (dot == std::string::npos ? 0 : dot + 1) + 3;
            StatusText = StatusText.substr(0, keep) + " - Modified - Not Saved to disk";
        }
    } else {
        // The pending values are not stored; a screen command key pressed here is still passed on
        // as a command.
        CommandKey = ScreenCommandKeys.Has(key) ? ::NameFunctionKey(key) : "";
    }
    CloseWindow(0);
}
