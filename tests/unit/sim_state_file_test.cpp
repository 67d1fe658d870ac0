// The simulator's state file: kept across runs, shared with promsim and with
// other processes while a program runs, never corrupted or silently replaced.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>

#include "sim/promsim.h"
#include "sim/sim_core.h"
#include "sim/sim_port.h"
#include "sim/state_file.h"
#include "tests/harness/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t> TonePulse = {0xFF, 0xFF, 0x7F, 0x3F, 0x0F, 0x3F, 0x7F, 0xFF};

// Each test works on one state file in its own temporary directory, reached through an open port
// (Open), through promsim (Promsim, Show) or as raw bytes (Poke, Read, Write). The tests mix these
// to act as several programs sharing the file.
class SimStateFileTest : public ::testing::Test {
protected:
    // The test's pulses last microseconds: every one blows its fuses.
    std::unique_ptr<SimPort> Open() {
        // The error text is taken before the value is moved out of the result. On failure Open
        // returns null after recording the failure, so callers check the port with ASSERT_TRUE
        // before using it.
        Result<std::unique_ptr<Port>> opened = OpenSimPort(path);
        const std::string error = opened.Why();
        std::unique_ptr<Port> port = opened ? std::move(opened.Value()) : nullptr;
        EXPECT_NE(port, nullptr) << error;
        auto sim = std::unique_ptr<SimPort>(dynamic_cast<SimPort*>(port.release()));
        if (sim) sim->Programmer().SetMinPulseMicros(0);
        return sim;
    }
    // Puts the state file's path in front of the arguments and returns promsim's result, 0 for
    // success. The output is dropped; Show keeps it.
    int Promsim(std::vector<std::string> args) {
        args.insert(args.begin(), path);
        std::ostringstream out, err;
        return RunPromsim(args, out, err);
    }
    std::string Show() {
        std::ostringstream out, err;
        RunPromsim({path, "show"}, out, err);
        return out.str() + err.str();
    }
    // Bytes at offset of the file, written as another process would.
    void Poke(size_t offset, const void* bytes, size_t n) const {
        // Opened without O_TRUNC, so the bytes around the written ones stay. A failing ASSERT here
        // leaves Poke only, not the calling test.
        const int fd = open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(pwrite(fd, bytes, n, off_t(offset)), ssize_t(n));
        close(fd);
    }
    std::string Read() const { return dir.Read("state"); }
    void Write(const std::string& text) const { dir.Write("state", text); }

    // A damaged file: neither a program nor promsim's show and a change of
    // promsim take it, and its bytes stay as they were.
    void ExpectRefusedAndLeftAlone(const std::string& damaged, const std::vector<std::string>& change) {
        Write(damaged);
        const Result<std::unique_ptr<Port>> opened = OpenSimPort(path);
        EXPECT_FALSE(opened);
        const std::string error = opened.Why();
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find("damaged"), std::string::npos) << error;
        EXPECT_NE(Promsim({"show"}), 0);
        EXPECT_NE(Promsim(change), 0);
        // Compared inside EXPECT_TRUE, so that a failure does not print two whole binary files.
        EXPECT_TRUE(Read() == damaged) << "the damaged file was changed";
    }

    static void Latch(Port& port, uint8_t strobe, uint8_t value) {
        port.Out(0x378, value);
        port.Out(0x37A, strobe);
        port.Out(0x37A, 0);
    }
    static void Pulse(Port& port, int address) {
        // Same order as a driver's: idle control byte, address, then the seven remaining control
        // bytes. That makes nine latch loads, or 27 logged writes.
        Latch(port, 2, TonePulse[0]);
        Latch(port, 1, uint8_t(address));
        for (size_t i = 1; i < TonePulse.size(); ++i) Latch(port, 2, TonePulse[i]);
    }

    TempDir dir{"sim_state"};
    // Built from dir, so it has to be declared after it.
    const std::string path = dir.At("state");
};

