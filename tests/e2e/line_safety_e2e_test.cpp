// The built programs on the simulated programmer, ended or stopped the ways a
// terminal, a shell or another process can: every one leaves both programming
// voltages off and the PROM disabled, as `promsim show` tells; a start after
// SIGKILL switches off what the killed run left on; an uncalibrated burn is
// refused.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/harness/e2e.h"
#include "tests/harness/prom_cfg_text.h"

namespace {

std::string Show(const std::string& state) { return PromsimOut(state + " show"); }

::testing::AssertionResult LinesIdle(const std::string& show) {
    if (show.find("LED 8V off, LED 17V off") != std::string::npos && show.find("PROM disabled") != std::string::npos) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << show;
}

bool Has(const std::string& show, const std::string& text) { return show.find(text) != std::string::npos; }

// Waits up to two seconds for promsim's show to hold text.
bool ShowsSoon(const std::string& state, const std::string& text) {
    for (int i = 0; i < 100; ++i, usleep(20000)) {
        if (Has(Show(state), text)) return true;
    }
    return false;
}

// A program brought to one of its states, in a shell that records its pid
// (the program's, after exec) and never leaves a core file.
struct Scene {
    const char* name;  // in the test's name
    const char* program;
    const char* delay;  // PROM.CFG's count; nullptr: no PROM.CFG
    const char* prom;   // promsim new ...
    // Drives the program to the state; false with the test's message when it cannot.
    ::testing::AssertionResult (*reach)(TmuxSession& s, const std::string& state);
};

// The PROM read into the image, then the burn under way at its first switch.
::testing::AssertionResult InBurn(TmuxSession& s, const std::string&) {
    if (auto r = PassBandQuestion(s, "F5 Freqs"); !r) return r;
    s.SendKeys({"F1"});
    if (!s.WaitFor("Read Prom into memory")) return ::testing::AssertionFailure() << s.Capture();
    s.SendKeys({"Enter"});
    if (!s.WaitFor("PROM-Not Saved", TmuxSession::Millis(10000))) return ::testing::AssertionFailure() << s.Capture();
    s.SendKeys({"S-F7"});
    if (!s.WaitFor("Switch AWAY from Prom")) return ::testing::AssertionFailure() << s.Capture();
    s.SendKeys({"Space"});
    if (!s.WaitFor("Working")) return ::testing::AssertionFailure() << s.Capture();
    return ::testing::AssertionSuccess();
}

// No PROM.CFG: the port question, then the calibration's endless pulses.
::testing::AssertionResult InCalibration(TmuxSession& s, const std::string&) {
    if (auto r = PassBandQuestion(s, "What is the parallel printer port address?"); !r) return r;
    s.SendText("a");
    if (!s.WaitFor("set every switch TOWARD Prom")) return ::testing::AssertionFailure() << s.Capture();
    s.SendKeys({"Enter"});
    const bool pulsing = s.WaitUntil([](const std::string& screen) {
        return screen.find("l for longer  or L for much LONGER") != std::string::npos &&
            screen.find("set every switch TOWARD Prom") == std::string::npos;
    });
    if (!pulsing) return ::testing::AssertionFailure() << s.Capture();
    return ::testing::AssertionSuccess();
}

// toneburn past its title, at the tone screen.
::testing::AssertionResult AtToneScreen(TmuxSession& s) {
    if (!s.WaitFor("Signetics 82S135 PROMS")) return ::testing::AssertionFailure() << s.Capture();
    s.SendKeys({"Space"});
    if (!s.WaitFor("Channel RX")) return ::testing::AssertionFailure() << s.Capture();
    return ::testing::AssertionSuccess();
}

// toneburn's read, whose every word waits a whole pulse length.
::testing::AssertionResult InRead(TmuxSession& s, const std::string&) {
    if (auto r = AtToneScreen(s); !r) return r;
    s.SendKeys({"F1"});
    if (!s.WaitFor("Read Prom into memory")) return ::testing::AssertionFailure() << s.Capture();
    s.SendKeys({"Space"});
    if (!s.WaitFor("Press Space when ready")) return ::testing::AssertionFailure() << s.Capture();
    s.SendKeys({"Space"});
    if (!s.WaitFor("Reading Prom")) return ::testing::AssertionFailure() << s.Capture();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult AtSupplyPrompt(TmuxSession& s, const std::string& state) {
    if (!s.WaitFor("Place all 4 Switches")) return ::testing::AssertionFailure() << s.Capture();
    if (!ShowsSoon(state, "LED 8V on")) return ::testing::AssertionFailure() << Show(state);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult AtOutputsPrompt(TmuxSession& s, const std::string& state) {
    if (auto r = AtSupplyPrompt(s, state); !r) return r;
    s.SendKeys({"Space"});
    if (!s.WaitFor("17v on pins")) return ::testing::AssertionFailure() << s.Capture();
    if (!ShowsSoon(state, "LED 17V on")) return ::testing::AssertionFailure() << Show(state);
    return ::testing::AssertionSuccess();
}

const Scene Burn{"FreqburnBurn", "freqburn", " 32767", "freq --from ", InBurn};
const Scene Calibration{"FreqburnCalibration", "freqburn", nullptr, "freq", InCalibration};
const Scene Read{"ToneburnRead", "toneburn", " 32767", "82s135", InRead};
const Scene SupplyPrompt{"Volttest8V5", "volttest", " 1", "freq", AtSupplyPrompt};
const Scene OutputsPrompt{"Volttest17V", "volttest", " 1", "freq", AtOutputsPrompt};

struct Case {
    const Scene* scene;
    int sig;           // sent with kill, or 0
    const char* keys;  // typed at the terminal instead
    int status;        // the exit status the shell sees
};

// The scene and the way out, as a test name: "FreqburnBurn_SIGINT", "ToneburnRead_KeysCtrlC".
std::string Name(const Case& c) {
    std::string way;
    if (!c.keys) {
        way = std::string("SIG") + sigabbrev_np(c.sig);
    } else {
        way = std::string(c.keys) == "C-c" ? "KeysCtrlC" : "KeysCtrlBackslash";
    }
    return std::string(c.scene->name) + "_" + way;
}

void PrintTo(const Case& c, std::ostream* os) { *os << Name(c); }

std::vector<Case> Cases() {
    std::vector<Case> cases;
    // In a burn SIGXCPU is the real-time watchdog's: it only gives the priority back.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXFSZ,
                    SIGSYS, SIGTRAP, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        cases.push_back({&Burn, sig, nullptr, 128 + sig});
    }
    cases.push_back({&Burn, 0, "C-c", 128 + SIGINT});
    cases.push_back({&Burn, 0, "C-\\", 128 + SIGQUIT});
    cases.push_back({&Calibration, 0, "C-c", 128 + SIGINT});
    cases.push_back({&Calibration, SIGTERM, nullptr, 128 + SIGTERM});
    for (int sig : {SIGQUIT, SIGPIPE, SIGUSR1, SIGSEGV}) cases.push_back({&Read, sig, nullptr, 128 + sig});
    cases.push_back({&Read, 0, "C-c", 128 + SIGINT});
    for (int sig : {SIGALRM, SIGXCPU, SIGUSR2, SIGBUS}) cases.push_back({&SupplyPrompt, sig, nullptr, 128 + sig});
    for (int sig : {SIGQUIT, SIGTERM, SIGABRT}) cases.push_back({&OutputsPrompt, sig, nullptr, 128 + sig});
    cases.push_back({&OutputsPrompt, 0, "C-c", 128 + SIGINT});
    return cases;
}

class WayOut : public ::testing::TestWithParam<Case> {};

TEST_P(WayOut, LeavesTheLinesIdle) {
    if (const std::string missing = MissingForE2e({"freqburn", "toneburn", "volttest", "promsim"}); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    TempDir dir("line-safety");
    dir.Write("ones.bin", std::string(512, '\x0F'));
    const Case& c = GetParam();
    const Scene& scene = *c.scene;
    const std::string state = dir.At("prog.sim");
    std::remove(state.c_str());
    std::string prom = scene.prom;
    if (prom.back() == ' ') prom += dir.At("ones.bin");
    ASSERT_EQ(Promsim(state + " new " + prom), 0);
    std::remove(dir.At("PROM.CFG").c_str());
    if (scene.delay) dir.Write("PROM.CFG", PromCfgText(scene.delay, "378"));
    // The shell outlives the program (ignoring the keyboard's signals) to tell its status.
    std::remove(dir.At("status").c_str());
    TmuxSession s("trap '' INT QUIT; ulimit -c 0; sh -c 'echo $$ > " + dir.At("pid") + "; exec \"$0\"' '" +
                      BuiltProgram(scene.program) + "'; echo $? > " + dir.At("status"),
                  dir.Path(), SimEnv(state));
    ASSERT_TRUE(s.Started()) << s.Error();
    ASSERT_TRUE(scene.reach(s, state));
    pid_t pid = 0;
    std::ifstream(dir.At("pid")) >> pid;
    ASSERT_GT(pid, 0);
    if (c.keys)
        s.SendKeys({c.keys});
    else
        ASSERT_EQ(kill(pid, c.sig), 0);
    ASSERT_TRUE(s.WaitForExit(TmuxSession::Millis(10000))) << s.Capture();
    int status = -1;
    std::ifstream(dir.At("status")) >> status;
    EXPECT_EQ(status, c.status);
    const std::string show = Show(state);
    EXPECT_TRUE(LinesIdle(show));
    EXPECT_TRUE(Has(show, "control FFh")) << show;  // the exit's own idle writes, last
}

INSTANTIATE_TEST_SUITE_P(LineSafetyE2e, WayOut, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& p) { return Name(p.param); });

// SIGKILL cannot be caught: the next start of any editor clears what it left,
// before its first screen.
TEST(LineSafetyE2e, AStartAfterSigkillSwitchesTheConfiguredPortOff) {
    if (const std::string missing = MissingForE2e({"freqburn", "toneburn", "codeburn", "volttest", "promsim"});
        !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    TempDir dir("line-safety-kill");
    const struct {
        const char* program;
        const char* prom;
        const char* firstScreen;
    } editors[] = {{"freqburn", "freq", "Select Band"},
                   {"toneburn", "82s135", "Signetics 82S135 PROMS"},
                   {"codeburn", "82s129", "PL Programmer"}};
    for (const auto& e : editors) {
        SCOPED_TRACE(e.program);
        const std::string state = dir.At(std::string(e.program) + ".sim");
        ASSERT_EQ(Promsim(state + " new " + e.prom), 0);
        dir.Write("PROM.CFG", PromCfgText(" 100", "378"));
        {
            TmuxSession killed("echo $$ > " + dir.At("pid") + "; exec '" + BuiltProgram("volttest") + "'", dir.Path(),
                               SimEnv(state));
            ASSERT_TRUE(AtOutputsPrompt(killed, state));
            pid_t pid = 0;
            std::ifstream(dir.At("pid")) >> pid;
            ASSERT_GT(pid, 0);
            ASSERT_EQ(kill(pid, SIGKILL), 0);
            ASSERT_TRUE(killed.WaitForExit());
        }
        ASSERT_TRUE(Has(Show(state), "LED 17V on")) << Show(state);
        TmuxSession s = StartOnSim(e.program, dir, std::string(e.program) + ".sim");
        ASSERT_TRUE(s.WaitFor(e.firstScreen)) << s.Capture();
        EXPECT_TRUE(LinesIdle(Show(state)));
    }
}

// Ctrl+Z in a job-control shell: the lines go idle while the program is
// stopped; fg brings its screen back, and it goes on to a normal end.
TEST(LineSafetyE2e, StoppedInAShellTheLinesStayIdleUntilFg) {
    if (const std::string missing = MissingForE2e({"volttest", "promsim"}); !missing.empty()) GTEST_SKIP() << missing;
    TempDir dir("line-safety-stop");
    const std::string state = dir.At("prog.sim");
    ASSERT_EQ(Promsim(state + " new freq"), 0);
    TmuxSession s("exec bash --norc --noprofile -i", dir.Path(), SimEnv(state));
    ASSERT_TRUE(s.Started()) << s.Error();
    s.SendText("PS1=READY'> '");
    s.SendKeys({"Enter"});
    ASSERT_TRUE(s.WaitFor("READY> ")) << s.Capture();
    s.SendText('\'' + BuiltProgram("volttest") + '\'');
    s.SendKeys({"Enter"});
    ASSERT_TRUE(AtOutputsPrompt(s, state));
    s.SendKeys({"C-z"});
    ASSERT_TRUE(s.WaitFor("Stopped")) << s.Capture();
    EXPECT_TRUE(LinesIdle(Show(state)));
    s.SendText("fg");
    s.SendKeys({"Enter"});
    ASSERT_TRUE(s.WaitUntil([](const std::string& screen) {
        return screen.find("17v on pins") != std::string::npos && screen.find("Stopped") == std::string::npos;
    })) << s.Capture();
    EXPECT_TRUE(LinesIdle(Show(state)));  // the voltages wait for the program's next step
    s.SendKeys({"Space"});
    ASSERT_TRUE(s.WaitFor(" 0v on pins")) << s.Capture();
    EXPECT_TRUE(ShowsSoon(state, "LED 8V on")) << Show(state);
    s.SendKeys({"q"});
    ASSERT_TRUE(s.WaitFor("READY> ")) << s.Capture();
    s.SendText("echo STATUS-$?");
    s.SendKeys({"Enter"});
    ASSERT_TRUE(s.WaitFor("STATUS-0")) << s.Capture();
    EXPECT_TRUE(LinesIdle(Show(state)));
}

TEST(LineSafetyE2e, AnUncalibratedBurnIsRefused) {
    if (const std::string missing = MissingForE2e({"toneburn", "promsim"}); !missing.empty()) GTEST_SKIP() << missing;
    TempDir dir("line-safety-uncalibrated");
    const std::string state = dir.At("prog.sim");
    ASSERT_EQ(Promsim(state + " new 82s135"), 0);
    dir.Write("PROM.CFG", PromCfgText(" 0", "378"));
    TmuxSession s = StartOnSim("toneburn", dir, "prog.sim");
    ASSERT_TRUE(AtToneScreen(s));
    s.SendKeys({"S-F7"});
    ASSERT_TRUE(s.WaitFor("not calibrated")) << s.Capture();
    EXPECT_TRUE(s.WaitFor("start freqburn")) << s.Capture();
    s.SendKeys({"Enter"});
    ASSERT_TRUE(s.WaitUntil([](const std::string& screen) {
        return screen.find("not calibrated") == std::string::npos && screen.find("Channel RX") != std::string::npos;
    })) << s.Capture();
    EXPECT_EQ(s.Capture().find("PROGRAM PROM"), std::string::npos) << s.Capture();
    EXPECT_TRUE(Has(Show(state), ", 0 pulses")) << Show(state);
}

}  // namespace
