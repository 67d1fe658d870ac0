/*
 * Sets up the state of the tone programs and turns the PROM word or table entry being worked on
 * into WorkText.
 */
#include "tone/tone_shared.h"

#include "common/number_text.h"

std::string FormatToneText(Decimal4 tone) {
    std::string s = "    " + NumberText(tone);
    if (s.find('.') == std::string::npos) s += ".0";
    s = s.substr(s.size() - 6);
    // The blank in the search text keeps 10.0 and 100.0 from reading as csq.
    if (s.find(" 0.0") != std::string::npos) s = "  csq ";
    if (s.find("-1") != std::string::npos) s = std::string(6, ' ');
    return s;
}

ToneShared::ToneShared(Platform& p, const PromDriveRow& prom) : EditorCore(p), driver(prom, p.port, p.clock) {
    // -1 is no tone; 0 would mean csq.
    ToneTable.fill(Decimal4::FromWhole(-1));
}

void ToneShared::ReadWordAt(bool ribbonTowards) {
    const WordRead w = driver.ReadWord({CurrentAddress}, ribbonTowards);
    WorkText = w.bits;
    ReadValue = w.value;
}

void ToneShared::FormatTone() {
    // Only entries 1-64 exist; any other number reads as no tone.
    CurrentTone = (Channel >= 1 && Channel <= 64) ? ToneTable[Channel] : Decimal4::FromWhole(-1);
    WorkText = FormatToneText(CurrentTone);
}
