/*
 * Runs one promsim command against a simulated programmer kept in a state file and gives the exit
 * code. The word after the state file picks a row of a command table; its check step fills a Plan,
 * and an image named there is read and tried on a throwaway programmer. Only then is the state
 * file opened and locked, the run step carried out, and the file checked and unlocked. Arguments
 * are thus refused before the state file is opened, except those whose limits depend on the PROM
 * in the socket, which the run step judges.
 */
#include "sim/promsim.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "sim/sim_programmer.h"
#include "sim/state_file.h"

namespace {

// These two and 0 are the exit statuses that PromsimUsage lists, so the numbers and that text
// change together.
constexpr int ExitBadUsage = 2;
constexpr int ExitFailed = 1;

// digits is a minimum width, not a limit: Hex(0x1F, 3) gives "01F", while a longer value takes the
// digits it needs.
std::string Hex(unsigned value, int digits) {
    char text[16];
    snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// Decimal, 0x-prefixed hex, or hex with a trailing h.
std::optional<long> ParseNumber(std::string text) {
    int base = 10;
    // "0x1F" and "1Fh" both give 31, "10" gives ten. The size tests want a digit beside the prefix
    // or suffix, so a lone "0x" or "h" goes on as decimal and is refused below.
    if (text.size() > 2 && (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0)) {
        text = text.substr(2);
        base = 16;
    } else if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H')) {
        text.pop_back();
        base = 16;
    }
    // The length is counted without prefix or suffix. Where eight hex digits do not fit a long,
    // stol throws and the catch gives nothing.
    if (text.empty() || text.size() > 8) return std::nullopt;
    size_t used = 0;
    long value = 0;
    try {
        value = std::stol(text, &used, base);
    } catch (...) {
        return std::nullopt;
    }
    // stol stops at the first character it cannot use, so "12x" leaves used at 2 of 3 and is
    // refused. With negatives refused too, a caller whose range starts at 0 tests only the upper
    // end.
    if (used != text.size() || value < 0) return std::nullopt;
    return value;
}

// PromsimUsage describes this layout under log, so both change together. The cast gives %lld
// exactly the type it expects.
std::string PulseLine(const SimPulse& p) {
    char text[160];
    snprintf(text, sizeof text, "pulse addr=%03X bits=%02X blown=%02X start_ns=%lld width_us=%.3f", p.address, p.bits,
             p.blown, static_cast<long long>(p.startNs), p.WidthMicros());
    return text;
}

int Usage(std::ostream& err, const std::string& why) {
    err << "promsim: " << why << "\nusage: promsim STATE COMMAND ...; promsim --help lists the commands\n";
    return ExitBadUsage;
}

bool ReadBinary(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // An empty file succeeds with an empty vector; no size is judged here.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

void Show(const SimProgrammer& sim, std::ostream& out) {
    const SimState& s = sim.State();
    const PromChip& chip = ChipOf(s.prom);
    out << "socket    ";
    if (s.prom == PromType::Empty) {
        out << "empty\n";
    } else {
        int blown = 0;
        // Each set bit counts as a blown fuse. The total is words times width: 512 x 4 = 2048 for
        // the frequency PROM, 256 x 4 = 1024 for the 82S129.
        for (uint8_t w : s.fuses) blown += __builtin_popcount(w);
        out << chip.name << " (" << chip.title << "), " << blown << " of " << chip.words * chip.width
            << " fuses blown\n";
    }
    out << "fault     ";
    if (s.fault) {
        out << "fuse " << Hex(unsigned(s.fault->address), 3) << "h bit " << s.fault->bit << " stuck\n";
    } else {
        out << "none\n";
    }
    uint16_t other = s.base == SimProgrammer::Port1 ? SimProgrammer::Port2 : SimProgrammer::Port1;
    out << "base      " << Hex(s.base, 3) << "h (programmer), " << Hex(other, 3) << "h bare port\n";
    out << "plug      "
        << (s.loopback ? "loopback, in the port at " + Hex(s.base, 3) + "h instead of the programmer" : "none") << "\n";
    out << "latches   address " << Hex(s.addressLatch, 2) << "h, control " << Hex(s.controlLatch, 2) << "h\n";
    // A control latch of 20h shows pin 13 high and pin 14 low. Whether the PROM is enabled is
    // asked of sim and not worked out from the two pins, since pin 14 is an address line on the
    // 512-word PROM and an enable on others.
    out << "lines     pin 13 " << ((s.controlLatch & 0x20) ? "high" : "low") << ", pin 14 "
        << ((s.controlLatch & 0x10) ? "high" : "low") << ", PROM " << (sim.Enabled() ? "enabled" : "disabled");
    if (s.prom != PromType::Empty) out << " at address " << Hex(unsigned(sim.LatchedAddress()), 3) << "h";
    out << "\n";
    out << "voltages  pin 16 " << (sim.SupplyHigh() ? "8.5 V" : "5 V") << ", pins 9-12 "
        << (sim.OutputsHigh() ? "17 V" : "off") << "; LED 8V " << (sim.SupplyHigh() ? "on" : "off") << ", LED 17V "
        << (sim.OutputsHigh() ? "on" : "off") << "\n";
    out << "switches ";
    for (int n = 1; n <= 4; ++n) out << " " << n << " " << (s.switchAway[n - 1] ? "away" : "toward");
    out << "\n";
    out << "ribbon    " << (s.ribbonTowards ? "towards (bits 0-3)" : "away (bits 4-7)") << "\n";
    out << "operator  " << (s.obliging ? "obliging" : "manual") << "\n";
    out << "minpulse  " << s.minPulseMicros << " us (a shorter pulse blows no fuse)\n";
    out << "pins     ";
    for (int pin = 9; pin <= 12; ++pin) out << " " << pin << " " << (s.grounded[pin - 9] ? "grounded" : "free");
    out << "\n";
    int pulses = 0;
    for (const SimEvent& e : sim.Events()) pulses += e.isPulse;
    out << "log       " << sim.Events().size() << " events, " << pulses << " pulses\n";
}

using Args = std::vector<std::string>;

// The argument at i, or "" past the end.
std::string At(const Args& a, size_t i) { return i < a.size() ? a[i] : std::string(); }

// One thing `set` changes: its name, and the step that checks the arguments
// and, unless syntaxOnly, changes the programmer. syntaxOnly checks what
// needs no socket.
struct Setting {
    const char* name;
    Result<> (*apply)(SimProgrammer& sim, const Args& a, bool syntaxOnly);
};

// A setting of one word out of two, set when a[2] is the first.
template <void (SimProgrammer::*Set)(bool)>
Result<> Either(SimProgrammer& sim, const Args& a, const char* on, const char* off, const char* usage) {
    // a[0] is "set" and a[1] the setting, so a full command has three words; a[2] is read only
    // after the count has passed.
    if (a.size() != 3 || (a[2] != on && a[2] != off)) return Result<>::Fail(usage);
    (sim.*Set)(a[2] == on);
    return {};
}

// A numbered thing (lo to hi) set to one word out of two: a = {"set", WHAT, N, WORD}.
template <void (SimProgrammer::*Set)(int, bool)>
Result<> NumberedEither(SimProgrammer& sim, const Args& a, long lo, long hi, const char* on, const char* off,
                        const std::string& usage, const std::string& range) {
    // At gives "" for a missing word and ParseNumber refuses it, so the number can be parsed
    // before the count is tested.
    auto n = ParseNumber(At(a, 2));
    // With lo 1 and hi 4, "set switch 5 away" fails here, before the setter runs, and the message
    // adds the range. A wrong last word gets the usage alone.
    if (a.size() != 4 || !n || *n < lo || *n > hi) return Result<>::Fail(usage + ", " + range);
    if (a[3] != on && a[3] != off) return Result<>::Fail(usage);
    (sim.*Set)(int(*n), a[3] == on);
    return {};
}

Result<> SetBase(SimProgrammer& sim, const Args& a, bool) {
    std::string b = At(a, 2);
    // Both "378h" and "0x378" come down to "378": the first has four characters and loses its h,
    // the second loses its prefix. The text is then compared as it stands, never parsed as a
    // number.
    if (b.size() == 4 && (b.back() == 'h' || b.back() == 'H')) b.pop_back();
    if (b.rfind("0x", 0) == 0) b = b.substr(2);
    if (a.size() != 3 || (b != "378" && b != "278")) return Result<>::Fail("set base 378|278");
    sim.SetBase(b == "378" ? SimProgrammer::Port1 : SimProgrammer::Port2);
    return {};
}

Result<> SetMinPulse(SimProgrammer& sim, const Args& a, bool) {
    auto us = ParseNumber(At(a, 2));
    // Zero is allowed. ParseNumber has refused negatives, so the cast below keeps the value; 64h
    // sets 100 microseconds.
    if (a.size() != 3 || !us || *us > 1000000) return Result<>::Fail("set minpulse US, US 0-1000000 microseconds");
    sim.SetMinPulseMicros(uint32_t(*us));
    return {};
}

Result<> SetFault(SimProgrammer& sim, const Args& a, bool syntaxOnly) {
    if (a.size() == 3 && a[2] == "none") {
        sim.ClearFault();
        return {};
    }
    if (a.size() != 5 || a[2] != "stuck") return Result<>::Fail("set fault stuck ADDR BIT|none");
    // The syntax check ends here because the limits of ADDR and BIT belong to the PROM in the real
    // socket, known only once the state file is open.
    if (syntaxOnly) return {};
    const PromChip& chip = ChipOf(sim.Prom());
    if (sim.Prom() == PromType::Empty) return Result<>::Fail("set fault: the socket is empty");
    auto addr = ParseNumber(a[3]);
    auto bit = ParseNumber(a[4]);
    // With 512 words, 1FFh (511) passes and 200h (512) is refused.
    if (!addr || *addr >= chip.words) {
        return Result<>::Fail("set fault: ADDR must be 0 to " + std::to_string(chip.words - 1) +
                              " (decimal, 0x.. or ..h)");
    }
    if (!bit || *bit >= chip.width)
        return Result<>::Fail("set fault: BIT must be 0 to " + std::to_string(chip.width - 1));
    sim.SetStuckFault(int(*addr), int(*bit));
    return {};
}

// Set searches this table and SettingNames builds its error text from it, so a new row is both
// accepted and listed there; the help text is separate. The lambdas give a shared template its
// setter and words, and ignore syntaxOnly because their checks need no socket.
const Setting Settings[] = {
    {"switch",
     [](SimProgrammer& sim, const Args& a, bool) {
         return NumberedEither<&SimProgrammer::SetSwitch>(sim, a, 1, 4, "away", "toward", "set switch N away|toward",
                                                          "N 1-4");
     }},
    {"ribbon",
     [](SimProgrammer& sim, const Args& a, bool) {
         return Either<&SimProgrammer::SetRibbon>(sim, a, "towards", "away", "set ribbon towards|away");
     }},
    {"operator",
     [](SimProgrammer& sim, const Args& a, bool) {
         return Either<&SimProgrammer::SetOperatorObliging>(sim, a, "obliging", "manual",
                                                            "set operator obliging|manual");
     }},
    {"plug",
     [](SimProgrammer& sim, const Args& a, bool) {
         return Either<&SimProgrammer::SetPlug>(sim, a, "loopback", "none", "set plug loopback|none");
     }},
    {"base", SetBase},
    {"pin",
     [](SimProgrammer& sim, const Args& a, bool) {
         return NumberedEither<&SimProgrammer::GroundPin>(sim, a, 9, 12, "grounded", "free", "set pin P grounded|free",
                                                          "P 9-12");
     }},
    {"minpulse", SetMinPulse},
    {"fault", SetFault},
};

// "a, b or c" of the settings' names.
std::string SettingNames() {
    std::string names;
    const size_t n = std::size(Settings);
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) names += i + 1 == n ? " or " : ", ";
        names += Settings[i].name;
    }
    return names;
}

