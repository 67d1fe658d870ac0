/*
 * Checks that printed text is collected by Write and goes out as one job on Flush, or on
 * destruction if some is left. The target is a path, or a shell command when it starts with "|",
 * given to the constructor or taken from PROMBURN_PRINTER. A plain file in a scratch directory
 * plays the device. A failed job shows as Flush's return value, with its cause in Problem.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/printer.h"
#include "tests/harness/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override { dir.Write("lp0", ""); }  // the device exists, empty
    void TearDown() override { unsetenv("PROMBURN_PRINTER"); }
    TempDir dir{"promburn-printer"};
    // Must stay declared after dir: members are initialised in declaration order, and this one
    // uses dir.
    const std::string device = dir.At("lp0");
};

TEST_F(PrinterTest, AJobReachesTheDeviceOnFlush) {
    DevicePrinter p(device);
    EXPECT_EQ(p.Write("TONE LIST\r\n"), 0);
    EXPECT_EQ(p.Write("\x0c"), 0);
    EXPECT_EQ(dir.Read("lp0"), "");  // collected, not sent yet
    EXPECT_EQ(p.Flush(), 0);
    EXPECT_EQ(dir.Read("lp0"), "TONE LIST\r\n\x0c");
    EXPECT_EQ(p.Write("second"), 0);
    EXPECT_EQ(p.Flush(), 0);
    // The second job follows the first, so opening the target must not truncate it. The escape
    // \x0c ends before "second" because s is not a hex digit.
    EXPECT_EQ(dir.Read("lp0"), "TONE LIST\r\n\x0csecond");
}

TEST_F(PrinterTest, WhatIsLeftIsPrintedAtTheEnd) {
    {
        DevicePrinter p(device);
        p.Write("pending");
    }
    EXPECT_EQ(dir.Read("lp0"), "pending");
}

TEST_F(PrinterTest, MissingDeviceIsDeviceUnavailableAndNotCreated) {
    DevicePrinter p(dir.At("no-such-lp"));
    p.Write("x");
    EXPECT_EQ(p.Flush(), rterr::DeviceUnavailable);
    EXPECT_FALSE(fs::exists(dir.At("no-such-lp")));
}

TEST_F(PrinterTest, CommandTargetGetsTheJobOnItsInput) {
    const std::string out = dir.At("job.txt");
    DevicePrinter p("|cat > '" + out + "'; echo printed");
    p.Write("line 1\r\nline 2\r\n");
    EXPECT_EQ(p.Flush(), 0);
    EXPECT_EQ(dir.Read("job.txt"), "line 1\r\nline 2\r\n");

    // This command reads its whole input and still fails the job, because its exit status counts
    // as well.
    DevicePrinter failing("|cat >/dev/null; exit 3");
    failing.Write("x");
    EXPECT_EQ(failing.Flush(), rterr::DeviceUnavailable);

    // A command that stops reading early must not take the program with it.
    DevicePrinter early("|exit 0");
    // One MiB is more than a Linux pipe holds by default (64 KiB), so the job cannot be written in
    // full before the command exits, and the write meets a broken pipe.
    early.Write(std::string(1 << 20, 'x'));
    EXPECT_EQ(early.Flush(), rterr::DeviceUnavailable);
}

TEST_F(PrinterTest, EnvironmentNamesTheDevice) {
    setenv("PROMBURN_PRINTER", device.c_str(), 1);
    DevicePrinter p;
    p.Write("from env");
    EXPECT_EQ(p.Flush(), 0);
    EXPECT_EQ(dir.Read("lp0"), "from env");
}

// Targets that never finish or cannot take the print: each job ends within
// about its time limit, fails, and says why.
TEST_F(PrinterTest, StalledOrMissingTargetsFailInTimeWithTheCause) {
    constexpr int LimitMs = 300;
    const std::string fifo = dir.At("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string readerFifo = dir.At("held");
    ASSERT_EQ(mkfifo(readerFifo.c_str(), 0644), 0);
    // O_NONBLOCK lets this open return although no writer exists yet. With a reader present the
    // printer can open the FIFO, so the job stalls in the writing and not in the opening.
    const int reader = open(readerFifo.c_str(), O_RDONLY | O_NONBLOCK);  // never reads
    ASSERT_GE(reader, 0);
    struct Case {
        const char* what;
        std::string target;
        std::string job;
        std::string cause;
    };
    // Too big for a pipe's buffer, so a target that never reads blocks the write. The one-letter
    // job fits, and "sleep 2" then runs out of time while its end is awaited.
    const std::string big(1 << 20, 'x');
    const Case cases[] = {
        {"missing path", dir.At("no-such-lp"), "x", "printer " + dir.At("no-such-lp") + ": No such file or directory"},
        {"FIFO with no reader", fifo, "x", "printer " + fifo + ": No such device or address"},
        {"FIFO whose reader never reads", readerFifo, big, "printer " + readerFifo + " took no print in 0.3 s"},
        {"command that never ends", "|sleep 2", "x", "printer command \"sleep 2\" had not finished after 0.3 s"},
        {"command that never reads", "|sleep 2", big, "printer command \"sleep 2\" took no print in 0.3 s"},
        {"command that fails", "|cat >/dev/null; exit 3", "x",
         "printer command \"cat >/dev/null; exit 3\" failed (exit 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DevicePrinter p(c.target, LimitMs);
        p.Write(c.job);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(p.Flush(), rterr::DeviceUnavailable);
        const auto took = std::chrono::steady_clock::now() - start;
        // The bound equals the length of "sleep 2", so a Flush that waited for the command to end
        // would fail here.
        EXPECT_LT(took, std::chrono::seconds(2)) << "a stalled printer holds the program";
        EXPECT_EQ(p.Problem(), c.cause);
    }
    close(reader);
    EXPECT_FALSE(fs::exists(dir.At("no-such-lp")));
}

}  // namespace
