// The built freqburn on the simulator's state file while promsim looks on
// from other processes: the state as it stands at a prompt, during a burn and
// after the end; a signal while another process holds the file's lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/harness/e2e.h"
#include "tests/harness/prom_cfg_text.h"

namespace {

size_t Lines(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class SimStateE2e : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string missing = MissingForE2e({"freqburn", "promsim"}); !missing.empty())
            GTEST_SKIP() << missing;
    }
    // freqburn on the state file, its shell's pid (the program's, after exec) in the file "pid".
    std::unique_ptr<TmuxSession> Start(const std::string& delay) {
        dir.Write("PROM.CFG", PromCfgText(delay, "378"));
        auto s = std::make_unique<TmuxSession>(
            "echo $$ > " + dir.At("pid") + "; exec '" + BuiltProgram("freqburn") + "'", dir.Path(), SimEnv(state));
        EXPECT_TRUE(PassBandQuestion(*s, "F5 Freqs"));
        return s;
    }
    pid_t Pid() const {
        pid_t pid = 0;
        std::ifstream(dir.At("pid")) >> pid;
        return pid;
    }

    TempDir dir{"sim-state-e2e"};
    const std::string state = dir.At("programmer.sim");
};

TEST_F(SimStateE2e, AnotherProcessSeesTheStateAtAPromptAndAfterTheEnd) {
    ASSERT_EQ(Promsim(state + " new freq"), 0);
    auto s = Start(" 4000");
    s->SendKeys({"S-F7"});
    ASSERT_TRUE(s->WaitFor("Switch AWAY from Prom")) << s->Capture();
    const std::string atPrompt = PromsimOut(state + " show");
    EXPECT_TRUE(Has(atPrompt, "switches  1 away 2 toward 3 toward 4 toward")) << atPrompt;
    EXPECT_TRUE(Has(atPrompt, "control EFh")) << atPrompt;
    EXPECT_TRUE(Has(atPrompt, "LED 8V off, LED 17V off")) << atPrompt;
    const std::string logAtPrompt = PromsimOut(state + " log");
    EXPECT_GT(Lines(logAtPrompt), 0u);

    s->SendKeys({"Escape"});
    ASSERT_TRUE(s->WaitFor("ALL switches TOWARD Prom")) << s->Capture();
    EXPECT_TRUE(Has(PromsimOut(state + " show"), "switches  1 toward 2 toward 3 toward 4 toward"));
    s->SendKeys({"Space"});
    ASSERT_TRUE(QuitFreqburn(*s));
    EXPECT_EQ(s->ExitStatus(), 0);

    const std::string atEnd = PromsimOut(state + " show");
    EXPECT_TRUE(Has(atEnd, "control EFh")) << atEnd;
    const std::string logAtEnd = PromsimOut(state + " log");
    EXPECT_EQ(logAtEnd.substr(0, logAtPrompt.size()), logAtPrompt);
    EXPECT_GT(Lines(logAtEnd), Lines(logAtPrompt));
}

TEST_F(SimStateE2e, ABurnIsSeenAsItGoesAndASignalWhileTheLockIsHeldElsewhereIdlesTheLines) {
    // A PROM full of ones to read into the image, then a blank one to burn:
    // 512 pulses of about 16 ms for the first switch.
    dir.Write("ones.bin", std::string(512, '\x0F'));
    ASSERT_EQ(Promsim(state + " new freq --from " + dir.At("ones.bin")), 0);
    auto s = Start(" 32767");
    s->SendKeys({"F1"});
    ASSERT_TRUE(s->WaitFor("Read Prom into memory")) << s->Capture();
    s->SendKeys({"Enter"});
    ASSERT_TRUE(s->WaitFor("PROM-Not Saved", TmuxSession::Millis(15000))) << s->Capture();
    ASSERT_EQ(Promsim(state + " new freq"), 0);
    s->SendKeys({"S-F7"});
    ASSERT_TRUE(s->WaitFor("Switch AWAY from Prom")) << s->Capture();
    s->SendKeys({"Space"});
    ASSERT_TRUE(s->WaitFor("Working")) << s->Capture();

    // The pulses show up in the log while the burn goes on.
    size_t seen = 0;
    for (int i = 0; i < 100 && seen < 3; ++i) {
        usleep(50'000);
        seen = Lines(PromsimOut(state + " log --pulses"));
    }
    ASSERT_GE(seen, 3u);
    usleep(300'000);
    EXPECT_GT(Lines(PromsimOut(state + " log --pulses")), seen);

    // Another process takes the state file's lock and keeps it.
    int held[2];
    ASSERT_EQ(pipe(held), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int fd = open(state.c_str(), O_RDWR);
        if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(held[1], "h", 1) != 1) _exit(3);
        for (;;) pause();
    }
    char c = 0;
    ASSERT_EQ(read(held[0], &c, 1), 1);

    ASSERT_EQ(kill(Pid(), SIGTERM), 0);
    EXPECT_TRUE(s->WaitForExit(TmuxSession::Millis(2000))) << s->Capture();
    EXPECT_EQ(s->ExitStatus(), 128 + SIGTERM);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(held[0]);
    close(held[1]);

    const std::string show = PromsimOut(state + " show");
    EXPECT_TRUE(Has(show, "control FFh")) << show;
    EXPECT_TRUE(Has(show, "LED 8V off, LED 17V off")) << show;
    EXPECT_TRUE(Has(show, "PROM disabled")) << show;
}

}  // namespace
