// The simulated programmer's whole state as one block of fixed layout, so
// that it can live in private memory or in a shared map of the state file,
// where every process that has it open sees each change at once. Every field
// is read and written as a lock-free atomic: another process or a signal
// handler may touch it at any moment, and no access ever locks or allocates.
//
//   SimCore      header, socket, settings, lines, log counters
//   WriteSlot[]  ring of the newest port writes
//   PulseSlot[]  ring of the newest pulses, apart, so that a burn's pulses
//                outlive the many writes around them
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

// One field that other processes share: relaxed atomic loads and stores.
template <typename T>
class SimCell {
public:
    T get() const { return std::atomic_ref<T>(v_).load(std::memory_order_relaxed); }
    void set(T v) { std::atomic_ref<T>(v_).store(v, std::memory_order_relaxed); }
    operator T() const { return get(); }
    SimCell& operator=(T v) {
        set(v);
        return *this;
    }
    T load(std::memory_order order) const { return std::atomic_ref<T>(v_).load(order); }
    void store(T v, std::memory_order order) { std::atomic_ref<T>(v_).store(v, order); }
    T fetch_add(T v) { return std::atomic_ref<T>(v_).fetch_add(v, std::memory_order_acq_rel); }
    T fetch_or(T v) { return std::atomic_ref<T>(v_).fetch_or(v, std::memory_order_relaxed); }

private:
    mutable T v_;
};

inline constexpr int SimMaxWords = 512;
// The first 16 bytes of a state file; checked before every access.
inline constexpr char SimMagic[17] = "PROMSIM-STATE 2\n";
// SimMagic as SimCore's two header words, word i holding bytes 8i to 8i + 7.
inline uint64_t SimMagicWord(int i) {
    uint64_t word = 0;
    std::memcpy(&word, SimMagic + 8 * i, 8);
    return word;
}

struct SimCore {
    SimCell<uint64_t> magic[2];
    SimCell<uint32_t> bytes;          // the whole block, rings included
    SimCell<uint32_t> writeCapacity;  // slots of each ring
    SimCell<uint32_t> pulseCapacity;
    SimCell<uint32_t> spare;

    // The socket.
    SimCell<uint8_t> prom;  // PromType
    SimCell<uint8_t> fuses[SimMaxWords];
    // The operator's controls and the simulator's settings.
    SimCell<uint8_t> switchAway[4];
    SimCell<uint8_t> ribbonTowards;
    SimCell<uint8_t> obliging;
    SimCell<uint8_t> loopback;
    SimCell<uint8_t> grounded[4];
    SimCell<uint8_t> faultSet;
    SimCell<uint8_t> faultBit;
    SimCell<uint16_t> faultAddress;
    SimCell<uint16_t> base;
    SimCell<uint32_t> minPulseMicros;
    // What the lines carry.
    SimCell<uint8_t> addressLatch;
    SimCell<uint8_t> controlLatch;
    SimCell<uint8_t> dataRegister[2];
    SimCell<uint8_t> controlRegister[2];
    // The log: slots ever taken, and where the last clear left each ring.
    SimCell<uint64_t> writeHead;
    SimCell<uint64_t> writeCleared;
    SimCell<uint64_t> pulseHead;
    SimCell<uint64_t> pulseCleared;
};

// The block begins with SimMagic: it is a state file's, and whole.
inline bool HasSimMagic(const SimCore& c) { return c.magic[0] == SimMagicWord(0) && c.magic[1] == SimMagicWord(1); }

// A slot holds the entry of ring index i when its tag is i / capacity + 1;
// 0 while it is being written.
struct WriteSlot {
    SimCell<uint32_t> tag;
    SimCell<uint16_t> address;
    SimCell<uint8_t> value;
    SimCell<uint8_t> spare;
};

struct PulseSlot {
    SimCell<uint32_t> tag;
    SimCell<uint16_t> address;
    SimCell<uint8_t> bits;
    SimCell<uint8_t> blown;
    SimCell<uint64_t> writesBefore;  // writeHead when it was logged: its place among the writes
    SimCell<int64_t> startNs;
    SimCell<int64_t> endNs;
};

static_assert(sizeof(WriteSlot) == 8 && sizeof(PulseSlot) == 32, "the state file's layout is fixed");
static_assert(std::atomic_ref<uint64_t>::is_always_lock_free && std::atomic_ref<uint8_t>::is_always_lock_free,
              "the signal path needs lock-free atomics");

inline constexpr size_t SimAlign(size_t n) { return (n + 63) & ~size_t(63); }
inline constexpr size_t SimWritesOffset() { return SimAlign(sizeof(SimCore)); }
inline constexpr size_t SimPulsesOffset(uint32_t writeCapacity) {
    return SimWritesOffset() + SimAlign(size_t(writeCapacity) * sizeof(WriteSlot));
}
inline constexpr size_t SimBlockBytes(uint32_t writeCapacity, uint32_t pulseCapacity) {
    return SimPulsesOffset(writeCapacity) + SimAlign(size_t(pulseCapacity) * sizeof(PulseSlot));
}
