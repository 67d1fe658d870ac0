// F4: the tone editor. One channel's receive and transmit tones are picked
// from the code table with the arrows or typed in, as pending values;
// nothing is stored until the accept question is answered with Enter or Y.
#include <string>

#include "codeburn/codeburn.h"
#include "common/keys.h"
#include "common/number_text.h"
#include "platform/keyboard.h"

namespace {

constexpr int StoredRow = 5, PendingRow = 8;
constexpr int ToneCol[2] = {32, 47};  // receive, transmit
constexpr int Yellow = 14, White = 15, Blinking = 31, Blue = 1;

bool IsDigit(const std::string& key) { return key.size() == 1 && key[0] >= '0' && key[0] <= '9'; }

// What a tone field takes into its text: digits and the hexadecimal letters
// but C, which copies.
bool IsToneChar(const std::string& key) {
    return IsDigit(key) || (key.size() == 1 && key[0] >= 'A' && key[0] <= 'F' && key[0] != 'C');
}

std::string StoredText(Decimal4 v) {
    if (v < Decimal4()) return "...    ";
    if (v == Decimal4()) return "csq    ";
    return (NumberText(v) + "    ").substr(0, 8);
}

std::string PendingText(Decimal4 v) {
    if (v < Decimal4()) return "...     ";
    if (v == Decimal4()) return "csq    ";
    return (NumberText(v) + "    ").substr(0, 8);
}

int NextDigit(int p) { return p >= 5 ? 5 : (p == 3 ? 5 : p + 1); }

const Decimal4 NoTone = Decimal4::FromWhole(-1);

}  // namespace

void CodeBurn::DrawEditFrame() {
    screen.SetColor(Yellow, Blue);
    screen.Clear();
    screen.PrintAt(2, 2, "Use Tab, Sh Tab, arrow  and number keys  Press T=Transmit R=Receive V=VCO");
    OpenWindow(NextWindowHandle(), 7, 5, 20, 75, Yellow, Blue, 11, Blue, 15, 0, 0, 0, 0, 2, "Edit PL Freqs");
    const auto at = [this](int row, int col, int mode, const std::string& text) {
        PlaceCursor(row, col);
        PrintInWindow(mode, text);
    };
    at(2, 2, 2, "Channel");
    at(3, 22, 2, "           Receive      Transmit");
    at(5, 2, 2, "IS/WAS ");
    at(8, 2, 2, "Change To ");
    SetWindowColor(7, Blue);
    at(11, 2, -1, "     ");
    SetWindowColor(Yellow, Blue);
    DrawBox(1, 16, 3, 22);
    DrawBox(4, 30, 6, 42);
    DrawBox(7, 30, 9, 42);
    DrawBox(4, 45, 6, 56);
    DrawBox(7, 45, 9, 56);
    at(12, 16, -1, "Use arrows   <-  ->  to select PL Freqs   ");
    at(14, 16, -1, "        means no bits to be programmed");
    at(14, 16, -1, "    ...");
}

void CodeBurn::DrawStoredTone(int direction) {
    PlaceCursor(StoredRow, ToneCol[direction]);
    SetWindowColor(Yellow, Blue);
    PrintInWindow(-1, StoredText(ToneTable[Channel + 32 * direction]));
}

void CodeBurn::DrawPendingTone(int direction, bool active) {
    const std::string text = PendingText(direction == 0 ? EditRx : EditTx);
    PlaceCursor(PendingRow, ToneCol[direction]);
    SetWindowColor(active ? White : Yellow, Blue);
    PrintInWindow(-1, text);
    if (active) {
        PlaceCursor(PendingRow, ToneCol[direction]);
        SetWindowColor(Blinking, Blue);
        PrintInWindow(-1, text);
    }
    SetWindowColor(Yellow, Blue);
    EditShown[direction] = text;
}

void CodeBurn::LoadEditChannel() {
    // Whatever was pending for the channel shown before is dropped.
    EditTx = ToneTable[Channel + 32];
    EditRx = ToneTable[Channel];
    DrawStoredTone(1);
    DrawPendingTone(1, false);
    DrawStoredTone(0);
    DrawPendingTone(0, false);
    Direction = 0;
}

