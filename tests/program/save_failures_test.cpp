// Saves that fail part-way: a file-size limit, a directory in place of the
// image or of the backup, files the user may not write. Nothing on disk
// changes, byte for byte; the alert names the file and the reason; the title
// stays as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "codeburn/codeburn.h"
#include "freqburn/freqburn.h"
#include "platform/keyboard.h"
#include "tests/harness/dir_state.h"
#include "tests/harness/harness.h"
#include "tests/harness/local_time.h"
#include "tests/harness/three_editors.h"
#include "tests/harness/unprivileged.h"
#include "toneburn/toneburn.h"

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> Snapshot(const std::string& dir) { return DirectoryState(dir); }

// A file-size limit for the length of a step.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit small = old_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

private:
    rlimit old_{};
};

struct Programs : ThreeEditors {
    Programs() {
        h.clock.Set(LocalTime(1997, 3, 15, 14, 5, 9));
        freq.InitWindows();
        freq.BandText = "VHF";
        freq.OkFlag = -1;
        freq.BandDefaults();
        freq.ClearMemory();
        freq.ChannelCount = 16;
        freq.StatusText = "File OLD.FRQ";
        tone.InitWindows();
        tone.ClearMemory();
        tone.StatusText = "OLD.PLQ";
        code.InitWindows();
        code.Operation = "";
        code.ClearMemory();
        code.StatusText = "File OLD.PLQ";
    }
};

// One editor's save as its command runs it; the keys are the test's.
struct Saver {
    const char* name;
    const char* text;  // the text file's extension
    std::function<void(Programs&)> save;
    std::function<std::string(Programs&)> title;
    const char* oldTitle;
    // Enter takes the name, y answers the overwrite question, c and Enter the comment.
    std::vector<std::string> keys;
};

const Saver Savers[] = {
    {"freqburn",
     ".FRQ",
     [](Programs& g) { g.freq.SaveFiles(); },
     [](Programs& g) { return g.freq.StatusText; },
     "File OLD.FRQ",
     {key::Enter, "y", "c", key::Enter}},
    {"toneburn",
     ".PLQ",
     [](Programs& g) {
         g.tone.WriteToneFile();
         g.tone.WriteBinaryFile();
     },
     [](Programs& g) { return g.tone.StatusText; },
     "OLD.PLQ",
     {key::Enter, "c", key::Enter}},
    {"codeburn",
     ".PLQ",
     [](Programs& g) {
         g.code.WriteToneFile();
         g.code.WriteBinaryFile();
     },
     [](Programs& g) { return g.code.StatusText; },
     "File OLD.PLQ",
     {key::Enter, "c", key::Enter}},
};

// The keys up to where a save fails: at the overwrite question, or at the end.
std::vector<std::string> KeysUntil(const Saver& s, bool failsAtTheQuestion) {
    return failsAtTheQuestion ? std::vector<std::string>{key::Enter, "y"} : s.keys;
}

// Types keys, then looks at the alert and closes it.
void TypeThenLookAtAlert(Harness& h, const std::vector<std::string>& keys, std::string& alert) {
    for (const std::string& k : keys) h.keys.Type(k);
    h.keys.Then([&h, &alert] {
        alert = h.Dump();
        h.keys.Type(key::Enter);
    });
}

TEST(FailedSave, ChangesNoFileAndSaysWhichFailedAndWhy) {
    struct Case {
        const char* what;
        const char* dirInPlaceOf;  // "" for none; "BIN", "BAK"
        rlim_t sizeLimit;          // 0: none
        const char* alert;         // with the text file's extension for TXT
    };
    const Case cases[] = {
        {"file-size limit below the text file", "", 300, "PROM.TXT: File too large"},
        {"directory in place of the image", "BIN", 0, "PROM.BIN: Is a directory"},
        {"directory in place of the backup", "BAK", 0, "PROM.BAK: Is a directory"},
    };
    for (const Saver& s : Savers) {
        for (const Case& c : cases) {
            // Only freqburn asks before it overwrites, and only it keeps a backup.
            if (std::string(c.dirInPlaceOf) == "BAK" && std::string(s.name) != "freqburn") continue;
            SCOPED_TRACE(std::string(s.name) + ": " + c.what);
            Programs g;
            const std::string text = std::string("PROM") + s.text;
            g.h.WriteFile(text, "old text\r\n");
            if (std::string(s.name) == "freqburn" && std::string(c.dirInPlaceOf) != "BAK") {
                g.h.WriteFile("PROM.BAK", "older backup\r\n");
            }
            if (*c.dirInPlaceOf) {
                fs::create_directory(fs::path(g.h.dir) / (std::string("PROM.") + c.dirInPlaceOf));
                g.h.WriteFile(std::string("PROM.") + c.dirInPlaceOf + "/inside", "kept");
            } else {
                g.h.WriteFile("PROM.BIN", "old image");
            }
            const auto before = Snapshot(g.h.dir);

            std::string alert;
            TypeThenLookAtAlert(g.h, KeysUntil(s, std::string(c.dirInPlaceOf) == "BAK"), alert);
            {
                std::unique_ptr<FileSizeLimit> limit;
                if (c.sizeLimit) limit = std::make_unique<FileSizeLimit>(c.sizeLimit);
                g.h.RunScript([&] { s.save(g); });
            }
            std::string expected = c.alert;
            if (expected.find(".TXT") != std::string::npos) expected.replace(expected.find(".TXT"), 4, s.text);
            EXPECT_NE(alert.find(expected), std::string::npos) << alert;
            EXPECT_EQ(Snapshot(g.h.dir), before);
            EXPECT_EQ(s.title(g), s.oldTitle);
            EXPECT_TRUE(g.h.keys.Empty()) << g.h.keys.Pending();
        }
    }
}

