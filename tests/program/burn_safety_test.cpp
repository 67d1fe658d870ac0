// The three editors on the simulated programmer: a start switches off the
// voltages that a killed run left on at the port PROM.CFG names, before the
// title screen; a burn with an uncalibrated pulse is refused and burns nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "codeburn/code_tones.h"
#include "codeburn/codeburn.h"
#include "common/editor_core.h"
#include "freqburn/freqburn.h"
#include "sim/sim_programmer.h"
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

}  // namespace
