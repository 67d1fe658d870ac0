// How the programs' port addresses reach a parallel port's registers, and
// where the kernel says its ports are.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/result.h"

enum class PortReg { None, Data, Status, Control };

// The register behind address for a port at base. Writes reach data (base)
// and control (base + 2) only. Reads of base + 5 answer as base + 1, the
// status register: the ISA printer cards decoded only the low address bits,
// while today's chipsets have an EPP register there that must not be read.
PortReg RegisterAt(uint16_t base, uint16_t address, bool read);

// For a backend that serves whatever base the program uses: parallel ports
// sit at multiples of 4, so a write names its base (data at the base, control
// at base + 2). A read of an address one past a multiple of 4 is the input
// register base + 5, unless only base + 1 fits a base seen so far (known).
struct PortTarget {
    uint16_t base = 0;
    PortReg reg = PortReg::None;
};
PortTarget TargetOf(uint16_t address, bool read, const std::set<uint16_t>& known);

// Done when a parallel port can be at base (100h to FFF8h), else failed with why not.
Result<> PortBaseInRange(uint16_t base);

// Upper-case hexadecimal with an "h", as the programs write port numbers.
std::string HexPort(long value);

// The first number of a /proc/sys/dev/parport/parportN/base-addr file; -1 when none.
long ParseParportBase(const std::string& text);

// Who holds the registers of a port at base (base to base + 2) by the text
// of /proc/ioports: the name of a driver other than the parallel-port
// driver, or "" when none does. Bus windows and firmware reservations hold
// nothing.
std::string IoportsClaim(const std::string& ioports, uint16_t base);

struct ParportInfo {
    std::string name;  // "parport0"; the device is /dev/<name>
    long base = -1;
};
// The ports under procDir (normally /proc/sys/dev/parport), in number order.
std::vector<ParportInfo> FindParports(const std::string& procDir);
