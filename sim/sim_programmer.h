// The simulated programmer: the latches behind one parallel port, the PROM
// socket with its fuses, the four bit switches, the ribbon switch of the
// 20-pin adaptor, the programming voltages and an operator who can follow the
// prompts. It answers Out/In at the port addresses as the hardware does. Its
// state lives in a SimCore block: its own, in memory, or the shared map of a
// state file (Attach), so that a port access costs a few memory stores.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.h"
#include "sim/prom_type.h"
#include "sim/sim_core.h"

struct SimWrite {
    uint16_t address = 0;
    uint8_t value = 0;
    bool operator==(const SimWrite&) const = default;
};

struct SimPulse {
    int address = 0;      // full address, A8 included on the 512-word PROM
    uint8_t bits = 0;     // data bits that had 17 V on them (switches away)
    uint8_t blown = 0;    // fuses that blew (bits less those already blown or stuck)
    int64_t startNs = 0;  // CLOCK_MONOTONIC at the enable edge
    int64_t endNs = 0;    // at the edge that ended it
    double WidthMicros() const { return double(endNs - startNs) / 1000.0; }
    bool operator==(const SimPulse&) const = default;
};

// One entry of the event log: a port write or a pulse.
struct SimEvent {
    bool isPulse = false;
    SimWrite write;
    SimPulse pulse;
};

struct StuckFault {
    int address = 0;
    int bit = 0;
    bool operator==(const StuckFault&) const = default;
};

// Everything the state file keeps apart from the log.
struct SimState {
    PromType prom = PromType::Empty;
    std::vector<uint8_t> fuses;        // one word per address, 1 = blown
    uint16_t base = 0x378;             // where the programmer sits; the other port is bare
    std::array<bool, 4> switchAway{};  // switches 1-4; away = 17 V reaches pin 8 + n
    bool ribbonTowards = true;         // 82S135 adaptor: towards = bits 0-3
    bool obliging = true;              // operator follows the prompts
    bool loopback = false;             // loop-back plug on the port at base
    std::array<bool, 4> grounded{};    // socket pins 9-12 tied to ground
    std::optional<StuckFault> fault;
    uint32_t minPulseMicros = 0;  // a fuse blows only for a pulse at least this long
    uint8_t addressLatch = 0x00;
    uint8_t controlLatch = 0xFF;            // power-up: disabled, both voltages off
    std::array<uint8_t, 2> dataRegister{};  // ports 378h, 278h
    std::array<uint8_t, 2> controlRegister{};
    bool operator==(const SimState&) const = default;
};

class SimProgrammer {
public:
    static constexpr uint16_t Port1 = 0x378;
    static constexpr uint16_t Port2 = 0x278;
    // Ring sizes of a programmer in memory; the oldest events go beyond them.
    static constexpr uint32_t MemoryWrites = 1 << 19;
    static constexpr uint32_t MemoryPulses = 1 << 17;

    // In memory, at power-up with an empty socket; every pulse blows its fuses
    // (minimum width 0), as tests on a fixed clock need.
    SimProgrammer() : SimProgrammer(MemoryWrites, MemoryPulses) {}
    // In memory with rings of these sizes (a programmer that works on a state
    // file needs its own block only when the file goes bad).
    SimProgrammer(uint32_t writes, uint32_t pulses);
    ~SimProgrammer();
    SimProgrammer(const SimProgrammer&) = delete;
    SimProgrammer& operator=(const SimProgrammer&) = delete;

    // --- the port side -----------------------------------------------------
    // A byte to a port register. At the programmer's base + 2, bit 0 loads the
    // address latch and bit 1 the control latch from the data register.
    void Out(uint16_t address, uint8_t value);
    uint8_t In(uint16_t address);  // a byte from a port register
    // What the programs asked the operator for (acted on only when obliging).
    void AskedSwitches(int switchAway);  // 1-4 that one away, 0 all toward
    void AskedRibbon(bool towards);

    // --- the socket --------------------------------------------------------
    void InsertProm(PromType type);  // a blank PROM (all 0), or Empty
    // A pre-burned PROM from a raw image, one byte per address (4-bit: low
    // nibble); failed when the size does not fit the type.
    Result<> InsertPromFrom(PromType type, const std::vector<uint8_t>& bytes);
    void RemoveProm() { InsertProm(PromType::Empty); }
    PromType Prom() const;
    std::vector<uint8_t> Dump() const;  // the fuses, one byte per address
    uint8_t Word(int address) const;    // one word; 0 outside the PROM

