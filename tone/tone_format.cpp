/*
 * Writes tone file lines in fixed columns, two ToneField results behind a channel label, but reads
 * them back by blanks, so SplitToneLine does not depend on those columns.
 */
#include "tone/tone_format.h"

#include "common/number_text.h"

std::string ToneField(Decimal4 tone) {
    std::string s = "  " + NumberText(tone);
    if (s.find('.') == std::string::npos) s += ".0";
    // The text is cut or padded on the left until the point is at index 4: "  100.0" loses one
    // blank, "  5.0" gains one.
    const long start = static_cast<long>(s.find('.')) - 4;
    if (start < 0) s.insert(0, static_cast<size_t>(-start), ' ');
    s = s.substr(start < 0 ? 0 : static_cast<size_t>(start), 7);
    s.resize(7, ' ');
    return s;
}

std::string ToneChannelLine(int channel, Decimal4 rx, Decimal4 tx) {
    std::string label = std::to_string(channel < 0 ? -channel : channel);
    label.resize(4, ' ');
    return label.substr(0, 4) + ToneField(rx) + ToneField(tx);
}

std::string ToneFileFirstLine(const std::string& dateText, const std::string& timeText, const std::string& comment) {
    // Keeps characters 1 to 6 and 9 to 10, which drops the century.
    const std::string date = dateText.substr(0, 6) + (dateText.size() > 8 ? dateText.substr(8, 2) : "");
    return date + " " + timeText + " " + comment;
}

bool ToneCommentTakes(const std::string& key) { return key.size() == 1 && key[0] != '\n'; }

ToneLineTexts SplitToneLine(const std::string& line) {
    // A tab separates the pieces as a blank does.
    constexpr const char* blanks = " \t";
    ToneLineTexts out;
    size_t i = line.find_first_of(blanks);
    if (i == std::string::npos) return out;
    i = line.find_first_not_of(blanks, i);
    if (i == std::string::npos) return out;
    const size_t end = line.find_first_of(blanks, i);
    out.rx = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
    if (end == std::string::npos) return out;
    // The rest keeps its leading blanks, so "7  100.0  67.5" gives rx "100.0" and tx "  67.5".
    std::string rest = line.substr(end);
    if (rest.find_first_not_of(blanks) == std::string::npos) return out;
    for (char& c : rest) {
        if (c == '\t') c = ' ';
    }
    out.tx = rest;
    return out;
}
