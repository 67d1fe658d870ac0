// The built freqburn in a real terminal on the simulated programmer: the first
// start asks for the port and calibrates, the next one reads PROM.CFG; there
// a PROM is read, a blank one burned with that image and verified, and
// `promsim dump` shows the image in the new PROM.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/harness/e2e.h"
#include "tests/harness/prom_cfg_text.h"

namespace {

// The switch prompt for switch n stands (its digit in the box) and no burn runs.
bool AtSwitchPrompt(const std::string& screen, int n) {
    const std::string row = CaptureColumns(screen, 11);
    return row.find("Switch AWAY from Prom") != std::string::npos && row[51] == '0' + n &&
        screen.find("Working") == std::string::npos;
}

TEST(FreqburnBurnE2e, CalibratesThenBurnsAReadImageIntoABlankProm) {
    if (const std::string missing = MissingForE2e({"freqburn", "promsim"}); !missing.empty()) GTEST_SKIP() << missing;
    TempDir dir("freqburn-burn-e2e");
    const std::string state = dir.At("programmer.sim");

    // A small image in a PROM to be copied: a few words in both halves.
    std::string image(512, '\0');
    for (int a : {0, 1, 5, 17, 200, 255, 256, 300, 511}) image[a] = static_cast<char>((a * 7 + 3) & 0xF);
    dir.Write("source.bin", image);
    ASSERT_EQ(Promsim(state + " new freq --from " + dir.At("source.bin")), 0);
    ASSERT_EQ(Promsim(state + " set minpulse 20"), 0);  // the short pulses of count 51 blow fuses

    // First start: no PROM.CFG.
    {
        TmuxSession s = StartOnSim("freqburn", dir, "programmer.sim");
        ASSERT_TRUE(PassBandQuestion(s, "What is the parallel printer port address?"));
        s.SendText("a");  // 378h, where the simulator's programmer sits
        ASSERT_TRUE(s.WaitFor("Set Delay")) << s.Capture();
        ASSERT_TRUE(s.WaitFor("any PROM out and set every switch TOWARD Prom")) << s.Capture();
        s.SendKeys({"Enter"});  // the calibration pulses from here on
        ASSERT_TRUE(s.WaitFor("l for longer  or L for much LONGER")) << s.Capture();
        s.SendText("LLLLLl");
        ASSERT_TRUE(s.WaitFor(" 51")) << s.Capture();
        s.SendText("q");
        ASSERT_TRUE(s.WaitFor("F5 Freqs")) << s.Capture();
        ASSERT_TRUE(QuitFreqburn(s));
        EXPECT_EQ(s.ExitStatus(), 0);
    }
    EXPECT_EQ(dir.Read("PROM.CFG"), PromCfgText(" 51", "378"));

    // Second start: the file is read, nothing asked.
    {
        TmuxSession s = StartOnSim("freqburn", dir, "programmer.sim");
        ASSERT_TRUE(PassBandQuestion(s, "F5 Freqs"));
        EXPECT_EQ(s.Capture().find("Port ??"), std::string::npos);

        s.SendKeys({"F1"});
        ASSERT_TRUE(s.WaitFor("Read Prom into memory")) << s.Capture();
        s.SendKeys({"Enter"});
        ASSERT_TRUE(s.WaitFor("PROM-Not Saved")) << s.Capture();

        // A blank PROM in the socket, then the burn.
        ASSERT_EQ(Promsim(state + " new freq"), 0);
        s.SendKeys({"S-F7"});
        for (int n = 1; n <= 4; ++n) {
            ASSERT_TRUE(s.WaitUntil([n](const std::string& screen) { return AtSwitchPrompt(screen, n); }))
                << "switch " << n << "\n"
                << s.Capture();
            s.SendKeys({"Space"});
        }
        ASSERT_TRUE(WaitForAfterBurn(s, "ALL switches TOWARD Prom")) << s.Capture();
        s.SendKeys({"Space"});  // dropped by the verify
        // A page is whole once its legend asks for the next one: the cells are seen while they are read.
        const auto pageRead = [](const char* label) {
            return [label](const std::string& screen) {
                return screen.find(label) != std::string::npos &&
                    screen.find("Press Spacebar for more") != std::string::npos;
            };
        };
        ASSERT_TRUE(s.WaitFor(" Second number is Prom")) << s.Capture();
        ASSERT_TRUE(s.WaitUntil(pageRead("00_"))) << s.Capture();
        EXPECT_TRUE(VerifyGridClean(s.Capture())) << s.Capture();
        s.SendKeys({"Space"});
        ASSERT_TRUE(s.WaitUntil(pageRead("10_"))) << s.Capture();
        EXPECT_TRUE(VerifyGridClean(s.Capture())) << s.Capture();
        s.SendKeys({"Escape"});
        ASSERT_TRUE(s.WaitUntil([](const std::string& screen) {
            return screen.find("Second number is Prom") == std::string::npos &&
                screen.find("F5 Freqs") != std::string::npos;
        })) << s.Capture();
        ASSERT_TRUE(QuitFreqburn(s));
        EXPECT_EQ(s.ExitStatus(), 0);
    }

    ASSERT_EQ(Promsim(state + " dump --out " + dir.At("burned.bin")), 0);
    EXPECT_EQ(dir.Read("burned.bin"), image);
}

// A job frozen in the middle of a burn (SIGSTOP, as a debugger or a cgroup
// freezer does it) cannot be caught: the pulse under way ends late, and the
// burn says so once it is over, here a burn stopped with Esc.
TEST(FreqburnBurnE2e, ABurnFrozenInAPulseEndsWithTheLongPulseAlert) {
    if (const std::string missing = MissingForE2e({"freqburn", "promsim"}); !missing.empty()) GTEST_SKIP() << missing;
    TempDir dir("freqburn-frozen-e2e");
    const std::string state = dir.At("programmer.sim");
    dir.Write("ones.bin", std::string(512, '\x08'));
    ASSERT_EQ(Promsim(state + " new freq --from " + dir.At("ones.bin")), 0);
    dir.Write("PROM.CFG", PromCfgText(" 32767", "378"));  // pulses of about 16 ms

    // Not the pane's own process, which tmux would continue at once.
    TmuxSession s("sh -c 'echo $$ > " + dir.At("pid") + "; exec \"$0\"' '" + BuiltProgram("freqburn") + "'; exit",
                  dir.Path(), SimEnv(state));
    ASSERT_TRUE(PassBandQuestion(s, "F5 Freqs"));
    s.SendKeys({"F1"});
    ASSERT_TRUE(s.WaitFor("Read Prom into memory")) << s.Capture();
    s.SendKeys({"Enter"});
    ASSERT_TRUE(s.WaitFor("PROM-Not Saved", TmuxSession::Millis(15000))) << s.Capture();
    ASSERT_EQ(Promsim(state + " new freq"), 0);
    s.SendKeys({"S-F7"});
    ASSERT_TRUE(s.WaitUntil([](const std::string& screen) { return AtSwitchPrompt(screen, 1); })) << s.Capture();
    s.SendKeys({"Space"});
    ASSERT_TRUE(s.WaitFor("Working")) << s.Capture();

    pid_t pid = 0;
    std::ifstream(dir.At("pid")) >> pid;
    ASSERT_GT(pid, 0);
    // Nearly all of a burn's time is pulses; three freezes cannot all miss one.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(kill(pid, SIGSTOP), 0);
        usleep(100'000);
        ASSERT_EQ(kill(pid, SIGCONT), 0);
        usleep(50'000);
    }
    s.SendKeys({"Escape"});
    ASSERT_TRUE(s.WaitFor("pulses ran longer than", TmuxSession::Millis(10000))) << s.Capture();
    EXPECT_TRUE(s.WaitFor("Likely cause")) << s.Capture();
    s.SendKeys({"Enter"});
    ASSERT_TRUE(s.WaitFor("ALL switches TOWARD Prom")) << s.Capture();
    s.SendKeys({"Space"});
    ASSERT_TRUE(QuitFreqburn(s));
}

}  // namespace
