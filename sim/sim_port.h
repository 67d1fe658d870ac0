// The simulated programmer as a Port: in memory for tests, or backed by a
// state file that survives from run to run, that `promsim` can change while
// a program runs and that shows every access at once. An access costs a few
// memory stores either way, and none locks or allocates: the exit path may
// call Out() from a signal handler.
//
//   auto sim = std::make_shared<SimProgrammer>();
//   sim->InsertProm(PromType::Freq512);
//   platform.port = std::make_unique<SimPort>(sim);
//   ... run the program ...
//   EXPECT_EQ(sim->Dump(), image);  sim->Pulses(), sim->Writes(), sim->ControlLatch()
#pragma once
#include <memory>
#include <string>

#include "platform/port.h"
#include "platform/result.h"
#include "sim/prom_type.h"
#include "sim/sim_programmer.h"

class SimStateFile;

class SimPort : public Port {
public:
    // In memory: no file; the caller keeps the programmer to inspect it.
    explicit SimPort(std::shared_ptr<SimProgrammer> programmer);
    // Backed by an open state file (what OpenSimPort returns).
    SimPort(std::shared_ptr<SimProgrammer> programmer, std::unique_ptr<SimStateFile> file);
    ~SimPort() override;

    void Out(uint16_t address, uint8_t value) override;
    uint8_t In(uint16_t address) override;
    // Out itself is async-signal-safe: stores into the block, a lock-free log.
    void OutFromSignal(uint16_t address, uint8_t value) noexcept override { Out(address, value); }
    // "" at 378h and 278h; the state file's trouble once it went bad.
    Result<> Reach(uint16_t base) override;
    void AskedSwitches(int switchAway) override;
    void AskedRibbon(bool towards) override;

    SimProgrammer& Programmer() { return *programmer_; }
    std::shared_ptr<SimProgrammer> Shared() { return programmer_; }
    // State file: checks every field; a damaged file is let go (Problem says why).
    void Sync();

private:
    std::shared_ptr<SimProgrammer> programmer_;
    std::unique_ptr<SimStateFile> file_;
};

// The simulator behind PROMBURN_PORT=sim:PATH. The state file is created on
// first use with an empty socket; failed when it is damaged or cannot be
// read (it is never replaced).
Result<std::unique_ptr<Port>> OpenSimPort(const std::string& statePath);
