// The built freqburn in a real terminal: load a frequency file with F3, save
// it under a new name with Shift+F3, and compare what was written.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/harness/e2e.h"
#include "tests/harness/prom_cfg_text.h"

namespace {

std::string PreparedFile() {
    std::string text =
        "03-15-97 14:05:09 bench set\r\n"
        " 16 Channel VHF Syntor  Low Range 3\r\n"
        "1   146.520   146.520 \r\n"
        "2   146.940   146.340 \r\n";
    for (int n = 3; n <= 16; ++n) {
        std::string label = std::to_string(n);
        label.resize(4, ' ');
        text += label + "      0        0\r\n";
    }
    return text;
}

TEST(FreqburnFilesE2e, LoadsAFrequencyFileAndSavesItUnderANewName) {
    if (const std::string missing = MissingForE2e({"freqburn"}); !missing.empty()) GTEST_SKIP() << missing;
    TempDir dir("freqburn-files-e2e");
    dir.Write("PROM.CFG", PromCfgText(" 100", "278"));
    dir.Write("PROM.FRQ", PreparedFile());

    TmuxSession s = StartOnSim("freqburn", dir);
    ASSERT_TRUE(PassBandQuestion(s, "Chnl   Rx"));

    // F3, and the default name as it stands.
    s.SendKeys({"F3"});
    ASSERT_TRUE(s.WaitFor("Read Frequency")) << s.Capture();
    EXPECT_TRUE(s.WaitFor("PROM.FRQ       bench set")) << s.Capture();
    s.SendKeys({"Enter"});
    ASSERT_TRUE(s.WaitFor("File PROM.FRQ")) << s.Capture();
    ASSERT_TRUE(s.WaitFor("146.520")) << s.Capture();
    const std::string screen = s.Capture();
    EXPECT_NE(screen.find("146.940  146.340"), std::string::npos) << screen;
    EXPECT_NE(screen.find("146.520  146.520"), std::string::npos) << screen;
    EXPECT_NE(screen.find("146.340   0.600"), std::string::npos) << screen;  // channel 2's offset

    // Shift+F3 under a new name, with a comment.
    s.SendKeys({"S-F3"});
    ASSERT_TRUE(s.WaitFor("Write to")) << s.Capture();
    s.SendKeys({"BSpace", "BSpace", "BSpace", "BSpace"});
    s.SendText("copy");
    s.SendKeys({"Enter"});
    ASSERT_TRUE(s.WaitFor("Write a short comment")) << s.Capture();
    s.SendText("bench copy");
    s.SendKeys({"Enter"});
    ASSERT_TRUE(s.WaitFor("File COPY.FRQ")) << s.Capture();

    ASSERT_TRUE(QuitFreqburn(s));

    // The new frequency file: a dated comment line, then the loaded file's lines.
    const std::string prepared = PreparedFile();
    const std::string copy = dir.Read("COPY.FRQ");
    const size_t firstEnd = copy.find("\r\n");
    ASSERT_NE(firstEnd, std::string::npos) << copy;
    EXPECT_TRUE(std::regex_match(copy.substr(0, firstEnd), std::regex(R"(\d\d-\d\d-\d\d \d\d:\d\d:\d\d bench copy)")))
        << copy.substr(0, firstEnd);
    EXPECT_EQ(copy.substr(firstEnd), prepared.substr(prepared.find("\r\n")));

    // The image beside it: 256 bytes, F0h OR each word; channel 1 Transmit
    // (146.52 MHz) at 0C0h holds 8h 4h, then 2h 7h after an unused word.
    const std::string bin = dir.Read("COPY.BIN");
    ASSERT_EQ(bin.size(), 256u);
    for (size_t a = 0; a < bin.size(); ++a) {
        ASSERT_EQ(static_cast<unsigned char>(bin[a]) & 0xF0, 0xF0) << "address " << a;
    }
    EXPECT_EQ(bin.substr(0xC0, 5), "\xF8\xF4\xF0\xF2\xF7");
    // A blank channel (16 Receive at 000h) is all zero words.
    EXPECT_EQ(bin.substr(0x00, 8), std::string(8, '\xF0'));
    EXPECT_EQ(dir.Read("PROM.FRQ"), prepared);
}

}  // namespace
