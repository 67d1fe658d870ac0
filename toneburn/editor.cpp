// F4: the tone editor. One channel's receive and transmit tones are picked
// from the tone selector or typed into two pending values; nothing is stored
// until the accept question is answered with Enter or Y.
#include <string>

#include "platform/keyboard.h"
#include "toneburn/toneburn.h"

namespace {

constexpr int StoredRow = 5, PendingRow = 8;
constexpr int ToneCol[2] = {32, 50};  // receive, transmit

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

}  // namespace

void ToneBurn::DrawEditFrame() {
    screen.SetColor(14, 1);
    screen.Clear();
    screen.PrintAt(2, 2, "Use Tab, Sh Tab, arrow  and number keys  Press T=Transmit R=Receive V=VCO");

    OpenWindow(NextWindowHandle(),
               {.area = {7, 5, 20, 75}, .text = {14, 1}, .frame = {11, 1}, .border = 2, .title = "Edit PL Freqs"});
    PlaceCursor(2, 2);
    PrintInWindow(PrintCharWrap, "Channel");
    PlaceCursor(3, 22);
    PrintInWindow(PrintCharWrap, "           Receive      Transmit");
    PlaceCursor(5, 2);
    PrintInWindow(PrintCharWrap, "IS/WAS ");
    PlaceCursor(8, 2);
    PrintInWindow(PrintCharWrap, "Change To ");
    SetWindowColor(7, 1);
    PlaceCursor(11, 2);
    PrintInWindow(PrintClipped, "     ");
    SetWindowColor(14, 1);
    DrawBox(1, 16, 3, 22);
    DrawBox(4, 30, 6, 45);
    DrawBox(7, 30, 9, 45);
    DrawBox(4, 47, 6, 62);
    DrawBox(7, 47, 9, 62);
    PlaceCursor(12, 16);
    PrintInWindow(PrintClipped, "Use arrows   <-  ->  to select PL Freqs   ");
    PlaceCursor(14, 16);
    PrintInWindow(PrintClipped, "        means no bits to be programmed");
    PlaceCursor(14, 16);
    PrintInWindow(PrintClipped, "    ...");
}

void ToneBurn::DrawStoredTone(int direction) {
    PlaceCursor(StoredRow, ToneCol[direction]);
    SetWindowColor(14, 1);
    PrintInWindow(PrintClipped, StoredText(ToneTable[Channel + 32 * direction]));
}

void ToneBurn::DrawPendingTone(int direction, bool active) {
    EditShownText[direction] = PendingText(direction == 0 ? EditRx : EditTx);
    PlaceCursor(PendingRow, ToneCol[direction]);
    SetWindowColor(active ? 15 : 14, 1);
    PrintInWindow(PrintClipped, EditShownText[direction]);
    if (active) {
        PlaceCursor(PendingRow, ToneCol[direction]);
        SetWindowColor(31, 1);
        PrintInWindow(PrintClipped, EditShownText[direction]);
    }
    SetWindowColor(14, 1);
}

void ToneBurn::PickEditTone(int step, Decimal4& value) {
    PickIndex = EditPickCounter + step;
    PickTone();
    EditPickCounter = PickIndex;
    const std::string label = WorkText;
    Try([&] { value = LabelTone(label); });
}

// One counter serves both tone fields and every channel of the run.
void ToneBurn::StartPickCounter(int) {}

void ToneBurn::EditTones() {
    DrawEditFrame();
    RunToneEditor();
    CloseWindow(0);
    screen.Clear();
}

void ToneBurn::AcceptEdit() {
    if (OkFlag == OkCancelled || EditModified == 0) return;
    const std::string key = AskAcceptEdit();
    if (key == key::Enter || key == "Y") {
        StoreEditedChannel();
        if (StatusText == "EMPTY") StatusText = "Manual Entry - Not Saved to disk";
    } else if (PlainFunctionKeys.Has(key)) {
        CommandKey = key;
        NameFunctionKey();
    } else {
        CommandKey = "";
    }
}
