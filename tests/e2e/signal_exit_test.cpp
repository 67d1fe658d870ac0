// A built program ended by a signal: the lines it drove go to the safe idle
// state, the terminal is given back, and the exit status is 128 + signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/tmux.h"

namespace {

namespace fs = std::filesystem;

// Runs promsim's log command on the state file and keeps the lines that begin with "out ", in log
// order and without their line endings. If the pipe cannot be opened the result is empty.
std::vector<std::string> PortWrites(const std::string& promsim, const std::string& state) {
    std::vector<std::string> outs;
    FILE* p = popen((promsim + " " + state + " log").c_str(), "r");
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
    const std::string bin = PROMBURN_BIN_DIR;
    if (!fs::exists(bin + "/freqburn") || !fs::exists(bin + "/promsim")) GTEST_SKIP() << "freqburn not built";
    if (!TmuxSession::Available()) GTEST_SKIP() << "no tmux";
    std::string pattern = (fs::temp_directory_path() / "promburn-signal-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // mkdtemp fills in the X's in place, so the path is copied only after it has run.
    const std::string dir = pattern, state = dir + "/prog.sim";
    {
        // exec keeps the shell's process id, so the number written to the pid file is the
        // program's own and the signal reaches it directly.
        TmuxSession tmux("echo $$ > " + dir + "/pid; exec " + bin + "/freqburn", dir,
                         {{"PROMBURN_PORT", "sim:" + state}});
        ASSERT_TRUE(tmux.Started()) << tmux.Error();
        // A screen that is no longer blank shows that the program has begun to draw.
        ASSERT_TRUE(tmux.WaitUntil([](const std::string& s) { return s.find_first_not_of(" \n") != std::string::npos; }));
        const size_t before = PortWrites(bin + "/promsim", state).size();
        pid_t pid = 0;
        std::ifstream(dir + "/pid") >> pid;
        ASSERT_GT(pid, 0);
        ASSERT_EQ(kill(pid, GetParam()), 0);
        ASSERT_TRUE(tmux.WaitForExit());
        EXPECT_EQ(tmux.ExitStatus(), 128 + GetParam());

        const std::vector<std::string> outs = PortWrites(bin + "/promsim", state);
        // At least three new writes are needed, or the tail checked below could date from before
        // the signal.
        ASSERT_GE(outs.size(), before + 3);
        // Data FFh, then control 2 and 0 at base + 2.
        const std::string data = outs[outs.size() - 3];
        ASSERT_EQ(data.size(), 10u) << data;
        // A line such as "out 378 FF" has ten characters, with the port at 4 to 6 and the value
        // from 8. Base 378h then gives 37A as the control port.
        const unsigned base = std::stoul(data.substr(4, 3), nullptr, 16);
        char control[8];
        std::snprintf(control, sizeof control, "%03X", base + 2);
        EXPECT_EQ(data.substr(8), "FF");
        EXPECT_EQ(outs[outs.size() - 2], std::string("out ") + control + " 02");
        EXPECT_EQ(outs[outs.size() - 1], std::string("out ") + control + " 00");
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalExit, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

}  // namespace
