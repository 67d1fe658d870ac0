// The three editors on the simulated programmer: a start switches off the
// voltages that a killed run left on at the port PROM.CFG names, before the
// title screen; a burn with an uncalibrated pulse is refused and burns nothing;
// a burn in which a pulse ran long says so when it ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "codeburn/code_tones.h"
#include "codeburn/codeburn.h"
#include "common/editor_core.h"
#include "freqburn/freqburn.h"
#include "platform/control_latch.h"
#include "sim/sim_programmer.h"
#include "tests/harness/fixed_clock.h"
#include "tests/harness/harness.h"
#include "tests/harness/prom_cfg_text.h"
#include "toneburn/toneburn.h"

namespace {

// One editor, built on the harness's platform: its start, and a burn of an
// image with bits set.
struct Editor {
    const char* name;
    PromType prom;
    std::function<int(Platform&)> run;
    std::function<void(Platform&, int delayCount, int& okFlag)> burn;
};

template <class Program, class Mark>
std::function<void(Platform&, int, int&)> BurnOf(Mark mark) {
    return [mark](Platform& p, int delayCount, int& okFlag) {
        Program e(p);
        e.InitWindows();
        mark(e);
        e.driver.SetDelayCount(delayCount);
        e.ProgramProm();
        okFlag = e.OkFlag;
        e.VerifyProm();  // after a refused burn: nothing
    };
}

const Editor Editors[] = {
    {"freqburn", PromType::Freq512, [](Platform& p) { return FreqBurn(p).Run(); },
     BurnOf<FreqBurn>([](FreqBurn& f) { f.PromBits[6][0] = 1; })},
    {"toneburn", PromType::S82S135, [](Platform& p) { return ToneBurn(p).Run(); },
     BurnOf<ToneBurn>([](ToneBurn& t) { t.SetImageByte(3, 0x44); })},
    {"codeburn", PromType::S82S129, [](Platform& p) { return CodeBurn(p).Run(); },
     BurnOf<CodeBurn>([](CodeBurn& c) { tone129::SetNibble(c.PromBits, 0, 0xF); })},
};

TEST(StartAfterKill, TheConfiguredPortIsIdleBeforeTheTitle) {
    for (const Editor& e : Editors) {
        Harness h;
        auto sim = std::make_shared<SimProgrammer>();
        Platform p = h.platformOnSim(sim, e.prom);
        sim->SetBase(0x378);
        // A run killed in a pulse: both voltages on, the PROM enabled.
        sim->Out(0x378, 0x0F);
        sim->Out(0x37A, 0x02);
        sim->Out(0x37A, 0x00);
        ASSERT_TRUE(sim->SupplyHigh() && sim->OutputsHigh());
        h.WriteFile("PROM.CFG", PromCfgText(" 100", "378"));
        bool seen = false;
        h.keys.Then([&] {
            seen = true;
            EXPECT_TRUE(h.ScreenHas("Programmer")) << e.name << "\n" << h.Dump();
            EXPECT_FALSE(sim->SupplyHigh()) << e.name;
            EXPECT_FALSE(sim->OutputsHigh()) << e.name;
            EXPECT_FALSE(sim->Enabled()) << e.name;
        });
        h.RunProgram([&] { return e.run(p); });
        EXPECT_TRUE(seen) << e.name;
    }
}

TEST(UncalibratedBurn, IsRefusedWithTheWayToCalibrate) {
    for (const Editor& e : Editors) {
        for (int delayCount : {0, -9}) {
            Harness h;
            auto sim = std::make_shared<SimProgrammer>();
            Platform p = h.platformOnSim(sim, e.prom);
            std::string notice;
            h.keys.Then([&] {
                for (int r = 10; r <= 17; ++r) notice += h.Text(r, 15, 48) + "\n";
                h.keys.Type(key::Enter);
            });
            int okFlag = 0;
            e.burn(p, delayCount, okFlag);
            EXPECT_NE(notice.find("The programming pulse is not"), std::string::npos) << e.name << "\n" << notice;
            EXPECT_NE(notice.find("calibrated"), std::string::npos) << e.name << "\n" << notice;
            EXPECT_NE(notice.find("freqburn"), std::string::npos) << e.name << "\n" << notice;
            EXPECT_EQ(okFlag, -1) << e.name;  // as a stopped burn: no verify
            EXPECT_TRUE(sim->Pulses().empty()) << e.name;
            EXPECT_FALSE(h.ScreenHas("PROGRAM PROM")) << e.name;
            EXPECT_FALSE(h.ScreenHas("First number")) << e.name;
            EXPECT_TRUE(h.keys.Empty()) << e.name;
        }
    }
}

// A test clock on which one pulse runs long: its monotonic time jumps
// inside the first loop of pulse number `pulse` (from 1), as when the
// scheduler or a stop holds the program there.
class StallingClock : public FixedClock {
public:
    StallingClock(long delayCount, int pulse, int64_t stallNs)
        : delayCount_(delayCount), pulse_(pulse), stallNs_(stallNs) {}
    void BusyPasses(long passes) override {
        FixedClock::BusyPasses(passes);
        if (passes == delayCount_ && ++loops_ == 2 * pulse_ - 1) monotonicNs += stallNs_;
    }

private:
    long delayCount_;
    int pulse_;
    int64_t stallNs_;
    int loops_ = 0;
};

// A port that holds the program up for stallNs on the write just after the
// strobe that enables the PROM for pulse number `pulse`: the pulse has begun
// and the write that ends the latch write has not.
class EdgeStallPort : public Port {
public:
    EdgeStallPort(Port& inner, FixedClock& clock, int pulse, int64_t stallNs)
        : inner_(inner), clock_(clock), pulse_(pulse), stallNs_(stallNs) {}
    void Out(uint16_t address, uint8_t value) override {
        inner_.Out(address, value);
        if ((address & 7) == 0) data_ = value;
        if ((address & 7) != 2) return;
        if (value == controllatch::StrobeControl) {
            const bool enabled = !(data_ & controllatch::PromDisabled) &&
                (data_ & controllatch::VoltagesOff) != controllatch::VoltagesOff;
            if (enabled && ++edges_ == pulse_) held_ = true;
        } else if (value == 0 && held_) {
            held_ = false;
            clock_.monotonicNs += stallNs_;
        }
    }
    uint8_t In(uint16_t address) override { return inner_.In(address); }
    Result<> Reach(uint16_t base) override { return inner_.Reach(base); }
    void AskedSwitches(int switchAway) override { inner_.AskedSwitches(switchAway); }
    void AskedRibbon(bool towards) override { inner_.AskedRibbon(towards); }
    void OutFromSignal(uint16_t address, uint8_t value) noexcept override { inner_.OutFromSignal(address, value); }

private:
    Port& inner_;
    FixedClock& clock_;
    int pulse_;
    int64_t stallNs_;
    uint8_t data_ = 0xFF;
    int edges_ = 0;
    bool held_ = false;
};

// The three editors, each with addresses 0-2 marked for the bit of its first
// switch step, so that this step pulses them in turn.
struct WatchedEditor {
    const char* name;
    PromType prom;
    std::function<void(Platform&)> burn;
};

template <class Program, class Mark>
std::function<void(Platform&)> MarkedBurn(Mark mark) {
    return [mark](Platform& p) {
        Program e(p);
        e.InitWindows();
        for (int a = 0; a <= 2; ++a) mark(e, a);
        e.driver.SetDelayCount(150);
        e.ProgramProm();
    };
}

const WatchedEditor WatchedEditors[] = {
    {"freqburn", PromType::Freq512, MarkedBurn<FreqBurn>([](FreqBurn& f, int a) { f.PromBits[a + 1][3] = 1; })},
    {"toneburn", PromType::S82S135, MarkedBurn<ToneBurn>([](ToneBurn& t, int a) { t.SetImageByte(a, 0x02); })},
    {"codeburn", PromType::S82S129,
     MarkedBurn<CodeBurn>([](CodeBurn& c, int a) { tone129::SetNibble(c.PromBits, a, 0x8); })},
};

// The words of screen rows 10-17, columns 15-62 (the alert box), as one line.
std::string AlertWords(Harness& h) {
    std::string words;
    for (int r = 10; r <= 17; ++r) {
        for (char c : h.Text(r, 15, 48)) {
            if (c != ' ' || (!words.empty() && words.back() != ' ')) words += c;
        }
        if (!words.empty() && words.back() != ' ') words += ' ';
    }
    return words;
}

TEST(LongPulse, AfterTheBurnAnAlertSaysHowManyTheLongestAndWhy) {
    struct Case {
        const char* name;
        int pulse;                       // the pulse that runs long (from 1)
        int64_t stallNs;                 // by how much
        bool stop;                       // Space right after the first pulse stops the burn
        bool atEdge;                     // held up right after the enable edge, not inside the loops
        std::vector<std::string> alert;  // what the alert says; empty: no alert
    };
    const Case cases[] = {
        {"every pulse held", 1, 0, false, false, {}},
        {"0.9 ms long: within the 1 ms that a short width is allowed", 2, 900'000, false, false, {}},
        {"one pulse 40 ms long",
         2,
         40'000'000,
         false,
         false,
         {"1 of 3 pulses ran longer than", "the longest 40.", "at address 1.",
          "no real-time priority, or the machine or the program was held up", "Verify the PROM",
          "\"Running on real hardware\" in the README."}},
        {"a stopped burn", 1, 7'000'000, true, false, {"1 of 1 pulses", "the longest 7.", "at address 0."}},
        {"held up just after the enable edge",
         3,
         5'000'000,
         false,
         true,
         {"1 of 3 pulses", "the longest 5.", "at address 2."}},
    };
    for (const WatchedEditor& e : WatchedEditors) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.name) + ", " + c.name);
            Harness h;
            auto sim = std::make_shared<SimProgrammer>();
            Platform onSim = h.platformOnSim(sim, e.prom);
            StallingClock clock(150, c.pulse, c.atEdge ? 0 : c.stallNs);
            EdgeStallPort edgePort(onSim.port, clock, c.pulse, c.atEdge ? c.stallNs : 0);
            Platform p{onSim.screen, onSim.keyboard, clock, onSim.files, onSim.printer, edgePort};
            std::vector<std::string> alerts;
            bool alertBeforeClosing = true, firstSwitch = true;
            for (int step = 0; step < 24; ++step) {
                h.keys.Then([&] {
                    if (h.ScreenHas("ran longer than")) {
                        alerts.push_back(AlertWords(h));
                        h.keys.Type(key::Enter);
                        return;
                    }
                    if (h.ScreenHas("ALL switches TOWARD Prom") && h.ScreenHas("Verify")) {
                        alertBeforeClosing = alertBeforeClosing && (c.alert.empty() || !alerts.empty());
                    }
                    if (c.stop && firstSwitch && h.ScreenHas("Switch AWAY from Prom")) {
                        firstSwitch = false;
                        h.keys.Type(" ");  // polled after the first address: the burn stops
                    }
                    h.keys.Type(" ");
                });
            }
            e.burn(p);
            ASSERT_EQ(alerts.size(), c.alert.empty() ? 0u : 1u) << h.Dump();
            for (const std::string& part : c.alert) EXPECT_NE(alerts[0].find(part), std::string::npos) << alerts[0];
            EXPECT_TRUE(alertBeforeClosing) << "the alert comes before the burn's closing window";
            EXPECT_EQ(sim->Pulses().size(), c.stop ? 1u : 3u);
        }
    }
}

}  // namespace