// The set command: a = {"set", WHAT, VALUE...}.
Result<> Set(SimProgrammer& sim, const Args& a, bool syntaxOnly) {
    // Makes sure a[1] exists for the search; how many words follow is left to each setting, since
    // that differs.
    if (a.size() < 2) return Result<>::Fail("set needs what to set and a value");
    for (const Setting& setting : Settings) {
        if (a[1] == setting.name) return setting.apply(sim, a, syntaxOnly);
    }
    return Result<>::Fail("set what? " + SettingNames());
}

// What a command takes from its arguments, checked before the state file is
// touched.
struct Plan {
    // Only CheckNew sets this, and it lets no missing or empty type pass, so RunNew dereferences
    // it without a test.
    std::optional<PromType> newType;
    // An empty name stands for an option not given: a blank PROM for new, standard output for
    // dump.
    std::string fromFile, outFile;
    bool pulsesOnly = false;
    // RunPromsim fills this from fromFile after the check step, which reads no file itself.
    std::vector<uint8_t> image;
};

// One promsim command: check fails with the usage when the arguments are
// wrong; run acts on the opened state and gives the exit code.
struct Command {
    const char* name;
    Result<> (*check)(const Args& a, Plan& plan);
    int (*run)(SimProgrammer& sim, const Args& a, const Plan& plan, std::ostream& out, std::ostream& err);
};

