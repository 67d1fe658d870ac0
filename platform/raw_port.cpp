/*
 * Reads and writes port registers as single bytes of a device file, at the offset that equals the
 * port address. The constructor first does what needs root, reading the ioports list and opening
 * the device, and then goes back to the user who ran sudo. Out, In and Reach check the range and
 * another driver's claim on a base before using it. Out also notes the bases it writes in a fixed
 * table, which is where OutFromSignal looks before it writes.
 */
#include "platform/raw_port.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace {

// Back to the user who ran sudo: supplementary groups, group, then user.
// Done (also when not started through sudo), else failed with why not.
Result<> DropSudoPrivileges() {
    const char* uidText = std::getenv("SUDO_UID");
    const char* gidText = std::getenv("SUDO_GID");
    const bool throughSudo = uidText || gidText || std::getenv("SUDO_USER") || std::getenv("SUDO_COMMAND");
    if (!throughSudo) return {};
    if (getuid() != 0 && geteuid() != 0) return {};  // nothing to give back
    unsigned uid = 0, gid = 0;
    if (!ParseSudoId(uidText, uid) || !ParseSudoId(gidText, gid)) {
        return Result<>::Fail("started through sudo, but SUDO_UID and SUDO_GID do not name the user to go back to");
    }
    std::vector<gid_t> groups{static_cast<gid_t>(gid)};
    if (const passwd* pw = getpwuid(static_cast<uid_t>(uid))) {
        int n = 64;
        for (int tries = 0; tries < 4; ++tries) {
            groups.assign(static_cast<size_t>(n), 0);
            int count = n;
            if (getgrouplist(pw->pw_name, static_cast<gid_t>(gid), groups.data(), &count) >= 0) {
                groups.resize(static_cast<size_t>(count));
                break;
            }
            // A failed getgrouplist puts the number needed in count: with 100 groups the first try
            // of 64 fails and the second asks for 100.
            n = count > n ? count : n * 2;
            // If no try succeeds, this leaves just the user's own group and not a buffer of zeros,
            // which would mean root's group.
            groups.assign(1, static_cast<gid_t>(gid));
        }
    }
    const auto failed = [](const char* call) {
        return Result<>::Fail(std::string(call) + ": " + std::strerror(errno));
    };
    // The user goes last: once setuid has given up root, setgroups and setgid would no longer be
    // permitted.
    if (setgroups(groups.size(), groups.data()) != 0) return failed("setgroups");
    if (setgid(static_cast<gid_t>(gid)) != 0) return failed("setgid");
    if (setuid(static_cast<uid_t>(uid)) != 0) return failed("setuid");
    // Proves that the saved user id is gone too. When root itself ran sudo, uid is 0 and there is
    // nothing to prove.
    if (uid != 0 && setuid(0) == 0) return Result<>::Fail("root could be taken back after dropping it");
    return {};
}

}  // namespace

bool ParseSudoId(const char* text, unsigned& id) {
    if (!text || !*text) return false;
    unsigned long value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + static_cast<unsigned long>(*p - '0');
        // 4294967294 passes and 4294967295 fails: as a uid_t that is -1, which is no valid id. On
        // failure id stays untouched.
        if (value > 0xFFFFFFFEul) return false;
    }
    id = static_cast<unsigned>(value);
    return true;
}

RawPort::RawPort(const std::string& device, const std::string& ioports) {
    // Only root sees the addresses in this file: read it before root goes.
    std::ifstream in(ioports);
    ioports_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fd_ = open(device.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) {
        const int err = errno;
        if (err == EACCES || err == EPERM)
            problem_ = "no permission for " + device + ": run as root (sudo)";
        else if (err == ENOENT)
            problem_ = device + " missing";
        else
            problem_ = device + ": " + std::strerror(err);
    }
    // Drop root whether or not the open worked: nothing after this needs it.
    if (const Result<> dropped = DropSudoPrivileges(); !dropped) {
        // Never go on as root against the user's wishes: the program does not run.
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        // No destructor runs for a constructor that throws, so the descriptor had to be closed by
        // hand above.
        throw std::runtime_error("cannot give up root after opening " + device + ": " + dropped.Why());
    }
}

