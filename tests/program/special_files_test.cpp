// Every editor's loaders and file lists against what is not a regular file
// (FIFO, directory, link to /dev/zero, dangling link) and a 1 GiB file: each
// step ends in time, says what is wrong and changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "codeburn/codeburn.h"
#include "freqburn/freqburn.h"
#include "platform/keyboard.h"
#include "tests/harness/harness.h"
#include "tests/harness/special_files.h"
#include "tests/harness/three_editors.h"
#include "toneburn/toneburn.h"

namespace {

constexpr int TimeLimitMs = 5000;

// One editor with its two loaders and its list of each kind.
struct Editor {
    const char* name;
    const char* textExtension;
    // Sets the names the dialogs start from and runs the loader.
    std::function<void(Harness&, const std::string& base, bool binary)> load;
    std::function<std::string(Harness&)> title;
    std::function<void(Harness&, bool binary)> list;
};

using Programs = ThreeEditors;

// The editors, each working on the Programs made for the case.
std::vector<Editor> Editors(Programs& g) {
    return {
        {"freqburn", ".FRQ",
         [&g](Harness&, const std::string& base, bool binary) {
             g.freq.InitWindows();
             g.freq.BandText = "VHF";
             g.freq.OkFlag = -1;
             g.freq.BandDefaults();
             g.freq.StatusText = "EMPTY";
             g.freq.BinFileName = base + ".BIN";
             g.freq.FreqFileName = base + ".FRQ";
             binary ? g.freq.ReadBinaryFile() : g.freq.ReadFreqFile();
         },
         [&g](Harness&) { return g.freq.StatusText; },
         [&g](Harness&, bool binary) {
             g.freq.InitWindows();
             g.freq.BandText = "VHF";
             binary ? g.freq.ListBinaryFiles() : g.freq.ListFreqFiles();
         }},
        {"toneburn", ".PLQ",
         [&g](Harness&, const std::string& base, bool binary) {
             g.tone.InitWindows();
             g.tone.StatusText = "EMPTY";
             g.tone.BinFileName = base + ".BIN";
             g.tone.ToneFileName = base + ".PLQ";
             binary ? g.tone.ReadBinaryFile() : g.tone.ReadToneFile();
         },
         [&g](Harness&) { return g.tone.StatusText; },
         [&g](Harness&, bool binary) {
             g.tone.InitWindows();
             g.tone.ChooserName = binary ? "PROM.BIN" : "PROM.PLQ";
             g.tone.ListFiles();
         }},
        {"codeburn", ".PLQ",
         [&g](Harness&, const std::string& base, bool binary) {
             g.code.InitWindows();
             g.code.Operation = "";
             g.code.StatusText = "EMPTY";
             g.code.BinFileName = base + ".BIN";
             g.code.ToneFileName = base + ".PLQ";
             binary ? g.code.ReadBinaryFile() : g.code.ReadToneFile();
         },
         [&g](Harness&) { return g.code.StatusText; },
         [&g](Harness&, bool binary) {
             g.code.InitWindows();
             g.code.ChooserName = binary ? "PROM.BIN" : "PROM.PLQ";
             binary ? g.code.ListBinaryFiles() : g.code.ListFreqFiles();
         }},
    };
}

// What the alert of a failed load says, or "" when the file loads.
std::string ExpectedAlert(const SpecialFile& s, const std::string& file, bool binary) {
    const std::string what = s.what;
    if (what == "dangling link") return "File Not Found";
    if (what == "directory") return file + ": not a regular file";
    if (s.regular) return binary ? "" : file + ": line too long (a damaged file)";
    return file + ": not a regular file";
}

TEST(SpecialFiles, LoadsEndInTimeAndSayWhy) {
    for (const SpecialFile& s : SpecialFiles()) {
        for (bool binary : {true, false}) {
            for (size_t e = 0; e < 3; ++e) {
                Programs g;
                const Editor editor = Editors(g)[e];
                const std::string file = std::string("X") + (binary ? ".BIN" : editor.textExtension);
                SCOPED_TRACE(std::string(editor.name) + " loading " + file + " as a " + s.what);
                s.make(g.h.dir + "/" + file);
                const std::string alert = ExpectedAlert(s, file, binary);

                std::string seen;
                g.h.keys.Type(key::Enter);  // takes the name
                if (!alert.empty()) {
                    g.h.keys.Then([&] {
                        seen = g.h.Dump();
                        g.h.keys.Type(key::Enter);
                    });
                }
                const auto step = [&] { g.h.RunScript([&] { editor.load(g.h, "X", binary); }); };
                ASSERT_TRUE(EndsWithin(TimeLimitMs, step)) << "still loading after " << TimeLimitMs << " ms";
                step();
                if (alert.empty()) continue;
                EXPECT_NE(seen.find(alert), std::string::npos) << seen;
                if (alert.find("not a regular") != std::string::npos && s.what != std::string("directory")) {
                    EXPECT_NE(seen.find("Unexpected Dumb Error"), std::string::npos) << seen;
                }
                // A failed image load keeps the title (a tone file names itself before it is opened).
                if (binary) {
                    EXPECT_EQ(editor.title(g.h), "EMPTY");
                }
            }
        }
    }
}

TEST(SpecialFiles, ListsShowOnlyRegularFilesAndEndInTime) {
    for (const SpecialFile& s : SpecialFiles()) {
        for (bool binary : {true, false}) {
            for (size_t e = 0; e < 3; ++e) {
                Programs g;
                const Editor editor = Editors(g)[e];
                const std::string ext = binary ? ".BIN" : editor.textExtension;
                SCOPED_TRACE(std::string(editor.name) + " listing a " + s.what + " as " + ext);
                s.make(g.h.dir + "/ODD" + ext);
                g.h.WriteFile("GOOD" + ext, "01-01-97 10:00:00 fine\r\n16 Channel VHF Syntor  Low Range3\r\n");
                const auto step = [&] { editor.list(g.h, binary); };
                ASSERT_TRUE(EndsWithin(TimeLimitMs, step)) << "still listing after " << TimeLimitMs << " ms";
                step();
                const std::string screen = g.h.Dump();
                EXPECT_NE(screen.find("GOOD"), std::string::npos) << screen;
                // The huge file is a regular file: a binary list or a tone list names it,
                // freqburn's frequency list finds no second line in it.
                const bool listed = s.regular && (binary || std::string(editor.name) != "freqburn");
                EXPECT_EQ(screen.find("ODD") != std::string::npos, listed) << screen;
            }
        }
    }
}

}  // namespace