Result<> CheckNew(const Args& a, Plan& plan) {
    if (a.size() >= 2) plan.newType = PromTypeFromName(a[1]);
    const Result<> usage = Result<>::Fail("new freq|82s135|82s129 [--from FILE]");
    // PromTypeFromName accepts "empty" as a name, so it has to be refused here.
    if (!plan.newType || *plan.newType == PromType::Empty) return usage;
    if (a.size() == 4 && a[2] == "--from") {
        plan.fromFile = a[3];
    } else if (a.size() != 2) {
        return usage;
    }
    return {};
}

int RunNew(SimProgrammer& sim, const Args&, const Plan& plan, std::ostream&, std::ostream& err) {
    if (plan.fromFile.empty()) {
        sim.InsertProm(*plan.newType);
    } else if (const Result<> inserted = sim.InsertPromFrom(*plan.newType, plan.image); !inserted) {
        err << "promsim: " << plan.fromFile << ": " << inserted.Why() << "\n";
        return ExitFailed;
    }
    // Fault and log are cleared only once the PROM is in, so a refused image returns before either
    // is cleared.
    sim.ClearFault();
    sim.ClearLog();
    return 0;
}

Result<> CheckDump(const Args& a, Plan& plan) {
    if (a.size() == 3 && a[1] == "--out") {
        plan.outFile = a[2];
    } else if (a.size() != 1) {
        return Result<>::Fail("dump [--out FILE]");
    }
    return {};
}

