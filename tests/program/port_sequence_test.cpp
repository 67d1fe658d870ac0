// The complete conversation of each editor with the programmer: every port
// write and read, every busy-loop count and every operator prompt, in order,
// for start-up, read, burn (whole, stopped with Esc, stopped with Space),
// verify and freqburn's calibration, compared with a recorded trace.
// PROMBURN_WRITE_TRACES=1 records the traces anew.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "codeburn/codeburn.h"
#include "freqburn/freqburn.h"
#include "platform/keyboard.h"
#include "sim/sim_port.h"
#include "tests/harness/harness.h"
#include "tests/harness/prom_cfg_text.h"
#include "toneburn/toneburn.h"

namespace {

// The trace as text: one latch write (up to the strobe's return to 0), one
// read, one prompt or one scenario mark per line.
class Trace {
public:
    // Adds to the open line, with a blank between tokens; the text reaches lines_ when EndLine is
    // called.
    void Token(const std::string& t) { line_ += (line_.empty() ? "" : " ") + t; }
    // An empty line is dropped, so callers may end a line without knowing whether one is open.
    void EndLine() {
        if (!line_.empty()) lines_.push_back(line_);
        line_.clear();
    }
    void Mark(const std::string& label) {
        EndLine();
        lines_.push_back("# " + label);
    }
    // Closes the open line first, so tokens after the last line end are not lost from the
    // comparison.
    std::vector<std::string> Lines() {
        EndLine();
        return lines_;
    }

private:
    std::string line_;
    std::vector<std::string> lines_;
};

// Pads with zeros to the given width: Hex(5, 2) gives 05. The buffer has room for seven digits and
// the terminator.
std::string Hex(unsigned v, int digits) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%0*X", digits, v);
    return buf;
}

// Stands between an editor and the real or simulated port: it notes each access and passes it on.
// Both references must outlive it.
class TracingPort : public Port {
public:
    TracingPort(Port& inner, Trace& trace) : inner_(inner), trace_(trace) {}
    void Out(uint16_t address, uint8_t value) override {
        trace_.Token(Hex(address, 3) + "=" + Hex(value, 2));
        // The low three bits pick out the control register: 37Ah & 7 is 2, while 378h gives 0 and
        // 37Dh gives 5. A load of 40h thus reads as one line, 378=40 37A=01 37A=00.
        if ((address & 7) == 2 && value == 0) trace_.EndLine();
        inner_.Out(address, value);
    }
    // Traced as Out: no signal arrives while a trace is written.
    void OutFromSignal(uint16_t address, uint8_t value) noexcept override { Out(address, value); }
    uint8_t In(uint16_t address) override {
        // The read comes first because its value is part of the token. Writes still on the open
        // line share the line with it.
        const uint8_t v = inner_.In(address);
        trace_.Token(Hex(address, 3) + "?" + Hex(v, 2));
        trace_.EndLine();
        return v;
    }
    Result<> Reach(uint16_t base) override { return inner_.Reach(base); }
    void AskedSwitches(int switchAway) override {
        // Closes a half-written line first, so the prompt stands on a line of its own; the inner
        // port is then told, as it would be without tracing.
        trace_.EndLine();
        trace_.Token("switches " + std::to_string(switchAway));
        trace_.EndLine();
        inner_.AskedSwitches(switchAway);
    }
    void AskedRibbon(bool towards) override {
        trace_.EndLine();
        trace_.Token(towards ? "ribbon towards" : "ribbon away");
        trace_.EndLine();
        inner_.AskedRibbon(towards);
    }

private:
    Port& inner_;
    Trace& trace_;
};

class TracingClock : public Clock {
public:
    TracingClock(Clock& inner, Trace& trace) : inner_(inner), trace_(trace) {}
    void BusyPasses(long passes) override {
        // The count joins the open line, so it is recorded in its place among the writes, for
        // example ~150. WaitSeconds and Now are passed on without a trace.
        trace_.Token('~' + std::to_string(passes));
        inner_.BusyPasses(passes);
    }
    void WaitSeconds(int seconds, Keyboard& keys) override { inner_.WaitSeconds(seconds, keys); }
    std::tm Now() override { return inner_.Now(); }

private:
    Clock& inner_;
    Trace& trace_;
};

