/*
 * Checks the parser for hexadecimal port bases, and the writing and reading of PROM.CFG, which
 * holds a delay count and a port base. The file tests put bytes into a scratch directory and load
 * them with ReadPromCfg. Its result tells by flags which values were found, and by a problem text
 * what was wrong. A fault in one value leaves the other usable, and what is lacking keeps its
 * default.
 */
#include "common/prom_cfg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/harness/prom_cfg_text.h"
#include "tests/harness/special_files.h"
#include "tests/harness/temp_dir.h"
#include "tests/harness/unprivileged.h"

namespace {

// A scratch directory with PROM.CFG written as the test gives it.
class CfgDir : public ::testing::Test {
protected:
    void Write(const std::string& bytes) const { dir.Write("PROM.CFG", bytes); }
    std::string Read() const { return dir.Read("PROM.CFG"); }
    PromCfg Load() const { return ReadPromCfg(Files(dir.Path())); }

    TempDir dir{"promcfg"};
};

// Characters that are not hex digits are skipped wherever they stand, so "LPT 278" is 278h. In
// "0x378" only the x is skipped and the leading 0 counts, which makes four digits. The digit count
// tells "port", which has no digits, from a typed 0; both have the value 0.
TEST(HexBaseTest, ReadsDigitsFromTheEndAndSkipsTheRest) {
    struct Case {
        const char* item;
        long value;
        int digits;
    };
    const Case cases[] = {
        {"378", 0x378, 3},
        {"278", 0x278, 3},
        {"3bc", 0x3BC, 3},
        {"3 7 8", 0x378, 3},
        {"LPT 278", 0x278, 3},
        {"port", 0, 0},
        {"", 0, 0},
        {"0x378", 0x378, 4},
        {"12", 0x12, 2},
        {"FFF8", 0xFFF8, 4},
        {"FFF9", 0xFFF9, 4},
        // Far too many digits: kept above any possible base, never wrapped round.
        {"100000000000000000378", promreg::MaxBase + 1, 21},
    };
    for (const Case& c : cases) {
        const HexBase b = ParseHexBase(c.item);
        EXPECT_EQ(b.value, c.value) << c.item;
        EXPECT_EQ(b.digits, c.digits) << c.item;
    }
    // The range runs from 100h to FFF8h. Eight addresses from FFF8h end exactly at FFFFh, and from
    // FFF9h they would pass the 16-bit limit.
    EXPECT_FALSE(IsPossibleBase(0));
    EXPECT_FALSE(IsPossibleBase(0xFF));
    EXPECT_TRUE(IsPossibleBase(0x100));
    EXPECT_TRUE(IsPossibleBase(0xFFF8));
    EXPECT_FALSE(IsPossibleBase(0xFFF9));
}

TEST_F(CfgDir, WrittenFileIsExactAndReadsBack) {
    ASSERT_EQ(WritePromCfg(Files(dir.Path()), 250, 0x378), 0);
    EXPECT_EQ(Read(), PromCfgText(" 250", "378"));
    const PromCfg cfg = Load();
    EXPECT_FALSE(cfg.missing);
    EXPECT_TRUE(cfg.hasDelay);
    EXPECT_TRUE(cfg.hasBase);
    EXPECT_EQ(cfg.delayCount, 250);
    EXPECT_EQ(cfg.base, 0x378);
    EXPECT_EQ(cfg.problem, "");

    // This text is shorter than the first one, so bytes left over from the earlier write would
    // break the exact comparison.
    ASSERT_EQ(WritePromCfg(Files(dir.Path()), -9, 0x278), 0);
    EXPECT_EQ(Read(), PromCfgText("-9", "278"));
    EXPECT_EQ(Load().delayCount, -9);
    EXPECT_EQ(Load().base, 0x278);
}

TEST_F(CfgDir, MissingFileAsksAgain) {
    const PromCfg cfg = Load();
    EXPECT_TRUE(cfg.missing);
    // A missing file is told by the flag and this error number, while the problem text stays
    // empty.
    EXPECT_EQ(cfg.openError, 53);
    EXPECT_EQ(cfg.problem, "");
}

TEST_F(CfgDir, GoodFilesInTheirVariants) {
    struct Case {
        // What follows PromCfgHead: the delay line, then the base line.
        std::string tail;
        int delay;
        int base;
    };
    const Case cases[] = {
        {" 250\r\n378\r\n", 250, 0x378},   {" 249.5\r\n378\r\n", 250, 0x378},  // nearest, ties to even
        {" 250.5\r\n278\r\n", 250, 0x278}, {" 150\r\nLPT 278\r\n", 150, 0x278},
        {" 150\r\n3 7 8\r\n", 150, 0x378}, {" 1000\n3bc\n", 1000, 0x3BC},  // edited on Linux, base typed by hand
        {" 32767\r\n378", 32767, 0x378},                                   // no line end at the end of the file
    };
    for (const Case& c : cases) {
        Write(PromCfgHead + c.tail);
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
        {PromCfgHead, false, 0, false, "short"},
        {PromCfgHead + " 250\r\n", true, 250, false, "no port address"},
        {PromCfgHead + " 250\r\nLPT\r\n", true, 250, false, "line 4"},
        {PromCfgHead + " 250\r\n\r\n", true, 250, false, "line 4"},
        {PromCfgHead + " 250\r\n12\r\n", true, 250, false, "12h, where no port can be"},
        {PromCfgHead + " 250\r\n0\r\n", true, 250, false, "where no port can be"},
        {PromCfgHead + " 250\r\nFFFFF\r\n", true, 250, false, "where no port can be"},
        {PromCfgHead + " 40000\r\n378\r\n", false, 0, true, "out of range"},
        {PromCfgHead + "-40000\r\n378\r\n", false, 0, true, "out of range"},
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
    // The content is valid, so only the permissions can make the load fail.
    Write(PromCfgText(" 250", "378"));
    const std::string path = dir.At("PROM.CFG");
    GiveToUnprivileged(dir.Path());
    GiveToUnprivileged(path);
    std::filesystem::permissions(path, std::filesystem::perms::none);
    // Root reads files whatever their permission bits say, so the load has to run as another user.
    // The outcome comes back as an exit code, where CannotDrop means the check could not be made.
    const int code = RunUnprivileged([&] {
        const PromCfg cfg = Load();
        EXPECT_FALSE(cfg.missing);
        EXPECT_FALSE(cfg.hasDelay);
        EXPECT_FALSE(cfg.hasBase);
        EXPECT_EQ(cfg.base, promreg::DefaultBase);
        EXPECT_NE(cfg.problem.find("cannot be read"), std::string::npos);
    });
    if (code == CannotDrop) GTEST_SKIP() << "no unprivileged user to drop to: root reads any file";
    EXPECT_EQ(code, 0);
}

// A PROM.CFG that is not a regular file, or is huge, is one that cannot be
// read: the defaults stay, and reading it ends in time.
TEST_F(CfgDir, SpecialFileIsOneThatCannotBeRead) {
    for (const SpecialFile& s : SpecialFiles()) {
        SCOPED_TRACE(s.what);
        // Clears what the previous round made, even if it was a directory; a link is removed
        // itself, not its target.
        std::filesystem::remove_all(dir.At("PROM.CFG"));
        s.make(dir.At("PROM.CFG"));
        // The timed load comes first, and ASSERT leaves the test if it hangs, so the plain Load
        // below is not reached with a file that would block it.
        ASSERT_TRUE(EndsWithin(5000, [&] { Load(); })) << "start-up held by PROM.CFG";
        const PromCfg cfg = Load();
        EXPECT_FALSE(cfg.hasDelay);
        EXPECT_FALSE(cfg.hasBase);
        EXPECT_EQ(cfg.base, promreg::DefaultBase);
        // Opening a link whose target does not exist fails just as if there were no file, so this
        // case counts as missing.
        if (std::string(s.what) == "dangling link") {
            EXPECT_TRUE(cfg.missing);
        } else {
            EXPECT_FALSE(cfg.missing);
            EXPECT_NE(cfg.problem.find("cannot be read"), std::string::npos) << cfg.problem;
        }
    }
}

}  // namespace
