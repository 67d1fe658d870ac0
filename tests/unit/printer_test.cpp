#include <gtest/gtest.h>
#include <unistd.h>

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

    DevicePrinter failing("|cat >/dev/null; exit 3");
    failing.Write("x");
    EXPECT_EQ(failing.Flush(), rterr::DeviceUnavailable);

    // A command that stops reading early must not take the program with it.
    DevicePrinter early("|exit 0");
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

}  // namespace
