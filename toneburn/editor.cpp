// F4: the tone editor. One channel's receive and transmit tones are picked
// from the tone selector or typed into two pending values; nothing is stored
// until the accept question is answered with Enter or Y.
#include <string>

#include "platform/keyboard.h"
#include "toneburn/toneburn.h"

namespace {

constexpr int StoredRow = 5, PendingRow = 8;
constexpr int ToneCol[2] = {32, 50};  // receive, transmit

bool IsDigit(const std::string& key) { return key.size() == 1 && key[0] >= '0' && key[0] <= '9'; }

// What a tone field takes as a typed character; C is the copy key there.
bool IsToneChar(const std::string& key) {
    if (IsDigit(key)) return true;
    return key.size() == 1 && key[0] >= 'A' && key[0] <= 'F' && key[0] != 'C';
}

std::string StoredText(Decimal4 tone) {
    if (tone < Decimal4()) return "...    ";
    if (tone == Decimal4()) return "csq    ";
    return (NumberText(tone) + "    ").substr(0, 8);
}

std::string PendingText(Decimal4 tone) {
    if (tone < Decimal4()) return "...     ";
    if (tone == Decimal4()) return "csq    ";
    return (NumberText(tone) + "    ").substr(0, 11);
}

// The tone of a selector label: the label up to and including its first
// blank after the first character, so "100.0 1Z" gives 100, not 100.01.
Decimal4 LabelTone(const std::string& label) {
    if (label.find("...") != std::string::npos) return Decimal4::FromWhole(-1);
    if (label.find("csq") != std::string::npos) return Decimal4();
    const size_t blank = label.find(' ', 1);
    return Decimal4::FromText(label.substr(0, blank == std::string::npos ? std::string::npos : blank + 1));
}

int NextDigit(int position) { return position == 1 ? 2 : position == 2 ? 3 : 5; }

}  // namespace

void ToneBurn::DrawEditFrame() {
    screen.SetColor(14, 1);
    screen.Clear();
    screen.PrintAt(2, 2, "Use Tab, Sh Tab, arrow  and number keys  Press T=Transmit R=Receive V=VCO");

    OpenWindow(NextWindowHandle(), 7, 5, 20, 75, 14, 1, 11, 1, 15, 0, 0, 0, 0, 2, "Edit PL Freqs");
    PlaceCursor(2, 2);
    PrintInWindow(2, "Channel");
    PlaceCursor(3, 22);
    PrintInWindow(2, "           Receive      Transmit");
    PlaceCursor(5, 2);
    PrintInWindow(2, "IS/WAS ");
    PlaceCursor(8, 2);
    PrintInWindow(2, "Change To ");
    SetWindowColor(7, 1);
    PlaceCursor(11, 2);
    PrintInWindow(-1, "     ");
    SetWindowColor(14, 1);
    DrawBox(1, 16, 3, 22);
    DrawBox(4, 30, 6, 45);
    DrawBox(7, 30, 9, 45);
    DrawBox(4, 47, 6, 62);
    DrawBox(7, 47, 9, 62);
    PlaceCursor(12, 16);
    PrintInWindow(-1, "Use arrows   <-  ->  to select PL Freqs   ");
    PlaceCursor(14, 16);
    PrintInWindow(-1, "        means no bits to be programmed");
    PlaceCursor(14, 16);
    PrintInWindow(-1, "    ...");
}

void ToneBurn::DrawStoredTone(int direction) {
    PlaceCursor(StoredRow, ToneCol[direction]);
    SetWindowColor(14, 1);
    PrintInWindow(-1, StoredText(ToneTable[Channel + 32 * direction]));
}

void ToneBurn::DrawPendingTone(int direction, bool active) {
    EditShownText[direction] = PendingText(direction == 0 ? EditRx : EditTx);
    PlaceCursor(PendingRow, ToneCol[direction]);
    SetWindowColor(active ? 15 : 14, 1);
    PrintInWindow(-1, EditShownText[direction]);
    if (active) {
        PlaceCursor(PendingRow, ToneCol[direction]);
        SetWindowColor(31, 1);
        PrintInWindow(-1, EditShownText[direction]);
    }
    SetWindowColor(14, 1);
}

void ToneBurn::LoadEditChannel() {
    // Whatever was pending for the channel shown before is dropped.
    EditTx = ToneTable[Channel + 32];
    EditRx = ToneTable[Channel];
    for (int d = 1; d >= 0; --d) {
        DrawStoredTone(d);
        DrawPendingTone(d, false);
    }
    Direction = 0;
}