    // --- the operator's controls ------------------------------------------
    void SetSwitch(int n, bool away);  // n 1-4
    bool SwitchAway(int n) const;
    void SetRibbon(bool towards);
    bool RibbonTowards() const { return core_->ribbonTowards != 0; }
    void SetOperatorObliging(bool obliging);
    bool OperatorObliging() const { return core_->obliging != 0; }
    // The loop-back plug in the port at Base(), in the programmer's place: the
    // latches load nothing, input bit 7 follows data bit 0, bits 0-6 read 1.
    void SetPlug(bool loopback);
    bool Plug() const { return core_->loopback != 0; }
    void SetBase(uint16_t base);  // Port1 or Port2
    uint16_t Base() const;
    void GroundPin(int pin, bool grounded);  // socket pins 9-12
    bool PinGrounded(int pin) const;
    void SetStuckFault(int address, int bit);  // that fuse never blows
    void ClearFault() { core_->faultSet = 0; }
    std::optional<StuckFault> Fault() const;
    // A fuse blows only under a pulse at least this long (the simulator's own
    // threshold, not a datasheet figure).
    void SetMinPulseMicros(uint32_t micros) { core_->minPulseMicros = micros; }
    uint32_t MinPulseMicros() const { return core_->minPulseMicros; }

    // --- what the lines carry ----------------------------------------------
    uint8_t AddressLatch() const { return core_->addressLatch; }
    uint8_t ControlLatch() const { return core_->controlLatch; }
    uint8_t DataRegister(uint16_t base) const;                         // last byte written to base (Port1/Port2)
    int LatchedAddress() const;                                        // address latch, with A8 on the 512-word PROM
    bool Enabled() const;                                              // chip enable(s) low for the PROM in the socket
    bool SupplyHigh() const { return (ControlLatch() & 0x80) == 0; }   // 8.5 V on pin 16 (LED 8V)
    bool OutputsHigh() const { return (ControlLatch() & 0x40) == 0; }  // 17 V on pins 9-12 (LED 17V)
    bool InPulse() const { return pulseOpen_; }
    bool PinHigh(int pin) const;  // socket pins 9-12 as the input register sees them
    // What base + 5 reads: bit 7 pin 12 high, bits 6, 5, 4 pins 11, 9, 10 low,
    // bits 0-3 zero. Elsewhere, and at the bare port, In() gives FFh.
    uint8_t InputRegister() const;

    // --- event log ---------------------------------------------------------
    std::vector<SimPulse> Pulses() const;  // every pulse kept, oldest first
    std::vector<SimWrite> Writes() const;  // every port write kept, oldest first
    std::vector<SimEvent> Events() const;  // both, in order
    uint64_t EventsEver() const;           // counts dropped ones too
    void ClearLog();                       // forgets writes and pulses

    // --- for the state file -------------------------------------------------
    SimState State() const;
    void SetState(const SimState& state);     // everything but the log
    void AppendEvent(const SimEvent& event);  // one more log entry
    // Works on a shared block (a mapped state file) from now on; the block
    // must stay mapped until Detach. Detach goes back to the own block, with
    // the shared block's state when keepState (not for a damaged one).
    void Attach(SimCore& shared);
    void Detach(bool keepState);
    bool Attached() const { return core_ != own_; }
    const SimCore& Core() const { return *core_; }
    // Makes block (of SimBlockBytes(writes, pulses), all zero) a programmer at
    // power-up with an empty socket.
    static void Format(SimCore& block, uint32_t writes, uint32_t pulses, uint32_t minPulseMicros);

private:
    int Slot(uint16_t base) const;  // 0 for Port1, 1 for Port2, -1 otherwise
    bool PulseCondition(uint8_t control) const;
    void LoadControlLatch(uint8_t value);
    void BeginPulse();
    void EndPulse();
    uint8_t BitsUnderVoltage() const;
    WriteSlot* WriteRing() const;
    PulseSlot* PulseRing() const;

    SimCore* own_ = nullptr;  // anonymous map of the in-memory block
    size_t ownBytes_ = 0;
    SimCore* core_ = nullptr;  // own_ or a shared block
    bool pulseOpen_ = false;
    SimPulse pulse_;
};
