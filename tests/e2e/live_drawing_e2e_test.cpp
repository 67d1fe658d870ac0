// The built editors in tmux on the simulator, each read word waiting as long
// as in the others: the screen follows the work while a read and a verify
// run, without a key:
// the "Reading Prom" window shows a running address, and the verify grid is
// seen part filled.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/harness/e2e.h"
#include "tests/harness/prom_cfg_text.h"

namespace {

struct Editor {
    const char* program;
    // PROM.CFG's count: a read waits it whole on the 82S135, a tenth of it on
    // the others, so every editor waits about 0.8 ms a word.
    const char* delay;
    const char* prom;        // promsim's PROM type
    const char* title;       // on the title screen
    const char* titleKey;    // typed to leave it
    const char* mainScreen;  // on the screen the commands come back to
    // Keys by tmux name; "?TEXT" waits until TEXT is on the screen.
    std::vector<std::string> readStart;    // after F1 until a read pass runs
    std::vector<std::string> readRest;     // after the watched pass
    std::vector<std::string> verifyStart;  // until the grid is read
    std::vector<std::string> verifyEnd;    // after the watched page
    int firstCellCol;  // screen column of address 0's cell (row 9); address FF is row 24, 60 columns on
};

const Editor Editors[] = {
    {"freqburn", " 32767", "freq", "Select Band", "v", "Chnl   Rx", {"Enter"}, {}, {"F7"}, {"Escape"}, 9},
    {"toneburn",
     " 3277",
     "82s135",
     "Signetics 82S135 PROMS",
     "x",
     "Channel RX",
     {"Enter", "?Ribbon!", "Space"},
     {"?Away From", "Space"},
     {"F8", "?Ribbon!", "Space"},
     {"?Away From", "Space", "Escape"},
     9},
    {"codeburn", " 32767", "82s129", "CTCSS Encode/Decode", "x", "Channel RX", {"Enter"}, {}, {"F7"}, {"F5"}, 13},
};

void PrintTo(const Editor& e, std::ostream* os) { *os << e.program; }

const char* const GridHeader = "0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F";

// Back on the screen the commands return to, with no read, prompt or grid over it.
bool AtMainScreen(TmuxSession& s, const Editor& e) {
    return s.WaitUntil(
        [&](const std::string& screen) {
            for (const char* busy : {"Reading Prom", "Ribbon!", GridHeader}) {
                if (screen.find(busy) != std::string::npos) return false;
            }
            return screen.find(e.mainScreen) != std::string::npos;
        },
        TmuxSession::Millis(20000));
}

::testing::AssertionResult Steps(TmuxSession& s, const std::vector<std::string>& steps) {
    for (const std::string& step : steps) {
        if (step[0] != '?') {
            s.SendKeys({step});
        } else if (!s.WaitFor(step.substr(1))) {
            return ::testing::AssertionFailure() << "no \"" << step.substr(1) << "\"\n" << s.Capture();
        }
    }
    return ::testing::AssertionSuccess();
}

class LiveDrawing : public ::testing::TestWithParam<Editor> {};

// Captures until done(screen) holds or time runs out; each capture is seen.
void Watch(TmuxSession& s, const std::function<bool(const std::string&)>& done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done(s.Capture())) return;
    }
}

TEST_P(LiveDrawing, ReadShowsARunningAddressAndVerifyFillsTheGrid) {
    const Editor& e = GetParam();
    if (const std::string missing = MissingForE2e({e.program, "promsim"}); !missing.empty()) GTEST_SKIP() << missing;
    TempDir dir("live-drawing");
    dir.Write("PROM.CFG", PromCfgText(e.delay, "378"));
    ASSERT_EQ(Promsim(dir.At("state") + " new " + e.prom), 0);
    TmuxSession s = StartOnSim(e.program, dir);
    ASSERT_TRUE(s.Started()) << s.Error();
    ASSERT_TRUE(s.WaitFor(e.title)) << s.Capture();
    s.SendText(e.titleKey);
    ASSERT_TRUE(s.WaitFor(e.mainScreen)) << s.Capture();

    // The read: the window's address runs while the pass goes on.
    s.SendKeys({"F1"});
    ASSERT_TRUE(s.WaitFor("Read Prom into memory")) << s.Capture();
    ASSERT_TRUE(Steps(s, e.readStart));
    const std::regex addressAndBits("([0-9]+) [01]{4}");
    std::set<int> addresses;
    bool windowSeen = false;
    Watch(
        s,
        [&](const std::string& screen) {
            const bool reading = CaptureColumns(screen, 14).find("Reading Prom") != std::string::npos;
            std::smatch m;
            const std::string row = CaptureColumns(screen, 16);
            if (reading && std::regex_search(row, m, addressAndBits)) addresses.insert(std::stoi(m[1]));
            windowSeen = windowSeen || reading;
            return (windowSeen && !reading) || addresses.count(255) > 0;
        },
        std::chrono::seconds(20));
    EXPECT_TRUE(windowSeen) << s.Capture();
    EXPECT_GE(addresses.size(), 2u) << "one address: the window was drawn only at the end";
    EXPECT_TRUE(!addresses.empty() && *addresses.begin() < 255);
    ASSERT_TRUE(Steps(s, e.readRest));
    ASSERT_TRUE(AtMainScreen(s, e)) << s.Capture();

    // The verify: a capture shows the grid's first cell filled and its last one not yet.
    ASSERT_TRUE(Steps(s, e.verifyStart));
    const int first = e.firstCellCol - 1, last = first + 60;
    bool partFilled = false, filled = false;
    Watch(
        s,
        [&](const std::string& screen) {
            if (screen.find(GridHeader) == std::string::npos) return false;
            const bool firstDone = CaptureColumns(screen, 9)[static_cast<size_t>(first)] != ' ';
            const bool lastDone = CaptureColumns(screen, 24)[static_cast<size_t>(last)] != ' ';
            partFilled = partFilled || (firstDone && !lastDone);
            filled = firstDone && lastDone;
            return filled;
        },
        std::chrono::seconds(20));
    EXPECT_TRUE(filled) << s.Capture();
    EXPECT_TRUE(partFilled) << "the grid was seen only when it was full";
    ASSERT_TRUE(Steps(s, e.verifyEnd));
    EXPECT_TRUE(AtMainScreen(s, e)) << s.Capture();
}

INSTANTIATE_TEST_SUITE_P(Editors, LiveDrawing, ::testing::ValuesIn(Editors),
                         [](const ::testing::TestParamInfo<Editor>& p) { return std::string(p.param.program); });

}  // namespace