// One editor on the simulator with the programmer at 378h, PROM.CFG naming
// it with a delay count of 150, everything it says to the port traced.
struct Session {
    explicit Session(PromType prom, bool withCfg = true)
        : sim(std::make_shared<SimProgrammer>()),
          simPort(sim),
          port(simPort, trace),
          clock(h.clock, trace),
          platform{h.screen, h.keys, clock, h.files, h.printer, port} {
        sim->InsertProm(prom);
        sim->SetBase(0x378);
        // Without this file the editor starts with no delay count or port set, which the
        // calibration test needs.
        if (withCfg) h.WriteFile("PROM.CFG", PromCfgText(" 150", "378"));
    }

    // At the program's next wait for a key: mark the trace, then type keys.
    void At(const std::string& label, std::vector<std::string> keys, std::function<void()> before = nullptr) {
        // Captures the label, keys and hook by copy, since they run later, inside RunProgram. The
        // hook runs after the mark and before the keys, so a PROM it swaps in is in place when the
        // program goes on.
        h.keys.Then([this, label, keys, before] {
            trace.Mark(label);
            if (before) before();
            for (const std::string& k : keys) h.keys.Type(k);
        });
    }

    // Members are built in this order whatever the initializer list says, and the later ones refer
    // to the earlier: port needs simPort and trace, clock needs h and trace, platform needs them
    // together. Moving a member can leave a reference to something not yet built.
    Harness h;
    Trace trace;
    std::shared_ptr<SimProgrammer> sim;
    SimPort simPort;
    TracingPort port;
    TracingClock clock;
    Platform platform;
};

// Builds the keys for a stop in mid-burn: Keys({" "}, 40, " ") is a Space, 40 times x and a final
// Space, 42 keys in one go.
std::vector<std::string> Keys(std::initializer_list<std::string> first, int dropped, const std::string& last) {
    std::vector<std::string> k(first);
    for (int i = 0; i < dropped; ++i) k.push_back("x");
    k.push_back(last);
    return k;
}

std::string TracePath(const std::string& name) {
    return std::string(PROMBURN_SOURCE_DIR) + "/tests/program/port_sequences/" + name + ".txt";
}

