#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "platform/files.h"
#include "tests/harness/dir_state.h"
#include "tests/harness/temp_dir.h"
#include "tests/harness/unprivileged.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void Put(const std::string& name, const std::string& bytes) const { temp.Write(name, bytes); }
    std::string Get(const std::string& name) const { return temp.Read(name); }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> Lines(const std::string& name, int& endError) const {
        TextInput in;
        EXPECT_EQ(in.Open(files, name), 0);
        std::vector<std::string> lines;
        std::string line;
        while ((endError = in.ReadLine(line)) == 0) lines.push_back(line);
        return lines;
    }

    std::map<std::string, std::string> State() const { return DirectoryState(dir); }
    // The directory after SaveLikeFreqburn got through, from the one before it.
    static std::map<std::string, std::string> NewSet(const std::map<std::string, std::string>& before) {
        auto after = before;
        const auto mode = [&](const char* name) { return before.at(name).substr(0, before.at(name).find(' ', 5) + 1); };
        after["PROM.BAK"] = before.at("PROM.FRQ");
        after["PROM.FRQ"] = mode("PROM.FRQ") + "new frq\r\n";
        after["PROM.BIN"] = mode("PROM.BIN") + "\x01\x02\x03";
        return after;
    }
    // A save as freqburn's: PROM.FRQ becomes PROM.BAK, a new PROM.FRQ and
    // PROM.BIN; the first error of its steps.
    int SaveLikeFreqburn() const {
        SaveSet save(files);
        if (int err = save.MakeBackup("PROM.FRQ", "PROM.BAK")) return err;
        TextOutput out;
        StagedFile text, image;
        int err = out.Create(files, "PROM.FRQ");
        if (!err) err = out.WriteLine("new frq");
        if (!err) err = out.Finish(text);
        if (!err) save.Add(text);
        if (!err) err = StageBinaryFile(files, "PROM.BIN", {1, 2, 3}, image);
        if (err) return err;
        save.Add(image);
        return save.Commit();
    }
    void PutOldSet() const {
        Put("PROM.FRQ", "old frq");
        Put("PROM.BAK", "older bak");
        Put("PROM.BIN", "old bin");
        Put(".other", "not ours");
        Put(".promburn-Ab12Cd", "not this save's");
    }

    TempDir temp{"promburn-files"};
    const std::string dir = temp.Path();
    Files files{dir};
};

