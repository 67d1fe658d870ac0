// The four bench checks as built, in a real terminal (tmux), on the
// simulated programmer.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "sim/sim_port.h"
#include "tests/harness/e2e.h"

namespace {

using namespace std::chrono_literals;

// Each test gets its own directory and state file, and that file is the only link between the test
// and the program: the test changes or reads the simulated programmer through it while the program
// runs in tmux. Change() may come before Start(), to set up the bench, or after it, to alter it
// under the running program.
class ChecksE2E : public ::testing::Test {
protected:
    // Starts the program on the simulator; false (test skipped) when it or tmux is missing.
    bool Start(const char* program) {
        if (!MissingForE2e({program}).empty()) return false;
        session = std::make_unique<TmuxSession>(BuiltProgram(program), dir.Path(), SimEnv(state));
        // A session that doesn't start also gives false, but the failure is recorded here first,
        // so the caller's skip cannot hide it.
        EXPECT_TRUE(session->Started()) << session->Error();
        return session->Started();
    }

    // Opens the state file as a second user of the simulator would.
    std::unique_ptr<SimPort> OpenSim() {
        Result<std::unique_ptr<Port>> opened = OpenSimPort(state);
        // Taken before the value is moved out, for the message below. EXPECT, as ASSERT cannot be
        // used in a function that returns a value; callers check for null.
        const std::string error = opened.Why();
        std::unique_ptr<Port> port = opened ? std::move(opened.Value()) : nullptr;
        EXPECT_NE(port, nullptr) << error;
        return std::unique_ptr<SimPort>(dynamic_cast<SimPort*>(port.release()));
    }
    // Holds the simulator open for this one change only; a failed open has already been recorded
    // by OpenSim().
    void Change(const std::function<void(SimProgrammer&)>& change) {
        auto sim = OpenSim();
        if (!sim) return;
        change(sim->Programmer());
        sim->Sync();
    }
    // Waits until the simulator's state satisfies ready.
    bool WaitForSim(const std::function<bool(SimProgrammer&)>& ready) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        for (;;) {
            // Opened afresh on each pass to see what the program has written since. The test comes
            // before the deadline check, so ready is tried even when time has run out.
            auto sim = OpenSim();
            if (sim && ready(sim->Programmer())) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(30ms);
        }
    }
    // Row and column count from 1. A captured row takes 81 characters, 80 columns and the line
    // end, so row 10, column 33 is index 9 * 81 + 32 = 761.
    bool WaitForCell(int row, int col, char c) {
        return session->WaitUntil([&](const std::string& screen) {
            return screen[static_cast<size_t>(row - 1) * 81 + static_cast<size_t>(col - 1)] == c;
        });
    }
    void ExpectCleanExit() {
        // A failed ASSERT leaves only this helper, not the test; the status is read only once the
        // program has ended.
        ASSERT_TRUE(session->WaitForExit()) << session->Capture();
        EXPECT_EQ(session->ExitStatus(), 0);
    }

    TempDir dir{"promburn-checks"};
    // Must stay below dir, since members are initialised in the order they are declared.
    const std::string state = dir.At("state");
    std::unique_ptr<TmuxSession> session;  // ends before the directory goes
};

TEST_F(ChecksE2E, PortloopFollowsTheLoopbackPlugAndEndsOnAKey) {
    Change([](SimProgrammer& sim) { sim.SetPlug(true); });
    if (!Start("portloop")) GTEST_SKIP() << "portloop or tmux missing";
    ASSERT_TRUE(session->WaitFor("Parallel Port 2 Pin 12")) << session->Capture();
    EXPECT_NE(session->Row(1).find("ZELMIT Program to check computer port"), std::string::npos);
    // The plugged port shows the data lines going low and high; the bare one stays high.
    EXPECT_TRUE(WaitForCell(10, 33, 'L')) << session->Capture();
    EXPECT_TRUE(WaitForCell(10, 33, 'H')) << session->Capture();
    // The second L shows that the line keeps toggling; L then H alone could be a single change.
    EXPECT_TRUE(WaitForCell(10, 33, 'L')) << session->Capture();
    // Index 32 is column 33, the same column as the cell above.
    EXPECT_EQ(session->Row(13).substr(32, 1), "H");
    session->SendKeys({"x"});
    ExpectCleanExit();
}

