// The real terminal layer in tmux: keys as tmux sends them under several
// terminal types arrive as DOS key texts, and the screen shows the PC's
// characters. The terminal program is terminal_echo_program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "tests/harness/e2e.h"
#include "tests/harness/prom_cfg_text.h"

namespace {

std::string Codes(const std::string& key) {
    std::string out;
    for (unsigned char c : key) {
        if (!out.empty()) out += ' ';
        out += std::to_string(c);
    }
    return out;
}

// The echo program under a terminal type and locale, logging to dir's keys.log.
std::string EchoCommand(const std::string& term, const std::string& lang, const TempDir& dir) {
    return "TERM=" + term + " LANG=" + lang + " LC_ALL= PROMBURN_TERMINAL_ECHO=" + dir.At("keys.log") + " " +
        TestProgram("terminal_echo_program");
}

class TerminalInTmux : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (const std::string missing = MissingForE2e(); !missing.empty()) GTEST_SKIP() << missing;
    }
    std::vector<std::string> Logged() const {
        std::ifstream in(dir.At("keys.log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    TempDir dir{"promburn-term"};
};

TEST_P(TerminalInTmux, KeysArriveAsDosKeyTexts) {
    const struct {
        const char* tmuxKey;
        std::string key;
    } keys[] = {
        {"F1", key::F(1)},
        {"S-F1", key::ShiftF(1)},
        {"C-F1", key::CtrlF(1)},
        {"M-F1", key::AltF(1)},
        {"F10", key::F(10)},
        {"S-F10", key::ShiftF(10)},
        {"C-F10", key::CtrlF(10)},
        {"M-F10", key::AltF(10)},
        {"S-F7", key::ShiftF(7)},
        {"Up", key::Up},
        {"Down", key::Down},
        {"Left", key::Left},
        {"Right", key::Right},
        {"PgUp", key::PgUp},
        {"PgDn", key::PgDn},
        {"Home", key::Home},
        {"End", key::End},
        {"IC", key::Ins},
        {"DC", key::Del},
        {"BTab", key::ShiftTab},
        {"C-End", key::CtrlEnd},
        {"C-PgDn", key::CtrlPgDn},
        {"Enter", key::Enter},
        {"Escape", key::Esc},
        {"BSpace", key::Backspace},
        {"Tab", key::Tab},
        {"y", "y"},
    };
    TmuxSession tmux(EchoCommand(GetParam(), "C.UTF-8", dir), dir.Path());
    ASSERT_TRUE(tmux.Started()) << tmux.Error();
    ASSERT_TRUE(tmux.WaitFor("ready")) << tmux.Capture();
    std::vector<std::string> expected;
    for (const auto& k : keys) {
        tmux.SendKeys({k.tmuxKey});
        expected.push_back(Codes(k.key));
        // Esc needs its own moment, or the next key would make it Alt+key.
        usleep(k.key == key::Esc ? 120000 : 20000);
    }
    tmux.SendKeys({"q"});
    expected.push_back(Codes("q"));
    ASSERT_TRUE(tmux.WaitForExit()) << tmux.Capture();
    EXPECT_EQ(tmux.ExitStatus(), 0);
    const std::vector<std::string> got = Logged();
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(got[i], expected[i]) << keys[i].tmuxKey;
}

// Escape sequences that no key sends, however long: read to their end and
// dropped, with nothing of them typed as characters.
TEST_P(TerminalInTmux, OverlongAndMalformedSequencesAreDropped) {
    TmuxSession tmux(EchoCommand(GetParam(), "C.UTF-8", dir), dir.Path());
    ASSERT_TRUE(tmux.Started()) << tmux.Error();
    ASSERT_TRUE(tmux.WaitFor("ready")) << tmux.Capture();
    tmux.SendKeys({"y"});
    const std::string sequences[] = {
        "\x1b[" + std::string(40, '7') + "~",
        "\x1b[2147483648~",
        "\x1b[1;4294967301A",
        "\x1b[" + std::string(300, '1'),        // no final: ends when nothing follows
        "\x1b[" + std::string(300, '1') + "~",  // past any limit of a read
        "\x1b[M !!",                            // a mouse report: ESC [ M and three characters
        "\x1b[<0;10;5M",                        // a mouse report in its longer form
        "\x1b[?2004;1$y",                       // a mode report: '$' is an intermediate
        "\x1b]11;rgb:0000/0000/0000\x1b\\",     // a colour answer, ended by ST
    };
    for (const std::string& seq : sequences) {
        usleep(50000);
        tmux.SendText(seq);
    }
    usleep(50000);
    tmux.SendKeys({"z"});
    usleep(20000);
    tmux.SendKeys({"q"});
    ASSERT_TRUE(tmux.WaitForExit()) << tmux.Capture();
    EXPECT_EQ(Logged(), (std::vector<std::string>{Codes("y"), Codes("z"), Codes("q")}));
}

// freqburn's file-name field: an overlong sequence types nothing into it,
// and the name typed after it is read.
TEST(TerminalFreqburn, AnOverlongSequenceTypesNothingIntoTheFileName) {
    if (const std::string missing = MissingForE2e({"freqburn"}); !missing.empty()) GTEST_SKIP() << missing;
    TempDir dir("promburn-term");
    dir.Write("PROM.CFG", PromCfgText(" 100", "278"));
    std::string file = "03-15-97 14:05:09 typed name\r\n 16 Channel VHF Syntor  Low Range 3\r\n";
    for (int n = 1; n <= 16; ++n) file += std::to_string(n) + (n < 10 ? "      0        0\r\n" : "     0        0\r\n");
    dir.Write("Z.FRQ", file);
    TmuxSession s = StartOnSim("freqburn", dir);
    ASSERT_TRUE(PassBandQuestion(s, "Chnl   Rx"));
    s.SendKeys({"F3"});
    ASSERT_TRUE(s.WaitFor("Read Frequency")) << s.Capture();
    s.SendKeys({"BSpace", "BSpace", "BSpace", "BSpace"});
    usleep(50000);
    s.SendText("\x1b[" + std::string(300, '1'));
    usleep(100000);
    s.SendText("z");
    s.SendKeys({"Enter"});
    EXPECT_TRUE(s.WaitFor("File Z.FRQ")) << s.Capture();
    EXPECT_TRUE(QuitFreqburn(s));
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalInTmux, ::testing::Values("tmux-256color", "screen", "xterm", "linux"));

TEST(TerminalScreen, PcCharactersUnderUtf8AndPlainLocales) {
    if (const std::string missing = MissingForE2e(); !missing.empty()) GTEST_SKIP() << missing;
    TempDir dir("promburn-term");
    for (const auto& [lang, expected] : {std::pair<std::string, std::string>{"C.UTF-8", "ready ╔═╗ ░▒▓█ ↑↓→← é"},
                                         // tmux's capture shows line art as the alternate set's letters.
                                         std::pair<std::string, std::string>{"C", "ready lqk aaa0 -.+,"}}) {
        TmuxSession tmux(EchoCommand("tmux-256color", lang, dir), dir.Path());
        ASSERT_TRUE(tmux.Started()) << tmux.Error();
        ASSERT_TRUE(tmux.WaitFor("colour")) << tmux.Capture();
        // Rows by line: a row of multi-byte characters is longer than 80 bytes.
        const std::vector<std::string> rows = CaptureRows(tmux.Capture());
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(rows[0].substr(0, expected.size()), expected) << lang;
        EXPECT_EQ(rows[1].substr(0, 6), "colour");
        tmux.SendKeys({"q"});
        EXPECT_TRUE(tmux.WaitForExit());
    }
}

}  // namespace