TEST_F(FilesTest, TextOutputWritesCrLfAndReplacesOnClose) {
    Put("PROM.FRQ", "old\r\n");
    TextOutput out;
    ASSERT_EQ(out.Create(files, "PROM.FRQ"), 0);
    EXPECT_EQ(out.WriteLine("first"), 0);
    EXPECT_EQ(out.Write("sec"), 0);
    EXPECT_EQ(out.WriteLine("ond"), 0);
    EXPECT_EQ(Get("PROM.FRQ"), "old\r\n");  // nothing replaced before Close
    EXPECT_EQ(out.Close(), 0);
    EXPECT_EQ(Get("PROM.FRQ"), "first\r\nsecond\r\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"PROM.FRQ"});  // no temporary left
}

TEST_F(FilesTest, LinesEndWithCrLfBareLfOrBareCr) {
    Put("mixed.frq", "dos\r\nunix\nmac\rlast");
    Put("blank.frq", "a\n\nb\r\n\r\n");
    int end = 0;
    EXPECT_EQ(Lines("mixed.frq", end), (std::vector<std::string>{"dos", "unix", "mac", "last"}));
    EXPECT_EQ(end, rterr::PastEnd);
    EXPECT_EQ(Lines("blank.frq", end), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(end, rterr::PastEnd);

    TextInput in;
    ASSERT_EQ(in.Open(files, "mixed.frq"), 0);
    EXPECT_EQ(in.Peek(), 'd');
    EXPECT_EQ(in.Get(), 'd');
    EXPECT_FALSE(in.AtEnd());
}

TEST_F(FilesTest, NamesResolveWhateverTheirCase) {
    Put("prom.bin", "x");
    EXPECT_TRUE(files.Exists("PROM.BIN"));
    TextInput in;
    EXPECT_EQ(in.Open(files, "Prom.Bin"), 0);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ReadBinaryFile(files, "PROM.BIN", bytes), 0);
    EXPECT_EQ(bytes, std::vector<uint8_t>{'x'});

    // Writing under the upper-case name replaces the one file, not a second one.
    EXPECT_EQ(WriteBinaryFile(files, "PROM.BIN", {1, 2}), 0);
    EXPECT_EQ(Entries(), std::vector<std::string>{"prom.bin"});
    EXPECT_EQ(Get("prom.bin"), std::string("\x01\x02"));

    // Two candidates: no guessing.
    Put("a.txt", "1");
    Put("A.TXT", "2");
    EXPECT_EQ(in.Open(files, "a.Txt"), rterr::FileNotFound);
    EXPECT_EQ(in.Open(files, "A.TXT"), 0);
}

TEST_F(FilesTest, ListMatchesWildcardsIgnoringCaseInNameOrder) {
    for (const char* n : {"b.bin", "A.BIN", "c.frq", "x.bin.bak", ".hidden.bin", "noext"}) Put(n, "");
    fs::create_directory(dir + "/dir.bin");
    EXPECT_EQ(files.List("*.BIN"), (std::vector<std::string>{"A.BIN", "b.bin"}));
    EXPECT_EQ(files.List("?.FRQ"), std::vector<std::string>{"c.frq"});
    EXPECT_EQ(files.List("*.*"), (std::vector<std::string>{"A.BIN", "b.bin", "c.frq", "noext", "x.bin.bak"}));
    EXPECT_TRUE(files.List("*.PLQ").empty());
}

TEST_F(FilesTest, BadNamesNeverReachOutsideTheDirectory) {
    const std::string bad[] = {"",
                               ".",
                               "..",
                               "../escape.txt",
                               "sub/x.txt",
                               "/etc/passwd",
                               "a*.bin",
                               "a?.bin",
                               std::string("nul\0x", 5),
                               "tab\tname"};
    for (const std::string& name : bad) {
        TextOutput out;
        EXPECT_EQ(out.Create(files, name), rterr::BadFileName) << name;
        TextInput in;
        EXPECT_EQ(in.Open(files, name), rterr::BadFileName) << name;
        EXPECT_EQ(WriteBinaryFile(files, name, {1}), rterr::BadFileName) << name;
        EXPECT_EQ(files.Delete(name), rterr::BadFileName) << name;
        EXPECT_FALSE(files.Exists(name)) << name;
        EXPECT_EQ(files.PathOf(name), "") << name;
    }
    EXPECT_FALSE(fs::exists(fs::path(dir).parent_path() / "escape.txt"));
    EXPECT_TRUE(Entries().empty());
}

TEST_F(FilesTest, FailuresBecomeRuntimeErrorNumbers) {
    TextInput in;
    std::vector<uint8_t> bytes;
    EXPECT_EQ(in.Open(files, "MISSING.FRQ"), rterr::FileNotFound);
    EXPECT_EQ(ReadBinaryFile(files, "MISSING.BIN", bytes), rterr::FileNotFound);
    EXPECT_EQ(files.Delete("MISSING.BAK"), rterr::FileNotFound);
    EXPECT_EQ(files.Rename("MISSING.FRQ", "OTHER.FRQ"), rterr::FileNotFound);

    std::string line;
    EXPECT_EQ(in.ReadLine(line), rterr::BadFileNumber);  // never opened
    TextOutput out;
    EXPECT_EQ(out.WriteLine("x"), rterr::BadFileNumber);
    EXPECT_EQ(out.Close(), 0);

    fs::create_directory(dir + "/folder.bin");
    EXPECT_EQ(in.Open(files, "folder.bin"), rterr::FileNotFound);
    EXPECT_EQ(WriteBinaryFile(files, "folder.bin", {1}), rterr::PermissionDenied);
    EXPECT_EQ(ErrnoToRuntimeError(ENOSPC), rterr::DiskNotReady);
    EXPECT_EQ(ErrnoToRuntimeError(EACCES), rterr::PermissionDenied);
    EXPECT_EQ(ErrnoToRuntimeError(ENXIO), rterr::DeviceUnavailable);
}
// Only Close puts a save in place: dropped, or created anew first, the old
// file stays and no temporary is left.
TEST_F(FilesTest, ASaveNotClosedLeavesTheOldFile) {
    Put("PROM.FRQ", "old\r\n");
    {
        TextOutput out;
        ASSERT_EQ(out.Create(files, "PROM.FRQ"), 0);
        EXPECT_EQ(out.WriteLine("half a save"), 0);
    }
    EXPECT_EQ(Get("PROM.FRQ"), "old\r\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"PROM.FRQ"});

    TextOutput again;
    ASSERT_EQ(again.Create(files, "PROM.FRQ"), 0);
    EXPECT_EQ(again.WriteLine("dropped"), 0);
    ASSERT_EQ(again.Create(files, "PROM.PLQ"), 0);
    EXPECT_EQ(again.WriteLine("kept"), 0);
    EXPECT_EQ(again.Close(), 0);
    EXPECT_EQ(Get("PROM.FRQ"), "old\r\n");
    EXPECT_EQ(Get("PROM.PLQ"), "kept\r\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"PROM.FRQ", "PROM.PLQ"}));
}

// A disk that fills up mid-write: the error comes back and the old file stays.
TEST_F(FilesTest, FailedWriteLeavesTheOldFileIntact) {
    Put("PROM.FRQ", "keep me\r\n");
    Put("PROM.BIN", "keep");
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    TextOutput out;
    int createError = out.Create(files, "PROM.FRQ");
    for (int i = 0; i < 1000; ++i) out.WriteLine("a line of a frequency file that is far too long to fit");
    const int closeError = out.Close();
    const int binaryError = WriteBinaryFile(files, "PROM.BIN", std::vector<uint8_t>(100000, 0xF0));

    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(createError, 0);
    EXPECT_EQ(closeError, rterr::DiskNotReady);
    EXPECT_EQ(binaryError, rterr::DiskNotReady);
    EXPECT_EQ(Get("PROM.FRQ"), "keep me\r\n");
    EXPECT_EQ(Get("PROM.BIN"), "keep");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"PROM.BIN", "PROM.FRQ"}));
}

