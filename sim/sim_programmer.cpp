/*
 * Models the programmer between a parallel port and a PROM socket. A port write is logged, updates
 * a register and may load a latch; the control latch starts and ends burn pulses, and the end of a
 * pulse blows fuses. Reads go the other way, from latches and fuses through the output pins to the
 * input register. All this state lives in the block at core_, the private own_ or a shared one
 * given to Attach, while an open pulse stays in the object until it is logged. Out may run in a
 * signal handler, so its path neither locks nor allocates.
 */
#include "sim/sim_programmer.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <new>

namespace {

// Pulse widths need a clock that does not jump when the time of day is set. The seconds are
// widened before the multiplication, so the product is computed in 64 bits.
int64_t MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Bits of the control latch, not of the port's control register. A set bit means pin high or
// voltage off, so a pulse needs the voltage bits clear.
constexpr uint8_t ControlPin14 = 0x10;
constexpr uint8_t ControlPin13 = 0x20;
constexpr uint8_t Control17VOff = 0x40;
constexpr uint8_t Control85VOff = 0x80;

}  // namespace

// Expects a zeroed block: fuses, log counters, fault flag and ring tags are not written here, and
// a tag of 0 is what marks a slot as holding no entry.
void SimProgrammer::Format(SimCore& block, uint32_t writes, uint32_t pulses, uint32_t minPulseMicros) {
    block.bytes = uint32_t(SimBlockBytes(writes, pulses));
    block.writeCapacity = writes;
    block.pulseCapacity = pulses;
    block.prom = uint8_t(PromType::Empty);
    block.ribbonTowards = 1;
    block.obliging = 1;
    block.base = Port1;
    block.minPulseMicros = minPulseMicros;
    block.controlLatch = 0xFF;  // power-up: disabled, both voltages off
    // Last: a block is a state file's only once it is whole.
    block.magic[1] = SimMagicWord(1);
    // The release order keeps the stores above from appearing after this word to a reader that
    // loads it with acquire.
    block.magic[0].store(SimMagicWord(0), std::memory_order_release);
}

SimProgrammer::SimProgrammer(uint32_t writes, uint32_t pulses) : ownBytes_(SimBlockBytes(writes, pulses)) {
    // Zero pages from the kernel: a large ring costs only what is written.
    void* area = mmap(nullptr, ownBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) throw std::bad_alloc();
    own_ = core_ = static_cast<SimCore*>(area);
    Format(*own_, writes, pulses, 0);
}

// Unmaps the private block alone; an attached shared block is left to its owner.
SimProgrammer::~SimProgrammer() { munmap(own_, ownBytes_); }

// From here on every access works on the shared block, which must outlive the attachment. A pulse
// open at this moment is dropped without being logged, because its address and bits belong to the
// block left behind.
void SimProgrammer::Attach(SimCore& shared) {
    core_ = &shared;
    pulseOpen_ = false;
}

void SimProgrammer::Detach(bool keepState) {
    if (!Attached()) return;
    if (keepState) {
        // The copy must be taken while core_ still points to the shared block. The log is not part
        // of SimState, so the private block keeps its own log.
        SimState state = State();
        core_ = own_;
        SetState(state);
    } else {
        // Without keepState the private block comes back as it was when Attach left it.
        core_ = own_;
    }
    pulseOpen_ = false;
}

WriteSlot* SimProgrammer::WriteRing() const {
    return reinterpret_cast<WriteSlot*>(reinterpret_cast<char*>(core_) + SimWritesOffset());
}

// The pulse ring's place depends on the write ring's size, so writeCapacity must stay as Format
// set it. With 4096 write slots it starts 32768 bytes after the write ring.
PulseSlot* SimProgrammer::PulseRing() const {
    return reinterpret_cast<PulseSlot*>(reinterpret_cast<char*>(core_) + SimPulsesOffset(core_->writeCapacity));
}

// Index into dataRegister and controlRegister; -1 for a base that is neither port, which callers
// must test before indexing.
int SimProgrammer::Slot(uint16_t base) const {
    if (base == Port1) return 0;
    if (base == Port2) return 1;
    return -1;
}

