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

const Decimal4 NoTone = Decimal4::FromWhole(-1);

}  // namespace

void CodeBurn::DrawEditFrame() {
    screen.SetColor(Yellow, Blue);
    screen.Clear();
    screen.PrintAt(2, 2, "Use Tab, Sh Tab, arrow  and number keys  Press T=Transmit R=Receive V=VCO");
    OpenWindow(
        NextWindowHandle(),
        {.area = {7, 5, 20, 75}, .text = {Yellow, Blue}, .frame = {11, Blue}, .border = 2, .title = "Edit PL Freqs"});
    const auto at = [this](int row, int col, int mode, const std::string& text) {
        PlaceCursor(row, col);
        PrintInWindow(mode, text);
    };
    at(2, 2, PrintCharWrap, "Channel");
    at(3, 22, PrintCharWrap, "           Receive      Transmit");
    at(5, 2, PrintCharWrap, "IS/WAS ");
    at(8, 2, PrintCharWrap, "Change To ");
    SetWindowColor(7, Blue);
    at(11, 2, PrintClipped, "     ");
    SetWindowColor(Yellow, Blue);
    DrawBox(1, 16, 3, 22);
    DrawBox(4, 30, 6, 42);
    DrawBox(7, 30, 9, 42);
    DrawBox(4, 45, 6, 56);
    DrawBox(7, 45, 9, 56);
    at(12, 16, PrintClipped, "Use arrows   <-  ->  to select PL Freqs   ");
    at(14, 16, PrintClipped, "        means no bits to be programmed");
    at(14, 16, PrintClipped, "    ...");
}

void CodeBurn::DrawStoredTone(int direction) {
    PlaceCursor(StoredRow, ToneCol[direction]);
    SetWindowColor(Yellow, Blue);
    PrintInWindow(PrintClipped, StoredText(ToneTable[Channel + 32 * direction]));
}

void CodeBurn::DrawPendingTone(int direction, bool active) {
    const std::string text = PendingText(direction == 0 ? EditRx : EditTx);
    PlaceCursor(PendingRow, ToneCol[direction]);
    SetWindowColor(active ? White : Yellow, Blue);
    PrintInWindow(PrintClipped, text);
    if (active) {
        PlaceCursor(PendingRow, ToneCol[direction]);
        SetWindowColor(Blinking, Blue);
        PrintInWindow(PrintClipped, text);
    }
    SetWindowColor(Yellow, Blue);
    EditShownText[direction] = text;
}

void CodeBurn::StartPickCounter(int direction) {
    // The arrows go on from the field's own tone: its entry number, -1 without one.
    CurrentTone = direction == 0 ? EditRx : EditTx;
    LookUpToneCode();
    EditPickCounter = WholeValue(WorkText.substr(WorkText.size() - 2));
}

void CodeBurn::PickEditTone(int step, Decimal4& value) {
    PickIndex = EditPickCounter + step;
    PickTone();
    EditPickCounter = PickIndex;
    value = tone129::LabelTone(WorkText);
}

void CodeBurn::EditTones() {
    DrawEditFrame();
    RunToneEditor();
    // Only the editor's own window closes; what was open beneath stays.
    CloseTopWindow();
    screen.Clear();
}

void CodeBurn::AcceptEdit() {
    if (OkFlag == OkCancelled || EditModified == 0) return;
    const std::string key = AskAcceptEdit();
    if (key == key::Enter || key == "Y") {
        // A transmit side set to csq keeps no tone.
        if (EditTx == Decimal4()) EditTx = NoTone;
        StoreEditedChannel();
        if (StatusText == "EMPTY") {
            StatusText = "Manual Entry - Not Saved to disk";
        } else if (StatusText.find("ile") != std::string::npos) {
            // Cut after the file name, so a second edit gives the same title.
            const size_t dot = StatusText.find('.');
            const size_t keep = (dot == std::string::npos ? 0 : dot + 1) + 3;
            StatusText = StatusText.substr(0, keep) + " - Modified - Not Saved to disk";
        }
    } else {
        CommandKey = PlainFunctionKeys.Has(key) ? ::NameFunctionKey(key) : "";
    }
}
