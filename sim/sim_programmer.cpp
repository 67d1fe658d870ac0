#include "sim/sim_programmer.h"

#include <ctime>

namespace {

int64_t MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

constexpr uint8_t ControlPin14 = 0x10;
constexpr uint8_t ControlPin13 = 0x20;
constexpr uint8_t Control17VOff = 0x40;
constexpr uint8_t Control85VOff = 0x80;

}  // namespace

int SimProgrammer::Slot(uint16_t base) const {
    if (base == Port1) return 0;
    if (base == Port2) return 1;
    return -1;
}

void SimProgrammer::AppendEvent(const SimEvent& event) {
    events_.push_back(event);
    ++eventsEver_;
    if (events_.size() > MaxEvents) events_.pop_front();
}

void SimProgrammer::ClearLog() {
    events_.clear();
}

void SimProgrammer::Out(uint16_t address, uint8_t value) {
    SimEvent event;
    event.write = {address, value};
    AppendEvent(event);

    for (uint16_t base : {Port1, Port2}) {
        int slot = Slot(base);
        if (address == base) {
            state_.dataRegister[slot] = value;
        } else if (address == base + 2) {
            state_.controlRegister[slot] = value;
            // The plug takes the programmer's place in the connector.
            if (base != state_.base || state_.loopback) continue;
            uint8_t data = state_.dataRegister[slot];
            if (value & 0x01) state_.addressLatch = data;
            if (value & 0x02) LoadControlLatch(data);
        }
    }
}

uint8_t SimProgrammer::In(uint16_t address) {
    if (address != state_.base + 5) return 0xFF;
    if (state_.loopback) {
        // Data bit 0 comes back on input bit 7; the other lines float high.
        return (state_.dataRegister[Slot(state_.base)] & 0x01) ? 0xFF : 0x7F;
    }
    return InputRegister();
}

bool SimProgrammer::WouldStartPulse(uint16_t address, uint8_t value) const {
    if (pulseOpen_ || state_.loopback || address != state_.base + 2 || !(value & 0x02)) return false;
    return PulseCondition(state_.dataRegister[Slot(state_.base)]);
}

bool SimProgrammer::PulseCondition(uint8_t control) const {
    if (control & (Control17VOff | Control85VOff)) return false;
    if (control & ControlPin13) return false;
    const PromChip& chip = ChipOf(state_.prom);
    bool secondEnable = state_.prom != PromType::Empty && !chip.pin14IsA8;
    return !(secondEnable && (control & ControlPin14));
}

bool SimProgrammer::Enabled() const {
    if (state_.prom == PromType::Empty) return false;
    uint8_t control = state_.controlLatch;
    if (control & ControlPin13) return false;
    return ChipOf(state_.prom).pin14IsA8 || !(control & ControlPin14);
}

void SimProgrammer::LoadControlLatch(uint8_t value) {
    state_.controlLatch = value;
    bool active = PulseCondition(value);
    if (active && !pulseOpen_) {
        BeginPulse();
    } else if (!active && pulseOpen_) {
        EndPulse();
    }
}

uint8_t SimProgrammer::BitsUnderVoltage() const {
    if (state_.prom == PromType::Empty) return 0;
    const PromChip& chip = ChipOf(state_.prom);
    const auto& map = state_.ribbonTowards ? chip.bitAtPinTowards : chip.bitAtPinAway;
    uint8_t bits = 0;
    for (int n = 1; n <= 4; ++n) {
        if (state_.switchAway[n - 1]) bits |= uint8_t(1u << map[n - 1]);
    }
    return bits;
}

void SimProgrammer::BeginPulse() {
    pulseOpen_ = true;
    pulse_ = SimPulse{};
    pulse_.address = LatchedAddress();
    pulse_.bits = BitsUnderVoltage();
    if (state_.prom != PromType::Empty && pulse_.address < int(state_.fuses.size())) {
        uint8_t& word = state_.fuses[pulse_.address];
        uint8_t refuse = 0;
        if (state_.fault && state_.fault->address == pulse_.address) {
            refuse = uint8_t(1u << state_.fault->bit);
        }
        pulse_.blown = uint8_t(pulse_.bits & ~word & ~refuse);
        word |= pulse_.blown;
    }
    // Last, so that nothing above counts towards the width.
    pulse_.startNs = MonotonicNs();
}

void SimProgrammer::EndPulse() {
    pulse_.endNs = MonotonicNs();
    pulseOpen_ = false;
    SimEvent event;
    event.isPulse = true;
    event.pulse = pulse_;
    AppendEvent(event);
}

