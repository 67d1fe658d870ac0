/*
 * Reads the text form of a simulator state: a header line, then one record per line, into a
 * SimState and a list of events. ParseTextState cuts the text into lines, has ParseHeader check
 * the first and gives each later one to ApplyRecord, which picks the setting by the first word.
 * Records take effect in file order, so a prom record has to come before the fuse records that
 * depend on its size. Parsing stops at the first bad line, and what earlier lines changed stays in
 * the caller's state and events.
 */
#include "sim/state_format.h"

#include <charconv>

namespace {

// Runs of spaces count as one separator and leading or trailing ones yield no word. The views
// point into line, so they are valid only as long as its text is.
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

// Succeeds only when the whole text is one number within limit: "1x", "-1" and, in base 16, "0x10"
// all fail. The limit is tested after the conversion, so value may have changed even when the
// result is false.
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

bool ParseHeader(std::string_view line) {
    if (line.substr(0, TextStateMagic.size()) != TextStateMagic) return false;
    uint64_t generation = 0;
    // The number after the magic must be well formed up to the line end, but its value is not
    // kept.
    return Number(line.substr(TextStateMagic.size()), 10, UINT64_MAX, generation);
}

Result<> ApplyRecord(std::string_view line, SimState& state, std::vector<SimEvent>& events) {
    std::vector<std::string_view> w = Words(line);
    auto fail = [&](const std::string& why) {
        return Result<>::Fail(why + ": \"" + std::string(line.substr(0, 60)) + "\"");
    };
    if (w.empty()) return fail("empty line");
    std::string_view key = w[0];
    uint64_t a = 0, b = 0, c = 0, d = 0, e = 0;
    const PromChip& chip = ChipOf(state.prom);
    // A width of 4 gives a limit of 15; a width of 0 allows only the word 0.
    uint64_t wordLimit = chip.width ? (1u << chip.width) - 1 : 0;

    // The word count is part of most conditions, so a known key with too few or too many words
    // falls through to the last branch and fails as no state record.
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
        // Choosing a type blanks the socket: fuses set by earlier records are lost. The sizes come
        // from the new type, since chip still describes the one before this line.
        state.fuses.assign(size_t(ChipOf(*type).words), 0);
        if (state.fault && state.fault->address >= ChipOf(*type).words) state.fault.reset();
    } else if (key == "fuses" && w.size() == 2) {
        // A lone "-" stands for no digits and so fits only when the chip has no words.
        std::string_view hex = w[1] == "-" ? std::string_view() : w[1];
        // Two hex digits go to each address, so a 256-word PROM needs exactly 512 of them.
        if (hex.size() != 2 * size_t(chip.words)) return fail("fuses do not fit the PROM type");
        for (int i = 0; i < chip.words; ++i) {
            if (!Number(hex.substr(2 * size_t(i), 2), 16, wordLimit, a)) return fail("bad fuse word");
            state.fuses[size_t(i)] = uint8_t(a);
        }
    } else if (key == "fuse" && w.size() == 3) {
        // With no words the limit wraps round to the largest uint64_t and would admit any address,
        // hence the separate test for 0 before fuses is indexed.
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
        // Switches are numbered from 1 and stored from 0; refusing 0 here keeps a - 1 from
        // wrapping.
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
        // Pins 9 to 12 map to indices 0 to 3, so pin 11 sets grounded[2].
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
    return {};
}

}  // namespace

// A head shorter than the magic is simply unequal, because substr stops at the end of the view.
bool IsTextState(std::string_view head) { return head.substr(0, TextStateMagic.size()) == TextStateMagic; }

Result<> ParseTextState(const std::string& text, SimState& state, std::vector<SimEvent>& events) {
    // Besides catching a truncated file, this guarantees that the find in the loop meets a line
    // end for each remaining line, so end is never npos.
    if (!text.empty() && text.back() != '\n') return Result<>::Fail("its last line is cut short");
    size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        const size_t end = text.find('\n', pos);
        const std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (lineNo == 1) {
            if (!ParseHeader(line)) {
                return Result<>::Fail("it is not a promsim state file (no \"" + std::string(TextStateMagic) +
                                      "\" line)");
            }
            continue;
        }
        const Result<> record = ApplyRecord(line, state, events);
        if (!record) return Result<>::Fail("line " + std::to_string(lineNo) + ": " + record.Why());
    }
    // Empty text passes the line-end test and skips the loop, so it is caught here.
    if (lineNo == 0) return Result<>::Fail("it has no header");
    return {};
}
