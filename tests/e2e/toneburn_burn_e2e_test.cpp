// The built toneburn in a real terminal on the simulated programmer: a tone
// file is loaded, burned into a blank 82S135 in its eight switch steps over
// both ribbon positions, verified, and saved; `promsim dump` shows the codes
// in the new PROM and the saved binary image holds the same bytes.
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
        std::string pattern = (fs::temp_directory_path() / "toneburn-burn-e2e-XXXXXX").string();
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
    if (start == std::string::npos) return std::string(80, ' ');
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

// The ribbon prompt on its side of the screen.
bool AtRibbonPrompt(const std::string& screen, bool towards) {
    return towards ? Columns(screen, 15).substr(58, 8) == "Towards " : Columns(screen, 15).substr(8, 10) == "Away From ";
}

// The switch prompt for switch n, with no ribbon prompt over it.
bool AtSwitchPrompt(const std::string& screen, int n) {
    return Columns(screen, 11).substr(26, 21) == "Switch AWAY from Prom" && Columns(screen, 11)[51] == '0' + n &&
           !AtRibbonPrompt(screen, true) && !AtRibbonPrompt(screen, false);
}

// Every cell of the verify grid shows the PROM digit and a blank: PROM and memory agree.
bool VerifyGridClean(const std::string& screen) {
    for (int row = 9; row <= 24; ++row) {
        const std::string line = Columns(screen, row);
        for (int k = 0; k < 16; ++k) {
            const size_t col = 8 + 4 * k;
            if (line[col] == ' ' || line[col + 1] != ' ') return false;
        }
    }
    return true;
}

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
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    if (!fs::exists(Bin + "/toneburn") || !fs::exists(Bin + "/promsim")) GTEST_SKIP() << "binaries not built";
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string state = dir.At("programmer.sim");
    ASSERT_EQ(Promsim(state + " new 82s135"), 0);
    dir.Write("PROM.CFG",
              "This file holds the delay parameters for the prom programmer\r\n"
              "so that a 2 millisecond programming pulse results\r\n"
              " 51\r\n"
              "378\r\n");
    dir.Write("PROM.PLQ", ToneFile());

    std::string expected(256, '\0');
    for (auto [address, byte] : std::vector<std::pair<int, int>>{{0x41, 0x23}, {0x51, 0x2A}, {0x01, 0x3B}, {0x11, 0x20},
                                                                 {0x42, 0x02}, {0x52, 0x18}, {0x02, 0x78}, {0x12, 0x7F},
                                                                 {0x61, 0x3D}, {0x71, 0x35}, {0x21, 0x37}, {0x31, 0x35}})
        expected[address] = static_cast<char>(byte);

    {
        TmuxSession s(Bin + "/toneburn", dir.path, {{"PROMBURN_PORT", "sim:" + state}});
        ASSERT_TRUE(s.Started()) << s.Error();
        ASSERT_TRUE(s.WaitFor("Signetics 82S135 PROMS")) << s.Capture();
        s.SendKeys({"Space"});
        ASSERT_TRUE(s.WaitFor("Channel RX")) << s.Capture();

        s.SendKeys({"F3"});
        ASSERT_TRUE(s.WaitFor("Input From")) << s.Capture();
        s.SendKeys({"Enter"});
        ASSERT_TRUE(s.WaitUntil([](const std::string& screen) {
            return screen.find(" PROM.PLQ ") != std::string::npos && screen.find("206.5") != std::string::npos;
        })) << s.Capture();

        s.SendKeys({"S-F7"});
        for (int step = 1; step <= 8; ++step) {
            if (step == 1 || step == 5) {
                const bool towards = step == 1;
                ASSERT_TRUE(s.WaitUntil([towards](const std::string& screen) { return AtRibbonPrompt(screen, towards); }))
                    << "ribbon before step " << step << "\n" << s.Capture();
                s.SendKeys({"Space"});
            }
            const int n = (step - 1) % 4 + 1;
            ASSERT_TRUE(s.WaitUntil([n](const std::string& screen) { return AtSwitchPrompt(screen, n); }))
                << "step " << step << "\n" << s.Capture();
            s.SendKeys({"Space"});
        }
        ASSERT_TRUE(s.WaitFor("Read Prom into memory (F1)")) << s.Capture();
        s.SendKeys({"Space"});  // read by the command loop, where it does nothing
        ASSERT_TRUE(s.WaitUntil([](const std::string& screen) {
            return screen.find("ALL switches TOWARD Prom") == std::string::npos;
        })) << s.Capture();

        s.SendKeys({"F8"});
        ASSERT_TRUE(s.WaitUntil([](const std::string& screen) { return AtRibbonPrompt(screen, true); })) << s.Capture();
        s.SendKeys({"Space"});
        ASSERT_TRUE(s.WaitUntil([](const std::string& screen) { return AtRibbonPrompt(screen, false); })) << s.Capture();
        s.SendKeys({"Space"});
        ASSERT_TRUE(s.WaitUntil([](const std::string& screen) {
            return screen.find("First number is Prom - Second number is Memory") != std::string::npos &&
                   !AtRibbonPrompt(screen, false) && Columns(screen, 24).substr(2, 3) == "0F_";
        })) << s.Capture();
        EXPECT_TRUE(VerifyGridClean(s.Capture())) << s.Capture();
        s.SendKeys({"Escape"});
        ASSERT_TRUE(s.WaitUntil([](const std::string& screen) {
            return screen.find("First number is Prom") == std::string::npos && screen.find("Channel RX") != std::string::npos;
        })) << s.Capture();

        s.SendKeys({"S-F3"});
        ASSERT_TRUE(s.WaitFor("Write to")) << s.Capture();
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

    ASSERT_EQ(Promsim(state + " dump --out " + dir.At("burned.bin")), 0);
    EXPECT_EQ(dir.Read("burned.bin"), expected);
    EXPECT_EQ(dir.Read("COPY.BIN"), expected.substr(0, 128));
    const std::string copy = dir.Read("COPY.PLQ");
    EXPECT_EQ(copy.substr(copy.find("\r\n") + 2), ToneFile().substr(ToneFile().find("\r\n") + 2));
}

}  // namespace
