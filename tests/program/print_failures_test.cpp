// Printing in the three editors: the print file is there, written in place,
// while its screen is up, and every failure of the print file or the
// printer is shown in the alert with its cause.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "codeburn/codeburn.h"
#include "freqburn/freqburn.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "tests/harness/harness.h"
#include "tests/harness/temp_dir.h"
#include "tests/harness/three_editors.h"
#include "toneburn/toneburn.h"

namespace {

const std::string PrinterCause = "printer /dev/lp0: No such device or address";

struct Editors : ThreeEditors {
    using ThreeEditors::ThreeEditors;
    // The screen at the next wait, then key.
    std::function<void()> Look(std::string& seen, const std::string& key) {
        return [this, &seen, key] {
            seen = h.Dump();
            h.keys.Type(key);
        };
    }
};

void StartFreq(Editors& e) {
    e.freq.InitWindows();
    e.freq.BandText = "VHF";
    e.freq.OkFlag = -1;
    e.freq.BandDefaults();
    e.freq.ClearMemory();
    e.freq.StatusText = "EMPTY";
}

TEST(PrintFile, FreqScreenEmptiesTheOldFileAtOnceAndSaysWhenItCannot) {
    {
        Editors e;
        StartFreq(e);
        e.h.WriteFile("PROMFREQ.PRN", "old print\r\n");
        e.freq.PrintFlag = -1;
        bool emptied = false;
        e.h.keys.Then([&] {
            emptied = e.h.FileExists("PROMFREQ.PRN") && e.h.ReadFile("PROMFREQ.PRN").empty();
            e.h.keys.Type(key::Esc);
        });
        e.h.RunScript([&] { e.freq.ShowChannelScreen(); });
        EXPECT_TRUE(emptied) << "PROMFREQ.PRN while the screen is up: " << e.h.ReadFile("PROMFREQ.PRN");
        EXPECT_EQ(e.freq.PrintFlag, 0);
    }
    {
        Editors e;
        StartFreq(e);
        std::filesystem::create_directory(std::filesystem::path(e.h.dir) / "PROMFREQ.PRN");
        e.freq.PrintFlag = -1;
        std::string alert;
        e.h.keys.Then(e.Look(alert, key::Enter));
        e.h.keys.Then([&] { e.h.keys.Type(key::Esc); });
        e.h.RunScript([&] { e.freq.ShowChannelScreen(); });
        EXPECT_NE(alert.find("Unexpected Dumb Error"), std::string::npos) << alert;
        EXPECT_NE(alert.find("PROMFREQ.PRN: Is a directory"), std::string::npos) << alert;
        EXPECT_EQ(e.freq.PrintFlag, 0);
        EXPECT_EQ(e.freq.ErrorText, "");
    }
}

TEST(PrintFile, ToneListIsInTheFileBeforeTheScreenIsLeft) {
    Editors e;
    e.code.InitWindows();
    e.code.Operation = "";
    e.code.ClearMemory();
    e.h.WriteFile("PROMFREQ.PRN", std::string(5000, 'o'));
    e.code.CommandKey = key::CtrlF(1);
    std::string during;
    e.h.Then(key::Esc, [&] { during = e.h.ReadFile("PROMFREQ.PRN"); });
    e.h.RunScript([&] { e.code.DispatchCommand(); });
    EXPECT_FALSE(during.empty());
    EXPECT_EQ(during, e.h.printer.printed);
    EXPECT_EQ(e.h.ReadFile("PROMFREQ.PRN"), e.h.printer.printed);
}

// The four prints of the tone programs (tone list and memory grid of each):
// each queues the keys that leave its screen with the alert's look, and runs it.
struct Print {
    const char* what;
    std::function<void(Editors&, const std::function<void()>& alert)> run;
};
const Print Prints[] = {
    {"toneburn tone list",
     [](Editors& e, const std::function<void()>& alert) {
         e.tone.InitWindows();
         e.tone.ClearMemory();
         e.tone.OkFlag = -1;
         e.tone.PrintFlag = -1;
         e.h.keys.Then(alert);
         e.h.RunScript([&] { e.tone.ShowChannelScreen(); });
     }},
    {"toneburn memory grid",
     [](Editors& e, const std::function<void()>& alert) {
         e.tone.InitWindows();
         e.tone.ClearMemory();
         e.tone.PrintFlag = -1;
         e.h.keys.Then(alert);
         e.h.keys.Then([&] { e.h.keys.Type(key::Esc); });
         e.h.RunScript([&] { e.tone.ShowGridScreen(); });
     }},
    {"codeburn tone list",
     [](Editors& e, const std::function<void()>& alert) {
         e.code.InitWindows();
         e.code.Operation = "";
         e.code.ClearMemory();
         e.code.CommandKey = key::CtrlF(1);
         e.h.keys.Then([&] { e.h.keys.Type(key::Esc); });
         e.h.keys.Then(alert);
         e.h.RunScript([&] { e.code.DispatchCommand(); });
     }},
    {"codeburn memory grid",
     [](Editors& e, const std::function<void()>& alert) {
         e.code.InitWindows();
         e.code.Operation = "";
         e.code.ClearMemory();
         e.code.CommandKey = key::CtrlF(2);
         e.h.keys.Then(alert);
         e.h.keys.Then([&] { e.h.keys.Type(key::Esc); });
         e.h.RunScript([&] { e.code.DispatchCommand(); });
     }},
};

// A failing printer: the alert names the printer and the cause, in both
// tone programs and for both prints (tone list and memory grid).
TEST(Printer, FailureIsShownWithItsCause) {
    for (const Print& print : Prints) {
        SCOPED_TRACE(print.what);
        Editors e;
        e.h.printer.fail = 68;
        e.h.printer.problem = PrinterCause;
        std::string alert;
        print.run(e, e.Look(alert, key::Enter));
        EXPECT_NE(alert.find("Drive not Ready"), std::string::npos) << alert;
        EXPECT_NE(alert.find(PrinterCause), std::string::npos) << alert;
        EXPECT_EQ(e.h.printer.jobs, 1);
    }
}

// The alert box's words, its rows joined by one blank.
std::string AlertWords(const Harness& h) {
    std::string words;
    for (int row = 10; row <= 16; ++row) {
        const std::string text = h.Text(row, 15, 48);
        size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && text[i] == ' ') ++i;
            const size_t end = std::min(text.find(' ', i), text.size());
            if (end == i) continue;
            if (!words.empty()) words += ' ';
            words.append(text, i, end - i);
            i = end;
        }
    }
    return words;
}