// Each base is looked up in the ioports text once, on first use. The reference stays good because
// map entries do not move when others are added.
const std::string& RawPort::ClaimOf(uint16_t base) {
    auto it = claims_.find(base);
    if (it == claims_.end()) it = claims_.emplace(base, IoportsClaim(ioports_, base)).first;
    return it->second;
}

RawPort::~RawPort() {
    if (fd_ >= 0) close(fd_);
}

// The programs' bytes go to the registers exactly as written.
void RawPort::Out(uint16_t address, uint8_t value) {
    if (fd_ < 0 || address < 0x100) return;
    const PortTarget t = TargetOf(address, false, bases_);
    if (t.reg != PortReg::Data && t.reg != PortReg::Control) return;
    // Never another device's registers.
    if (!PortBaseInRange(t.base) || !ClaimOf(t.base).empty()) return;
    bases_.insert(t.base);
    // Noted before the write, so a signal that arrives during it finds the base in the table.
    NoteWritten(t.base);
    if (pwrite(fd_, &value, 1, address) != 1 && problem_.empty()) {
        problem_ = std::string("/dev/port write failed: ") + std::strerror(errno);
    }
}

void RawPort::NoteWritten(uint16_t base) noexcept {
    const int n = writtenCount_;
    for (int i = 0; i < n; ++i) {
        if (written_[static_cast<size_t>(i)] == base) return;
    }
    // A base beyond the 16 entries is not noted, so OutFromSignal does not write to it.
    if (n >= static_cast<int>(written_.size())) return;
    written_[static_cast<size_t>(n)] = base;
    // Raised only after the entry is stored: a signal between the two steps sees the old count and
    // whole entries.
    writtenCount_ = n + 1;
}

// Only where Out has written: never a base another driver holds.
void RawPort::OutFromSignal(uint16_t address, uint8_t value) noexcept {
    if (fd_ < 0 || (address % 4 != 0 && address % 4 != 2)) return;
    // 0x378 and 0x37A both give 0x378; 0x379 was turned away above, as only offsets 0 and 2 are
    // written here.
    const auto base = static_cast<uint16_t>(address & ~3u);
    const int n = writtenCount_;
    for (int i = 0; i < n; ++i) {
        if (written_[static_cast<size_t>(i)] == base) {
            (void)!pwrite(fd_, &value, 1, address);
            return;
        }
    }
}

uint8_t RawPort::In(uint16_t address) {
    if (fd_ < 0 || address < 0x100) return 0xFF;
    const PortTarget t = TargetOf(address, true, bases_);
    off_t at = 0;
    switch (t.reg) {
    case PortReg::Data:
        at = t.base;
        break;
    case PortReg::Status:
        at = t.base + 1;  // base + 5 answers as the status register
        break;
    case PortReg::Control:
        at = t.base + 2;
        break;
    case PortReg::None:
        return 0xFF;
    }
    if (!PortBaseInRange(t.base) || !ClaimOf(t.base).empty()) return 0xFF;
    uint8_t value = 0xFF;
    if (pread(fd_, &value, 1, at) != 1) {
        if (problem_.empty()) problem_ = std::string("/dev/port read failed: ") + std::strerror(errno);
        return 0xFF;
    }
    return value;
}

Result<> RawPort::Reach(uint16_t base) {
    if (Result<> inRange = PortBaseInRange(base); !inRange) return inRange;
    if (base % 4 != 0) return Result<>::Fail("no parallel port can be at " + HexPort(base) + " (not a multiple of 4)");
    if (const std::string& owner = ClaimOf(base); !owner.empty()) {
        return Result<>::Fail("the port at " + HexPort(base) + " belongs to " + owner +
                              " (see /proc/ioports): not used");
    }
    bases_.insert(base);
    // An open that failed in the constructor, or an earlier failed read or write, comes out here,
    // since nothing clears problem_.
    return Result<>::FromWhy(problem_);
}
