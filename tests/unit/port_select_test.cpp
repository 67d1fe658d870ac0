/*
 * Checks that PROMBURN_PORT chooses the port backend, and that an unusable choice still yields a
 * port object whose Reach tells why. The fixture sets the variable, opens the port from it, and
 * unsets it after each test so that no choice leaks into the next.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/port_select.h"
#include "tests/harness/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class PortSelect : public ::testing::Test {
protected:
    void TearDown() override { unsetenv("PROMBURN_PORT"); }
    static std::unique_ptr<Port> With(const std::string& value) {
        setenv("PROMBURN_PORT", value.c_str(), 1);
        return OpenPortFromEnvironment();
    }
};

TEST_F(PortSelect, UnknownChoicesSayWhyAndFallBackToNothing) {
    auto port = With("lpt1");
    EXPECT_NE(port->Reach(0x378).Why().find("PROMBURN_PORT=lpt1"), std::string::npos);
    EXPECT_EQ(port->In(0x37D), 0xFF);
    EXPECT_NE(With("sim:")->Reach(0x378).Why(), "");
}

TEST_F(PortSelect, NamedDeviceThatIsMissing) {
    auto port = With("/dev/parport-promburn-test");
    EXPECT_NE(port->Reach(0x378).Why().find("missing"), std::string::npos);
}

#if __has_include("sim/sim_port.h")
TEST_F(PortSelect, SimulatorFromItsStateFile) {
    const TempDir dir("promburn-select");
    {
        // The inner scope destroys the port before the state file is looked for, so a file written
        // only at that moment counts too.
        auto port = With("sim:" + dir.At("prog.sim"));
        EXPECT_EQ(port->Reach(0x378).Why(), "");
    }
    EXPECT_TRUE(fs::exists(dir.At("prog.sim")));
    dir.Write("bad.sim", "not a state file\n");
    auto bad = With("sim:" + dir.At("bad.sim"));
    EXPECT_NE(bad->Reach(0x378).Why(), "");
}
#endif

}  // namespace
