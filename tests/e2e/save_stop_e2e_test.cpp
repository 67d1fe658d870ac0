// The built freqburn ended while a save waits for its comment, after Y at the
// overwrite question: by SIGKILL, SIGTERM or Ctrl+C, every name and byte of
// the directory, hidden entries included, is as it was before the save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/harness/dir_state.h"
#include "tests/harness/e2e.h"
#include "tests/harness/prom_cfg_text.h"

namespace {

TEST(SaveStopE2e, AProgramEndedAtTheCommentAfterYesChangesNoFile) {
    if (const std::string missing = MissingForE2e({"freqburn", "promsim"}); !missing.empty()) GTEST_SKIP() << missing;
    const struct {
        const char* what;
        int sig;           // sent with kill, or 0
        const char* keys;  // typed at the terminal instead
        int status;        // the exit status the shell sees
    } cases[] = {{"SIGKILL", SIGKILL, nullptr, 128 + SIGKILL},
                 {"SIGTERM", SIGTERM, nullptr, 128 + SIGTERM},
                 {"Ctrl+C", 0, "C-c", 128 + SIGINT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("save-stop");
        const std::string work = dir.At("work");
        ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
        const std::string state = dir.At("prog.sim");
        ASSERT_EQ(Promsim(state + " new freq"), 0);
        std::ofstream(work + "/PROM.CFG", std::ios::binary) << PromCfgText(" 100", "278");
        std::ofstream(work + "/OLD.FRQ", std::ios::binary)
            << "03-15-97 14:05:09 old\r\n 16 Channel VHF Syntor  Low Range 3\r\n";
        std::ofstream(work + "/OLD.BAK", std::ios::binary) << "older backup\r\n";
        std::ofstream(work + "/OLD.BIN", std::ios::binary) << std::string(256, '\xF0');
        const auto before = DirectoryState(work);  // the old set, in the program's directory

        // The shell outlives the program (ignoring the keyboard's signals) to tell its status.
        TmuxSession s("trap '' INT QUIT; ulimit -c 0; sh -c 'echo $$ > " + dir.At("pid") + "; exec \"$0\"' '" +
                          BuiltProgram("freqburn") + "'; echo $? > " + dir.At("status"),
                      work, SimEnv(state));
        ASSERT_TRUE(PassBandQuestion(s, "Chnl   Rx"));
        s.SendKeys({"S-F3"});
        ASSERT_TRUE(s.WaitFor("Write to")) << s.Capture();
        s.SendKeys({"BSpace", "BSpace", "BSpace", "BSpace"});
        s.SendText("old");
        s.SendKeys({"Enter"});
        ASSERT_TRUE(s.WaitFor("OverWrite Existing File named OLD.FRQ ?")) << s.Capture();
        s.SendText("y");
        ASSERT_TRUE(s.WaitFor("Write a short comment")) << s.Capture();
        s.SendText("half");
        ASSERT_TRUE(s.WaitFor("half_")) << s.Capture();

        pid_t pid = 0;
        std::ifstream(dir.At("pid")) >> pid;
        ASSERT_GT(pid, 0);
        if (c.keys) {
            s.SendKeys({c.keys});
        } else {
            ASSERT_EQ(kill(pid, c.sig), 0);
        }
        ASSERT_TRUE(s.WaitForExit(TmuxSession::Millis(10000))) << s.Capture();
        int status = -1;
        std::ifstream(dir.At("status")) >> status;
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(DirectoryState(work), before);
    }
}

}  // namespace