TEST_F(ChecksE2E, SensviewShowsGroundedPinsAndSwapsPorts) {
    if (!Start("sensview")) GTEST_SKIP() << "sensview or tmux missing";
    ASSERT_TRUE(session->WaitFor("H   H   H   H")) << session->Capture();
    EXPECT_EQ(session->Row(3).substr(0, 15), "Parallel PORT 1");
    Change([](SimProgrammer& sim) { sim.GroundPin(11, true); });
    // Pin 11 is the second of the four letters.
    EXPECT_TRUE(session->WaitFor("H   L   H   H")) << session->Capture();
    session->SendKeys({"F1"});
    EXPECT_TRUE(session->WaitFor("Parallel PORT 2")) << session->Capture();
    // The two further lows show that the readings changed with the port, not just the heading.
    EXPECT_TRUE(session->WaitFor("H   L   L   L")) << session->Capture();
    // Esc is not an end key: F1 still swaps back afterwards.
    session->SendKeys({"Escape", "F1"});
    EXPECT_TRUE(session->WaitFor("Parallel PORT 1")) << session->Capture();
    // No race here: F1 was sent after Esc, so its effect on the screen means Esc has been handled.
    EXPECT_FALSE(session->Exited());
    session->SendKeys({"F2"});
    ExpectCleanExit();
}

TEST_F(ChecksE2E, PinwalkStepsWithSpaceAndEndsOnAnyOtherKey) {
    if (!Start("pinwalk")) GTEST_SKIP() << "pinwalk or tmux missing";
    ASSERT_TRUE(session->WaitFor("Pin 1 high")) << session->Capture();
    // Pin 1 is address bit 40h and pin 2 is 20h, one bit lower. Polled, because the screen text
    // and the port write need not arrive together.
    EXPECT_TRUE(WaitForSim([](SimProgrammer& sim) { return sim.AddressLatch() == 0x40; }));
    session->SendKeys({"Space"});
    ASSERT_TRUE(session->WaitFor("Pin 2 high")) << session->Capture();
    EXPECT_TRUE(
        WaitForSim([](SimProgrammer& sim) { return sim.AddressLatch() == 0x20 && sim.ControlLatch() == 0xCF; }));
    session->SendKeys({"Escape"});
    ExpectCleanExit();
    EXPECT_NE(session->Capture().find("DONE"), std::string::npos) << session->Capture();
    auto sim = OpenSim();
    ASSERT_NE(sim, nullptr);
    // The end leaves the address latch at the last step's value.
    EXPECT_EQ(sim->Programmer().AddressLatch(), 0x20);
}

TEST_F(ChecksE2E, VolttestSwitchesTheVoltagesAndLeavesThemOff) {
    if (!Start("volttest")) GTEST_SKIP() << "volttest or tmux missing";
    ASSERT_TRUE(session->WaitFor("Place all 4 Switches at 'Program' position")) << session->Capture();
    // A voltage is on while its control bit is 0: 7Fh clears bit 7, BFh below clears bit 6, and
    // FFh at the end clears neither.
    EXPECT_TRUE(WaitForSim([](SimProgrammer& sim) { return sim.ControlLatch() == 0x7F; }));
    session->SendKeys({"Space"});
    ASSERT_TRUE(session->WaitFor("17v on pins 9 10 11 12")) << session->Capture();
    EXPECT_TRUE(WaitForSim([](SimProgrammer& sim) { return sim.ControlLatch() == 0xBF; }));
    session->SendKeys({"q"});
    ExpectCleanExit();
    EXPECT_NE(session->Capture().find("DONE"), std::string::npos) << session->Capture();
    auto sim = OpenSim();
    ASSERT_NE(sim, nullptr);
    // One read is enough, as the program has already exited.
    EXPECT_EQ(sim->Programmer().ControlLatch(), 0xFF);
}

}  // namespace
