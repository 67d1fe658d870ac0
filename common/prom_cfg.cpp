/*
 * Reads and writes PROM.CFG. Reading takes up to four items, passes over the first two, turns the
 * third into the delay count and the fourth into the port base, and joins the faults it finds into
 * one text instead of stopping at the first. Writing puts out the same four items in the same
 * order. ConfiguredBase opens and reads the file anew on each call.
 */
#include "common/prom_cfg.h"

#include <cmath>
#include <cstdio>

#include "common/number_text.h"

namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string HexOf(long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%lXh", value);
    return text;
}

void AddProblem(std::string& problems, const std::string& what) {
    if (!problems.empty()) problems += "; ";
    problems += what;
}

}  // namespace

HexBase ParseHexBase(const std::string& item) {
    // One past the highest base, 0xFFF9, stands for every larger number, which keeps value and
    // weight small however long the item is.
    constexpr long TooLarge = promreg::MaxBase + 1L;
    HexBase out;
    long weight = 1;
    for (auto it = item.rbegin(); it != item.rend(); ++it) {
        const int d = HexDigitValue(*it);
        if (d < 0) continue;
        ++out.digits;
        // Past TooLarge the exact value no longer matters: no port sits there.
        if (weight > TooLarge) {
            // Leading zeros change nothing: "00000378" still gives 8 + 7 * 16 + 3 * 256 = 888,
            // which is 378 hexadecimal.
            if (d != 0) out.value = TooLarge;
            continue;
        }
        out.value += d * weight;
        if (out.value > TooLarge) out.value = TooLarge;
        weight *= 16;
    }
    return out;
}

bool IsPossibleBase(long base) { return base >= promreg::MinBase && base <= promreg::MaxBase; }

PromCfg ReadPromCfg(const Files& files) {
    PromCfg cfg;
    TextInput in;
    cfg.openError = in.Open(files, promcfg::FileName);
    // A directory of that name is no missing file: it is one that cannot be read.
    if (cfg.openError == rterr::FileNotFound && files.Problem().empty()) {
        // problem stays empty here, so a caller has to look at missing first.
        cfg.missing = true;
        return cfg;
    }
    if (cfg.openError != 0) {
        cfg.problem = "PROM.CFG cannot be read";
        return cfg;
    }

    std::string items[4];
    int count = 0;
    int readError = 0;
    while (count < 4) {
        const int err = ReadItem(in, items[count]);
        if (err == rterr::PastEnd) break;
        if (err != 0) {
            readError = err;
            break;
        }
        ++count;
    }
    in.Close();

    std::string problems;
    if (readError != 0) AddProblem(problems, "PROM.CFG cannot be read to its end");
    if (count < 3) {
        AddProblem(problems, "PROM.CFG is short: no delay count");
    } else {
        // The range is tested on the double, because converting one that does not fit an int is
        // undefined. 32767.4 rounds to 32767 and passes; 32767.6 rounds to 32768 and is refused.
        const double v = std::nearbyint(TextValue(items[2]));
        if (v < promcfg::MinDelayCount || v > promcfg::MaxDelayCount) {
            AddProblem(problems, "the delay count in PROM.CFG is out of range");
        } else {
            cfg.delayCount = static_cast<int>(v);
            cfg.hasDelay = true;
        }
    }
    if (count < 4) {
        if (count >= 3)
            AddProblem(problems, "PROM.CFG is short: no port address");
        else
            AddProblem(problems, "no port address");
    } else {
        const HexBase b = ParseHexBase(items[3]);
        // digits tells an item without any hexadecimal digit from one that says 0, which is
        // reported as port 0h.
        if (b.digits == 0) {
            AddProblem(problems, "line 4 of PROM.CFG holds no port address");
        } else if (!IsPossibleBase(b.value)) {
            // Above MaxBase the value was capped by ParseHexBase, so the number in the file is no
            // longer known and is not quoted.
            AddProblem(problems,
                       b.value > promreg::MaxBase ? "PROM.CFG names a port address where no port can be"
                                                  : "PROM.CFG names port " + HexOf(b.value) + ", where no port can be");
        } else {
            cfg.base = static_cast<int>(b.value);
            cfg.hasBase = true;
        }
    }
    cfg.problem = problems;
    return cfg;
}

int WritePromCfg(const Files& files, int delayCount, int base) {
    TextOutput out;
    int err = out.Create(files, promcfg::FileName);
    if (err != 0) return err;
    // Neither comment line may hold a comma: ReadItem would split it, and the count would no
    // longer be the third item.
    out.WriteLine(promcfg::Line1);
    out.WriteLine(promcfg::Line2);
    out.WriteLine(NumberText(delayCount));
    out.WriteLine(HexText(base));
    return out.Close();
}

int ConfiguredBase(const Files& files) {
    const PromCfg cfg = ReadPromCfg(files);
    return cfg.hasBase ? cfg.base : promreg::DefaultBase;
}
