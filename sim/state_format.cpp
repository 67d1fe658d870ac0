#include "sim/state_format.h"

#include <charconv>
#include <cstdio>

namespace {

std::string Hex(unsigned value, int digits) {
    char text[16];
    snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool Number(std::string_view text, int base, uint64_t limit, uint64_t& value) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end == text.data() + text.size() && value <= limit;
}

int PortSlot(std::string_view text) {
    if (text == "378") return 0;
    if (text == "278") return 1;
    return -1;
}

std::string FusesText(const std::vector<uint8_t>& fuses) {
    if (fuses.empty()) return "fuses -\n";
    std::string text = "fuses ";
    text.reserve(6 + 2 * fuses.size() + 1);
    for (uint8_t f : fuses) text += Hex(f, 2);
    return text + "\n";
}

std::string SwitchText(int n, bool away) {
    return "switch " + std::to_string(n) + (away ? " away\n" : " toward\n");
}

std::string PinText(int pin, bool grounded) {
    return "pin " + std::to_string(pin) + (grounded ? " grounded\n" : " free\n");
}

std::string FaultText(const std::optional<StuckFault>& fault) {
    if (!fault) return "fault none\n";
    return "fault stuck " + Hex(unsigned(fault->address), 3) + " " + std::to_string(fault->bit) + "\n";
}

const char* PortName(int slot) {
    return slot == 0 ? "378" : "278";
}

}  // namespace

std::string HeaderLine(uint64_t generation) {
    return std::string(StateMagic) + std::to_string(generation) + "\n";
}

bool ParseHeader(std::string_view line, uint64_t& generation) {
    if (line.substr(0, StateMagic.size()) != StateMagic) return false;
    return Number(line.substr(StateMagic.size()), 10, UINT64_MAX, generation);
}

std::string EventText(const SimEvent& event) {
    if (!event.isPulse) {
        return "w " + Hex(event.write.address, 3) + " " + Hex(event.write.value, 2) + "\n";
    }
    const SimPulse& p = event.pulse;
    return "pulse " + Hex(unsigned(p.address), 3) + " " + Hex(p.bits, 2) + " " + Hex(p.blown, 2) + " " +
           std::to_string(p.startNs) + " " + std::to_string(p.endNs) + "\n";
}

std::string DiffText(const SimState& from, const SimState& to) {
    std::string text;
    if (from.prom != to.prom || from.fuses.size() != to.fuses.size()) {
        text += "prom " + std::string(ChipOf(to.prom).name) + "\n" + FusesText(to.fuses);
    } else {
        std::string words;
        int changed = 0;
        for (size_t a = 0; a < to.fuses.size(); ++a) {
            if (from.fuses[a] == to.fuses[a]) continue;
            ++changed;
            words += "fuse " + Hex(unsigned(a), 3) + " " + Hex(to.fuses[a], 2) + "\n";
        }
        text += changed > 16 ? FusesText(to.fuses) : words;
    }
    if (from.base != to.base) text += "base " + Hex(to.base, 3) + "\n";
    for (int n = 1; n <= 4; ++n) {
        if (from.switchAway[n - 1] != to.switchAway[n - 1]) text += SwitchText(n, to.switchAway[n - 1]);
    }
    if (from.ribbonTowards != to.ribbonTowards) text += to.ribbonTowards ? "ribbon towards\n" : "ribbon away\n";
    if (from.obliging != to.obliging) text += to.obliging ? "operator obliging\n" : "operator manual\n";
    if (from.loopback != to.loopback) text += to.loopback ? "plug loopback\n" : "plug none\n";
    for (int pin = 9; pin <= 12; ++pin) {
        if (from.grounded[pin - 9] != to.grounded[pin - 9]) text += PinText(pin, to.grounded[pin - 9]);
    }
    if (from.fault != to.fault) text += FaultText(to.fault);
    if (from.addressLatch != to.addressLatch) text += "latch address " + Hex(to.addressLatch, 2) + "\n";
    if (from.controlLatch != to.controlLatch) text += "latch control " + Hex(to.controlLatch, 2) + "\n";
    for (int slot = 0; slot < 2; ++slot) {
        if (from.dataRegister[slot] != to.dataRegister[slot]) {
            text += std::string("data ") + PortName(slot) + " " + Hex(to.dataRegister[slot], 2) + "\n";
        }
        if (from.controlRegister[slot] != to.controlRegister[slot]) {
            text += std::string("control ") + PortName(slot) + " " + Hex(to.controlRegister[slot], 2) + "\n";
        }
    }
    return text;
}

std::string SnapshotText(const SimState& state, const std::deque<SimEvent>& events, size_t keepEvents) {
    // Every field differs from a state that no real one equals.
    SimState none;
    none.prom = state.prom == PromType::Empty ? PromType::Freq512 : PromType::Empty;
    none.base = 0;
    for (int i = 0; i < 4; ++i) {
        none.switchAway[i] = !state.switchAway[i];
        none.grounded[i] = !state.grounded[i];
    }
    none.ribbonTowards = !state.ribbonTowards;
    none.obliging = !state.obliging;
    none.loopback = !state.loopback;
    none.fault = state.fault ? std::nullopt : std::optional<StuckFault>(StuckFault{-1, -1});
    none.addressLatch = uint8_t(~state.addressLatch);
    none.controlLatch = uint8_t(~state.controlLatch);
    for (int slot = 0; slot < 2; ++slot) {
        none.dataRegister[slot] = uint8_t(~state.dataRegister[slot]);
        none.controlRegister[slot] = uint8_t(~state.controlRegister[slot]);
    }
    std::string text = DiffText(none, state);
    // The newest keepEvents writes and, apart from them, the newest keepEvents
    // pulses, so that a burn's pulses outlive the many writes around them.
    std::vector<bool> kept(events.size());
    size_t writes = 0, pulses = 0;
    for (size_t i = events.size(); i-- > 0;) {
        size_t& count = events[i].isPulse ? pulses : writes;
        if (count < keepEvents) {
            kept[i] = true;
            ++count;
        }
    }
    for (size_t i = 0; i < events.size(); ++i) {
        if (kept[i]) text += EventText(events[i]);
    }
    return text;
}