TEST_F(FilesTest, ReadOnlyDirectoryRefusesAndKeepsTheOldFile) {
    Put("PROM.FRQ", "keep me\r\n");
    GiveToUnprivileged(dir);
    GiveToUnprivileged(dir + "/PROM.FRQ");
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    const int code = RunUnprivileged([&] {
        TextOutput out;
        EXPECT_EQ(out.Create(files, "PROM.FRQ"), rterr::PermissionDenied);
        EXPECT_EQ(WriteBinaryFile(files, "PROM.BIN", {1}), rterr::PermissionDenied);
    });
    fs::permissions(dir, fs::perms::owner_all);
    if (code == CannotDrop) GTEST_SKIP() << "no unprivileged user to drop to: root writes into read-only directories";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Get("PROM.FRQ"), "keep me\r\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"PROM.FRQ"}));
}

TEST_F(FilesTest, ReplacingKeepsTheFileMode) {
    Put("PROM.CFG", "old");
    fs::permissions(dir + "/PROM.CFG", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(WriteBinaryFile(files, "PROM.CFG", {'n'}), 0);
    EXPECT_EQ(fs::status(dir + "/PROM.CFG").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(FilesTest, BinaryFilesRoundTrip) {
    std::vector<uint8_t> image(512);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(0xF0 | (i & 15));
    ASSERT_EQ(WriteBinaryFile(files, "PROM.BIN", image), 0);
    std::vector<uint8_t> back;
    ASSERT_EQ(ReadBinaryFile(files, "prom.bin", back), 0);
    EXPECT_EQ(back, image);
    ASSERT_EQ(WriteBinaryFile(files, "EMPTY.BIN", {}), 0);
    ASSERT_EQ(ReadBinaryFile(files, "EMPTY.BIN", back), 0);
    EXPECT_TRUE(back.empty());
}

TEST_F(FilesTest, RenameNeverReplacesAndBothIgnoreCase) {
    Put("PROM.FRQ", "new");
    Put("PROM.BAK", "backup");
    EXPECT_EQ(files.Rename("PROM.FRQ", "prom.bak"), rterr::FileExists);  // never replaces
    EXPECT_EQ(Get("PROM.BAK"), "backup");
    EXPECT_EQ(files.Delete("prom.bak"), 0);
    EXPECT_FALSE(files.Exists("PROM.BAK"));
    EXPECT_EQ(files.Rename("prom.frq", "PROM.BAK"), 0);
    EXPECT_EQ(Get("PROM.BAK"), "new");
    EXPECT_FALSE(files.Exists("PROM.FRQ"));
    EXPECT_EQ(files.Rename("PROM.BAK", "prom.bak"), 0);  // the same file in another case
    EXPECT_EQ(Entries(), std::vector<std::string>{"prom.bak"});
    EXPECT_EQ(files.Rename("prom.bak", "../out.bak"), rterr::BadFileName);
}

// An image is read only as far as a program takes it, however long the file.
TEST_F(FilesTest, BinaryReadsStopAtTheirLimit) {
    {
        std::FILE* f = std::fopen((dir + "/BIG.BIN").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(ftruncate(fileno(f), off_t(1) << 30), 0);
        std::fclose(f);
    }
    std::vector<uint8_t> bytes;
    ASSERT_EQ(ReadBinaryFile(files, "BIG.BIN", bytes, 513), 0);
    EXPECT_EQ(bytes.size(), 513u);
    Put("SHORT.BIN", "abc");
    ASSERT_EQ(ReadBinaryFile(files, "SHORT.BIN", bytes, 513), 0);
    EXPECT_EQ(bytes.size(), 3u);
}

// A line or item past the limit ends the reading of the file as damaged,
// with the name and the cause; the reads after it say the same.
TEST_F(FilesTest, OverlongLineOrItemIsADamagedFile) {
    const std::string limit(TextInput::MaxLineBytes, 'x');
    Put("EDGE.FRQ", limit + "\r\nnext\r\n");
    int end = 0;
    EXPECT_EQ(Lines("EDGE.FRQ", end), (std::vector<std::string>{limit, "next"}));
    EXPECT_EQ(end, rterr::PastEnd);

    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"long line", "ok\r\n" + limit + "y\r\nafter\r\n"},
        {"NULs", "ok\r\n" + std::string(100000, '\0')},
        {"blanks", "ok\r\n" + std::string(100000, ' ')},
        {"quoted item over many lines",
         "ok\r\n\"" + std::string(3000, 'q') + "\r\n" + std::string(3000, 'q') + "\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put("BAD.FRQ", c.text);
        TextInput in;
        ASSERT_EQ(in.Open(files, "BAD.FRQ"), 0);
        std::string item;
        ASSERT_EQ(ReadItem(in, item), 0);
        EXPECT_EQ(item, "ok");
        EXPECT_EQ(ReadItem(in, item), rterr::PathAccess);
        EXPECT_EQ(item, "ok");  // the item keeps its value
        EXPECT_EQ(files.Problem(), "BAD.FRQ: line too long (a damaged file)");
        EXPECT_TRUE(in.Damaged());
        EXPECT_EQ(ReadItem(in, item), rterr::PathAccess);
        std::string line;
        EXPECT_EQ(in.ReadLine(line), rterr::PathAccess);
    }
}

// Each failure leaves its cause with the name; a plain missing file leaves none.
TEST_F(FilesTest, FailuresRecordTheNameAndTheReason) {
    fs::create_directory(dir + "/PROM.BIN");
    EXPECT_EQ(WriteBinaryFile(files, "PROM.BIN", {1}), rterr::PermissionDenied);
    EXPECT_EQ(files.Problem(), "PROM.BIN: Is a directory");
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ReadBinaryFile(files, "PROM.BIN", bytes), rterr::FileNotFound);
    EXPECT_EQ(files.Problem(), "PROM.BIN: not a regular file");
    EXPECT_EQ(ReadBinaryFile(files, "NONE.BIN", bytes), rterr::FileNotFound);
    EXPECT_EQ(files.Problem(), "");
    ASSERT_EQ(mkfifo((dir + "/PIPE.FRQ").c_str(), 0644), 0);
    TextInput in;
    EXPECT_EQ(in.Open(files, "PIPE.FRQ"), rterr::PathAccess);
    EXPECT_EQ(files.Problem(), "PIPE.FRQ: not a regular file");
    EXPECT_EQ(files.List("*.FRQ"), std::vector<std::string>{});
}

// A save stopped by a failure at any step of its writes or of its commit
// leaves every name and byte as before; one that gets through leaves the whole
// new set. Links that fail make the commit move the old files aside instead.
TEST_F(FilesTest, ASaveStoppedAtAnyStepPutsEveryNameBack) {
    struct Row {
        const char* what;
        FileStep step;
        bool noLinks;  // every link fails, as on a file system without them
    };
    const Row rows[] = {{"write", FileStep::Write, false},
                        {"rename", FileStep::Rename, false},
                        {"link", FileStep::Link, false},
                        {"rename without links", FileStep::Rename, true}};
    for (const Row& r : rows) {
        int stopped = 0;
        for (int nth = 1;; ++nth) {
            SCOPED_TRACE(std::string(r.what) + " " + std::to_string(nth));
            ASSERT_LT(nth, 30) << "the save never gets through";
            fs::remove_all(dir);
            fs::create_directory(dir);
            PutOldSet();
            const auto before = State();
            files = Files(dir);
            files.FailStep(r.step, nth, EIO);
            if (r.noLinks) {
                for (int k = 1; k <= 10; ++k) files.FailStep(FileStep::Link, k, EPERM);
            }
            if (const int err = SaveLikeFreqburn()) {
                ++stopped;
                EXPECT_EQ(err, rterr::DiskNotReady);
                EXPECT_NE(files.Problem().find(std::strerror(EIO)), std::string::npos) << files.Problem();
                EXPECT_EQ(State(), before);
                continue;
            }
            EXPECT_EQ(State(), NewSet(before));
            // A failing link only changes how the old files are kept.
            if (r.step != FileStep::Link || files.FaultPending()) break;
        }
        // Writes: the text line and the image; renames: the backup, the text file, the image.
        const int steps = r.step == FileStep::Write ? 2 : r.step == FileStep::Rename ? 3 : 0;
        EXPECT_GE(stopped, steps) << r.what;
    }
}

// A signal that would end the program waits while a commit changes names:
// sent before any of its renames, the program ends with the whole new set.
TEST_F(FilesTest, ASignalDuringTheCommitEndsTheProgramOnlyOnceEveryNameIsNew) {
    for (int nth = 1; nth <= 3; ++nth) {
        SCOPED_TRACE("before rename " + std::to_string(nth));
        fs::remove_all(dir);
        fs::create_directory(dir);
        PutOldSet();
        const auto before = State();
        EXPECT_EXIT(
            {
                files = Files(dir);
                files.SignalAtStep(FileStep::Rename, nth, SIGTERM);
                SaveLikeFreqburn();
                std::_Exit(0);
            },
            ::testing::KilledBySignal(SIGTERM), "");
        EXPECT_EQ(State(), NewSet(before));
    }
}

// A rollback whose own rename fails: the cause line says which name could not
// be put back and where its old file is; the other names are put back.
TEST_F(FilesTest, ARollbackThatFailsSaysWhereTheOldFileIs) {
    PutOldSet();
    files.FailStep(FileStep::Rename, 3, EIO);    // PROM.BIN into place
    files.FailStep(FileStep::Rename, 4, EROFS);  // the old PROM.FRQ back
    EXPECT_EQ(SaveLikeFreqburn(), rterr::DiskNotReady);
    const std::string problem = files.Problem();
    const std::string lead = std::string("PROM.BIN: ") + std::strerror(EIO) + "; PROM.FRQ not put back (" +
        std::strerror(EROFS) + "): the old one is ";
    ASSERT_EQ(problem.substr(0, lead.size()), lead) << problem;
    const std::string kept = problem.substr(lead.size());
    EXPECT_EQ(kept.substr(0, 19), ".PROM.FRQ.promburn-") << kept;
    EXPECT_EQ(Get(kept), "old frq");
    EXPECT_EQ(Get("PROM.FRQ"), "new frq\r\n");
    EXPECT_EQ(Get("PROM.BAK"), "older bak");
    EXPECT_EQ(Get("PROM.BIN"), "old bin");
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{kept, ".other", ".promburn-Ab12Cd", "PROM.BAK", "PROM.BIN", "PROM.FRQ"}));
}

