/*
 * Carries register reads and writes to parallel ports through the Linux ppdev driver. It works in
 * one of two ways: with the ports the kernel lists, each found by its base, or with one named
 * device that answers at whatever valid base the program uses. In, Out and Reach find the device
 * and have Ready open and claim it on first use; OutFromSignal uses only a device that is open
 * already. The first problem of a device is remembered in it, and Reach reports it.
 */
#include "platform/ppdev_port.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string OpenProblem(const std::string& path, int err) {
    switch (err) {
    case ENOENT:
        return path + " missing: load ppdev (modprobe ppdev)";
    case EACCES:
    case EPERM:
        return "no permission for " + path + ": join group lp";
    case ENXIO:
    case ENODEV:
        return "no ppdev driver for " + path + " (modprobe ppdev)";
    case EBUSY:
        return path + " is in use by another program";
    }
    return path + ": " + std::strerror(err);
}

}  // namespace

PpdevPort::PpdevPort(std::string procDir) {
    struct stat st {};
    // Kept for Reach, which can then tell a missing driver from a driver without ports.
    driverLoaded_ = stat(procDir.c_str(), &st) == 0;
    for (const ParportInfo& p : FindParports(procDir)) {
        if (p.base < 0 || p.base > 0xFFFF) continue;
        const auto base = static_cast<uint16_t>(p.base);
        // When two ports claim the same base, the first in number order keeps it. Only the path is
        // set here; the device is opened later, by Ready.
        if (!byBase_.count(base)) byBase_[base].path = "/dev/" + p.name;
    }
}

std::unique_ptr<PpdevPort> PpdevPort::Named(const std::string& device) {
    std::unique_ptr<PpdevPort> port(new PpdevPort(NamedTag{}));
    port->named_ = std::make_unique<Device>();
    port->named_->path = device;
    return port;
}

PpdevPort::~PpdevPort() {
    auto close = [](Device& d) {
        if (d.fd < 0) return;
        // The claim is given up while the descriptor is still open, as the request needs it. A
        // device that never became ready has no descriptor and is skipped.
        ioctl(d.fd, PPRELEASE);
        ::close(d.fd);
        d.fd = -1;
    };
    for (auto& [base, d] : byBase_) close(d);
    if (named_) close(*named_);
}

void PpdevPort::Failed(Device& d, const char* what) {
    // Saved first, because building the text could change errno. Only the first problem is kept,
    // so a later failure does not hide the cause.
    const int err = errno;
    if (d.problem.empty()) d.problem = d.path + ": " + what + " failed: " + std::strerror(err);
}

// Tries once per device: a failed open or claim is not repeated, and later calls get false at once
// while d.problem keeps the reason.
bool PpdevPort::Ready(Device& d) {
    if (d.tried) return d.fd >= 0;
    d.tried = true;
    const int fd = open(d.path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        d.problem = OpenProblem(d.path, errno);
        return false;
    }
    // Claiming puts the driver's saved state on the port, control 0Ch (init
    // and select), until the program's own write, which follows at once (the
    // claim is made on the program's first use).
    if (ioctl(fd, PPCLAIM) != 0) {
        const int err = errno;
        d.problem = err == ENXIO || err == ENODEV ? OpenProblem(d.path, err)
                                                  : d.path + ": cannot claim the port: " + std::strerror(err);
        ::close(fd);
        return false;
    }
    // The programs drive the data lines; make sure they are outputs.
    int reverse = 0;
    // Zero asks for the forward direction, that is, output.
    if (ioctl(fd, PPDATADIR, &reverse) != 0) {
        const int err = errno;
        d.problem = d.path + ": cannot set the data lines to output: " + std::strerror(err);
        ioctl(fd, PPRELEASE);
        ::close(fd);
        return false;
    }
    // Set only after the claim and the direction have succeeded, so a descriptor of 0 or more
    // means a usable device to Ready, OutFromSignal and the destructor.
    d.fd = fd;
    return true;
}

PpdevPort::Device* PpdevPort::ForBase(uint16_t base) {
    if (named_) return named_.get();
    const auto it = byBase_.find(base);
    return it == byBase_.end() ? nullptr : &it->second;
}