void ToneBurn::EnterChannelField() {
    screen.PrintAt(24, 12, "Press Z to zero all    Press C to copy previous channel", 14, 1);
    DrawEditChannel(false);
    DrawPendingTone(Direction, false);
    EditActive = EditField::Channel;
    EditChannelText = std::string(1, static_cast<char>('0' + Channel / 10)) +
                      static_cast<char>('0' + Channel % 10);
    EditChannelCursor = 2;
    DrawEditChannel(true);
}

void ToneBurn::EnterToneField(int direction) {
    screen.PrintAt(24, 12, "Press Z to zero        Press C to copy previous channel", 14, 1);
    DrawPendingTone(0, false);
    DrawPendingTone(1, false);
    DrawEditChannel(false);
    Direction = direction;
    EditDigit = 1;
    EditActive = direction == 0 ? EditField::Receive : EditField::Transmit;
    DrawPendingTone(direction, true);
}

bool ToneBurn::EditChannelKey(const std::string& key) {
    if (IsDigit(key)) {
        EditChannelText[EditChannelCursor - 1] = key[0];
        if (EditChannelText == "00") EditChannelText = "01";
        if (std::stoi(EditChannelText) > 32) EditChannelText = "32";
        EditChannelCursor = 2;
        Channel = std::stoi(EditChannelText);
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
        if (Channel > 1) {
            EditRx = ToneTable[Channel - 1];
            EditTx = ToneTable[Channel + 31];
            DrawPendingTone(0, false);
            DrawPendingTone(1, false);
            EditModified = 1;
        }
    } else if (key == "Z") {
        EditRx = Decimal4::FromWhole(-1);
        EditTx = Decimal4::FromWhole(-1);
        DrawPendingTone(0, false);
        DrawPendingTone(1, false);
        EditModified = 1;
    } else {
        return EditEndKey(key);
    }
    return false;
}

bool ToneBurn::EditToneKey(const std::string& key) {
    const int d = EditActive == EditField::Receive ? 0 : 1;
    Decimal4& value = d == 0 ? EditRx : EditTx;
    if (key == key::Right || key == key::Left) {
        EditPickCounter += key == key::Right ? 1 : -1;
        PickIndex = EditPickCounter;
        PickTone();
        EditPickCounter = PickIndex;
        const std::string label = WorkText;
        Try([&] { value = LabelTone(label); });
        EditModified = 1;
    } else if (IsToneChar(key)) {
        std::string text = EditShownText[d];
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
        value = Decimal4::FromWhole(-1);
        EnterToneField(d);
    } else if (key == key::Tab) {
        EditModified = 1;
        if (d == 0) {
            EnterToneField(1);
        } else {
            EnterChannelField();
        }
    } else if (key == key::ShiftTab || key == key::Up) {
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
        if (key == key::Enter) EditModified = 1;
        // V, like every key without a meaning here, does nothing.
        return EditEndKey(key);
    }
    return false;
}

void ToneBurn::EditTones() {
    DrawEditFrame();
    Channel = 1;
    EditModified = 0;
    EditPickCounter = 0;
    LoadEditChannel();
    EnterChannelField();
    for (;;) {
        const std::string key = UpperCase(ReadKey());
        const bool done = EditActive == EditField::Channel ? EditChannelKey(key) : EditToneKey(key);
        if (done) break;
        if (EditActive == EditField::Channel) {
            DrawEditChannel(true);
        } else {
            DrawPendingTone(Direction, true);
        }
    }
    CloseWindow(0);
    screen.Clear();
}

void ToneBurn::AcceptEdit() {
    if (OkFlag == 0 || EditModified == 0) return;
    const int handle = NextWindowHandle();
    OpenWindow(handle, 13, 20, 16, 60, 14, 13, 11, 13, 15, 0, 0, 0, 0, 2, "");
    // Each centred line scrolls the four rows up: the question ends on row 1.
    PlaceCursor(4, 1);
    PrintInWindow(4, "Accept Frequency Edit?");
    PrintInWindow(4, "");
    PrintInWindow(4, " Enter = yes");
    PrintInWindow(-1, "           Anything else aborts");
    const std::string key = UpperCase(ReadKey());
    CloseWindow(handle);
    if (key == key::Enter || key == "Y") {
        ToneTable[Channel + 32] = EditTx;
        ToneTable[Channel] = EditRx;
        Direction = 0;
        EncodeChannel();
        Direction = 1;
        EncodeChannel();
        if (StatusText == "EMPTY") StatusText = "Manual Entry - Not Saved to disk";
    } else if (IsPlainFunctionKey(key)) {
        CommandKey = key;
        NameFunctionKey();
    } else {
        CommandKey = "";
    }
}
