// The simulator's state file: kept across runs, shared with promsim and with
// other processes while a program runs, never corrupted or silently replaced.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "sim/promsim.h"
#include "sim/sim_port.h"
#include "tests/harness/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t> TonePulse = {0xFF, 0xFF, 0x7F, 0x3F, 0x0F, 0x3F, 0x7F, 0xFF};

class SimStateFileTest : public ::testing::Test {
protected:
    // The test's pulses last microseconds: every one blows its fuses.
    std::unique_ptr<SimPort> Open() {
        std::string error;
        auto port = OpenSimPort(path, error);
        EXPECT_NE(port, nullptr) << error;
        auto sim = std::unique_ptr<SimPort>(dynamic_cast<SimPort*>(port.release()));
        if (sim) sim->Programmer().SetMinPulseMicros(0);
        return sim;
    }
    int Promsim(std::vector<std::string> args) {
        args.insert(args.begin(), path);
        std::ostringstream out, err;
        return RunPromsim(args, out, err);
    }
    std::string Read() const { return dir.Read("state"); }
    void Write(const std::string& text) const { dir.Write("state", text); }

    static void Latch(Port& port, uint8_t strobe, uint8_t value) {
        port.Out(0x378, value);
        port.Out(0x37A, strobe);
        port.Out(0x37A, 0);
    }
    static void Pulse(Port& port, int address) {
        Latch(port, 2, TonePulse[0]);
        Latch(port, 1, uint8_t(address));
        for (size_t i = 1; i < TonePulse.size(); ++i) Latch(port, 2, TonePulse[i]);
    }

    TempDir dir{"sim_state"};
    const std::string path = dir.At("state");
};

TEST_F(SimStateFileTest, CreatedOnFirstUseAndKeptFromRunToRun) {
    {
        auto port = Open();
        ASSERT_TRUE(port);
        EXPECT_TRUE(fs::exists(path));
        EXPECT_EQ(port->Programmer().Prom(), PromType::Empty);
        EXPECT_EQ(port->Problem(0x378), "");
        port->Programmer().InsertProm(PromType::S82S129);
        port->AskedSwitches(1);
        Pulse(*port, 5);
    }
    auto port = Open();
    ASSERT_TRUE(port);
    SimProgrammer& sim = port->Programmer();
    ASSERT_EQ(sim.Prom(), PromType::S82S129);
    EXPECT_EQ(sim.Word(5), 0x08);
    EXPECT_TRUE(sim.SwitchAway(1));
    EXPECT_EQ(sim.ControlLatch(), 0xFF);
    EXPECT_EQ(sim.AddressLatch(), 5);
    ASSERT_EQ(sim.Pulses().size(), 1u);
    EXPECT_EQ(sim.Pulses()[0].address, 5);
    EXPECT_EQ(sim.Pulses()[0].blown, 0x08);
    EXPECT_EQ(sim.Writes().size(), 3u * TonePulse.size() + 3);
}

TEST_F(SimStateFileTest, ChangesMadeElsewhereArriveBeforeTheNextReadOrPulse) {
    ASSERT_EQ(Promsim({"new", "82s129"}), 0);
    auto port = Open();
    ASSERT_TRUE(port);
    ASSERT_EQ(Promsim({"set", "operator", "manual"}), 0);
    ASSERT_EQ(Promsim({"set", "switch", "3", "away"}), 0);
    Pulse(*port, 0x20);
    EXPECT_EQ(port->Programmer().Word(0x20), 0x02);

    ASSERT_EQ(Promsim({"set", "pin", "12", "grounded"}), 0);
    EXPECT_EQ(port->In(0x37D), 0x00);

    // The file takes what the program did while promsim also wrote to it.
    ASSERT_EQ(Promsim({"set", "pin", "12", "free"}), 0);
    Pulse(*port, 0x21);
    port.reset();
    auto again = Open();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Programmer().Word(0x21), 0x02);
    EXPECT_FALSE(again->Programmer().PinGrounded(12));
    EXPECT_FALSE(again->Programmer().OperatorObliging());
}

TEST_F(SimStateFileTest, NewPromWhileAProgramRunsReplacesTheOldOne) {
    ASSERT_EQ(Promsim({"new", "freq"}), 0);
    auto port = Open();
    ASSERT_TRUE(port);
    port->AskedSwitches(4);
    Pulse(*port, 1);
    ASSERT_EQ(Promsim({"new", "82s135"}), 0);
    Pulse(*port, 2);
    EXPECT_EQ(port->Programmer().Prom(), PromType::S82S135);
    std::vector<uint8_t> expected(256, 0);
    expected[2] = 0x08;
    EXPECT_EQ(port->Programmer().Dump(), expected);
    port.reset();
    EXPECT_EQ(Open()->Programmer().Dump(), expected);
}

TEST_F(SimStateFileTest, DamagedFileIsReportedAndLeftAsItIs) {
    const std::string header = "PROMSIM-STATE 1 GEN 1\n";
    const std::string damaged[] = {
        "garbage\n",
        header + "prom freq\nfuses 00\n",
        header + "prom 82s129\nfuse 100 1\n",
        header + "switch 5 away\n",
        header + "base 3BC\n",
        header + "pulse 001 08 08 20 10\n",
        header + "ribbon towards",
        header + "latch control 1FF\n",
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        Write(text);
        std::string error;
        EXPECT_EQ(OpenSimPort(path, error), nullptr);
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find("damaged"), std::string::npos) << error;
        EXPECT_NE(Promsim({"show"}), 0);
        EXPECT_NE(Promsim({"new", "freq"}), 0);
        EXPECT_EQ(Read(), text);
    }
}

TEST_F(SimStateFileTest, DamageWhileRunningStopsTheFileWorkAndIsReported) {
    auto port = Open();
    ASSERT_TRUE(port);
    Write("junk\n");
    Latch(*port, 2, 0xCF);
    port->In(0x37D);
    EXPECT_NE(port->Problem(0x378).find("damaged"), std::string::npos);
    Latch(*port, 2, 0xFF);
    port.reset();
    EXPECT_EQ(Read(), "junk\n");
}

TEST_F(SimStateFileTest, TwoProcessesWritingAtOnceLoseNothing) {
    ASSERT_EQ(Promsim({"new", "82s129"}), 0);
    constexpr int PerChild = 1500;
    pid_t children[2];
    for (pid_t& child : children) {
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::string error;
            auto port = OpenSimPort(path, error);
            if (!port) _exit(3);
            for (int i = 0; i < PerChild; ++i) Latch(*port, 2, uint8_t(i));
            port.reset();
            _exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto port = Open();
    ASSERT_TRUE(port);
    EXPECT_EQ(port->Programmer().Writes().size(), 2u * 3 * PerChild);
}

TEST_F(SimStateFileTest, ALongLogIsCutDownToItsNewestPart) {
    ASSERT_EQ(Promsim({"new", "freq"}), 0);
    auto port = Open();
    ASSERT_TRUE(port);
    port->AskedSwitches(2);
    Pulse(*port, 7);
    for (int i = 0; i < 600000; ++i) port->Out(0x378, uint8_t(i));
    port->In(0x37D);
    EXPECT_LT(fs::file_size(path), 4u << 20);
    port.reset();
    auto again = Open();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Programmer().Word(7), 0x04);
    auto writes = again->Programmer().Writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_LT(writes.size(), 600000u);
    EXPECT_EQ(writes.back(), (SimWrite{0x378, uint8_t(599999)}));
}

}  // namespace
