// How a program ends on the real terminal: by a signal or an unexpected error
// the lines it drove go to the safe idle state first and the terminal is given
// back; a normal end leaves the lines alone. The program is app_end_program.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/harness/e2e.h"

namespace {

// The "out" lines of promsim's log of the state file.
std::vector<std::string> PortWrites(const std::string& state) {
    std::vector<std::string> outs;
    FILE* p = popen((BuiltProgram("promsim") + " " + state + " log").c_str(), "r");
    if (!p) return outs;
    char line[256];
    while (std::fgets(line, sizeof line, p)) {
        std::string s = line;
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        if (s.rfind("out ", 0) == 0) outs.push_back(s);
    }
    pclose(p);
    return outs;
}

class SignalExit : public ::testing::TestWithParam<int> {};

TEST_P(SignalExit, IdlesTheLinesAndExitsWith128PlusSignal) {
    if (const std::string missing = MissingForE2e({"promsim"}); !missing.empty()) GTEST_SKIP() << missing;
    TempDir dir("promburn-signal");
    const std::string state = dir.At("prog.sim");
    TmuxSession tmux("echo $$ > " + dir.At("pid") + "; exec " + TestProgram("app_end_program"), dir.Path(),
                     SimEnv(state, {{"PROMBURN_APP_END", "wait"}}));
    ASSERT_TRUE(tmux.Started()) << tmux.Error();
    ASSERT_TRUE(tmux.WaitFor("waiting")) << tmux.Capture();
    pid_t pid = 0;
    std::ifstream(dir.At("pid")) >> pid;
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, GetParam()), 0);
    ASSERT_TRUE(tmux.WaitForExit());
    EXPECT_EQ(tmux.ExitStatus(), 128 + GetParam());
    // Data FFh, then control 2 and 0 at base + 2, after what the program drove.
    EXPECT_EQ(PortWrites(state),
              (std::vector<std::string>{"out 378 55", "out 37A 04", "out 378 FF", "out 37A 02", "out 37A 00"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalExit, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

TEST(AppEnd, UnexpectedErrorIdlesNormalEndsDoNot) {
    if (const std::string missing = MissingForE2e({"promsim"}); !missing.empty()) GTEST_SKIP() << missing;
    TempDir dir("promburn-append");
    const struct {
        const char* mode;
        int status;
        bool idled;
    } cases[] = {{"throw", 1, true}, {"end", 3, false}, {"return", 4, false}};
    for (const auto& c : cases) {
        const std::string state = dir.At(std::string(c.mode) + ".sim");
        TmuxSession tmux(TestProgram("app_end_program") + " 2>" + dir.At("err.txt"), dir.Path(),
                         SimEnv(state, {{"PROMBURN_APP_END", c.mode}}));
        ASSERT_TRUE(tmux.Started()) << tmux.Error();
        ASSERT_TRUE(tmux.WaitForExit()) << tmux.Capture();
        EXPECT_EQ(tmux.ExitStatus(), c.status) << c.mode;
        const std::vector<std::string> outs = PortWrites(state);
        std::vector<std::string> expected = {"out 378 55", "out 37A 04"};
        if (c.idled) expected.insert(expected.end(), {"out 378 FF", "out 37A 02", "out 37A 00"});
        EXPECT_EQ(outs, expected) << c.mode;
        const std::string text = dir.Read("err.txt");
        EXPECT_EQ(text.find("unexpected error: boom") != std::string::npos, c.idled) << text;
    }
}

}  // namespace