PpdevPort::Device* PpdevPort::Find(uint16_t address, bool read, PortReg& reg) {
    reg = PortReg::None;
    if (named_) {
        if (address < 0x100) return nullptr;
        const PortTarget t = TargetOf(address, read, namedBases_);
        reg = t.reg;
        if (reg == PortReg::None || !PortBaseInRange(t.base)) return nullptr;
        // Remembers bases from writes, which name them clearly, so that later reads resolve: after
        // a write to 37Ah, a read of 379h belongs to 378h and not to 374h. A read adds nothing,
        // since its base may be a guess.
        if (!read) namedBases_.insert(t.base);
        return named_.get();
    }
    for (auto& [base, d] : byBase_) {
        reg = RegisterAt(base, address, read);
        if (reg != PortReg::None) return &d;
    }
    return nullptr;
}

// ppdev hands the control byte to the port driver, which on PC hardware writes
// it to the control register as it stands (the hardware inverts strobe, auto
// feed and select on the cable); so the programs' byte goes through unchanged.
// Only the four line bits pass: the driver owns the interrupt enable (bit 4)
// and the data direction (bit 5, kept forward), neither of them a line of the
// cable.
void PpdevPort::Out(uint16_t address, uint8_t value) {
    PortReg reg;
    Device* d = Find(address, false, reg);
    if (!d || !Ready(*d)) return;
    switch (reg) {
    case PortReg::Data:
        if (ioctl(d->fd, PPWDATA, &value) != 0) Failed(*d, "writing the data register");
        break;
    case PortReg::Control: {
        unsigned char lines = value & 0x0F;
        if (ioctl(d->fd, PPWCONTROL, &lines) != 0) Failed(*d, "writing the control register");
        break;
    }
    case PortReg::Status:
    case PortReg::None:
        break;
    }
}

// Does not call Ready or Failed, which open devices and build texts. For a write, TargetOf does
// not look into namedBases_.
void PpdevPort::OutFromSignal(uint16_t address, uint8_t value) noexcept {
    const Device* d = nullptr;
    PortReg reg = PortReg::None;
    if (named_) {
        if (address < 0x100) return;
        const PortTarget t = TargetOf(address, false, namedBases_);
        // A plain comparison in place of PortBaseInRange, which builds a message when it fails.
        // The lower limit holds already: an address from 100h up cannot give a write base below
        // 100h.
        if (t.base > 0xFFF8) return;
        d = named_.get();
        reg = t.reg;
    } else {
        for (const auto& [base, dev] : byBase_) {
            reg = RegisterAt(base, address, false);
            if (reg != PortReg::None) {
                d = &dev;
                break;
            }
        }
    }
    if (!d || d->fd < 0) return;
    if (reg == PortReg::Data) {
        ioctl(d->fd, PPWDATA, &value);
    } else if (reg == PortReg::Control) {
        unsigned char lines = value & 0x0F;
        ioctl(d->fd, PPWCONTROL, &lines);
    }
}

uint8_t PpdevPort::In(uint16_t address) {
    PortReg reg;
    Device* d = Find(address, true, reg);
    if (!d || !Ready(*d)) return 0xFF;
    unsigned long request = 0;
    const char* what = "";
    switch (reg) {
    case PortReg::Data:
        request = PPRDATA;
        what = "reading the data register";
        break;
    case PortReg::Status:
        request = PPRSTATUS;
        what = "reading the status register";
        break;
    case PortReg::Control:
        request = PPRCONTROL;
        what = "reading the control register";
        break;
    case PortReg::None:
        return 0xFF;
    }
    unsigned char value = 0xFF;
    // A failed read gives FFh, the same as an address with no device, and leaves its reason in the
    // device's problem.
    if (ioctl(d->fd, request, &value) != 0) {
        Failed(*d, what);
        return 0xFF;
    }
    return value;
}

Result<> PpdevPort::Reach(uint16_t base) {
    if (Result<> inRange = PortBaseInRange(base); !inRange) return inRange;
    if (named_) {
        if (base % 4 != 0) {
            return Result<>::Fail("no parallel port can be at " + HexPort(base) + " (not a multiple of 4)");
        }
        // Recorded before any write, so that a status read at base + 1 already finds this base.
        namedBases_.insert(base);
    }
    Device* d = ForBase(base);
    if (!d) {
        if (!driverLoaded_) return Result<>::Fail("no parallel port driver loaded (modprobe parport_pc ppdev)");
        if (byBase_.empty()) return Result<>::Fail("the kernel knows no parallel port");
        return Result<>::Fail("no parallel port at " + HexPort(base) + " (see /proc/sys/dev/parport)");
    }
    // The result is not needed, as a failure leaves its text in problem. That text may also come
    // from an earlier read or write that failed, so a device that opened well can still be
    // reported as failed.
    Ready(*d);
    return Result<>::FromWhy(d->problem);
}