TEST_F(SimStateFileTest, CreatedOnFirstUseAndKeptFromRunToRun) {
    {
        auto port = Open();
        ASSERT_TRUE(port);
        EXPECT_TRUE(fs::exists(path));
        EXPECT_EQ(port->Programmer().Prom(), PromType::Empty);
        EXPECT_EQ(port->Reach(0x378).Why(), "");
        port->Programmer().InsertProm(PromType::S82S129);
        port->AskedSwitches(1);
        Pulse(*port, 5);
    }
    // The first port was closed at the end of the block above, so what is seen from here on was
    // read back from the file.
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
    // Three writes for each of the eight control bytes, plus three for the address: 27.
    EXPECT_EQ(sim.Writes().size(), 3u * TonePulse.size() + 3);
}

TEST_F(SimStateFileTest, ChangesMadeElsewhereArriveBeforeTheNextReadOrPulse) {
    ASSERT_EQ(Promsim({"new", "82s129"}), 0);
    auto port = Open();
    ASSERT_TRUE(port);
    ASSERT_EQ(Promsim({"set", "operator", "manual"}), 0);
    // The operator is made manual first, so that the switch stays where promsim puts it. Switch 3
    // of a 4-bit PROM is bit 1, hence 0x02 below.
    ASSERT_EQ(Promsim({"set", "switch", "3", "away"}), 0);
    Pulse(*port, 0x20);
    EXPECT_EQ(port->Programmer().Word(0x20), 0x02);

    ASSERT_EQ(Promsim({"set", "pin", "12", "grounded"}), 0);
    // Pin 12 is input bit 7. With the PROM disabled the register would read 0x80, so the grounded
    // pin gives 0x00.
    EXPECT_EQ(port->In(0x37D), 0x00);

    // The file takes what the program did while promsim also wrote to it.
    ASSERT_EQ(Promsim({"set", "pin", "12", "free"}), 0);
    Pulse(*port, 0x21);
    port.reset();
    auto again = Open();
    ASSERT_TRUE(again);
    // Switch 3 is still away from the earlier command, so this pulse also blows 0x02.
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
    // Switch 4 stays away across the change of PROM, but on an 82S135 with the ribbon towards it
    // reaches bit 3, not bit 0. The word blown at address 1 went with the old PROM.
    expected[2] = 0x08;
    EXPECT_EQ(port->Programmer().Dump(), expected);
    port.reset();
    EXPECT_EQ(Open()->Programmer().Dump(), expected);
}

// Text, and the line format of the simulator's earlier state files, is no
// state file: refused, never replaced.
TEST_F(SimStateFileTest, ATextFileIsReportedAndLeftAsItIs) {
    const std::string texts[] = {
        "garbage\n",
        "PROMSIM-STATE 1 GEN 4\nprom 82s129\nfuse 005 8\nswitch 1 away\noperator manual\n" + std::string(4096, 'w'),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 30));
        // The change tried is "new", which puts in another PROM: even that must not start a fresh
        // file over a damaged one.
        ExpectRefusedAndLeftAlone(text, {"new", "freq"});
    }
}

TEST_F(SimStateFileTest, DamageWhileRunningStopsTheFileWorkAndIsReported) {
    auto port = Open();
    ASSERT_TRUE(port);
    // The port still has the file open when its content is replaced.
    Write("junk\n");
    Latch(*port, 2, 0xCF);
    port->In(0x37D);
    EXPECT_NE(port->Reach(0x378).Why().find("damaged"), std::string::npos);
    // Neither a further latch load nor closing the port may write to the file once the damage is
    // known.
    Latch(*port, 2, 0xFF);
    port.reset();
    EXPECT_EQ(Read(), "junk\n");
}

