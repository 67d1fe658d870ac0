/*
 * Translates between port addresses and parallel port registers, and reads the kernel's text files
 * on ports and their owners. TargetOf guesses a base from an address alone and lets RegisterAt
 * name the register; FindParports collects the port directories and has ParseParportBase read each
 * address. Nothing is kept between calls: the bases seen so far come from the caller.
 */
#include "platform/port_map.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

PortReg RegisterAt(uint16_t base, uint16_t address, bool read) {
    if (address < base) return PortReg::None;
    switch (address - base) {
    case 0:
        return PortReg::Data;
    case 2:
        return PortReg::Control;
    case 1:
    case 5:
        return read ? PortReg::Status : PortReg::None;
    }
    return PortReg::None;
}

// With 378h known, a read of 379h gives base 378h, as 374h is not known; with nothing known it
// gives 374h. Either way the register is Status. A result with reg None means that no port is
// addressed.
PortTarget TargetOf(uint16_t address, bool read, const std::set<uint16_t>& known) {
    PortTarget t;
    switch (address % 4) {
    case 0:
        t.base = address;
        break;
    case 2:
        t.base = static_cast<uint16_t>(address - 2);
        break;
    case 1:
        if (!read) return t;
        if (known.count(static_cast<uint16_t>(address - 1)) && !known.count(static_cast<uint16_t>(address - 5))) {
            t.base = static_cast<uint16_t>(address - 1);
        } else if (address >= 5) {
            t.base = static_cast<uint16_t>(address - 5);
        } else {
            return t;
        }
        break;
    default:
        return t;
    }
    t.reg = RegisterAt(t.base, address, read);
    return t;
}

std::string HexPort(long value) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%lXh", value);
    return buf;
}

Result<> PortBaseInRange(uint16_t base) {
    if (base < 0x100 || base > 0xFFF8) {
        return Result<>::Fail("no parallel port can be at " + HexPort(base) + " (only 100h to FFF8h)");
    }
    return {};
}

// Base 0 lets strtol accept decimal as well as 0x forms, so "888 1912" gives 888, which is 378h.
// Requiring a digit first shuts out signs.
long ParseParportBase(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
    char* end = nullptr;
    const long value = std::strtol(text.c_str() + i, &end, 0);
    if (end == text.c_str() + i || value < 0 || value > 0xFFFF) return -1;
    return value;
}

std::string IoportsClaim(const std::string& ioports, uint16_t base) {
    std::istringstream lines(ioports);
    for (std::string line; std::getline(lines, line);) {
        unsigned long start = 0, end = 0;
        int used = 0;
        // used stays 0 when the colon is missing, because %n is not part of the count that sscanf
        // returns.
        if (std::sscanf(line.c_str(), " %lx-%lx :%n", &start, &end, &used) != 2 || used == 0) continue;
        std::string owner = line.substr(static_cast<size_t>(used));
        while (!owner.empty() && std::isspace(static_cast<unsigned char>(owner.front()))) owner.erase(0, 1);
        while (!owner.empty() && std::isspace(static_cast<unsigned char>(owner.back()))) owner.pop_back();
        // Keeps only ranges that overlap base to base + 2: for 378h, a range ending at 377h or
        // starting at 37Bh is passed over.
        if (end < base || start > base + 2u || (start == 0 && end == 0)) continue;
        const auto startsWith = [&](const char* prefix) { return owner.rfind(prefix, 0) == 0; };
        // These owners do not end the search, since a driver's own range may be listed on a later
        // line inside a bus window.
        if (owner.empty() || startsWith("parport") || startsWith("PCI Bus") || startsWith("pnp ") ||
            owner == "reserved") {
            continue;
        }
        return owner;
    }
    return "";
}

namespace {
// Relies on the name check in FindParports: 7 is the length of "parport". Comparing numbers puts
// parport2 before parport10.
long PortNumber(const std::string& name) { return std::strtol(name.c_str() + 7, nullptr, 10); }
}  // namespace

std::vector<ParportInfo> FindParports(const std::string& procDir) {
    std::vector<ParportInfo> ports;
    DIR* d = opendir(procDir.c_str());
    if (!d) return ports;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() < 8 || name.compare(0, 7, "parport") != 0) continue;
        if (!std::all_of(name.begin() + 7, name.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        // A file that cannot be read yields empty text, so the port is still listed, with base -1.
        std::ifstream in(procDir + "/" + name + "/base-addr");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ports.push_back({name, ParseParportBase(text)});
    }
    closedir(d);
    std::sort(ports.begin(), ports.end(),
              [](const ParportInfo& a, const ParportInfo& b) { return PortNumber(a.name) < PortNumber(b.name); });
    return ports;
}