// The trace equals the recorded one line by line; the first difference is
// reported under the scenario mark it follows.
void ExpectRecorded(const std::string& name, const std::vector<std::string>& actual) {
    const std::string path = TracePath(name);
    const char* write = std::getenv("PROMBURN_WRITE_TRACES");
    // Just the exact value 1 records. In that mode the file is overwritten and nothing is
    // compared, so the run says nothing about whether the sequence changed.
    if (write != nullptr && std::string(write) == "1") {
        std::ofstream out(path, std::ios::binary);
        for (const std::string& l : actual) out << l << "\n";
        ASSERT_TRUE(out.good()) << path;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no recorded trace " << path;
    std::vector<std::string> expected;
    for (std::string l; std::getline(in, l);) expected.push_back(l);
    std::string mark = "(start)";
    const size_t n = std::min(expected.size(), actual.size());
    for (size_t i = 0; i < n; ++i) {
        if (expected[i] != actual[i]) {
            ADD_FAILURE() << name << " line " << i + 1 << " after '" << mark << "':\n  recorded: " << expected[i]
                          << "\n  now:      " << actual[i];
            // Stops at the first difference, because one line added or lost would make the
            // following ones differ as well.
            return;
        }
        // Updated after the comparison, so the mark reported is the last one on which both traces
        // agree. The rfind from position 0 tests for a prefix.
        if (expected[i].rfind("# ", 0) == 0) mark = expected[i];
    }
    // Catches a trace that matches as far as it goes but ends early or runs on.
    EXPECT_EQ(actual.size(), expected.size()) << name << ": the traces agree up to line " << n + 1;
}

// Counts lines, not occurrences. For reads the two are the same, because TracingPort ends the line
// after each read.
size_t Count(const std::vector<std::string>& lines, const std::string& text) {
    size_t c = 0;
    for (const std::string& l : lines) c += l.find(text) != std::string::npos;
    return c;
}

// A frequency image with a few words set in each half, bits of every weight.
void SetFreqImage(FreqBurn& f, std::vector<uint8_t>& image) {
    image.assign(512, 0);
    // Word 17, for example, is 17 * 7 + 3 = 122 = 7Ah, of which the low four bits, Ah, are kept.
    for (int a : {0, 5, 17, 130, 255, 256, 300, 511}) image[a] = static_cast<uint8_t>((a * 7 + 3) & 0xF);
    for (int a = 0; a < 512; ++a) {
        // PromBits counts addresses from 1 and holds the lowest bit first: word 17 = Ah goes to
        // row 18 as 0, 1, 0, 1. Words left at 0 are written as well, replacing what the earlier
        // read put there.
        for (int b = 0; b < 4; ++b) f.PromBits[a + 1][b] = (image[a] >> b) & 1;
    }
}

TEST(PortSequence, FreqBurn) {
    Session s(PromType::Freq512);
    std::vector<uint8_t> pattern(512);
    // The a / 16 term shifts each block of 16 against the one before: address 0 holds 0 and
    // address 16 holds 1.
    for (int a = 0; a < 512; ++a) pattern[a] = static_cast<uint8_t>((a * 5 + a / 16) & 0xF);
    ASSERT_TRUE(s.sim->InsertPromFrom(PromType::Freq512, pattern));
    FreqBurn f(s.platform);
    std::vector<uint8_t> image;

    // Typed ahead without a mark. From here on one At answers one wait, so the list must follow
    // the program's waits exactly; a step too many or too few sends the later keys to the wrong
    // prompts.
    s.h.keys.Type("v");  // band
    s.At("read", {key::F(1)});
    s.At("read confirmed", {key::Enter});
    // The hook swaps the PROM that was read for a blank one and replaces the image in memory, so
    // the burn starts from known contents on both sides.
    s.At("burn", {key::ShiftF(7)}, [&] {
        s.sim->InsertProm(PromType::Freq512);
        SetFreqImage(f, image);
    });
    for (int n = 1; n <= 4; ++n) s.At("switch " + std::to_string(n), {" "});
    s.At("burn closing", {"x"});
    s.At("verify lower page", {" "});
    s.At("verify upper page", {key::Esc});
    s.At("burn stopped with Esc", {key::ShiftF(7)}, [&] {
        // The finished burn is checked here, at the first wait after its verify, and before the
        // next line takes that PROM away.
        EXPECT_EQ(s.sim->Dump(), image);
        s.sim->InsertProm(PromType::Freq512);
    });
    s.At("switch 1 Esc", {key::Esc});
    s.At("closing", {key::Esc});
    s.At("burn stopped with Space", {key::ShiftF(7)});
    s.At("switch 1, Space at address 40", Keys({" "}, 40, " "));
    s.At("closing", {"x"});
    s.At("verify lower page", {key::Esc});
    s.At("verify", {key::F(7)});
    s.At("verify lower page", {" "});
    s.At("verify upper page", {key::Esc});
    s.At("quit", {key::F(10)});
    s.At("quit confirmed", {key::Enter});
    // Up to this call the script was just queued; the callbacks run inside it and use s, f and
    // image by reference.
    EXPECT_EQ(s.h.RunProgram([&] { return f.Run(); }), 0) << s.h.Dump();

    const std::vector<std::string> lines = s.trace.Lines();
    // Seven pages of 256 reads, 1792 in all: two for the full read of 512 words, then lower and
    // upper after the first burn, lower after the burn stopped with Space, and lower and upper for
    // the separate verify.
    EXPECT_EQ(Count(lines, "37D?"), 256u * 7);  // a read and five verify pages
    ExpectRecorded("freqburn", lines);
}

TEST(PortSequence, FreqBurnCalibration) {
    // False leaves PROM.CFG out, so the file compared at the end can come from nothing but this
    // run.
    Session s(PromType::Freq512, false);
    FreqBurn f(s.platform);
    // Band, port A (378h), the socket notice, then each calibration key at one pulse.
    for (const char* k : {"v", "a", " ", "L", "L", "l", "s", "x", "Q"}) s.h.keys.Type(k);
    s.At("quit", {"Q"});
    s.At("quit confirmed", {key::Enter});
    EXPECT_EQ(s.h.RunProgram([&] { return f.Run(); }), 0) << s.h.Dump();
    EXPECT_EQ(s.h.ReadFile("PROM.CFG"), PromCfgText(" 20", "378"));
    ExpectRecorded("freqburn_calibration", s.trace.Lines());
}

TEST(PortSequence, ToneBurn) {
    Session s(PromType::S82S135);
    std::vector<uint8_t> pattern(256);
    // The cast keeps the low eight bits: address 8 gives 625 ^ 1 = 624 = 270h, stored as 70h.
    for (int a = 0; a < 256; ++a) pattern[a] = static_cast<uint8_t>((a * 73 + 41) ^ (a >> 3));
    ASSERT_TRUE(s.sim->InsertPromFrom(PromType::S82S135, pattern));
    ToneBurn t(s.platform);

    s.h.keys.Type(" ");  // title
    s.At("read", {key::F(1)});
    s.At("read confirmed", {key::Enter});
    s.At("ribbon towards", {" "});
    s.At("ribbon away", {" "});
    s.At("burn and verify", {"P"}, [&] {
        s.sim->InsertProm(PromType::S82S135);
        // Fills each ninth address and clears the rest, which keeps the burn trace short: address
        // 9 gets 261 & FFh = 5.
        for (int a = 0; a < 256; ++a) t.SetImageByte(a, a % 9 == 0 ? (a * 29) & 0xFF : 0);
    });
    s.At("ribbon towards", {" "});
    // The eight switch prompts come in two groups of four, one group for each ribbon position.
    for (int n = 1; n <= 4; ++n) s.At("switch " + std::to_string(n), {" "});
    s.At("ribbon away", {" "});
    for (int n = 1; n <= 4; ++n) s.At("switch " + std::to_string(n), {" "});
    s.At("burn closing", {" "});
    s.At("verify ribbon towards", {" "});
    s.At("verify ribbon away", {" "});
    s.At("verify end", {key::Esc});
    s.At("burn stopped with Esc", {key::ShiftF(7)}, [&] {
        // Compares the PROM with the image while the burned one is still in the socket; the blank
        // for the next burn goes in after it.
        for (int a = 0; a < 128; ++a) EXPECT_EQ(s.sim->Word(a), t.ImageByte(a)) << a;
        s.sim->InsertProm(PromType::S82S135);
    });
    s.At("ribbon towards", {" "});
    s.At("switch 1", {" "});
    s.At("switch 2", {" "});
    s.At("switch 3 Esc", {key::Esc});
    s.At("closing", {"x"});
    s.At("burn stopped with Space", {key::ShiftF(7)});
    s.At("ribbon towards", {" "});
    s.At("switch 1, Space at address 20", Keys({" "}, 20, " "));
    s.At("closing", {"x"});
    s.At("verify", {key::F(8)});
    s.At("ribbon towards", {" "});
    s.At("ribbon away, Esc", {key::Esc});
    s.At("quit", {"Q"});
    s.At("quit confirmed", {key::Enter});
    EXPECT_EQ(s.h.RunProgram([&] { return t.Run(); }), 0) << s.h.Dump();

    ExpectRecorded("toneburn", s.trace.Lines());
}

TEST(PortSequence, CodeBurn) {
    Session s(PromType::S82S129);
    std::vector<uint8_t> pattern(256);
    for (int a = 0; a < 256; ++a) pattern[a] = static_cast<uint8_t>((a * 11 + a / 7) & 0xF);
    ASSERT_TRUE(s.sim->InsertPromFrom(PromType::S82S129, pattern));
    CodeBurn c(s.platform);

    s.h.keys.Type(" ");  // title
    s.At("read", {key::F(1)});
    s.At("read confirmed", {key::Enter});
    s.At("burn", {key::ShiftF(7)}, [&] {
        s.sim->InsertProm(PromType::S82S129);
        for (int a = 0; a < 256; ++a) {
            // Each seventh word is set, the others are 0. For a = 7 the sum is 22 = 16h, so row 8
            // gets 0, 1, 1, 0, the word 6.
            for (int b = 0; b < 4; ++b) c.PromBits[a + 1][b] = a % 7 == 0 ? ((a * 3 + 1) >> b) & 1 : 0;
        }
    });
    for (int n = 1; n <= 4; ++n) s.At("switch " + std::to_string(n), {" "});
    s.At("burn closing", {"x"});
    s.At("verify end", {key::Esc});
    s.At("burn stopped with Esc", {key::ShiftF(7)}, [&] {
        // Reads the first burn back from the simulator, all 256 words, before the PROM is replaced
        // for the stopped burns.
        for (int a = 0; a < 256; ++a) EXPECT_EQ(s.sim->Word(a), c.WordValue(a)) << a;
        s.sim->InsertProm(PromType::S82S129);
    });
    s.At("switch 1", {" "});
    s.At("switch 2 Esc", {key::Esc});
    s.At("closing", {key::Esc});
    s.At("burn stopped with Space", {key::ShiftF(7)});
    // The first Space answers the switch prompt, then 30 times x go by before the Space that stops
    // the burn.
    s.At("switch 1, Space at address 30", Keys({" "}, 30, " "));
    s.At("closing", {"x"});
    s.At("verify end", {key::Esc});
    s.At("verify", {key::F(7)});
    s.At("verify end", {key::Esc});
    s.At("quit", {"Q"});
    s.At("quit confirmed", {key::Enter});
    EXPECT_EQ(s.h.RunProgram([&] { return c.Run(); }), 0) << s.h.Dump();

    ExpectRecorded("codeburn", s.trace.Lines());
}

}  // namespace