bool IsSocketRecord(std::string_view line) {
    return line.starts_with("prom ") || line.starts_with("fuses ") || line.starts_with("fuse ");
}

bool ApplyRecord(std::string_view line, SimState& state, std::vector<SimEvent>& events, std::string& error) {
    std::vector<std::string_view> w = Words(line);
    auto fail = [&](const std::string& why) {
        error = why + ": \"" + std::string(line.substr(0, 60)) + "\"";
        return false;
    };
    if (w.empty()) return fail("empty line");
    std::string_view key = w[0];
    uint64_t a = 0, b = 0, c = 0, d = 0, e = 0;
    const PromChip& chip = ChipOf(state.prom);
    uint64_t wordLimit = chip.width ? (1u << chip.width) - 1 : 0;

    if (key == "w" && w.size() == 3) {
        if (!Number(w[1], 16, 0xFFFF, a) || !Number(w[2], 16, 0xFF, b)) return fail("bad port write");
        SimEvent ev;
        ev.write = {uint16_t(a), uint8_t(b)};
        events.push_back(ev);
    } else if (key == "pulse" && w.size() == 6) {
        if (!Number(w[1], 16, 0x1FF, a) || !Number(w[2], 16, 0xFF, b) || !Number(w[3], 16, 0xFF, c) ||
            !Number(w[4], 10, INT64_MAX, d) || !Number(w[5], 10, INT64_MAX, e) || e < d) {
            return fail("bad pulse");
        }
        SimEvent ev;
        ev.isPulse = true;
        ev.pulse = {int(a), uint8_t(b), uint8_t(c), int64_t(d), int64_t(e)};
        events.push_back(ev);
    } else if (key == "prom" && w.size() == 2) {
        auto type = PromTypeFromName(std::string(w[1]));
        if (!type) return fail("unknown PROM type");
        state.prom = *type;
        state.fuses.assign(size_t(ChipOf(*type).words), 0);
        if (state.fault && state.fault->address >= ChipOf(*type).words) state.fault.reset();
    } else if (key == "fuses" && w.size() == 2) {
        std::string_view hex = w[1] == "-" ? std::string_view() : w[1];
        if (hex.size() != 2 * size_t(chip.words)) return fail("fuses do not fit the PROM type");
        for (int i = 0; i < chip.words; ++i) {
            if (!Number(hex.substr(2 * size_t(i), 2), 16, wordLimit, a)) return fail("bad fuse word");
            state.fuses[size_t(i)] = uint8_t(a);
        }
    } else if (key == "fuse" && w.size() == 3) {
        if (!Number(w[1], 16, uint64_t(chip.words) - 1, a) || chip.words == 0 || !Number(w[2], 16, wordLimit, b)) {
            return fail("bad fuse");
        }
        state.fuses[size_t(a)] = uint8_t(b);
    } else if (key == "base" && w.size() == 2) {
        if (w[1] == "378") {
            state.base = SimProgrammer::Port1;
        } else if (w[1] == "278") {
            state.base = SimProgrammer::Port2;
        } else {
            return fail("bad base");
        }
    } else if (key == "switch" && w.size() == 3) {
        if (!Number(w[1], 10, 4, a) || a < 1 || (w[2] != "away" && w[2] != "toward")) return fail("bad switch");
        state.switchAway[a - 1] = w[2] == "away";
    } else if (key == "ribbon" && w.size() == 2 && (w[1] == "towards" || w[1] == "away")) {
        state.ribbonTowards = w[1] == "towards";
    } else if (key == "operator" && w.size() == 2 && (w[1] == "obliging" || w[1] == "manual")) {
        state.obliging = w[1] == "obliging";
    } else if (key == "plug" && w.size() == 2 && (w[1] == "loopback" || w[1] == "none")) {
        state.loopback = w[1] == "loopback";
    } else if (key == "pin" && w.size() == 3) {
        if (!Number(w[1], 10, 12, a) || a < 9 || (w[2] != "grounded" && w[2] != "free")) return fail("bad pin");
        state.grounded[a - 9] = w[2] == "grounded";
    } else if (key == "fault" && w.size() == 2 && w[1] == "none") {
        state.fault.reset();
    } else if (key == "fault" && w.size() == 4 && w[1] == "stuck") {
        if (!Number(w[2], 16, 0x1FF, a) || !Number(w[3], 10, 7, b)) return fail("bad fault");
        state.fault = StuckFault{int(a), int(b)};
    } else if (key == "latch" && w.size() == 3 && (w[1] == "address" || w[1] == "control")) {
        if (!Number(w[2], 16, 0xFF, a)) return fail("bad latch value");
        (w[1] == "address" ? state.addressLatch : state.controlLatch) = uint8_t(a);
    } else if ((key == "data" || key == "control") && w.size() == 3 && PortSlot(w[1]) >= 0) {
        if (!Number(w[2], 16, 0xFF, a)) return fail("bad register value");
        auto& reg = key == "data" ? state.dataRegister : state.controlRegister;
        reg[size_t(PortSlot(w[1]))] = uint8_t(a);
    } else {
        return fail("not a state record");
    }
    return true;
}