TEST_F(SimStateFileTest, DamagedMappedFileIsReportedAndLeftAsItIs) {
    // Opening and closing once creates a valid file, which each case then damages in one way.
    Open().reset();
    const std::string good = Read();
    ASSERT_EQ(good.rfind(SimMagic, 0), 0u);
    // The pulse slots come after the write log, so their offset depends on how many writes that
    // log holds.
    const size_t pulses = SimPulsesOffset(SimStateFile::Writes);
    // Copies the value's own bytes, so its type sets how many are overwritten. The casts in the
    // cases must match the field: a plain int 9 would spill over the three bytes after a one-byte
    // field.
    auto put = [](std::string& file, size_t offset, auto value) {
        std::memcpy(file.data() + offset, &value, sizeof value);
    };
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
    };
    const Case cases[] = {
        {"cut short", [](std::string& f) { f.resize(f.size() / 2); }},
        {"too short for a header", [](std::string& f) { f.resize(20); }},
        {"header", [](std::string& f) { f[8] = 'X'; }},
        {"PROM type", [&](std::string& f) { put(f, offsetof(SimCore, prom), uint8_t(9)); }},
        {"fuse wider than the PROM",
         [&](std::string& f) {
             // The PROM type is set as well, because the fresh file has an empty socket. A word of
             // the 82S129 has bits 0 to 3, so 0x10 lies outside it.
             put(f, offsetof(SimCore, prom), uint8_t(PromType::S82S129));
             put(f, offsetof(SimCore, fuses) + 3, uint8_t(0x10));
         }},
        {"base", [&](std::string& f) { put(f, offsetof(SimCore, base), uint16_t(0x3BC)); }},
        {"switch", [&](std::string& f) { put(f, offsetof(SimCore, switchAway) + 2, uint8_t(2)); }},
        {"fault outside the PROM", [&](std::string& f) { put(f, offsetof(SimCore, faultSet), uint8_t(1)); }},
        {"minimum pulse", [&](std::string& f) { put(f, offsetof(SimCore, minPulseMicros), uint32_t(5000000)); }},
        {"log counters", [&](std::string& f) { put(f, offsetof(SimCore, writeCleared), uint64_t(7)); }},
        {"pulse ends before it starts",
         [&](std::string& f) {
             // The count and the tag say that one pulse was logged in the first slot, which leaves
             // the times, from 20 to 10, as what is wrong.
             put(f, offsetof(SimCore, pulseHead), uint64_t(1));
             put(f, pulses + offsetof(PulseSlot, tag), uint32_t(1));
             put(f, pulses + offsetof(PulseSlot, startNs), int64_t(20));
             put(f, pulses + offsetof(PulseSlot, endNs), int64_t(10));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a copy, so that the damage of one case does not add to the next.
        std::string damaged = good;
        c.damage(damaged);
        ExpectRefusedAndLeftAlone(damaged, {"set", "switch", "1", "away"});
    }
}

TEST_F(SimStateFileTest, FieldDamagedWhileRunningIsReportedAndNoLongerWritten) {
    auto port = Open();
    ASSERT_TRUE(port);
    Latch(*port, 2, 0x3F);
    const uint8_t bad = 9;
    Poke(offsetof(SimCore, prom), &bad, 1);
    // Taken after the Poke, so it holds the bad byte as well as the 0x3F latched before it. The
    // later latch load, switch prompt and close must leave exactly these bytes.
    const std::string damaged = Read();
    EXPECT_NE(port->Reach(0x378).Why().find("damaged (an unknown PROM type)"), std::string::npos)
        << port->Reach(0x378).Why();
    Latch(*port, 2, 0xFF);
    port->AskedSwitches(3);
    port.reset();
    EXPECT_TRUE(Read() == damaged);
}

TEST_F(SimStateFileTest, AnotherProcessSeesEveryAccessAtOnceAndAfterAKill) {
    ASSERT_EQ(Promsim({"new", "82s129"}), 0);
    // Two pipes keep the processes in step: on ready the child says that its first latch load is
    // done, on go the parent lets it carry on after looking at the file.
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Result<std::unique_ptr<Port>> opened = OpenSimPort(path);
        const std::string error = opened.Why();
        std::unique_ptr<Port> port = opened ? std::move(opened.Value()) : nullptr;
        // _exit ends the child without running destructors or exit handlers, which it inherited
        // from the parent's test run. The codes 3 and 4 tell the failures apart.
        if (!port) _exit(3);
        port->AskedSwitches(2);
        Latch(*port, 2, 0x3F);  // both voltages on
        char c = 0;
        if (write(ready[1], "r", 1) != 1 || read(go[0], &c, 1) != 1) _exit(4);
        Latch(*port, 1, 0x42);
        raise(SIGKILL);  // no destructor, no flush
    }
    char c = 0;
    // Blocks until the child has latched 0x3F, so Show looks at the file while the child still has
    // it open.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    std::string show = Show();
    EXPECT_NE(show.find("control 3Fh"), std::string::npos) << show;
    EXPECT_NE(show.find("LED 8V on, LED 17V on"), std::string::npos) << show;
    EXPECT_NE(show.find("switches  1 toward 2 away"), std::string::npos) << show;
    ASSERT_EQ(write(go[1], "g", 1), 1);
    int status = 0;
    // The child must be gone before the second Show, otherwise the address 0x42 might not be
    // latched yet.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    show = Show();
    EXPECT_NE(show.find("latches   address 42h, control 3Fh"), std::string::npos) << show;
    // Two latch loads of three writes are 6 events. There is no pulse, as 0x3F turns on both
    // voltages but leaves the PROM disabled.
    EXPECT_NE(show.find("log       6 events, 0 pulses"), std::string::npos) << show;
    for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
}

