/*
 * Opens a simulator state file, checks that its contents fit together and keeps a programmer
 * working directly on the shared mapping. Open takes the lock, maps the block, formats it when the
 * file is empty or else examines it with Damage, attaches the programmer and releases the lock.
 * From then on Healthy is the cheap test and Check the thorough one; both hand a failure to GoBad,
 * which records the reason in bad_ and detaches the programmer. With bad_ set, the destructor
 * unmaps the block and leaves the programmer alone.
 */
#include "sim/state_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>

namespace {

// How long Open and promsim wait for the lock before they give up.
constexpr long LockPatienceMs = 5000;
// Accesses between two looks at the file's size.
constexpr unsigned SizeCheckEvery = 1024;
constexpr uint32_t MaxMinPulseMicros = 1000000;

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// The damage text of a block without the header: fixed, built from it at compile time.
constexpr auto NoHeader = [] {
    // The array is one longer than the three parts and starts zero-filled, so its last character
    // stays NUL and data() can be returned as a C string.
    constexpr std::string_view before = "it is not a promsim state file (no \"", after = "\" header)";
    constexpr std::string_view header(SimMagic, sizeof SimMagic - 2);  // without its line end
    std::array<char, before.size() + header.size() + after.size() + 1> text{};
    size_t n = 0;
    for (const std::string_view part : {before, header, after}) {
        for (const char c : part) text[n++] = c;
    }
    return text;
}();

// flock with a bound on the wait: a lock that another process keeps for
// ever must not hang a program at its start.
bool LockFd(int fd) {
    for (long waited = 0;; waited += 5) {
        // LOCK_NB makes flock return at once with EWOULDBLOCK while another process holds the
        // lock, so the loop can count its 5 ms naps and give up after about a thousand.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK || waited >= LockPatienceMs) return false;
        timespec nap{0, 5'000'000};
        nanosleep(&nap, nullptr);
    }
}

bool IsFlag(uint8_t v) { return v <= 1; }

// Why the block is no state file of this simulator; nullptr when it is.
// Only fixed texts: the signal path may call it.
const char* Damage(const SimCore& c, size_t fileBytes, bool slots) {
    if (!HasSimMagic(c)) return NoHeader.data();
    const uint32_t writes = c.writeCapacity, pulses = c.pulseCapacity;
    // Both capacities must be nonzero before pulses serves as a divisor below, and the stored size
    // must agree with the computed layout as well as with the real file length.
    if (writes < 1 || pulses < 1 || writes > (1u << 24) || pulses > (1u << 24) ||
        c.bytes != SimBlockBytes(writes, pulses) || fileBytes != c.bytes) {
        return "its size does not fit its layout";
    }
    // The type is checked before ChipOf gets it, because the chip's word count and width bound the
    // tests that follow.
    if (c.prom > uint8_t(PromType::S82S129)) return "an unknown PROM type";
    const PromChip& chip = ChipOf(PromType(c.prom.get()));
    // A width of 4 gives the mask 0Fh, so a fuse word of 1Fh is refused.
    const unsigned mask = (1u << chip.width) - 1;
    for (int a = 0; a < chip.words; ++a) {
        if (c.fuses[a] & ~mask) return "a fuse word wider than the PROM's";
    }
    if (c.base != 0x378 && c.base != 0x278) return "a base other than 378h and 278h";
    bool flags = IsFlag(c.ribbonTowards) && IsFlag(c.obliging) && IsFlag(c.loopback) && IsFlag(c.faultSet);
    for (int i = 0; i < 4; ++i) flags = flags && IsFlag(c.switchAway[i]) && IsFlag(c.grounded[i]);
    if (!flags) return "a setting that is neither on nor off";
    if (c.faultSet && (c.faultAddress >= chip.words || c.faultBit >= chip.width))
        return "a stuck fuse outside the PROM";
    if (c.minPulseMicros > MaxMinPulseMicros) return "a minimum pulse above one second";
    if (c.writeCleared > c.writeHead || c.pulseCleared > c.pulseHead) return "log counters out of order";
    if (!slots) return nullptr;
    const auto* ring = reinterpret_cast<const PulseSlot*>(reinterpret_cast<const char*>(&c) + SimPulsesOffset(writes));
    const uint64_t head = c.pulseHead;
    // Only the newest entries can still be in the ring: with a head of 70000 and 65536 slots the
    // scan starts at entry 4464.
    for (uint64_t i = head > pulses ? head - pulses : 0; i < head; ++i) {
        const PulseSlot& p = ring[i % pulses];
        // A tag is the lap number plus one, so in a ring of 65536 slots entry 65536 sits in slot 0
        // with tag 2. A slot with another tag does not hold entry i and is passed over.
        if (p.tag != uint32_t(i / pulses + 1)) continue;
        if (p.address > 0x1FF || p.endNs < p.startNs || p.writesBefore > c.writeHead) return "a pulse out of range";
    }
    return nullptr;
}

std::string DamagedText(const std::string& path, const std::string& why) {
    return "simulator state file " + path + " is damaged (" + why + "); it was left as it is: repair it or remove it";
}

}  // namespace

