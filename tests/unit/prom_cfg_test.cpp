#include "common/prom_cfg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// A scratch directory with PROM.CFG written as the test gives it.
class CfgDir : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "promcfg-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void Write(const std::string& bytes) const {
        std::ofstream(std::filesystem::path(dir) / "PROM.CFG", std::ios::binary) << bytes;
    }
    std::string Read() const {
        std::ifstream in(std::filesystem::path(dir) / "PROM.CFG", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    PromCfg Load() const { return ReadPromCfg(Files(dir)); }

    std::string dir;
};

const std::string Head =
    "This file holds the delay parameters for the prom programmer\r\n"
    "so that a 2 millisecond programming pulse results\r\n";

TEST(HexBaseTest, ReadsDigitsFromTheEndAndSkipsTheRest) {
    struct Case {
        const char* item;
        long value;
        int digits;
    };
    const Case cases[] = {
        {"378", 0x378, 3}, {"278", 0x278, 3},   {"3bc", 0x3BC, 3},    {"3 7 8", 0x378, 3},
        {"LPT 278", 0x278, 3}, {"port", 0, 0},  {"", 0, 0},           {"0x378", 0x378, 4},
        {"12", 0x12, 2},   {"FFF8", 0xFFF8, 4}, {"FFF9", 0xFFF9, 4},
        // Far too many digits: kept above any possible base, never wrapped round.
        {"100000000000000000378", promreg::MaxBase + 1, 21},
    };
    for (const Case& c : cases) {
        const HexBase b = ParseHexBase(c.item);
        EXPECT_EQ(b.value, c.value) << c.item;
        EXPECT_EQ(b.digits, c.digits) << c.item;
    }
    EXPECT_FALSE(IsPossibleBase(0));
    EXPECT_FALSE(IsPossibleBase(0xFF));
    EXPECT_TRUE(IsPossibleBase(0x100));
    EXPECT_TRUE(IsPossibleBase(0xFFF8));
    EXPECT_FALSE(IsPossibleBase(0xFFF9));
}

TEST_F(CfgDir, WrittenFileIsExactAndReadsBack) {
    ASSERT_EQ(WritePromCfg(Files(dir), 250, 0x378), 0);
    EXPECT_EQ(Read(), Head + " 250\r\n378\r\n");
    const PromCfg cfg = Load();
    EXPECT_FALSE(cfg.missing);
    EXPECT_TRUE(cfg.hasDelay);
    EXPECT_TRUE(cfg.hasBase);
    EXPECT_EQ(cfg.delayCount, 250);
    EXPECT_EQ(cfg.base, 0x378);
    EXPECT_EQ(cfg.problem, "");

    ASSERT_EQ(WritePromCfg(Files(dir), -9, 0x278), 0);
    EXPECT_EQ(Read(), Head + "-9\r\n278\r\n");
    EXPECT_EQ(Load().delayCount, -9);
    EXPECT_EQ(Load().base, 0x278);
}

TEST_F(CfgDir, MissingFileAsksAgain) {
    const PromCfg cfg = Load();
    EXPECT_TRUE(cfg.missing);
    EXPECT_EQ(cfg.openError, 53);
    EXPECT_EQ(cfg.problem, "");
}

TEST_F(CfgDir, GoodFilesInTheirVariants) {
    struct Case {
        std::string tail;
        int delay;
        int base;
    };
    const Case cases[] = {
        {" 250\r\n378\r\n", 250, 0x378},
        {" 249.5\r\n378\r\n", 250, 0x378},  // nearest, ties to even
        {" 250.5\r\n278\r\n", 250, 0x278},
        {" 150\r\nLPT 278\r\n", 150, 0x278},
        {" 150\r\n3 7 8\r\n", 150, 0x378},
        {" 1000\n3bc\n", 1000, 0x3BC},       // edited on Linux, base typed by hand
        {" 32767\r\n378", 32767, 0x378},     // no line end at the end of the file
    };
    for (const Case& c : cases) {
        Write(Head + c.tail);
        const PromCfg cfg = Load();
        EXPECT_EQ(cfg.problem, "") << c.tail;
        EXPECT_EQ(cfg.delayCount, c.delay) << c.tail;
        EXPECT_EQ(cfg.base, c.base) << c.tail;
    }
}

TEST_F(CfgDir, FaultyFilesKeepTheDefaultsForWhatTheyLack) {
    struct Case {
        std::string content;
        bool hasDelay;
        int delay;
        bool hasBase;
        const char* problem;  // a part of the text
    };
    const Case cases[] = {
        {"", false, 0, false, "short"},
        {Head, false, 0, false, "short"},
        {Head + " 250\r\n", true, 250, false, "no port address"},
        {Head + " 250\r\nLPT\r\n", true, 250, false, "line 4"},
        {Head + " 250\r\n\r\n", true, 250, false, "line 4"},
        {Head + " 250\r\n12\r\n", true, 250, false, "12h, where no port can be"},
        {Head + " 250\r\n0\r\n", true, 250, false, "where no port can be"},
        {Head + " 250\r\nFFFFF\r\n", true, 250, false, "where no port can be"},
        {Head + " 40000\r\n378\r\n", false, 0, true, "out of range"},
        {Head + "-40000\r\n378\r\n", false, 0, true, "out of range"},
    };
    for (const Case& c : cases) {
        Write(c.content);
        const PromCfg cfg = Load();
        EXPECT_FALSE(cfg.missing);
        EXPECT_EQ(cfg.hasDelay, c.hasDelay) << c.content;
        EXPECT_EQ(cfg.delayCount, c.delay) << c.content;
        EXPECT_EQ(cfg.hasBase, c.hasBase) << c.content;
        EXPECT_EQ(cfg.base, c.hasBase ? 0x378 : promreg::DefaultBase) << c.content;
        EXPECT_NE(cfg.problem.find(c.problem), std::string::npos) << c.content << " -> " << cfg.problem;
    }
}

TEST_F(CfgDir, UnreadableFileIsAProblemNotAMissingFile) {
    Write(Head + " 250\r\n378\r\n");
    const auto path = std::filesystem::path(dir) / "PROM.CFG";
    std::filesystem::permissions(path, std::filesystem::perms::none);
    if (std::ifstream(path).is_open()) GTEST_SKIP() << "running with the right to read any file";
    const PromCfg cfg = Load();
    EXPECT_FALSE(cfg.missing);
    EXPECT_FALSE(cfg.hasDelay);
    EXPECT_FALSE(cfg.hasBase);
    EXPECT_EQ(cfg.base, promreg::DefaultBase);
    EXPECT_NE(cfg.problem.find("cannot be read"), std::string::npos);
}

}  // namespace