int SimProgrammer::LatchedAddress() const {
    int address = state_.addressLatch;
    if (state_.prom == PromType::Freq512 && (state_.controlLatch & ControlPin14)) address |= 0x100;
    return address;
}

bool SimProgrammer::PinHigh(int pin) const {
    if (pin < 9 || pin > 12) return true;
    if (state_.grounded[pin - 9]) return false;
    if (!Enabled()) return true;  // nothing drives the pin; it is pulled up
    const PromChip& chip = ChipOf(state_.prom);
    const auto& map = state_.ribbonTowards ? chip.bitAtPinTowards : chip.bitAtPinAway;
    return (Word(LatchedAddress()) >> map[pin - 9]) & 1;
}

uint8_t SimProgrammer::InputRegister() const {
    uint8_t v = 0;
    if (PinHigh(12)) v |= 0x80;
    if (!PinHigh(11)) v |= 0x40;
    if (!PinHigh(9)) v |= 0x20;
    if (!PinHigh(10)) v |= 0x10;
    return v;
}

void SimProgrammer::AskedSwitches(int switchAway) {
    if (!state_.obliging || switchAway < 0 || switchAway > 4) return;
    for (int n = 1; n <= 4; ++n) state_.switchAway[n - 1] = (n == switchAway);
}

void SimProgrammer::AskedRibbon(bool towards) {
    if (state_.obliging) state_.ribbonTowards = towards;
}

void SimProgrammer::InsertProm(PromType type) {
    state_.prom = type;
    state_.fuses.assign(size_t(ChipOf(type).words), 0);
}

bool SimProgrammer::InsertPromFrom(PromType type, const std::vector<uint8_t>& bytes, std::string* error) {
    const PromChip& chip = ChipOf(type);
    if (bytes.size() != size_t(chip.words)) {
        if (error) {
            *error = "an image for the " + std::string(chip.title) + " has " +
                     std::to_string(chip.words) + " bytes, not " + std::to_string(bytes.size());
        }
        return false;
    }
    uint8_t mask = uint8_t((1u << chip.width) - 1);
    state_.prom = type;
    state_.fuses.resize(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) state_.fuses[i] = bytes[i] & mask;
    return true;
}

std::vector<uint8_t> SimProgrammer::Dump() const {
    return state_.fuses;
}

uint8_t SimProgrammer::Word(int address) const {
    if (address < 0 || address >= int(state_.fuses.size())) return 0;
    return state_.fuses[address];
}

void SimProgrammer::SetSwitch(int n, bool away) {
    if (n >= 1 && n <= 4) state_.switchAway[n - 1] = away;
}

bool SimProgrammer::SwitchAway(int n) const {
    return n >= 1 && n <= 4 && state_.switchAway[n - 1];
}

void SimProgrammer::SetRibbon(bool towards) {
    state_.ribbonTowards = towards;
}

void SimProgrammer::SetOperatorObliging(bool obliging) {
    state_.obliging = obliging;
}

void SimProgrammer::SetPlug(bool loopback) {
    state_.loopback = loopback;
}

void SimProgrammer::SetBase(uint16_t base) {
    if (Slot(base) >= 0) state_.base = base;
}

void SimProgrammer::GroundPin(int pin, bool grounded) {
    if (pin >= 9 && pin <= 12) state_.grounded[pin - 9] = grounded;
}

bool SimProgrammer::PinGrounded(int pin) const {
    return pin >= 9 && pin <= 12 && state_.grounded[pin - 9];
}

void SimProgrammer::SetStuckFault(int address, int bit) {
    state_.fault = StuckFault{address, bit};
}

uint8_t SimProgrammer::DataRegister(uint16_t base) const {
    int slot = Slot(base);
    return slot < 0 ? 0xFF : state_.dataRegister[slot];
}

std::vector<SimPulse> SimProgrammer::Pulses() const {
    std::vector<SimPulse> pulses;
    for (const SimEvent& e : events_) {
        if (e.isPulse) pulses.push_back(e.pulse);
    }
    return pulses;
}

std::vector<SimWrite> SimProgrammer::Writes() const {
    std::vector<SimWrite> writes;
    writes.reserve(events_.size());
    for (const SimEvent& e : events_) {
        if (!e.isPulse) writes.push_back(e.write);
    }
    return writes;
}

void SimProgrammer::SetState(const SimState& state) {
    state_ = state;
}
