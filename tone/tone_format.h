// The tone file's text format, shared by the two tone editors: the dated
// first line, the column header, one line of 18 characters per channel, and
// the splitting of a channel line back into its two tone texts.
#pragma once
#include <optional>
#include <string>

#include "common/decimal4.h"

inline constexpr int ToneFileChannels = 32;
inline constexpr int ToneCommentLimit = 63;
inline const std::string ToneFileHeader = "Chnl  Rx PL  Tx PL";

// The 7-character field of a tone: the point always the 5th character.
std::string ToneField(Decimal4 tone);
// Channel number in 4 characters, then the receive and the transmit field.
std::string ToneChannelLine(int channel, Decimal4 rx, Decimal4 tx);
// mm-dd-yy, the time and the comment; dateText as "MM-DD-YYYY".
std::string ToneFileFirstLine(const std::string& dateText, const std::string& timeText, const std::string& comment);
// Whether a key typed in the comment dialog joins the comment: any single
// character but a line end, which would split the first line in two.
bool ToneCommentTakes(const std::string& key);

// The two tone texts of a channel line; the channel number is not read.
// A field the line lacks is empty (nothing).
struct ToneLineTexts {
    std::optional<std::string> rx, tx;
};
ToneLineTexts SplitToneLine(const std::string& line);