// The alert's text inside its frame, its rows joined by one blank.
std::string AlertText(const Harness& h) {
    std::string text;
    for (int row = 11; row <= 17; ++row) text += h.Text(row, 16, 46) + " ";
    std::string out;
    for (char c : text) {
        if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    }
    return out;
}

// The old set of a save: the text file, the image, freqburn's backup, and
// hidden files that are no save's.
void WriteOldSet(Programs& g, const Saver& s) {
    g.h.WriteFile(std::string("PROM") + s.text, "old text\r\n");
    if (std::string(s.name) == "freqburn") g.h.WriteFile("PROM.BAK", "older backup\r\n");
    g.h.WriteFile("PROM.BIN", "old image");
    g.h.WriteFile(".hidden", "not ours");
}

// A fault at each rename of the commit, in each editor: every name and byte
// as before, hidden entries included, and the alert names the file and the
// cause; past the last step the whole new set is in place.
TEST(FailedSave, AFaultAtAnyStepOfTheCommitChangesNoFile) {
    for (const Saver& s : Savers) {
        int stopped = 0;
        for (int nth = 1;; ++nth) {
            SCOPED_TRACE(std::string(s.name) + ": rename " + std::to_string(nth));
            ASSERT_LT(nth, 10) << "the save never gets through";
            Programs g;
            WriteOldSet(g, s);
            const auto before = Snapshot(g.h.dir);
            g.h.files.FailStep(FileStep::Rename, nth, EIO);
            std::string alert;
            for (const std::string& k : s.keys) g.h.keys.Type(k);
            g.h.keys.Then([&g, &alert] {
                alert = AlertText(g.h);
                g.h.keys.Type(key::Enter);
            });
            try {
                s.save(g);
            } catch (const ScriptEnded&) {
            }
            if (g.h.files.FaultPending()) {
                EXPECT_EQ(alert, "");
                const auto after = Snapshot(g.h.dir);
                std::vector<std::string> names;
                for (const auto& [name, what] : after) names.push_back(name);
                std::vector<std::string> expected{".hidden", "PROM.BIN", std::string("PROM") + s.text};
                if (std::string(s.name) == "freqburn") expected.insert(expected.begin() + 1, "PROM.BAK");
                EXPECT_EQ(names, expected);
                if (std::string(s.name) == "freqburn") {
                    EXPECT_EQ(g.h.ReadFile("PROM.BAK"), "old text\r\n");
                }
                EXPECT_NE(g.h.ReadFile("PROM.BIN"), "old image");
                break;
            }
            ++stopped;
            EXPECT_NE(alert.find(std::string(": ") + std::strerror(EIO)), std::string::npos) << alert;
            EXPECT_EQ(Snapshot(g.h.dir), before);
            EXPECT_EQ(s.title(g), s.oldTitle);
            EXPECT_TRUE(g.h.keys.Empty()) << g.h.keys.Pending();
        }
        // freqburn: the backup, the frequency file, the image; the tone programs: the tone file, the image.
        EXPECT_EQ(stopped, std::string(s.name) == "freqburn" ? 3 : 2) << s.name;
    }
}