// Until its commit a save changes nothing; stopped at its comment after the
// overwrite was allowed, the old file becomes its backup and nothing else changes.
TEST_F(FilesTest, NothingChangesBeforeTheCommitAndAStopLeavesOnlyTheBackup) {
    PutOldSet();
    const auto before = State();
    SaveSet save(files);
    ASSERT_EQ(save.MakeBackup("PROM.FRQ", "PROM.BAK"), 0);
    EXPECT_EQ(State(), before);
    ASSERT_EQ(save.Cancel(), 0);
    auto after = before;
    after["PROM.BAK"] = before.at("PROM.FRQ");
    after.erase("PROM.FRQ");
    EXPECT_EQ(State(), after);
}

// What a killed save left beside its targets goes with the next save of those
// names; hidden files of other names, or not of this shape, stay.
TEST_F(FilesTest, TheNextSaveOfANameRemovesWhatAStoppedOneLeftAndNothingElse) {
    PutOldSet();
    const std::vector<std::string> left = {".PROM.FRQ.promburn-Ab12Cd", ".PROM.BIN.promburn-zz99ZZ",
                                           ".PROM.BAK.promburn-q1w2e3"};
    const std::vector<std::string> others = {".PROM.FRQ.promburn-Ab12C",    ".PROM.FRQX.promburn-Ab12Cd",
                                             ".PROM.FRQ.promburn-Ab12Cd.x", "PROM.FRQ.promburn-Ab12Cd",
                                             ".OTHER.FRQ.promburn-Ab12Cd",  ".PROM.FRQ.promburn-Ab-2Cd"};
    for (const std::string& n : left) Put(n, "left");
    for (const std::string& n : others) Put(n, "kept");
    ASSERT_EQ(SaveLikeFreqburn(), 0);
    std::vector<std::string> expected = others;
    for (const char* n : {".other", ".promburn-Ab12Cd", "PROM.BAK", "PROM.BIN", "PROM.FRQ"}) expected.push_back(n);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);
}

// A save replaces a symbolic link by a regular file and leaves the file it
// pointed to alone.
TEST_F(FilesTest, ASaveReplacesASymbolicLinkNotTheFileItPointsTo) {
    TempDir elsewhere("promburn-files-target");
    elsewhere.Write("real.bin", "theirs");
    ASSERT_EQ(symlink(elsewhere.At("real.bin").c_str(), (dir + "/PROM.BIN").c_str()), 0);
    ASSERT_EQ(WriteBinaryFile(files, "PROM.BIN", {'n'}), 0);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir + "/PROM.BIN")));
    EXPECT_EQ(Get("PROM.BIN"), "n");
    EXPECT_EQ(elsewhere.Read("real.bin"), "theirs");
    EXPECT_EQ(Entries(), std::vector<std::string>{"PROM.BIN"});
}

}  // namespace
