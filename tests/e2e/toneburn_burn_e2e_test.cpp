// The built toneburn in a real terminal on the simulated programmer: a tone
// file is loaded, burned into a blank 82S135 in its eight switch steps over
// both ribbon positions, verified, and saved; `promsim dump` shows the codes
// in the new PROM and the saved binary image holds the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/harness/e2e.h"
#include "tests/harness/prom_cfg_text.h"

namespace {

// The ribbon prompt on its side of the screen.
bool AtRibbonPrompt(const std::string& screen, bool towards) {
    // Both prompts use screen row 15, one looked for at column 58 and the other at column 8
    // (counted from 0), so the place as well as the wording tells them apart.
    const std::string row = CaptureColumns(screen, 15);
    return towards ? row.substr(58, 8) == "Towards " : row.substr(8, 10) == "Away From ";
}

// The switch prompt for switch n, with no ribbon prompt over it.
bool AtSwitchPrompt(const std::string& screen, int n) {
    // Column 51 must hold the switch's digit. A screen with a ribbon prompt is refused, since a
    // key sent then would answer that prompt and not the switch.
    const std::string row = CaptureColumns(screen, 11);
    return row.substr(26, 21) == "Switch AWAY from Prom" && row[51] == '0' + n && !AtRibbonPrompt(screen, true) &&
        !AtRibbonPrompt(screen, false);
}

// Builds two heading lines and 32 channel lines, each a number padded to four columns and two
// tones. Only channels 1, 2 and 17 carry values other than -1.0, and the expected PROM bytes stay
// 00 for the rest.
std::string ToneFile() {
    std::string file = "07-04-95 09:30:12 bench\r\nChnl  Rx PL  Tx PL\r\n";
    for (int c = 1; c <= 32; ++c) {
        std::string line = (std::to_string(c) + "    ").substr(0, 4);
        if (c == 1) {
            line += "  67.0  100.0 ";
        } else if (c == 2) {
            line += "   0.0    0.0 ";
        } else if (c == 17) {
            line += " 206.5   71.9 ";
        } else {
            line += "  -1.0   -1.0 ";
        }
        file += line + "\r\n";
    }
    return file;
}

TEST(ToneburnBurnE2e, BurnsALoadedToneFileIntoABlankPromAndVerifiesIt) {
    if (const std::string missing = MissingForE2e({"toneburn", "promsim"}); !missing.empty()) GTEST_SKIP() << missing;
    TempDir dir("toneburn-burn-e2e");
    const std::string state = dir.At("programmer.sim");
    ASSERT_EQ(Promsim(state + " new 82s135"), 0);
    ASSERT_EQ(Promsim(state + " set minpulse 20"), 0);  // the short pulses of count 51 blow fuses
    dir.Write("PROM.CFG", PromCfgText(" 51", "378"));
    dir.Write("PROM.PLQ", ToneFile());

    std::string expected(256, '\0');
    // Four bytes each for channels 1, 2 and 17, in that order. Channel 17 sits 20h above channel
    // 1: 41h becomes 61h, 01h becomes 21h. The 0.0 tones of channel 2 still give nonzero codes,
    // unlike -1.0.
    for (auto [address, byte] : std::vector<std::pair<int, int>>{{0x41, 0x23},
                                                                 {0x51, 0x2A},
                                                                 {0x01, 0x3B},
                                                                 {0x11, 0x20},
                                                                 {0x42, 0x02},
                                                                 {0x52, 0x18},
                                                                 {0x02, 0x78},
                                                                 {0x12, 0x7F},
                                                                 {0x61, 0x3D},
                                                                 {0x71, 0x35},
                                                                 {0x21, 0x37},
                                                                 {0x31, 0x35}})
        expected[address] = static_cast<char>(byte);

    {
        TmuxSession s = StartOnSim("toneburn", dir, "programmer.sim");
        ASSERT_TRUE(s.Started()) << s.Error();
        ASSERT_TRUE(s.WaitFor("Signetics 82S135 PROMS")) << s.Capture();
        s.SendKeys({"Space"});
        ASSERT_TRUE(s.WaitFor("Channel RX")) << s.Capture();

        s.SendKeys({"F3"});
        ASSERT_TRUE(s.WaitFor("Input From")) << s.Capture();
        s.SendKeys({"Enter"});
        // 206.5 comes from channel 17 of the file, so seeing it along with the file name shows
        // that the tones are loaded before the burn is started.
        ASSERT_TRUE(s.WaitUntil([](const std::string& screen) {
            return screen.find(" PROM.PLQ ") != std::string::npos && screen.find("206.5") != std::string::npos;
        })) << s.Capture();

        s.SendKeys({"S-F7"});
        // The ribbon is asked for before step 1 (towards) and step 5 (away), and each position
        // then takes switches 1 to 4.
        for (int step = 1; step <= 8; ++step) {
            if (step == 1 || step == 5) {
                const bool towards = step == 1;
                ASSERT_TRUE(s.WaitUntil([towards](const std::string& screen) {
                    return AtRibbonPrompt(screen, towards);
                })) << "ribbon before step "
                    << step << "\n"
                    << s.Capture();
                s.SendKeys({"Space"});
            }
            // The switch number starts over in the second half: step 4 gives 4, step 5 gives (5 -
            // 1) % 4 + 1 = 1.
            const int n = (step - 1) % 4 + 1;
            ASSERT_TRUE(s.WaitUntil([n](const std::string& screen) { return AtSwitchPrompt(screen, n); }))
                << "step " << step << "\n"
                << s.Capture();
            s.SendKeys({"Space"});
        }
        ASSERT_TRUE(WaitForAfterBurn(s, "Read Prom into memory (F1)")) << s.Capture();
        s.SendKeys({"Space"});  // read by the command loop, where it does nothing
        ASSERT_TRUE(s.WaitUntil([](const std::string& screen) {
            return screen.find("ALL switches TOWARD Prom") == std::string::npos;
        })) << s.Capture();

        s.SendKeys({"F8"});
        // Verifying goes through both ribbon positions as well, towards first and then away.
        ASSERT_TRUE(s.WaitUntil([](const std::string& screen) { return AtRibbonPrompt(screen, true); })) << s.Capture();
        s.SendKeys({"Space"});
        ASSERT_TRUE(s.WaitUntil([](const std::string& screen) { return AtRibbonPrompt(screen, false); }))
            << s.Capture();
        s.SendKeys({"Space"});
        // The grid is judged only once its bottom row is labelled and its last cell filled; an
        // earlier capture could miss differences in cells not yet drawn.
        ASSERT_TRUE(s.WaitUntil([](const std::string& screen) {
            return screen.find("First number is Prom - Second number is Memory") != std::string::npos &&
                !AtRibbonPrompt(screen, false) && CaptureColumns(screen, 24).substr(2, 3) == "0F_" &&
                CaptureColumns(screen, 24)[68] != ' ';  // the cells are seen as they are read: FF is the last
        })) << s.Capture();
        EXPECT_TRUE(VerifyGridClean(s.Capture())) << s.Capture();
        s.SendKeys({"Escape"});
        ASSERT_TRUE(s.WaitUntil([](const std::string& screen) {
            return screen.find("First number is Prom") == std::string::npos &&
                screen.find("Channel RX") != std::string::npos;
        })) << s.Capture();

        s.SendKeys({"S-F3"});
        ASSERT_TRUE(s.WaitFor("Write to")) << s.Capture();
        // Four Lefts move back over the letters of PROM, so COPY is typed in their place and the
        // file becomes COPY.PLQ.
        s.SendKeys({"Left", "Left", "Left", "Left"});
        s.SendText("COPY");
        s.SendKeys({"Enter"});
        ASSERT_TRUE(s.WaitFor("Write a short comment")) << s.Capture();
        s.SendText("burned");
        s.SendKeys({"Enter"});
        ASSERT_TRUE(s.WaitFor(" COPY.PLQ ")) << s.Capture();

        s.SendKeys({"F10"});
        ASSERT_TRUE(s.WaitFor("Quit Program?")) << s.Capture();
        s.SendKeys({"Enter"});
        ASSERT_TRUE(s.WaitForExit()) << s.Capture();
        EXPECT_EQ(s.ExitStatus(), 0);
    }

    // The dump is made by a separate process after toneburn has exited, so it shows what reached
    // the state file and not the program's own memory.
    ASSERT_EQ(Promsim(state + " dump --out " + dir.At("burned.bin")), 0);
    EXPECT_EQ(dir.Read("burned.bin"), expected);
    // The saved image is the first 128 of the PROM's 256 bytes. The highest address set above is
    // 71h, so the codes all lie in that half.
    EXPECT_EQ(dir.Read("COPY.BIN"), expected.substr(0, 128));
    const std::string copy = dir.Read("COPY.PLQ");
    // The first line is left out, as the copy has its own comment there in place of "bench"; the
    // column heading and the 32 channel lines must match exactly.
    EXPECT_EQ(copy.substr(copy.find("\r\n") + 2), ToneFile().substr(ToneFile().find("\r\n") + 2));
}

}  // namespace
