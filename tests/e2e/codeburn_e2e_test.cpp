// The built codeburn in a real terminal (tmux) on the simulated programmer
// with an 82S129: the title, the menu and the tone screen, an edit, a save,
// a burn with its verify, and the quit, after which the terminal is as it
// was and `promsim dump` shows the saved image in the PROM.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/e2e.h"
#include "tests/harness/prom_cfg_text.h"

namespace {

TEST(CodeburnE2e, EditSaveBurnVerifyAndQuit) {
    if (const std::string missing = MissingForE2e({"codeburn", "promsim"}); !missing.empty()) GTEST_SKIP() << missing;
    TempDir dir("codeburn-e2e");
    dir.Write("PROM.CFG", PromCfgText(" 1", "378"));
    const std::string state = dir.At("state");
    ASSERT_EQ(Promsim(state + " new 82s129"), 0);
    ASSERT_EQ(Promsim(state + " set minpulse 0"), 0);  // this PROM.CFG's pulses last about a microsecond

    TmuxSession s = StartWithTerminalCheck("codeburn", dir);
    ASSERT_TRUE(s.Started()) << s.Error();

    ASSERT_TRUE(s.WaitFor("CTCSS Encode/Decode-Motorola MCX-100 Radios")) << s.Capture();
    std::vector<std::string> rows = CaptureRows(s.Capture());
    EXPECT_TRUE(RowHas(rows, 2, "PL Programmer")) << s.Capture();
    EXPECT_TRUE(RowHas(rows, 4, "Signetics 82S129  Proms"));
    EXPECT_TRUE(RowHas(rows, 14, "Remove PROM from SOCKET"));
    EXPECT_TRUE(RowHas(rows, 21, "Press any key to continue"));
    s.SendText("x");

    ASSERT_TRUE(s.WaitFor("Channel RX          TX         Channel RX          TX")) << s.Capture();
    rows = CaptureRows(s.Capture());
    EXPECT_TRUE(RowHas(rows, 1, "Input from        View          Output                Other")) << s.Capture();
    EXPECT_TRUE(RowHas(rows, 2, "F1  Prom          F5  Freqs     SF3 Save Files        C Max # Channels = 32"));
    EXPECT_TRUE(RowHas(rows, 3, "F2  Binary File   F6  Bits      SF7 Program Prom      F9 Clear"));
    EXPECT_TRUE(RowHas(rows, 6, " EMPTY "));
    EXPECT_TRUE(RowHas(rows, 23, " 16 "));
    EXPECT_TRUE(RowHas(rows, 23, " 32 "));

    // C on the tone screen: 16 channels, the menu follows.
    s.SendText("c");
    ASSERT_TRUE(s.WaitFor("C Max # Channels = 16")) << s.Capture();
    s.SendText("C");
    ASSERT_TRUE(s.WaitFor("C Max # Channels = 32")) << s.Capture();

    // F4: channel 1 receives 100.0, the 14th of the pick list.
    s.SendKeys({"F4"});
    ASSERT_TRUE(s.WaitFor("Edit PL Freqs")) << s.Capture();
    s.SendText("r");
    for (int i = 0; i < 15; ++i) s.SendKeys({"Right"});
    ASSERT_TRUE(s.WaitFor(" 100    ")) << s.Capture();
    s.SendKeys({"Enter"});
    ASSERT_TRUE(s.WaitFor("Accept Frequency Edit?")) << s.Capture();
    s.SendKeys({"Enter"});
    ASSERT_TRUE(s.WaitFor("Manual Entry - Not Saved to disk")) << s.Capture();
    ASSERT_TRUE(s.WaitFor("100.0")) << s.Capture();

    // Shift+F3: the save under PROM.PLQ, with the binary image beside it.
    s.SendKeys({"Escape"});
    ASSERT_TRUE(s.WaitUntil([](const std::string& screen) { return screen.find("Channel RX") == std::string::npos; }))
        << s.Capture();
    s.SendKeys({"S-F3"});
    ASSERT_TRUE(s.WaitFor("Write to")) << s.Capture();
    s.SendKeys({"Enter"});
    ASSERT_TRUE(s.WaitFor("(A Binary file of the same name will also be created)")) << s.Capture();
    s.SendText("spare");
    s.SendKeys({"Enter"});
    ASSERT_TRUE(s.WaitUntil([](const std::string& screen) { return screen.find("Comment") == std::string::npos; }))
        << s.Capture();
    const std::string image = dir.Read("PROM.BIN");
    ASSERT_EQ(image.size(), 256u);
    EXPECT_EQ(image.substr(8, 3), std::string("\x06\x00\x0C", 3));
    EXPECT_NE(dir.Read("PROM.PLQ").find("1    100.0   -1.0 \r\n"), std::string::npos) << dir.Read("PROM.PLQ");

    // P: the burn, switch by switch, then the verify.
    s.SendText("p");
    for (int n = 1; n <= 4; ++n) {
        ASSERT_TRUE(s.WaitUntil([n](const std::string& screen) {
            const std::vector<std::string> r = CaptureRows(screen);
            return r.size() >= 11 && r[10].find("Switch AWAY from Prom") != std::string::npos &&
                r[10].find(std::to_string(n)) != std::string::npos;
        })) << "switch "
            << n << "\n"
            << s.Capture();
        s.SendKeys({"Space"});
    }
    ASSERT_TRUE(WaitForAfterBurn(s, "ALL switches TOWARD Prom")) << s.Capture();
    s.SendKeys({"Space"});  // dropped by the verify
    ASSERT_TRUE(s.WaitFor("First number is Memory - Second number is Prom")) << s.Capture();
    s.SendKeys({"Escape"});
    ASSERT_TRUE(s.WaitUntil([](const std::string& screen) { return screen.find("First number") == std::string::npos; }))
        << s.Capture();

    ASSERT_TRUE(QuitRestoringTerminal(s));

    ASSERT_EQ(Promsim(state + " dump --out " + dir.At("burned.bin")), 0);
    EXPECT_EQ(dir.Read("burned.bin"), image);
}

}  // namespace
