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
    for (const std::string& seq :
         {"\x1b[" + std::string(40, '7') + "~", std::string("\x1b[2147483648~"), std::string("\x1b[1;4294967301A")}) {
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
