// The colours as they reach the terminal: known cells of freqburn's screen,
// read back with the escape codes tmux holds for them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/harness/e2e.h"
#include "tests/harness/prom_cfg_text.h"

namespace {

// A cell's colours as terminal colour numbers (0-15); -1 the terminal's default.
struct TermColours {
    int fore = -1, back = -1;
    bool operator==(const TermColours&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TermColours& c) {
    return out << "fore " << c.fore << " back " << c.back;
}

// Applies one SGR sequence's parameters to the colours in force.
void ApplySgr(const std::string& params, TermColours& now) {
    std::vector<int> p;
    size_t start = 0;
    for (;;) {
        const size_t end = params.find_first_of(";:", start);
        p.push_back(std::atoi(params.substr(start, end - start).c_str()));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    for (size_t i = 0; i < p.size(); ++i) {
        const int n = p[i];
        if (n == 0) {
            now = {};
        } else if (n >= 30 && n <= 37) {
            now.fore = n - 30;
        } else if (n >= 90 && n <= 97) {
            now.fore = n - 90 + 8;
        } else if (n == 39) {
            now.fore = -1;
        } else if (n >= 40 && n <= 47) {
            now.back = n - 40;
        } else if (n >= 100 && n <= 107) {
            now.back = n - 100 + 8;
        } else if (n == 49) {
            now.back = -1;
        } else if ((n == 38 || n == 48) && i + 2 < p.size() && p[i + 1] == 5) {
            (n == 38 ? now.fore : now.back) = p[i + 2];
            i += 2;
        }
    }
}

// The colours of every cell of one captured row, escape codes read in turn.
std::vector<TermColours> RowColours(const std::string& row) {
    std::vector<TermColours> cells;
    TermColours now;
    for (size_t i = 0; i < row.size();) {
        const unsigned char c = static_cast<unsigned char>(row[i]);
        if (c == 0x1B && i + 1 < row.size() && row[i + 1] == '[') {
            size_t end = i + 2;
            while (end < row.size() && !(row[end] >= 0x40 && row[end] <= 0x7E)) ++end;
            if (end < row.size() && row[end] == 'm') ApplySgr(row.substr(i + 2, end - i - 2), now);
            i = end + 1;
            continue;
        }
        if ((c & 0xC0) != 0x80) cells.push_back(now);  // a character's first byte: one cell
        ++i;
    }
    return cells;
}

// The colours at row and column (both from 1) of a capture with escape codes.
TermColours ColoursAt(const std::string& capture, int row, int col) {
    const std::vector<std::string> rows = CaptureRows(capture);
    if (row < 1 || row > static_cast<int>(rows.size())) return {-2, -2};
    const std::vector<TermColours> cells = RowColours(rows[row - 1]);
    if (col < 1 || col > static_cast<int>(cells.size())) return {-2, -2};
    return cells[col - 1];
}

// The PC's white on blue of the menu and the verify's yellow digit where
// PROM and memory differ arrive as the terminal's bright white, blue and
// bright yellow (the PC orders blue before red, the terminal red before blue).
TEST(ColoursE2e, MenuAndVerifyDifferenceReachTheTerminalInTheirColours) {
    if (const std::string missing = MissingForE2e({"freqburn", "promsim"}); !missing.empty()) GTEST_SKIP() << missing;
    TempDir dir("colours-e2e");
    const std::string state = dir.At("programmer.sim");
    std::string image(512, '\0');
    image[0] = 0xA;  // the memory holds 0 there
    dir.Write("source.bin", image);
    ASSERT_EQ(Promsim(state + " new freq --from " + dir.At("source.bin")), 0);
    dir.Write("PROM.CFG", PromCfgText(" 100", "378"));

    TmuxSession s = StartOnSim("freqburn", dir, "programmer.sim");
    ASSERT_TRUE(PassBandQuestion(s, "F5 Freqs"));
    s.SendKeys({"F7"});
    ASSERT_TRUE(s.WaitFor("Press Spacebar for more")) << s.Capture();
    const std::string plain = s.Capture();
    // Address 0: the memory's 0, then the PROM's A.
    ASSERT_EQ(CaptureColumns(plain, 9).substr(8, 2), "0A") << plain;
    ASSERT_EQ(CaptureColumns(plain, 1).substr(0, 5), "Input") << plain;

    const std::string coloured = s.CaptureWithColours();
    constexpr int BrightWhite = 15, Blue = 4, BrightYellow = 11;
    EXPECT_EQ(ColoursAt(coloured, 1, 1), (TermColours{BrightWhite, Blue})) << "menu";
    EXPECT_EQ(ColoursAt(coloured, 9, 9), (TermColours{BrightWhite, Blue})) << "memory digit";
    EXPECT_EQ(ColoursAt(coloured, 9, 10), (TermColours{BrightYellow, Blue})) << "PROM digit that differs";
    s.SendKeys({"Escape"});
    EXPECT_TRUE(QuitFreqburn(s));
}

}  // namespace