Result<std::unique_ptr<SimStateFile>> SimStateFile::Open(const std::string& path, SimProgrammer& programmer) {
    using Opened = Result<std::unique_ptr<SimStateFile>>;
    // A file put in the place of the one opened before the lock: open that one.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            return Opened::Fail(SystemError("cannot open simulator state file " + path));
        }
        // From here the object owns the descriptor, so each early return, and the continue below,
        // closes it and drops the lock with it.
        std::unique_ptr<SimStateFile> file(new SimStateFile(path, programmer));
        file->fd_ = fd;
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            return Opened::Fail("simulator state file " + path + " is not a regular file");
        }
        if (!file->Lock()) {
            return Opened::Fail("simulator state file " + path + " stays locked by another process");
        }
        struct stat named {};
        if (stat(path.c_str(), &named) != 0 || named.st_ino != st.st_ino || named.st_dev != st.st_dev) continue;
        // The size is read again under the lock: another process may have created and formatted
        // the file during the wait, and the earlier st could still say 0, which would format the
        // block a second time.
        if (fstat(fd, &st) != 0) {
            return Opened::Fail(SystemError("cannot read simulator state file " + path));
        }

        size_t bytes = size_t(st.st_size);
        const bool fresh = bytes == 0;
        if (fresh) {
            bytes = SimBlockBytes(Writes, Pulses);
            // Extending the file this way fills it with zero bytes, the condition Format sets for
            // its block.
            if (ftruncate(fd, off_t(bytes)) != 0) {
                return Opened::Fail(SystemError("cannot write simulator state file " + path));
            }
        } else if (bytes < sizeof(SimCore)) {
            return Opened::Fail(DamagedText(path, "it is not a promsim state file (too short)"));
        }
        void* area = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (area == MAP_FAILED) {
            return Opened::Fail(SystemError("cannot map simulator state file " + path));
        }
        file->core_ = static_cast<SimCore*>(area);
        file->bytes_ = bytes;
        if (fresh) {
            SimProgrammer::Format(*file->core_, Writes, Pulses, DefaultMinPulseMicros);
        } else if (const char* why = Damage(*file->core_, bytes, true)) {
            // Set directly and not through GoBad, because the programmer has not been attached to
            // this block and so must not be detached on its account.
            file->bad_ = why;
            return Opened::Fail(DamagedText(path, why));
        }
        programmer.Attach(*file->core_);
        file->Unlock();
        return file;
    }
    return Opened::Fail("simulator state file " + path + " keeps being replaced");
}

SimStateFile::~SimStateFile() {
    if (core_) {
        // The programmer has to leave the block before munmap, or it would keep a pointer into
        // unmapped memory. Healthy decides whether the block's state goes along.
        if (!bad_ && programmer_.Attached()) programmer_.Detach(Healthy());
        munmap(core_, bytes_);
    }
    if (fd_ >= 0) close(fd_);
}

void SimStateFile::GoBad(const char* why) {
    bad_ = why;
    programmer_.Detach(false);
}

bool SimStateFile::Healthy() {
    if (bad_) return false;
    if (!HasSimMagic(*core_)) {
        GoBad("its header is gone");
        return false;
    }
    // The header test is a plain memory read and runs on each call; the size costs a system call,
    // so it is looked at on calls 1024, 2048 and so on.
    if (++accesses_ % SizeCheckEvery == 0) {
        struct stat st {};
        if (fstat(fd_, &st) != 0 || size_t(st.st_size) != bytes_) {
            GoBad("its size changed");
            return false;
        }
    }
    return true;
}

Result<> SimStateFile::Check() {
    if (Healthy()) {
        struct stat st {};
        // The size is compared on each Check, before Damage reads the fields. Passing false leaves
        // out the scan of the pulse ring.
        if (fstat(fd_, &st) != 0 || size_t(st.st_size) != bytes_) {
            GoBad("its size changed");
        } else if (const char* why = Damage(*core_, bytes_, false)) {
            GoBad(why);
        }
    }
    if (!bad_) return {};
    return Result<>::Fail("simulator state file " + path_ + ": it is damaged (" + std::string(bad_) +
                          "); it was left as it is");
}

bool SimStateFile::Lock() {
    // Only the outermost call takes the flock; nested ones raise the depth, and the Unlock that
    // brings it back to 0 releases it.
    if (lockDepth_ > 0) {
        ++lockDepth_;
        return true;
    }
    if (!LockFd(fd_)) return false;
    lockDepth_ = 1;
    return true;
}

void SimStateFile::Unlock() {
    if (lockDepth_ > 0 && --lockDepth_ == 0) flock(fd_, LOCK_UN);
}