int RunDump(SimProgrammer& sim, const Args&, const Plan& plan, std::ostream& out, std::ostream& err) {
    if (sim.Prom() == PromType::Empty) {
        err << "promsim: the socket is empty\n";
        return ExitFailed;
    }
    std::vector<uint8_t> bytes = sim.Dump();
    if (plan.outFile.empty()) {
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.flush();
        return 0;
    }
    std::ofstream o(plan.outFile, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing before the test flushes the buffer, so a write that fails only at that point is
    // reported, as is a file that could not be opened.
    o.close();
    if (!o) {
        err << "promsim: cannot write " << plan.outFile << "\n";
        return ExitFailed;
    }
    return 0;
}

Result<> CheckSet(const Args& a, Plan&) {
    // The setting is really applied, but to a throwaway programmer, so the words pass through the
    // same code as in RunSet.
    SimProgrammer scratch(1, 1);
    return Set(scratch, a, true);
}

int RunSet(SimProgrammer& sim, const Args& a, const Plan&, std::ostream&, std::ostream& err) {
    // What can still fail here is what syntaxOnly skipped, such as a fault set on an empty socket.
    // It counts as bad arguments and gives status 2.
    const Result<> set = Set(sim, a, false);
    return set ? 0 : Usage(err, set.Why());
}

Result<> CheckLog(const Args& a, Plan& plan) {
    if (a.size() > 2 || (a.size() == 2 && a[1] != "--pulses")) return Result<>::Fail("log [--pulses]");
    // Past the test above, two words can only mean --pulses, so the count alone sets the flag.
    plan.pulsesOnly = a.size() == 2;
    return {};
}

int RunLog(SimProgrammer& sim, const Args&, const Plan& plan, std::ostream& out, std::ostream&) {
    // Writes and pulses share one list, so a full log shows them interleaved. A write of 20h to
    // port 37Ah prints as "out 37A 20".
    for (const SimEvent& e : sim.Events()) {
        if (e.isPulse) {
            out << PulseLine(e.pulse) << "\n";
        } else if (!plan.pulsesOnly) {
            out << "out " << Hex(e.write.address, 3) << " " << Hex(e.write.value, 2) << "\n";
        }
    }
    return 0;
}

// The check and run of a row belong together: run relies on what its check has put into the Plan.
const Command Commands[] = {
    {"new", CheckNew, RunNew},
    {"dump", CheckDump, RunDump},
    {"show",
     [](const Args& a, Plan&) { return a.size() == 1 ? Result<>() : Result<>::Fail("show takes no arguments"); },
     [](SimProgrammer& sim, const Args&, const Plan&, std::ostream& out, std::ostream&) {
         Show(sim, out);
         return 0;
     }},
    {"log", CheckLog, RunLog},
    {"set", CheckSet, RunSet},
};

}  // namespace