void CodeBurn::EnterChannelField() {
    screen.PrintAt(24, 12, "Press Z to zero all    Press C to copy previous channel", Yellow, Blue);
    DrawEditChannel(false);
    DrawPendingTone(Direction, false);
    EditActive = EditField::Channel;
    EditChannelText = std::string(1, static_cast<char>('0' + Channel / 10)) + static_cast<char>('0' + Channel % 10);
    EditChannelCursor = 2;
    DrawEditChannel(true);
}

void CodeBurn::EnterToneField(int direction) {
    screen.PrintAt(24, 12, "Press Z to zero        Press C to copy previous channel", Yellow, Blue);
    DrawPendingTone(0, false);
    DrawPendingTone(1, false);
    DrawEditChannel(false);
    Direction = direction;
    EditDigit = 1;
    EditActive = direction == 0 ? EditField::Receive : EditField::Transmit;
    // The arrows go on from the field's own tone: its entry number, -1 without one.
    CurrentTone = direction == 0 ? EditRx : EditTx;
    LookUpToneCode();
    EditPick = WholeValue(WorkText.substr(WorkText.size() - 2));
    DrawPendingTone(direction, true);
}

bool CodeBurn::EditChannelKey(const std::string& key) {
    if (IsDigit(key)) {
        EditChannelText[EditChannelCursor - 1] = key[0];
        if (EditChannelText == "00") EditChannelText = "01";
        int number = (EditChannelText[0] - '0') * 10 + (EditChannelText[1] - '0');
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

bool CodeBurn::EditToneKey(const std::string& key) {
    const int d = EditActive == EditField::Receive ? 0 : 1;
    Decimal4& value = d == 0 ? EditRx : EditTx;
    if (key == key::Right || key == key::Left) {
        PickIndex = EditPick + (key == key::Right ? 1 : -1);
        PickTone();
        EditPick = PickIndex;
        value = tone129::LabelTone(WorkText);
        EditModified = 1;
    } else if (IsToneChar(key)) {
        std::string text = EditShown[d];
        if (static_cast<int>(text.size()) >= EditDigit) text[EditDigit - 1] = key[0];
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

void CodeBurn::EditTones() {
    DrawEditFrame();
    Channel = 1;
    EditModified = 0;
    EditPick = 0;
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
    // Only the editor's own window closes; what was open beneath stays.
    CloseTopWindow();
    screen.Clear();
}

void CodeBurn::AcceptEdit() {
    if (OkFlag == 0 || EditModified == 0) return;
    const int handle = NextWindowHandle();
    OpenWindow(handle, 13, 20, 16, 60, 14, 13, 11, 13, 15, 0, 0, 0, 0, 2, "");
    PlaceCursor(4, 1);
    PrintInWindow(4, "Accept Frequency Edit?");
    PrintInWindow(4, "");
    PrintInWindow(4, " Enter = yes");
    PrintInWindow(-1, "           Anything else aborts");
    const std::string key = UpperCase(ReadKey());
    CloseWindow(handle);
    if (key == key::Enter || key == "Y") {
        // csq chosen for the transmit side is stored as no tone.
        if (EditTx == Decimal4()) EditTx = NoTone;
        ToneTable[Channel + 32] = EditTx;
        ToneTable[Channel] = EditRx;
        Direction = 0;
        EncodeChannel();
        Direction = 1;
        EncodeChannel();
        if (StatusText == "EMPTY") {
            StatusText = "Manual Entry - Not Saved to disk";
        } else if (StatusText.find("ile") != std::string::npos) {
            // Cut after the file name, so a second edit gives the same title.
            const size_t dot = StatusText.find('.');
            const size_t keep = (dot == std::string::npos ? 0 : dot + 1) + 3;
            StatusText = StatusText.substr(0, keep) + " - Modified - Not Saved to disk";
        }
    } else {
        CommandKey = IsPlainFunctionKey(key) ? ::NameFunctionKey(key) : "";
    }
}
