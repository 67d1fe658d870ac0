#include "sim/state_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "sim/state_format.h"

namespace {

// How long Open and promsim wait for the lock before they give up.
constexpr long LockPatienceMs = 5000;
// Accesses between two looks at the file's size.
constexpr unsigned SizeCheckEvery = 1024;
constexpr uint32_t MaxMinPulseMicros = 1000000;

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

uint64_t MagicWord(int i) {
    uint64_t word = 0;
    std::memcpy(&word, SimMagic + 8 * i, 8);
    return word;
}

bool HasMagic(const SimCore& c) { return c.magic[0] == MagicWord(0) && c.magic[1] == MagicWord(1); }

// flock with a bound on the wait: a lock that another process keeps for
// ever must not hang a program at its start.
bool LockFd(int fd) {
    for (long waited = 0;; waited += 5) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK || waited >= LockPatienceMs) return false;
        timespec nap{0, 5'000'000};
        nanosleep(&nap, nullptr);
    }
}

bool ReadAll(int fd, std::string& text) {
    text.clear();
    char buffer[65536];
    for (off_t offset = 0;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        text.append(buffer, size_t(n));
        offset += n;
    }
}

bool IsFlag(uint8_t v) { return v <= 1; }

// Why the block is no state file of this simulator; nullptr when it is.
// Only fixed texts: the signal path may call it.
const char* Damage(const SimCore& c, size_t fileBytes, bool slots) {
    if (!HasMagic(c)) return "it is not a promsim state file (no \"PROMSIM-STATE 2\" header)";
    const uint32_t writes = c.writeCapacity, pulses = c.pulseCapacity;
    if (writes < 1 || pulses < 1 || writes > (1u << 24) || pulses > (1u << 24) ||
        c.bytes != SimBlockBytes(writes, pulses) || fileBytes != c.bytes) {
        return "its size does not fit its layout";
    }
    if (c.prom > uint8_t(PromType::S82S129)) return "an unknown PROM type";
    const PromChip& chip = ChipOf(PromType(c.prom.get()));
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
    for (uint64_t i = head > pulses ? head - pulses : 0; i < head; ++i) {
        const PulseSlot& p = ring[i % pulses];
        if (p.tag != uint32_t(i / pulses + 1)) continue;
        if (p.address > 0x1FF || p.endNs < p.startNs || p.writesBefore > c.writeHead) return "a pulse out of range";
    }
    return nullptr;
}

std::string DamagedText(const std::string& path, const std::string& why) {
    return "simulator state file " + path + " is damaged (" + why + "); it was left as it is: repair it or remove it";
}

// A new file of the mapped layout beside path, holding state and events,
// then put in its place.
Result<> CarryOver(const std::string& path, const SimState& state, const std::vector<SimEvent>& events) {
    std::string temp = path + ".new-XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return Result<>::Fail(SystemError("cannot carry simulator state file " + path + " over to its new layout"));
    const size_t bytes = SimBlockBytes(SimStateFile::Writes, SimStateFile::Pulses);
    void* area = MAP_FAILED;
    if (fchmod(fd, 0644) == 0 && ftruncate(fd, off_t(bytes)) == 0) {
        area = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    bool ok = area != MAP_FAILED;
    if (ok) {
        auto* core = static_cast<SimCore*>(area);
        SimProgrammer::Format(*core, SimStateFile::Writes, SimStateFile::Pulses, SimStateFile::DefaultMinPulseMicros);
        SimProgrammer writer(1, 1);
        writer.Attach(*core);
        SimState carried = state;
        carried.minPulseMicros = SimStateFile::DefaultMinPulseMicros;
        writer.SetState(carried);
        for (const SimEvent& e : events) writer.AppendEvent(e);
        writer.Detach(false);
        munmap(area, bytes);
        ok = fsync(fd) == 0;
    }
    ok = ok && rename(temp.c_str(), path.c_str()) == 0;
    Result<> result;
    if (!ok) {
        result = Result<>::Fail(SystemError("cannot carry simulator state file " + path + " over to its new layout"));
        unlink(temp.c_str());
    }
    close(fd);
    return result;
}

}  // namespace

Result<std::unique_ptr<SimStateFile>> SimStateFile::Open(const std::string& path, SimProgrammer& programmer) {
    using Opened = Result<std::unique_ptr<SimStateFile>>;
    // A carry-over puts a new file in the old one's place: open that one.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            return Opened::Fail(SystemError("cannot open simulator state file " + path));
        }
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
        if (fstat(fd, &st) != 0) {
            return Opened::Fail(SystemError("cannot read simulator state file " + path));
        }

        size_t bytes = size_t(st.st_size);
        const bool fresh = bytes == 0;
        if (fresh) {
            bytes = SimBlockBytes(Writes, Pulses);
            if (ftruncate(fd, off_t(bytes)) != 0) {
                return Opened::Fail(SystemError("cannot write simulator state file " + path));
            }
        } else {
            char head[32] = {};
            const ssize_t got = pread(fd, head, sizeof head, 0);
            if (got < 0) {
                return Opened::Fail(SystemError("cannot read simulator state file " + path));
            }
            if (IsTextState(std::string_view(head, size_t(got)))) {
                std::string text;
                SimState state;
                std::vector<SimEvent> events;
                if (!ReadAll(fd, text)) {
                    return Opened::Fail(SystemError("cannot read simulator state file " + path));
                }
                const Result<> parsed = ParseTextState(text, state, events);
                if (!parsed) return Opened::Fail(DamagedText(path, parsed.Why()));
                const Result<> carried = CarryOver(path, state, events);
                if (!carried) return Opened::Fail(carried.Why());
                continue;
            }
            if (bytes < sizeof(SimCore)) {
                return Opened::Fail(DamagedText(path, "it is not a promsim state file (too short)"));
            }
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
    if (!HasMagic(*core_)) {
        GoBad("its header is gone");
        return false;
    }
    if (++accesses_ % SizeCheckEvery == 0) {
        struct stat st {};
        if (fstat(fd_, &st) != 0 || size_t(st.st_size) != bytes_) {
            GoBad("its size changed");
            return false;
        }
    }
    return true;
}

bool SimStateFile::Check() {
    if (!Healthy()) return false;
    struct stat st {};
    if (fstat(fd_, &st) != 0 || size_t(st.st_size) != bytes_) {
        GoBad("its size changed");
        return false;
    }
    if (const char* why = Damage(*core_, bytes_, false)) {
        GoBad(why);
        return false;
    }
    return true;
}

bool SimStateFile::Lock() {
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

std::string SimStateFile::Problem() const {
    if (!bad_) return "";
    return "simulator state file " + path_ + ": it is damaged (" + std::string(bad_) + "); it was left as it is";
}