// Written out by hand, not built from the tables, so a changed command, setting or log line has to
// be changed here too.
std::string PromsimUsage() {
    return "usage: promsim STATE COMMAND\n"
           "  STATE is the simulator's state file (PROMBURN_PORT=sim:STATE); it is made on first\n"
           "  use with an empty socket, and a damaged one is reported, never replaced.\n"
           "commands:\n"
           "  new freq|82s135|82s129 [--from FILE]  a blank PROM in the socket, or one burned from\n"
           "                               a raw image (one byte per address; 4-bit PROMs take the\n"
           "                               low nibble); clears the fault and the log\n"
           "  dump [--out FILE]            the PROM as a raw image (to standard output without --out)\n"
           "  set switch N away|toward     bit switch N (1-4, serving pin 8 + N)\n"
           "  set ribbon towards|away      the 82S135 adaptor's ribbon switch\n"
           "  set operator obliging|manual obliging: switches and ribbon follow the prompts\n"
           "  set plug loopback|none       loop-back plug in the port at the base, instead of the\n"
           "                               programmer: input bit 7 follows data bit 0\n"
           "  set base 378|278             the port the programmer sits on; the other one is bare\n"
           "  set pin P grounded|free      socket pin P (9-12) tied to ground\n"
           "  set fault stuck ADDR BIT|none  that fuse never blows (ADDR decimal, 0x.. or ..h)\n"
           "  set minpulse US              a fuse blows only under a pulse at least US microseconds\n"
           "                               long (default 100; the simulator's own threshold)\n"
           "  show                         socket, latches, lines, voltages and LEDs, switches\n"
           "  log [--pulses]               the event log, oldest first, one event a line:\n"
           "      out ADDR VALUE           a port write (hexadecimal)\n"
           "      pulse addr=AAA bits=BB blown=BB start_ns=N width_us=W\n"
           "                               a programming pulse: address (hex, A8 included), the\n"
           "                               data bits with 17 V on them and the fuses that blew\n"
           "                               (hex), start on the monotonic clock (ns) and width\n"
           "                               (microseconds, three decimals)\n"
           "      --pulses prints the pulse lines alone\n"
           "exit status: 0 done, 1 state file or image trouble, 2 bad arguments\n";
}

int RunPromsim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty() && (args[0] == "-h" || args[0] == "--help" || args[0] == "help")) {
        out << PromsimUsage();
        return 0;
    }
    if (args.size() < 2) return Usage(err, args.empty() ? "no state file given" : "no command given");
    const std::string& path = args[0];
    // a starts at the command, so in the check and run steps a[0] is its name and a[1] its first
    // argument.
    const Args a(args.begin() + 1, args.end());
    const Command* command = nullptr;
    for (const Command& c : Commands) {
        if (a[0] == c.name) command = &c;
    }
    if (!command) return Usage(err, "unknown command \"" + a[0] + "\"");

    // Check the arguments and the image before the state file is touched.
    Plan plan;
    if (const Result<> checked = command->check(a, plan); !checked) return Usage(err, checked.Why());
    if (!plan.fromFile.empty()) {
        // The trial uses a programmer of its own, so an image that is refused ends the command
        // while the state file is still unopened.
        SimProgrammer check(1, 1);
        if (!ReadBinary(plan.fromFile, plan.image)) {
            err << "promsim: cannot read " << plan.fromFile << "\n";
            return ExitFailed;
        }
        if (const Result<> inserted = check.InsertPromFrom(*plan.newType, plan.image); !inserted) {
            err << "promsim: " << plan.fromFile << ": " << inserted.Why() << "\n";
            return ExitFailed;
        }
    }

    SimProgrammer sim(4096, 1024);
    Result<std::unique_ptr<SimStateFile>> opened = SimStateFile::Open(path, sim);
    if (!opened) {
        err << "promsim: " << opened.Why() << "\n";
        return ExitFailed;
    }
    std::unique_ptr<SimStateFile> file = std::move(opened.Value());
    // Without the lock the run step must not start, because another process may be working with
    // the same state file.
    if (!file->Lock()) {
        err << "promsim: simulator state file " << path << " stays locked by another process\n";
        return ExitFailed;
    }
    int code = command->run(sim, a, plan, out, err);
    // Asked after the run and still under the lock. Trouble here turns even a successful run into
    // status 1, although its output has already been written.
    if (const Result<> checked = file->Check(); !checked) {
        err << "promsim: " << checked.Why() << "\n";
        code = ExitFailed;
    }
    // Reached whatever status the run step returned, so a command that failed gives up the lock
    // too.
    file->Unlock();
    return code;
}
