// The built toneburn in a real terminal (tmux) on the simulated programmer:
// the title, the menu bar and the tone screen, the memory grid, and the quit
// dialog, after which the terminal is as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/e2e.h"
#include "tests/harness/prom_cfg_text.h"

namespace {

TEST(ToneburnE2e, TitleToneScreenGridAndQuit) {
    if (const std::string missing = MissingForE2e({"toneburn"}); !missing.empty()) GTEST_SKIP() << missing;
    TempDir dir("toneburn-e2e");
    dir.Write("PROM.CFG", PromCfgText(" 0", "378"));

    // The shell around it tells whether the terminal's modes came back.
    TmuxSession tmux = StartWithTerminalCheck("toneburn", dir);
    ASSERT_TRUE(tmux.Started()) << tmux.Error();

    ASSERT_TRUE(tmux.WaitFor("Signetics 82S135 PROMS")) << tmux.Capture();
    std::vector<std::string> rows = CaptureRows(tmux.Capture());
    EXPECT_TRUE(RowHas(rows, 5, "Programmer for")) << tmux.Capture();
    EXPECT_TRUE(RowHas(rows, 7, "for Syntor PL"));
    EXPECT_TRUE(RowHas(rows, 9, "ver 2.2"));
    EXPECT_TRUE(RowHas(rows, 14, "IMPORTANT"));
    EXPECT_TRUE(RowHas(rows, 20, "All 4 switches toward prom socket"));
    EXPECT_TRUE(RowHas(rows, 21, "20 pin adaptor board in place"));
    tmux.SendText("x");  // any key ends the title

    ASSERT_TRUE(tmux.WaitFor("Channel RX          TX         Channel RX")) << tmux.Capture();
    rows = CaptureRows(tmux.Capture());
    EXPECT_TRUE(RowHas(rows, 1, "Input from        View          Store                            Other"))
        << tmux.Capture();
    EXPECT_TRUE(RowHas(rows, 2, "F1  Prom                        SF3 Write to Files               F9 Clear"));
    EXPECT_TRUE(RowHas(rows, 4, "F3  Freq File     F7  Bits      SF7 Program Prom"));
    EXPECT_TRUE(RowHas(rows, 5, "F4  Enter Freqs   F8  Verify                                   Escape Aborts"));
    EXPECT_TRUE(RowHas(rows, 6, " EMPTY "));
    EXPECT_TRUE(RowHas(rows, 9, " 1 "));
    EXPECT_TRUE(RowHas(rows, 24, " 16 "));
    EXPECT_TRUE(RowHas(rows, 24, " 32 "));

    // F7: the memory grid of a cleared image; a key closes it and the tone
    // screen comes back.
    tmux.SendKeys({"F7"});
    ASSERT_TRUE(tmux.WaitFor("0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F")) << tmux.Capture();
    rows = CaptureRows(tmux.Capture());
    EXPECT_TRUE(RowHas(rows, 9, "00_")) << tmux.Capture();
    EXPECT_TRUE(RowHas(rows, 24, "0F_"));
    EXPECT_TRUE(RowHas(rows, 9, "00"));
    tmux.SendKeys({"Space"});
    ASSERT_TRUE(tmux.WaitFor("Channel RX          TX")) << tmux.Capture();

    ASSERT_TRUE(QuitRestoringTerminal(tmux));
    EXPECT_TRUE(tmux.WaitForExit());
}

}  // namespace