TEST_F(SimStateFileTest, TwoProcessesWritingAtOnceLoseNothing) {
    ASSERT_EQ(Promsim({"new", "82s129"}), 0);
    constexpr int PerChild = 1500;
    // Each child on a port of its own, so that its writes can be told apart.
    const uint16_t bases[2] = {0x378, 0x278};
    pid_t children[2];
    for (int k = 0; k < 2; ++k) {
        children[k] = fork();
        ASSERT_GE(children[k], 0);
        if (children[k] == 0) {
            Result<std::unique_ptr<Port>> opened = OpenSimPort(path);
            const std::string error = opened.Why();
            std::unique_ptr<Port> port = opened ? std::move(opened.Value()) : nullptr;
            if (!port) _exit(3);
            for (int i = 0; i < PerChild; ++i) {
                port->Out(bases[k], uint8_t(i));
                port->Out(uint16_t(bases[k] + 2), 2);
                port->Out(uint16_t(bases[k] + 2), 0);
            }
            // Closed by hand because _exit runs no destructors.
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
    EXPECT_EQ(port->Reach(0x378).Why(), "");
    const auto writes = port->Programmer().Writes();
    // Two children with 1500 rounds of three writes each: 9000 writes, with none dropped from the
    // log.
    EXPECT_EQ(writes.size(), 2u * 3 * PerChild);
    // Each child's writes are all there, in its order.
    for (int k = 0; k < 2; ++k) {
        std::vector<int> data;
        for (const SimWrite& w : writes) {
            // Strobes go to the base + 2, so this keeps one data byte per round. The bytes wrap,
            // and round 256 wrote 0 again.
            if (w.address == bases[k]) data.push_back(w.value);
        }
        ASSERT_EQ(data.size(), size_t(PerChild)) << k;
        for (int i = 0; i < PerChild; ++i) EXPECT_EQ(data[size_t(i)], i & 0xFF) << k << " " << i;
    }
}

TEST_F(SimStateFileTest, ALongLogIsCutDownToItsNewestPart) {
    ASSERT_EQ(Promsim({"new", "freq"}), 0);
    auto port = Open();
    ASSERT_TRUE(port);
    port->AskedSwitches(2);
    Pulse(*port, 7);
    // Far more writes than the log keeps. The pulse comes before them, so Word(7) shows that a
    // blown fuse outlives the log entries that blew it.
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
    // 599999 is 2343 * 256 + 191, so the last byte is 0xBF. It shows that the oldest writes are
    // the ones dropped.
    EXPECT_EQ(writes.back(), (SimWrite{0x378, uint8_t(599999)}));
}

}  // namespace
