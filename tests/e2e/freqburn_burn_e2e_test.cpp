// The built freqburn in a real terminal on the simulated programmer: the first
// start asks for the port and calibrates, the next one reads PROM.CFG; there
// a PROM is read, a blank one burned with that image and verified, and
// `promsim dump` shows the image in the new PROM.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/harness/tmux.h"

namespace {

namespace fs = std::filesystem;

const std::string Bin = PROMBURN_BIN_DIR;

struct TempDir {
    std::string path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "freqburn-burn-e2e-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    std::string At(const std::string& name) const { return (fs::path(path) / name).string(); }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(At(name), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(At(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

int Promsim(const std::string& args) {
    return std::system((Bin + "/promsim " + args + " >/dev/null 2>&1").c_str());
}

// Row r (1-based) of a capture with every character one column wide: a
// multi-byte UTF-8 character (frames, bars) becomes '#'.
std::string Columns(const std::string& screen, int r) {
    size_t start = 0;
    for (int i = 1; i < r && start != std::string::npos; ++i) {
        start = screen.find('\n', start);
        if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return "";
    const size_t end = screen.find('\n', start);
    const std::string row = screen.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string out;
    for (size_t i = 0; i < row.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(row[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c & 0xC0) != 0x80) {
            out += '#';
        }
    }
    out.resize(80, ' ');
    return out;
}

// The switch prompt for switch n stands (its digit in the box) and no burn runs.
bool AtSwitchPrompt(const std::string& screen, int n) {
    return Columns(screen, 11).find("Switch AWAY from Prom") != std::string::npos && Columns(screen, 11)[51] == '0' + n &&
           screen.find("Working") == std::string::npos;
}

// Every cell of the verify page shows a single digit: memory and PROM agree.
bool VerifyPageClean(const std::string& screen) {
    for (int row = 9; row <= 24; ++row) {
        const std::string line = Columns(screen, row);
        for (int k = 0; k < 16; ++k) {
            const size_t col = 8 + 4 * k;
            if (line[col] == ' ' || line[col + 1] != ' ') return false;
        }
    }
    return true;
}

TEST(FreqburnBurnE2e, CalibratesThenBurnsAReadImageIntoABlankProm) {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    if (!fs::exists(Bin + "/freqburn") || !fs::exists(Bin + "/promsim")) GTEST_SKIP() << "binaries not built";
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string state = dir.At("programmer.sim");
    const TmuxSession::Env env = {{"PROMBURN_PORT", "sim:" + state}};

    // A small image in a PROM to be copied: a few words in both halves.
    std::string image(512, '\0');
    for (int a : {0, 1, 5, 17, 200, 255, 256, 300, 511}) image[a] = static_cast<char>((a * 7 + 3) & 0xF);
    dir.Write("source.bin", image);
    ASSERT_EQ(Promsim(state + " new freq --from " + dir.At("source.bin")), 0);

    // First start: no PROM.CFG.
    {
        TmuxSession s(Bin + "/freqburn", dir.path, env);
        ASSERT_TRUE(s.Started()) << s.Error();
        ASSERT_TRUE(s.WaitFor("Select Band")) << s.Capture();
        s.SendText("v");
        ASSERT_TRUE(s.WaitFor("What is the parallel printer port address?")) << s.Capture();
        s.SendText("a");  // 378h, where the simulator's programmer sits
        ASSERT_TRUE(s.WaitFor("Set Delay")) << s.Capture();
        ASSERT_TRUE(s.WaitFor("l for longer  or L for much LONGER")) << s.Capture();
        s.SendText("LLLLLl");
        ASSERT_TRUE(s.WaitFor(" 51")) << s.Capture();
        s.SendText("q");
        ASSERT_TRUE(s.WaitFor("F5 Freqs")) << s.Capture();
        s.SendKeys({"F10"});
        ASSERT_TRUE(s.WaitFor("Quit Program?")) << s.Capture();
        s.SendKeys({"Enter"});
        ASSERT_TRUE(s.WaitForExit()) << s.Capture();
        EXPECT_EQ(s.ExitStatus(), 0);
    }
    EXPECT_EQ(dir.Read("PROM.CFG"),
              "This file holds the delay parameters for the prom programmer\r\n"
              "so that a 2 millisecond programming pulse results\r\n"
              " 51\r\n"
              "378\r\n");

    // Second start: the file is read, nothing asked.
    {
        TmuxSession s(Bin + "/freqburn", dir.path, env);
        ASSERT_TRUE(s.Started()) << s.Error();
        ASSERT_TRUE(s.WaitFor("Select Band")) << s.Capture();
        s.SendText("v");
        ASSERT_TRUE(s.WaitFor("F5 Freqs")) << s.Capture();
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
                << "switch " << n << "\n" << s.Capture();
            s.SendKeys({"Space"});
        }
        ASSERT_TRUE(s.WaitFor("ALL switches TOWARD Prom")) << s.Capture();
        s.SendKeys({"Space"});  // dropped by the verify
        ASSERT_TRUE(s.WaitFor(" Second number is Prom")) << s.Capture();
        ASSERT_TRUE(s.WaitFor("00_")) << s.Capture();
        EXPECT_TRUE(VerifyPageClean(s.Capture())) << s.Capture();
        s.SendKeys({"Space"});
        ASSERT_TRUE(s.WaitFor("10_")) << s.Capture();
        EXPECT_TRUE(VerifyPageClean(s.Capture())) << s.Capture();
        s.SendKeys({"Escape"});
        ASSERT_TRUE(s.WaitUntil([](const std::string& screen) {
            return screen.find("Second number is Prom") == std::string::npos && screen.find("F5 Freqs") != std::string::npos;
        })) << s.Capture();
        s.SendKeys({"F10"});
        ASSERT_TRUE(s.WaitFor("Quit Program?")) << s.Capture();
        s.SendKeys({"Enter"});
        ASSERT_TRUE(s.WaitForExit()) << s.Capture();
        EXPECT_EQ(s.ExitStatus(), 0);
    }

    ASSERT_EQ(Promsim(state + " dump --out " + dir.At("burned.bin")), 0);
    EXPECT_EQ(dir.Read("burned.bin"), image);
}

}  // namespace