// A rollback that cannot put a name back says so on the alert's cause line,
// with the hidden name that holds the old file.
TEST(FailedSave, ARollbackThatFailsReachesTheAlert) {
    Programs g;
    WriteOldSet(g, Savers[0]);
    g.h.files.FailStep(FileStep::Rename, 3, EIO);    // PROM.BIN into place
    g.h.files.FailStep(FileStep::Rename, 4, EROFS);  // the old PROM.FRQ back
    std::string alert;
    for (const std::string& k : Savers[0].keys) g.h.keys.Type(k);
    g.h.keys.Then([&g, &alert] {
        alert = AlertText(g.h);
        g.h.keys.Type(key::Enter);
    });
    g.h.RunScript([&] { Savers[0].save(g); });
    EXPECT_NE(alert.find(std::string("PROM.FRQ not put back (") + std::strerror(EROFS) +
                         "): the old one is .PROM.FRQ.promburn-"),
              std::string::npos)
        << alert;
    EXPECT_EQ(g.h.ReadFile("PROM.BIN"), "old image");
    EXPECT_EQ(g.h.ReadFile("PROM.BAK"), "older backup\r\n");
    EXPECT_EQ(g.freq.StatusText, "File OLD.FRQ");
}

// After a save that worked, the older backup is gone and nothing hidden is left.
TEST(FailedSave, ASaveThatWorksLeavesOnlyItsFiles) {
    Programs g;
    g.h.WriteFile("PROM.FRQ", "old text\r\n");
    g.h.WriteFile("PROM.BAK", "older backup\r\n");
    g.h.WriteFile("PROM.BIN", std::string(600, 'o'));
    for (const std::string& k : Savers[0].keys) g.h.keys.Type(k);
    g.h.RunScript([&] { Savers[0].save(g); });
    const auto after = Snapshot(g.h.dir);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after.at("PROM.BAK").substr(after.at("PROM.BAK").find(' ', 5) + 1), "old text\r\n");
    EXPECT_EQ(g.h.ReadFile("PROM.BIN").size(), 256u);
    EXPECT_EQ(g.freq.StatusText, "File PROM.FRQ");
}

// What root may always do, tried as an unprivileged user: a save never
// replaces a file the user may not write, and the overwrite question asks
// for a file that cannot be read.
TEST(FailedSave, FilesTheUserMayNotWrite) {
    struct Case {
        const char* what;
        int saver;
        const char* file;  // made read-only (0444), or write-only (0200) for the question
        mode_t mode;
        const char* alert;  // "" when the save goes through
    };
    const Case cases[] = {
        {"read-only image", 1, "PROM.BIN", 0444, "PROM.BIN: Permission denied"},
        {"read-only tone file", 2, "PROM.PLQ", 0444, "PROM.PLQ: Permission denied"},
        {"read-only frequency file", 0, "PROM.FRQ", 0444, "PROM.FRQ: Permission denied"},
        {"read-only backup", 0, "PROM.BAK", 0444, "PROM.BAK: Permission denied"},
        {"unreadable frequency file is asked about", 0, "PROM.FRQ", 0200, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Saver& s = Savers[c.saver];
        Programs g;
        fs::permissions(g.h.dir, fs::perms::all);
        g.h.WriteFile(std::string("PROM") + s.text, "old text\r\n");
        g.h.WriteFile("PROM.BIN", "old image");
        if (c.saver == 0) g.h.WriteFile("PROM.BAK", "older backup\r\n");
        // The files are the user's own: only their modes refuse.
        for (const auto& e : fs::directory_iterator(g.h.dir)) {
            chmod(e.path().c_str(), 0644);
            GiveToUnprivileged(e.path().string());
        }
        GiveToUnprivileged(g.h.dir);
        chmod((fs::path(g.h.dir) / c.file).c_str(), c.mode);
        const auto before = Snapshot(g.h.dir);

        std::string alert;
        const bool fails = *c.alert != '\0';
        const bool atQuestion = c.saver == 0 && fails;
        const int code = RunUnprivileged([&] {
            if (fails) {
                TypeThenLookAtAlert(g.h, KeysUntil(s, atQuestion), alert);
            } else {
                for (const std::string& k : s.keys) g.h.keys.Type(k);
            }
            g.h.RunScript([&] { s.save(g); });
            if (fails) {
                EXPECT_NE(alert.find(c.alert), std::string::npos) << alert;
                EXPECT_EQ(s.title(g), s.oldTitle);
            }
            EXPECT_TRUE(g.h.keys.Empty()) << g.h.keys.Pending();
            if (!fails) {
                EXPECT_EQ(s.title(g), "File PROM.FRQ") << g.h.Dump();
            }
        });
        if (code == CannotDrop) GTEST_SKIP() << "no unprivileged user to drop to: run as root only";
        EXPECT_EQ(code, 0);
        if (fails) {
            EXPECT_EQ(Snapshot(g.h.dir), before);
        } else {
            chmod((fs::path(g.h.dir) / "PROM.BAK").c_str(), 0600);
            EXPECT_EQ(g.h.ReadFile("PROM.BAK"), "old text\r\n");
            EXPECT_EQ(g.h.ReadFile("PROM.FRQ").substr(0, 20), "03-15-97 14:05:09 c\r");
        }
    }
}

}  // namespace