// Lock-free: a slot is taken with one atomic add and published by its tag,
// so that another process, or a signal handler in the middle of an access,
// can log at the same time.
void SimProgrammer::AppendEvent(const SimEvent& event) {
    SimCore& c = *core_;
    if (!event.isPulse) {
        const uint32_t capacity = c.writeCapacity;
        // The head counts up without wrapping at the capacity; slot and tag both come from it.
        // With 4096 slots, index 4096 goes to slot 0 with tag 2, so a reader looking for index 0,
        // tag 1, sees that its entry is gone.
        const uint64_t i = c.writeHead.fetch_add(1);
        WriteSlot& slot = WriteRing()[i % capacity];
        slot.tag.store(0, std::memory_order_relaxed);
        // Keeps the zero tag ahead of the fields: a reader that picks up a new field then finds
        // the tag changed on its second look and drops the entry.
        std::atomic_thread_fence(std::memory_order_release);
        slot.address = event.write.address;
        slot.value = event.write.value;
        slot.tag.store(uint32_t(i / capacity + 1), std::memory_order_release);
        return;
    }
    const uint32_t capacity = c.pulseCapacity;
    const uint64_t i = c.pulseHead.fetch_add(1);
    PulseSlot& slot = PulseRing()[i % capacity];
    slot.tag.store(0, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    const SimPulse& p = event.pulse;
    slot.address = uint16_t(p.address);
    slot.bits = p.bits;
    slot.blown = p.blown;
    // Out logs the write before it acts on it, so the write that ends a pulse is already counted
    // here. If that write had index 7, this is 8 and the pulse is listed right after it.
    slot.writesBefore = c.writeHead.load(std::memory_order_acquire);
    slot.startNs = p.startNs;
    slot.endNs = p.endNs;
    slot.tag.store(uint32_t(i / capacity + 1), std::memory_order_release);
}

// Moves the marks up to the heads and leaves the slots alone, so another process can go on logging
// meanwhile. Indices and tags continue from where they were.
void SimProgrammer::ClearLog() {
    core_->writeCleared = core_->writeHead.load(std::memory_order_acquire);
    core_->pulseCleared = core_->pulseHead.load(std::memory_order_acquire);
}

// Clearing the log does not lower this sum, so a change in it shows that something was logged.
uint64_t SimProgrammer::EventsEver() const { return core_->writeHead + core_->pulseHead; }

namespace {

// The ring indices still kept: from the last clear or the oldest not yet
// overwritten, up to the head.
void KeptRange(uint64_t head, uint64_t cleared, uint32_t capacity, uint64_t& from, uint64_t& to) {
    to = head;
    // With head 5000, capacity 4096 and cleared 100, the range is 904 to 5000. The test before the
    // subtraction avoids unsigned wraparound while the ring is not yet full.
    from = std::max(cleared, head > capacity ? head - capacity : 0);
    // Another process may clear between the reads of head and cleared, leaving cleared ahead; the
    // range is then empty instead of running backwards.
    if (from > to) from = to;
}

}  // namespace

// Merges both rings into one list in logging order. Each slot's tag is checked before and after
// copying, and an entry that is being written or has been overwritten is skipped, so the result
// can be shorter than the range.
std::vector<SimEvent> SimProgrammer::Events() const {
    const SimCore& c = *core_;
    struct Pulse {
        uint64_t writesBefore;
        SimPulse pulse;
    };
    std::vector<Pulse> pulses;
    uint64_t from = 0, to = 0;
    const uint32_t pulseCapacity = c.pulseCapacity;
    KeptRange(c.pulseHead.load(std::memory_order_acquire), c.pulseCleared, pulseCapacity, from, to);
    const PulseSlot* pulseRing = PulseRing();
    for (uint64_t i = from; i < to; ++i) {
        const PulseSlot& slot = pulseRing[i % pulseCapacity];
        const uint32_t tag = uint32_t(i / pulseCapacity + 1);
        if (slot.tag.load(std::memory_order_acquire) != tag) continue;
        Pulse p{slot.writesBefore, {slot.address, slot.bits, slot.blown, slot.startNs, slot.endNs}};
        std::atomic_thread_fence(std::memory_order_acquire);
        if (slot.tag.load(std::memory_order_relaxed) == tag) pulses.push_back(p);
    }
    // Ring order can differ from writesBefore order when two processes log at once. The stable
    // sort keeps ring order between pulses with the same count.
    std::stable_sort(pulses.begin(), pulses.end(),
                     [](const Pulse& a, const Pulse& b) { return a.writesBefore < b.writesBefore; });

    std::vector<SimEvent> events;
    const uint32_t writeCapacity = c.writeCapacity;
    KeptRange(c.writeHead.load(std::memory_order_acquire), c.writeCleared, writeCapacity, from, to);
    events.reserve(size_t(to - from) + pulses.size());
    const WriteSlot* writeRing = WriteRing();
    size_t next = 0;
    for (uint64_t i = from; i < to; ++i) {
        // A pulse goes after the writes that came before it was logged.
        for (; next < pulses.size() && pulses[next].writesBefore <= i; ++next) {
            events.push_back({true, {}, pulses[next].pulse});
        }
        const WriteSlot& slot = writeRing[i % writeCapacity];
        const uint32_t tag = uint32_t(i / writeCapacity + 1);
        if (slot.tag.load(std::memory_order_acquire) != tag) continue;
        SimEvent e{false, {slot.address, slot.value}, {}};
        std::atomic_thread_fence(std::memory_order_acquire);
        if (slot.tag.load(std::memory_order_relaxed) == tag) events.push_back(e);
    }
    // Pulses logged after the last write in the range.
    for (; next < pulses.size(); ++next) events.push_back({true, {}, pulses[next].pulse});
    return events;
}

// Logs the write first, whatever its address, then updates the registers of both ports. Only the
// port the programmer is plugged into passes data on to the latches.
void SimProgrammer::Out(uint16_t address, uint8_t value) {
    SimEvent event;
    event.write = {address, value};
    AppendEvent(event);

    SimCore& c = *core_;
    for (uint16_t base : {Port1, Port2}) {
        const int slot = Slot(base);
        if (address == base) {
            c.dataRegister[slot] = value;
        } else if (address == base + 2) {
            c.controlRegister[slot] = value;
            // The plug takes the programmer's place in the connector.
            if (base != Base() || c.loopback) continue;
            const uint8_t data = c.dataRegister[slot];
            // Control bit 0 loads the address latch and bit 1 the control latch, both from the
            // data register. Writing A5h to 378h and then 01h to 37Ah makes the address latch A5h.
            // The address goes first, so that with both bits set a pulse begins at the new
            // address.
            if (value & 0x01) c.addressLatch = data;
            if (value & 0x02) LoadControlLatch(data);
        }
    }
}

uint8_t SimProgrammer::In(uint16_t address) {
    const uint16_t base = Base();
    if (address != base + 5) return 0xFF;
    if (core_->loopback) {
        // Data bit 0 comes back on input bit 7; the other lines float high.
        return (core_->dataRegister[Slot(base)] & 0x01) ? 0xFF : 0x7F;
    }
    return InputRegister();
}

// Tells whether this control value puts a burn pulse on the socket: both voltages on, pin 13 low,
// and pin 14 low where it is a second enable. Where pin 14 is address line A8 its level does not
// matter. An empty socket still gets pulses, which are logged.
bool SimProgrammer::PulseCondition(uint8_t control) const {
    if (control & (Control17VOff | Control85VOff)) return false;
    if (control & ControlPin13) return false;
    const PromType prom = Prom();
    const bool secondEnable = prom != PromType::Empty && !ChipOf(prom).pin14IsA8;
    return !(secondEnable && (control & ControlPin14));
}

// The enable test for reading, which ignores the voltage bits and, unlike PulseCondition, is false
// for an empty socket.
bool SimProgrammer::Enabled() const {
    const PromType prom = Prom();
    if (prom == PromType::Empty) return false;
    const uint8_t control = ControlLatch();
    if (control & ControlPin13) return false;
    return ChipOf(prom).pin14IsA8 || !(control & ControlPin14);
}

void SimProgrammer::LoadControlLatch(uint8_t value) {
    // Stored before the pulse begins because BeginPulse takes the address through LatchedAddress,
    // which reads pin 14 from this latch.
    core_->controlLatch = value;
    const bool active = PulseCondition(value);
    // Just the changes matter: loading another active value during a pulse neither restarts nor
    // splits it, and the pulse keeps the address and bits it began with.
    if (active && !pulseOpen_) {
        BeginPulse();
    } else if (!active && pulseOpen_) {
        EndPulse();
    }
}

uint8_t SimProgrammer::BitsUnderVoltage() const {
    const PromType prom = Prom();
    if (prom == PromType::Empty) return 0;
    const PromChip& chip = ChipOf(prom);
    const auto& map = RibbonTowards() ? chip.bitAtPinTowards : chip.bitAtPinAway;
    uint8_t bits = 0;
    for (int n = 1; n <= 4; ++n) {
        // Switch n and output pin n + 8 share map index n - 1, so turning the ribbon changes which
        // bit a switch burns just as it changes which bit a pin reads. If map[0] is 3, switch 1
        // away gives 08h.
        if (core_->switchAway[n - 1]) bits |= uint8_t(1u << map[n - 1]);
    }
    return bits;
}

void SimProgrammer::BeginPulse() {
    SimPulse pulse;
    pulse.address = LatchedAddress();
    pulse.bits = BitsUnderVoltage();
    // Last, so that nothing above counts towards the width.
    pulse.startNs = MonotonicNs();
    pulse_ = pulse;
    // A signal handler that ends the pulse finds it whole or not at all.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    pulseOpen_ = true;
}

// The fuses blow when the pulse has lasted long enough, as they do on the bench.
void SimProgrammer::EndPulse() {
    // Cleared first, so that a signal handler arriving from here on does not end the same pulse a
    // second time.
    pulseOpen_ = false;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    pulse_.endNs = MonotonicNs();
    const PromType prom = Prom();
    // Micros to nanoseconds: a minimum of 50 needs 50000 ns. With a minimum of 0 every pulse is
    // long enough.
    const bool longEnough = pulse_.endNs - pulse_.startNs >= int64_t(MinPulseMicros()) * 1000;
    if (prom != PromType::Empty && pulse_.address < ChipOf(prom).words && longEnough) {
        SimCell<uint8_t>& word = core_->fuses[pulse_.address];
        uint8_t refuse = 0;
        const std::optional<StuckFault> fault = Fault();
        if (fault && fault->address == pulse_.address) refuse = uint8_t(1u << fault->bit);
        // Blown lists the bits this pulse changed, not all bits under voltage. With bits 0Ah and a
        // word of 02h it is 08h; with a stuck fault on bit 3 of that address it is 0.
        pulse_.blown = uint8_t(pulse_.bits & ~word.get() & ~refuse);
        // An atomic OR, so a bit that another process sets in the same word is not lost.
        word.fetch_or(pulse_.blown);
    }
    // The pulse is logged even when it was too short, the socket was empty or the address lay
    // beyond the chip.
    SimEvent event;
    event.isPulse = true;
    event.pulse = pulse_;
    AppendEvent(event);
}

// The latch holds eight bits; for Freq512 pin 14 supplies the ninth. Latch 05h with pin 14 high
// gives 105h.
int SimProgrammer::LatchedAddress() const {
    int address = AddressLatch();
    if (Prom() == PromType::Freq512 && (ControlLatch() & ControlPin14)) address |= 0x100;
    return address;
}

// A grounded pin reads low whether or not the chip is enabled, so that test comes before the
// enable test. Pins other than 9 to 12 read high.
bool SimProgrammer::PinHigh(int pin) const {
    if (pin < 9 || pin > 12) return true;
    if (core_->grounded[pin - 9]) return false;
    if (!Enabled()) return true;  // nothing drives the pin; it is pulled up
    const PromChip& chip = ChipOf(Prom());
    const auto& map = RibbonTowards() ? chip.bitAtPinTowards : chip.bitAtPinAway;
    return (Word(LatchedAddress()) >> map[pin - 9]) & 1;
}

// Pin 12 appears as it is on bit 7, while pins 11, 9 and 10 appear inverted. All four high read as
// 80h, all four low as 70h.
uint8_t SimProgrammer::InputRegister() const {
    uint8_t v = 0;
    if (PinHigh(12)) v |= 0x80;
    if (!PinHigh(11)) v |= 0x40;
    if (!PinHigh(9)) v |= 0x20;
    if (!PinHigh(10)) v |= 0x10;
    return v;
}

// Plays the operator who does what the program asks, unless told not to. Afterwards at most one
// switch is away: 3 turns switch 3 away and the others back, and 0 turns them all back.
void SimProgrammer::AskedSwitches(int switchAway) {
    if (!OperatorObliging() || switchAway < 0 || switchAway > 4) return;
    for (int n = 1; n <= 4; ++n) core_->switchAway[n - 1] = uint8_t(n == switchAway);
}

void SimProgrammer::AskedRibbon(bool towards) {
    if (OperatorObliging()) core_->ribbonTowards = uint8_t(towards);
}

// The byte may come from a shared file, so a value above the last accepted type reads as an empty
// socket.
PromType SimProgrammer::Prom() const {
    const uint8_t prom = core_->prom;
    return prom <= uint8_t(PromType::S82S129) ? PromType(prom) : PromType::Empty;
}

// The order keeps the block valid at every moment for a reader elsewhere:
// no fault or fuse that the new type could not have.
void SimProgrammer::InsertProm(PromType type) {
    core_->faultSet = 0;
    for (auto& f : core_->fuses) f = 0;
    core_->prom = uint8_t(type);
}

Result<> SimProgrammer::InsertPromFrom(PromType type, const std::vector<uint8_t>& bytes) {
    const PromChip& chip = ChipOf(type);
    // Checked before the socket is touched, so a wrong size leaves the old PROM and its fuses in
    // place.
    if (bytes.size() != size_t(chip.words)) {
        return Result<>::Fail("an image for the " + std::string(chip.title) + " has " + std::to_string(chip.words) +
                              " bytes, not " + std::to_string(bytes.size()));
    }
    InsertProm(type);
    // Drops bits the chip does not have: a width of 4 gives the mask 0Fh, a width of 8 gives FFh.
    const uint8_t mask = uint8_t((1u << chip.width) - 1);
    for (size_t i = 0; i < bytes.size(); ++i) core_->fuses[i] = uint8_t(bytes[i] & mask);
    return {};
}

std::vector<uint8_t> SimProgrammer::Dump() const {
    std::vector<uint8_t> bytes(size_t(ChipOf(Prom()).words));
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = core_->fuses[i];
    return bytes;
}

// An address beyond the chip gives 0 instead of reading fuses that the inserted type lacks; the
// eight-bit latch can hold such an address for a small chip.
uint8_t SimProgrammer::Word(int address) const {
    if (address < 0 || address >= ChipOf(Prom()).words) return 0;
    return core_->fuses[address];
}

void SimProgrammer::SetSwitch(int n, bool away) {
    if (n >= 1 && n <= 4) core_->switchAway[n - 1] = uint8_t(away);
}

bool SimProgrammer::SwitchAway(int n) const { return n >= 1 && n <= 4 && core_->switchAway[n - 1]; }

void SimProgrammer::SetRibbon(bool towards) { core_->ribbonTowards = uint8_t(towards); }

void SimProgrammer::SetOperatorObliging(bool obliging) { core_->obliging = uint8_t(obliging); }

void SimProgrammer::SetPlug(bool loopback) { core_->loopback = uint8_t(loopback); }

// A base that is neither port is ignored and the old one stays.
void SimProgrammer::SetBase(uint16_t base) {
    if (Slot(base) >= 0) core_->base = base;
}

// Gives one of the two ports whatever the block holds, so Slot(Base()) is never -1.
uint16_t SimProgrammer::Base() const { return core_->base == Port2 ? Port2 : Port1; }

void SimProgrammer::GroundPin(int pin, bool grounded) {
    if (pin >= 9 && pin <= 12) core_->grounded[pin - 9] = uint8_t(grounded);
}

bool SimProgrammer::PinGrounded(int pin) const { return pin >= 9 && pin <= 12 && core_->grounded[pin - 9]; }

// Needs the PROM inserted first, since InsertProm clears the fault. The flag is down while address
// and bit change. Both are stored unchecked, so the caller must keep them within the chip.
void SimProgrammer::SetStuckFault(int address, int bit) {
    core_->faultSet = 0;
    core_->faultAddress = uint16_t(address);
    core_->faultBit = uint8_t(bit);
    core_->faultSet = 1;
}

std::optional<StuckFault> SimProgrammer::Fault() const {
    if (!core_->faultSet) return std::nullopt;
    return StuckFault{core_->faultAddress, core_->faultBit};
}

uint8_t SimProgrammer::DataRegister(uint16_t base) const {
    const int slot = Slot(base);
    return slot < 0 ? 0xFF : core_->dataRegister[slot].get();
}

// Builds the whole merged log and keeps the pulses, so each call returns a fresh copy; Writes does
// the same for writes.
std::vector<SimPulse> SimProgrammer::Pulses() const {
    std::vector<SimPulse> pulses;
    for (const SimEvent& e : Events()) {
        if (e.isPulse) pulses.push_back(e.pulse);
    }
    return pulses;
}

std::vector<SimWrite> SimProgrammer::Writes() const {
    std::vector<SimWrite> writes;
    for (const SimEvent& e : Events()) {
        if (!e.isPulse) writes.push_back(e.write);
    }
    return writes;
}

// Reads field by field, so changes made by another process meanwhile may be partly included. The
// log and an open pulse are not in the copy.
SimState SimProgrammer::State() const {
    const SimCore& c = *core_;
    SimState s;
    s.prom = Prom();
    s.fuses = Dump();
    s.base = Base();
    for (int i = 0; i < 4; ++i) {
        s.switchAway[size_t(i)] = c.switchAway[i] != 0;
        s.grounded[size_t(i)] = c.grounded[i] != 0;
    }
    s.ribbonTowards = c.ribbonTowards != 0;
    s.obliging = c.obliging != 0;
    s.loopback = c.loopback != 0;
    s.fault = Fault();
    s.minPulseMicros = c.minPulseMicros;
    s.addressLatch = c.addressLatch;
    s.controlLatch = c.controlLatch;
    for (int slot = 0; slot < 2; ++slot) {
        s.dataRegister[size_t(slot)] = c.dataRegister[slot];
        s.controlRegister[size_t(slot)] = c.controlRegister[slot];
    }
    return s;
}

void SimProgrammer::SetState(const SimState& s) {
    SimCore& c = *core_;
    // As in InsertProm, fault and fuses are cleared before the type changes; the fault is set
    // again once the new type and fuses are in.
    c.faultSet = 0;
    for (auto& f : c.fuses) f = 0;
    c.prom = uint8_t(s.prom);
    // Fuses beyond the type's size are ignored, and a shorter list leaves the remaining words at
    // 0.
    const size_t words = std::min(s.fuses.size(), size_t(ChipOf(s.prom).words));
    for (size_t i = 0; i < words; ++i) c.fuses[i] = s.fuses[i];
    c.base = s.base == Port2 ? Port2 : Port1;
    for (int i = 0; i < 4; ++i) {
        c.switchAway[i] = uint8_t(s.switchAway[size_t(i)]);
        c.grounded[i] = uint8_t(s.grounded[size_t(i)]);
    }
    c.ribbonTowards = uint8_t(s.ribbonTowards);
    c.obliging = uint8_t(s.obliging);
    c.loopback = uint8_t(s.loopback);
    if (s.fault) SetStuckFault(s.fault->address, s.fault->bit);
    c.minPulseMicros = s.minPulseMicros;
    c.addressLatch = s.addressLatch;
    // Stored directly and not through LoadControlLatch, so restoring a state neither begins nor
    // ends a pulse.
    c.controlLatch = s.controlLatch;
    for (int slot = 0; slot < 2; ++slot) {
        c.dataRegister[slot] = s.dataRegister[size_t(slot)];
        c.controlRegister[slot] = s.controlRegister[size_t(slot)];
    }
}
