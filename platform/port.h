// Byte output and input at I/O port addresses, as the programs compute them:
// data at the base, control at base + 2, input at base + 5. A backend serves
// the bases it has a device for; other addresses take writes and read FFh,
// as an address with no device behind it.
#pragma once
#include <cstdint>
#include <string>

#include "platform/result.h"

class Port {
public:
    Port() = default;
    virtual ~Port() = default;
    // A backend owns its device and descriptors: it is never copied.
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;
    virtual void Out(uint16_t address, uint8_t value) = 0;
    virtual uint8_t In(uint16_t address) = 0;
    // Done when a programmer can be reached at base, else failed with why
    // not (missing device, permission, no driver).
    virtual Result<> Reach(uint16_t base) = 0;
    // What the programs asked the operator to do; only a simulated operator
    // acts on it. switchAway 1-4: that switch away from the PROM, the others
    // toward it; 0: all toward it.
    virtual void AskedSwitches(int switchAway) { (void)switchAway; }
    // The ribbon switch prompt of the 20-pin adaptor.
    virtual void AskedRibbon(bool towards) { (void)towards; }
    // Out for the exit path, called from a signal handler, possibly while
    // another call on this object is under way on the same thread. It must be
    // async-signal-safe: no allocation, no lock, no wait without end; only
    // descriptors opened and data prepared before. Each backend says how.
    virtual void OutFromSignal(uint16_t address, uint8_t value) noexcept = 0;
};

// No device anywhere: writes are dropped, reads give FFh.
class EmptyPort : public Port {
public:
    explicit EmptyPort(std::string why = "no parallel port") : why_(std::move(why)) {}
    void Out(uint16_t, uint8_t) override {}
    void OutFromSignal(uint16_t, uint8_t) noexcept override {}
    uint8_t In(uint16_t) override { return 0xFF; }
    Result<> Reach(uint16_t) override { return Result<>::Fail(why_); }

private:
    std::string why_;
};