// The first job of a run on a real printer target that fails: its alert says
// this job's own cause, in every print of both tone programs.
TEST(Printer, FirstFailedJobShowsItsOwnCause) {
    constexpr int LimitMs = 300;
    TempDir dir("promburn-print");
    const std::string missing = dir.At("no-lp"), fifo = dir.At("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);  // no reader
    struct Target {
        const char* what;
        std::string target, cause;
    };
    const Target targets[] = {
        {"full device", "/dev/full", "printer /dev/full: No space left on device"},
        {"missing path", missing, "printer " + missing + ": No such file or directory"},
        {"FIFO without a reader", fifo, "printer " + fifo + ": No such device or address"},
        {"command that never ends", "|sleep 3", "printer command \"sleep 3\" had not finished after 0.3 s"},
        {"failing command", "|cat >/dev/null; exit 3", "printer command \"cat >/dev/null; exit 3\" failed (exit 3)"},
    };
    for (const Target& t : targets) {
        for (const Print& print : Prints) {
            SCOPED_TRACE(std::string(t.what) + ", " + print.what);
            DevicePrinter printer(t.target, LimitMs);
            Editors e(printer);
            std::string alert, words;
            print.run(e, [&] {
                alert = e.h.Dump();
                words = AlertWords(e.h);
                e.h.keys.Type(key::Enter);
            });
            EXPECT_NE(words.find("Drive not Ready " + t.cause), std::string::npos) << words << "\n" << alert;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
