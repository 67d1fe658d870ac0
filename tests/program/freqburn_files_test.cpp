// The file-name dialog, the file lists, the overwrite question, frequency
// files and binary images, on real files in a temporary directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "freqburn/freqburn.h"
#include "platform/keyboard.h"
#include "tests/harness/harness.h"
#include "tests/harness/local_time.h"

namespace {

// Tests compare Decimal4 values, not text, so D("146.52") matches a file that spells the same
// frequency 146.520.
Decimal4 D(const char* text) { return Decimal4::FromText(text); }

// One program on a fresh headless platform, VHF, image cleared.
struct Bench {
    // Declaration order matters: C++ builds h, then p from it, then f on p, and destroys them in
    // reverse, so the program does not outlive the platform it refers to.
    Harness h;
    Platform p{h.platform()};
    FreqBurn f{p};

    Bench() {
        // Saved files begin with this moment as a stamp, 03-15-97 14:05:09, so the expected file
        // texts depend on it.
        h.clock.Set(LocalTime(1997, 3, 15, 14, 5, 9));
        f.InitWindows();
        f.BandText = "VHF";
        f.OkFlag = -1;
        // The tests build on the state these calls leave: Low side, range 3, the names PROM.FRQ
        // and PROM.BIN, and the status EMPTY. BandText is set first, so the defaults are applied
        // with the band already known.
        f.BandDefaults();
        f.ClearMemory();
    }

    // Runs a routine that must end on the keys queued, with no window left.
    void Finish(const std::function<void()>& routine) {
        h.RunScript(routine);
        // Keys left over mean the routine returned earlier than the test expected. Together with
        // the window check this makes each Finish call also prove how many keys a dialog consumes.
        EXPECT_TRUE(h.keys.Empty()) << h.keys.Pending() << " keys left";
        EXPECT_EQ(f.CurrentWindow(), 0) << h.Dump();
    }
    // The whole screen while the routine waits for its next key.
    std::string ScreenAtWait(const std::function<void()>& routine) {
        std::string seen;
        h.keys.Then([&] { seen = h.Dump(); });
        try {
            routine();
        } catch (const ScriptEnded&) {
        }
        return seen;
    }
    // Subdirectories are named as well as files, and directory order is unspecified, so the names
    // are sorted before a test compares them with a fixed list. Comparing the whole list also
    // catches stray temporary files.
    std::vector<std::string> DirNames() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(h.dir)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// One press erases one character of the base name. The extension is not part of the edited text,
// so four presses empty the field of PROM.FRQ.
const std::string Bs = key::Backspace;

// Pads with blanks up to the width, so a comparison over a whole screen field also catches stray
// characters after the text. Longer text would be cut.
std::string Padded(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

// Builds the line of a channel without frequencies: the number in four columns, then two
// seven-column fields two blanks apart, each with a right-aligned 0. A real frequency, such as
// 146.520, carries one more trailing blank that a 0 does not have.
std::string BlankLine(int channel) {
    std::string label = std::to_string(channel);
    label.resize(4, ' ');
    return label + "      0" + "  " + "      0" + "\r\n";
}

// ---- the file-name dialog ----

struct DialogCase {
    const char* what;
    std::vector<std::string> keys;
    const char* chooser;
    // Expected OkFlag: -1 when the name is accepted, 0 when the dialog ends in another way.
    int ok;
    // Expected CommandKey: the name of the function key that ended the dialog and is left for the
    // caller, or empty.
    const char* command;
};

// Each row runs on its own Bench from PROM.FRQ. Leaving with Esc or a function key keeps the
// edited name, while Enter on an emptied field brings PROM back; both give OkFlag 0. The Ctrl+F4
// row follows from PC extended key codes: Ctrl+F4 is 97, the code of 'a', and upper-casing makes
// it 65, which is F7. Ctrl+F1 is 94, which has no upper case, so it stays an unused key.
TEST(FileNameDialog, KeysEditTheBaseNameAndEndTheDialog) {
    const DialogCase cases[] = {
        {"Enter keeps the name", {key::Enter}, "PROM.FRQ", -1, ""},
        {"letters are upper-cased", {Bs, Bs, Bs, Bs, "t", "e", "s", "t", key::Enter}, "TEST.FRQ", -1, ""},
        {"an erased name cancels and restores the entry name", {Bs, Bs, Bs, Bs, Bs, key::Enter}, "PROM.FRQ", 0, ""},
        {"Esc cancels but keeps what was typed", {Bs, Bs, Bs, Bs, "t", "E", "s", "T", key::Esc}, "TEST.FRQ", 0, ""},
        {"a ninth character changes nothing",
         {Bs, Bs, Bs, Bs, "a", "b", "c", "d", "e", "f", "g", "h", "i", key::Enter},
         "ABCDEFGH.FRQ",
         -1,
         ""},
        {"only letters, digits and _ enter", {"-", ".", " ", "*", "a", "_", "1", key::Enter}, "PROMA_1.FRQ", -1, ""},
        {"Left erases like Backspace", {key::Left, key::Enter}, "PRO.FRQ", -1, ""},
        {"F5 ends it and is handed on", {"x", key::F(5)}, "PROMX.FRQ", 0, "F5"},
        {"F8 does nothing", {key::F(8), key::Enter}, "PROM.FRQ", -1, ""},
        {"Shift+F3 is handed on", {key::ShiftF(3)}, "PROM.FRQ", 0, "SF3"},
        {"the extended code 27 is Esc", {key::Ext(27)}, "PROM.FRQ", 0, ""},
        {"Ctrl+F4 upper-cased arrives as F7", {key::CtrlF(4)}, "PROM.FRQ", 0, "F7"},
        {"Ctrl+F1 is ignored", {key::CtrlF(1), key::Enter}, "PROM.FRQ", -1, ""},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b;
        b.f.Operation = "Read Frequency";
        b.f.ChooserName = "PROM.FRQ";
        // A leftover value shows that the dialog resets CommandKey itself: the rows that hand no
        // key on expect it empty, not "junk".
        b.f.CommandKey = "junk";
        for (const std::string& k : c.keys) b.h.keys.Type(k);
        b.Finish([&] { b.f.AskFileName(); });
        EXPECT_EQ(b.f.ChooserName, c.chooser);
        EXPECT_EQ(b.f.OkFlag, c.ok);
        EXPECT_EQ(b.f.CommandKey, c.command);
    }
}

TEST(FileNameDialog, CancelledNameIsWhereTheNextDialogStarts) {
    Bench b;
    b.f.Operation = "Read Frequency";
    b.f.ChooserName = "PROM.FRQ";
    // Esc leaves TEST.FRQ in ChooserName although the dialog was cancelled. The second dialog
    // starts from that text, so a single "1" gives TEST1 and not PROM1.
    b.h.Keys({Bs, Bs, Bs, Bs});
    b.h.keys.TypeText("TEST");
    b.h.Keys({key::Esc});
    b.Finish([&] { b.f.AskFileName(); });
    b.h.Keys({"1", key::Enter});
    b.Finish([&] { b.f.AskFileName(); });
    EXPECT_EQ(b.f.ChooserName, "TEST1.FRQ");
    EXPECT_EQ(b.f.OkFlag, -1);
}

TEST(FileNameDialog, ShowsTheFieldWithABlinkingCursorBesideTheList) {
    Bench b;
    b.h.WriteFile("SAVED.BIN", "x");
    b.f.Operation = "Read Binary Data";
    b.f.ChooserName = "PROM.BIN";
    // The dialog must clear an old error text, which is checked after it has ended.
    b.f.ErrorText = "stale";
    b.h.keys.TypeText("AB");
    std::string screen;
    // The callback is queued behind "AB", so it runs when the dialog asks for its third key, with
    // both letters already drawn.
    b.h.keys.Then([&] {
        screen = b.h.Dump();
        // The dialog (rows 11-15, columns 2-23) is current, the list beside it.
        EXPECT_EQ(b.f.CurrentWindow(), 2);
        EXPECT_TRUE(b.f.IsOpen(1));
        EXPECT_NE(b.h.Row(11).find("Read Binary Data"), std::string::npos);
        EXPECT_NE(b.h.Row(12).find("File"), std::string::npos);
        // The base name starts at column 6. PROMAB fills columns 6 to 11, the cursor stands at 12,
        // and the extension begins at 15, so eight letters would still leave column 14 for the
        // cursor.
        EXPECT_EQ(b.h.Text(14, 6, 13), "PROMAB_  .BIN");
        const Cell name = b.h.At(14, 6), cursor = b.h.At(14, 12);
        EXPECT_EQ(name.fore, 14);
        EXPECT_EQ(name.back, 1);
        EXPECT_FALSE(name.blink);
        EXPECT_EQ(cursor.ch, '_');
        EXPECT_EQ(cursor.fore, 14);
        EXPECT_TRUE(cursor.blink);
        EXPECT_NE(b.h.Row(13).find("SAVED"), std::string::npos);
        // Typed from inside the callback, this key lets the waiting dialog go on and end normally,
        // as Finish requires.
        b.h.keys.Type(key::Enter);
    });
    b.Finish([&] { b.f.AskFileName(); });
    EXPECT_EQ(b.f.ChooserName, "PROMAB.BIN");
    EXPECT_EQ(b.f.ErrorText, "");
}

// ---- the file lists ----

struct ListCase {
    int files;
    // Screen rows of the window's upper and lower border; the names lie between them.
    int topFrame, bottomFrame;
};

TEST(FileLists, BinaryFilesWindowGrowsWithTheNamesInTwoColumns) {
    // No files give one empty row, 13, between the borders. With 25 or 40 files the window has its
    // full height, rows 3 to 23, because the first column is full in both cases.
    for (const ListCase c : {ListCase{0, 12, 14}, ListCase{25, 3, 23}, ListCase{40, 3, 23}}) {
        SCOPED_TRACE(c.files);
        Bench b;
        for (int i = 1; i <= c.files; ++i) {
            // The leading zero keeps alphabetical and numerical order the same, so the position of
            // each name can be worked out from its number.
            b.h.WriteFile((i < 10 ? "B0" : "B") + std::to_string(i) + ".BIN", "");
        }
        b.f.ListBinaryFiles();
        EXPECT_NE(b.h.Row(c.topFrame).find(" Binary Files "), std::string::npos) << b.h.Dump();
        EXPECT_EQ(b.h.At(c.topFrame, 27).ch, 218);
        EXPECT_EQ(b.h.At(c.bottomFrame, 27).ch, 192);
        EXPECT_EQ(b.h.At(c.bottomFrame, 59).ch, 217);
        if (c.files == 0) continue;
        // A column holds 18 names, in rows 4 to 21. B19 therefore starts the second column, at
        // screen column 44, back in row 4.
        EXPECT_EQ(b.h.Text(4, 29, 4), "B01 ");
        EXPECT_EQ(b.h.Text(21, 29, 4), "B18 ");
        EXPECT_EQ(b.h.Text(4, 44, 4), "B19 ");
        // With 25 files the second column holds B19 to B25, seven names in rows 4 to 10, and row
        // 11 is blank. With 40 files the two columns stop at 2 x 18 = 36 names, and B37 to B40 are
        // not shown.
        if (c.files == 25) {
            EXPECT_EQ(b.h.Text(10, 44, 3), "B25");
            EXPECT_EQ(b.h.Text(11, 44, 3), "   ");
        } else {
            EXPECT_EQ(b.h.Text(21, 44, 3), "B36");
            EXPECT_EQ(b.h.Dump().find("B37"), std::string::npos);
        }
    }
}

TEST(FileLists, BinaryNamesOfAnyCaseLoseTheirExtension) {
    Bench b;
    b.h.WriteFile("prom.bin", "");
    b.f.ListBinaryFiles();
    // The extension is removed whatever its case, but the base name is shown as stored, not
    // upper-cased. One file gives one row, 13.
    EXPECT_EQ(b.h.Text(13, 29, 5), "prom ");
}

TEST(FileLists, FreqFilesOfTheBandWithSynAreListedWithTheirComment) {
    Bench b;
    b.h.WriteFile("A.FRQ", "03-15-97 14:05:09 bench set\r\n 16 Channel VHF Syntor  Low Range 3\r\n");
    // The comma ends the first item, so the second is "VHF SYN rest" and not the description line.
    // The file is listed under VHF although its description says UHF, and the comment shown stops
    // at "a".
    b.h.WriteFile("C.FRQ", "03-15-97 14:05:09 a,VHF SYN rest\r\n 16 Channel UHF Syntor  Low Range 3\r\n");
    // There is no second item to hold a band, so the file is left out.
    b.h.WriteFile("E.FRQ", "03-15-97 14:05:09 one line only\r\n");
    // The band matches but "Syn" is absent, so this is left out too.
    b.h.WriteFile("N.FRQ", "03-15-97 14:05:09 no syn\r\n 16 Channel VHF Radio  Low Range 3\r\n");
    // The word Syntor is taken out of the displayed comment, which turns "my Syntor radio" into
    // "my radio". The channel count, side and range play no part in the choice.
    b.h.WriteFile("S.FRQ", "03-15-97 14:05:09 my Syntor radio\r\n 32 Channel VHF Syntor  High Range 2\r\n");
    b.h.WriteFile("U.FRQ", "03-15-97 14:05:09 other band\r\n 16 Channel UHF Syntor  Low Range 3\r\n");
    // The band is compared with its case, so "vhf" does not match, whereas both "SYN" and "Syntor"
    // satisfy the other condition.
    b.h.WriteFile("V.FRQ", "03-15-97 14:05:09 lower case\r\n 16 Channel vhf Syntor  Low Range 3\r\n");
    b.f.ListFreqFiles();
    // Three entries: four rows, 11 to 14.
    EXPECT_NE(b.h.Row(10).find(" Freq Files "), std::string::npos) << b.h.Dump();
    EXPECT_EQ(b.h.At(15, 27).ch, 192);
    // The name in 13 columns, a blank, then the comment part with its leading blank.
    EXPECT_EQ(b.h.Text(11, 30, 30),
              Padded("A.FRQ        "
                     " "
                     " bench set",
                     30));
    EXPECT_EQ(b.h.Text(12, 30, 30),
              Padded("C.FRQ        "
                     " "
                     " a",
                     30));
    EXPECT_EQ(b.h.Text(13, 30, 30),
              Padded("S.FRQ        "
                     " "
                     " my radio",
                     30));
    EXPECT_EQ(b.h.Text(14, 30, 30), std::string(30, ' '));
}

TEST(FileLists, FreqFilesAreListedUpToTwentyAndNoneIsOneEmptyRow) {
    Bench none;
    none.f.ListFreqFiles();
    EXPECT_NE(none.h.Row(12).find(" Freq Files "), std::string::npos) << none.h.Dump();
    EXPECT_EQ(none.h.At(14, 27).ch, 192);

    Bench many;
    // Thirty files, F10 to F39, with two-digit numbers throughout so that name order is number
    // order.
    for (int i = 10; i < 40; ++i) {
        many.h.WriteFile('F' + std::to_string(i) + ".FRQ",
                         "03-15-97 14:05:09 n" + std::to_string(i) + "\r\n 16 Channel VHF Syntor  Low Range 3\r\n");
    }
    many.f.ListFreqFiles();
    EXPECT_NE(many.h.Row(2).find(" Freq Files "), std::string::npos) << many.h.Dump();
    EXPECT_EQ(many.h.Text(3, 30, 21),
              Padded("F10.FRQ      "
                     " "
                     " n10",
                     21));
    // Twenty entries fill rows 3 to 22, F10 to F29. Row 23 is the blank one below them, and F30
    // must not appear anywhere.
    EXPECT_EQ(many.h.Text(22, 30, 21),
              Padded("F29.FRQ      "
                     " "
                     " n29",
                     21));
    EXPECT_EQ(many.h.Text(23, 30, 7), "       ");
    EXPECT_EQ(many.h.Dump().find("F30"), std::string::npos);
}

// ---- the overwrite question ----

TEST(OverwriteQuestion, NoFileAsksNothingAndLeavesOkFlag) {
    Bench b;
    b.f.ChooserName = "PROM.FRQ";
    // Neither answer produces 7, since yes gives -1 and no gives 0, so finding it unchanged proves
    // the flag was not touched.
    b.f.OkFlag = 7;
    b.Finish([&] { b.f.ConfirmOverwrite(); });
    EXPECT_EQ(b.f.OkFlag, 7);
}

TEST(OverwriteQuestion, YesKeepsTheOldFileAsTheBackup) {
    for (const char* answer : {"y", "Y"}) {
        for (bool oldBackup : {false, true}) {
            SCOPED_TRACE(std::string(answer) + (oldBackup ? " with an old backup" : " without a backup"));
            Bench b;
            b.h.WriteFile("PROM.FRQ", "old");
            if (oldBackup) b.h.WriteFile("PROM.BAK", "older");
            b.f.ChooserName = "PROM.FRQ";
            b.f.OkFlag = 7;
            // This run is cut off while the question is on the screen. The answer is therefore
            // tested on a second, identically prepared Bench instead of on the interrupted one.
            const std::string screen = b.h.ScreenAtWait([&] { b.f.ConfirmOverwrite(); });
            EXPECT_NE(screen.find("OverWrite Existing File named PROM.FRQ ?"), std::string::npos) << screen;
            EXPECT_NE(screen.find("PROM.FRQ will be renamed PROM.BAK"), std::string::npos);
            EXPECT_NE(screen.find("(Y)es"), std::string::npos);

            Bench c;
            c.h.WriteFile("PROM.FRQ", "old");
            if (oldBackup) c.h.WriteFile("PROM.BAK", "older");
            c.f.ChooserName = "PROM.FRQ";
            c.h.Keys({answer});
            c.Finish([&] { c.f.ConfirmOverwrite(); });
            EXPECT_EQ(c.f.OkFlag, -1);
            // The rename waits for the save to be put in place.
            EXPECT_EQ(c.h.ReadFile("PROM.FRQ"), "old");
            // An earlier backup is still there at this point, and no new one has been made:
            // answering yes only notes the intention in Saving.
            EXPECT_EQ(c.h.FileExists("PROM.BAK"), oldBackup);
            // Stopped at the comment, the old file becomes the backup alone.
            ASSERT_EQ(c.f.Saving.Cancel(), 0);
            EXPECT_FALSE(c.h.FileExists("PROM.FRQ"));
            // The older backup, if there was one, has been replaced by the file that was to be
            // overwritten.
            EXPECT_EQ(c.h.ReadFile("PROM.BAK"), "old");
        }
    }
}

TEST(OverwriteQuestion, AnyOtherKeyRefusesAndHandsNothingOn) {
    for (const std::string& answer : {std::string("n"), key::Esc, key::F(2), key::Enter}) {
        Bench b;
        b.h.WriteFile("PROM.FRQ", "old");
        b.h.WriteFile("PROM.BAK", "older");
        b.f.ChooserName = "PROM.FRQ";
        // Starting from empty, the check after F2 shows that a function key typed here counts as a
        // refusal and is not passed on as a command.
        b.f.CommandKey = "";
        b.h.Keys({answer});
        b.Finish([&] { b.f.ConfirmOverwrite(); });
        EXPECT_EQ(b.f.OkFlag, 0);
        EXPECT_EQ(b.f.CommandKey, "");
        EXPECT_EQ(b.h.ReadFile("PROM.FRQ"), "old");
        EXPECT_EQ(b.h.ReadFile("PROM.BAK"), "older");
    }
}

// ---- saving and reading back ----

struct SaveCase {
    int channels;
    std::string expected;  // the frequency file
};

// The text that LoadChannels must produce with 16 channels. Channels 17 and 32 also get
// frequencies there, but they lie past the count and must not appear.
SaveCase Sixteen() {
    std::string text =
        "03-15-97 14:05:09 bench set\r\n"
        " 16 Channel VHF Syntor  Low Range 3\r\n"
        "1   146.520   146.520 \r\n"
        "2   146.940   146.340 \r\n"
        "3         0        0\r\n";
    for (int n = 4; n <= 16; ++n) text += BlankLine(n);
    return {16, text};
}

// With 32 channels the two upper entries do appear: 17 has a frequency in the first column alone
// and 32 in the second alone, so a swap of the two columns would show.
SaveCase ThirtyTwo() {
    std::string text =
        "03-15-97 14:05:09 bench set\r\n"
        " 32 Channel VHF Syntor  Low Range 3\r\n"
        "1   146.520   146.520 \r\n"
        "2   146.940   146.340 \r\n";
    for (int n = 3; n <= 16; ++n) text += BlankLine(n);
    text += "17  147.000         0\r\n";
    for (int n = 18; n <= 31; ++n) text += BlankLine(n);
    text += "32        0  146.520 \r\n";
    return {32, text};
}

// The table is indexed by channel number from 1, and its second element is the Transmit frequency.
// Channels 17 and 32 are filled whatever the count, so a 16-channel save can show that it leaves
// them out.
void LoadChannels(FreqBurn& f, int channels) {
    f.ChannelCount = channels;
    f.FreqTable[1] = {D("146.52"), D("146.52")};
    f.FreqTable[2] = {D("146.94"), D("146.34")};
    f.FreqTable[17] = {D("147"), D("0")};
    f.FreqTable[32] = {D("0"), D("146.52")};
    // Works the image words out from the table and must come before the bits below are set by
    // hand. PromBits is indexed by address plus one, lowest bit first: {1, 0, 1, 0} at 0xC2 + 1
    // makes the word at address 0xC2 equal 1 + 4 = 5.
    f.RecalculateAll();
    // Words 2 and 5 of a channel hold no frequency; the image keeps them all the same.
    f.PromBits[0xC2 + 1] = {1, 0, 1, 0};
}

TEST(FreqFileSave, WritesBothFilesByteForByteAndReadsThemBack) {
    for (const SaveCase& c : {Sixteen(), ThirtyTwo()}) {
        SCOPED_TRACE(c.channels);
        Bench b;
        LoadChannels(b.f, c.channels);
        std::array<int, 512> image{};
        // Copied before the save, as the reference for both the bytes written and the words read
        // back after the memory has been cleared.
        for (int a = 0; a < 512; ++a) image[a] = b.f.WordValue(a);

        // The first Enter accepts the name PROM.FRQ; the comment and its own Enter follow in the
        // second dialog.
        b.h.Keys({key::Enter});
        b.h.keys.TypeText("bench set");
        b.h.Keys({key::Enter});
        b.Finish([&] { b.f.SaveFiles(); });

        EXPECT_EQ(b.h.ReadFile("PROM.FRQ"), c.expected);
        const std::string bin = b.h.ReadFile("PROM.BIN");
        // A channel takes 16 bytes, so 16 channels make 256 and 32 make 512. The loop below takes
        // its bound from the file, so a wrong size must stop the test here.
        ASSERT_EQ(bin.size(), c.channels == 16 ? 256u : 512u);
        for (size_t a = 0; a < bin.size(); ++a) {
            // A byte carries one word in its low four bits and has the high four set, so the word
            // 5 is stored as F5.
            ASSERT_EQ(static_cast<uint8_t>(bin[a]), 0xF0 | image[a]) << "address " << a;
        }
        // Channel 1 Transmit, 146.52 MHz: 8h 4h (word 2) 2h 7h.
        EXPECT_EQ(bin.substr(0xC0, 5), "\xF8\xF4\xF5\xF2\xF7");
        EXPECT_EQ(b.f.StatusText, "File PROM.FRQ");
        EXPECT_EQ(b.f.FreqFileName, "PROM.FRQ");
        EXPECT_EQ(b.f.BinFileName, "PROM.BIN");
        EXPECT_EQ(b.f.Comment1, "Everything Cleared and Zeroed");  // a save keeps the comments

        // The frequency file back into a cleared program.
        b.f.ClearMemory();
        // Set to 32 so that in the 16-channel case the count can have come from the file alone.
        b.f.ChannelCount = 32;
        b.h.Keys({key::Enter});
        b.Finish([&] { b.f.ReadFreqFile(); });
        EXPECT_EQ(b.f.ChannelCount, c.channels);
        EXPECT_EQ(b.f.Comment1, "03-15-97 14:05:09 bench set");
        // The blank that begins the description line in the file is not part of Comment2.
        EXPECT_EQ(b.f.Comment2, std::to_string(c.channels) + " Channel VHF Syntor  Low Range 3");
        EXPECT_EQ(b.f.FreqTable[1][1], D("146.52"));
        EXPECT_EQ(b.f.FreqTable[2][0], D("146.94"));
        EXPECT_EQ(b.f.FreqTable[2][1], D("146.34"));
        EXPECT_EQ(b.f.FreqTable[3][0], D("0"));
        if (c.channels == 32) {
            EXPECT_EQ(b.f.FreqTable[17][0], D("147"));
            EXPECT_EQ(b.f.FreqTable[32][1], D("146.52"));
        }
        EXPECT_EQ(b.f.StatusText, "File PROM.FRQ");

        // The binary image back.
        b.f.ClearMemory();
        // The opposite of the saved count, so that the check after reading cannot pass by chance.
        b.f.ChannelCount = c.channels == 16 ? 32 : 16;
        b.h.Keys({key::Enter});
        b.Finish([&] { b.f.ReadBinaryFile(); });
        EXPECT_EQ(b.f.ChannelCount, c.channels);
        EXPECT_EQ(b.f.StatusText, "File PROM.BIN");
        // Compares as many words as the file held. With 16 channels the upper half of the image
        // was not saved, and its reference values would not match.
        for (int a = 0; a < static_cast<int>(bin.size()); ++a) {
            ASSERT_EQ(b.f.WordValue(a), image[a]) << "address " << a;
        }
    }
}

TEST(FreqFileSave, NewNameGivesBothFilesThatBaseName) {
    Bench b;
    LoadChannels(b.f, 16);
    b.h.Keys({Bs, Bs, Bs, Bs});
    b.h.keys.TypeText("bench");
    // The second Enter ends the comment dialog at once. An empty comment is allowed and leaves the
    // stamp and its blank before the line end: 18 characters, then the carriage return.
    b.h.Keys({key::Enter, key::Enter});
    b.Finish([&] { b.f.SaveFiles(); });
    EXPECT_EQ(b.f.FreqFileName, "BENCH.FRQ");
    EXPECT_EQ(b.f.BinFileName, "BENCH.BIN");
    EXPECT_EQ(b.f.StatusText, "File BENCH.FRQ");
    // Both files take the new base name in upper case, and the directory holds nothing else.
    EXPECT_EQ(b.DirNames(), (std::vector<std::string>{"BENCH.BIN", "BENCH.FRQ"}));
    EXPECT_EQ(b.h.ReadFile("BENCH.FRQ").substr(0, 19), "03-15-97 14:05:09 \r");
}

TEST(FreqFileSave, OverwriteKeepsTheOldFileAsBackupAndReplacesALongerImage) {
    Bench b;
    LoadChannels(b.f, 16);
    b.h.WriteFile("PROM.FRQ", "old\r\n");
    b.h.WriteFile("PROM.BAK", "older\r\n");
    // Longer than the 256 bytes to be written, so a save that wrote over the start of the old file
    // would leave a tail and fail the size check.
    b.h.WriteFile("PROM.BIN", std::string(600, '\0'));
    // The order of the dialogs: the name, the overwrite question, which appears because PROM.FRQ
    // exists, and then the comment with its Enter.
    b.h.Keys({key::Enter, "y", "c", key::Enter});
    b.Finish([&] { b.f.SaveFiles(); });
    EXPECT_EQ(b.h.ReadFile("PROM.BAK"), "old\r\n");
    EXPECT_EQ(b.h.ReadFile("PROM.FRQ").substr(0, 20), "03-15-97 14:05:09 c\r");
    EXPECT_EQ(b.h.ReadFile("PROM.BIN").size(), 256u);
    EXPECT_EQ(b.DirNames(), (std::vector<std::string>{"PROM.BAK", "PROM.BIN", "PROM.FRQ"}));
}

TEST(FreqFileSave, RefusedOverwriteWritesNothing) {
    Bench b;
    LoadChannels(b.f, 16);
    b.h.WriteFile("PROM.FRQ", "old\r\n");
    // No keys are queued for the comment. Finish therefore also shows that a refusal ends the save
    // before the comment dialog opens.
    b.h.Keys({key::Enter, "n"});
    b.Finish([&] { b.f.SaveFiles(); });
    EXPECT_EQ(b.f.OkFlag, 0);
    EXPECT_EQ(b.f.StatusText, "EMPTY");
    EXPECT_EQ(b.DirNames(), (std::vector<std::string>{"PROM.FRQ"}));
    EXPECT_EQ(b.h.ReadFile("PROM.FRQ"), "old\r\n");
}

TEST(FreqFileSave, CancelledDialogKeepsTheFileName) {
    Bench b;
    // Saving ignores the edited name after Esc and keeps PROM.FRQ, unlike the two read routines,
    // which take the name over even from a cancelled dialog.
    b.h.Keys({Bs, Bs, Bs, Bs, "n", "e", "w", key::Esc});
    b.Finish([&] { b.f.SaveFiles(); });
    EXPECT_EQ(b.f.FreqFileName, "PROM.FRQ");
    EXPECT_TRUE(b.DirNames().empty());
}

TEST(FreqFileSave, EscOrAFunctionKeyInTheCommentCreatesNoFile) {
    // Up is neither Esc nor a function key, yet it leaves the comment in the same way.
    for (const std::string& leave : {key::Esc, key::F(2), key::Up}) {
        Bench b;
        LoadChannels(b.f, 16);
        b.h.Keys({Bs, Bs, Bs, Bs, "n", "e", "w", key::Enter, "a", "b", leave});
        b.Finish([&] { b.f.SaveFiles(); });
        EXPECT_EQ(b.f.OkFlag, 0);
        EXPECT_EQ(b.f.CommandKey, "");
        // The name NEW had been accepted in the first dialog, but it becomes the current file name
        // only if the save completes.
        EXPECT_EQ(b.f.FreqFileName, "PROM.FRQ");
        EXPECT_EQ(b.f.StatusText, "EMPTY");
        EXPECT_TRUE(b.DirNames().empty());
    }
    // The overwrite was allowed before the comment: only the backup remains.
    Bench b;
    LoadChannels(b.f, 16);
    b.h.WriteFile("PROM.FRQ", "old\r\n");
    // Here the comment is cancelled after the overwrite was allowed. PROM.FRQ has by then been
    // given up, so its old content is found under PROM.BAK and no new file takes its place.
    b.h.Keys({key::Enter, "y", key::Esc});
    b.Finish([&] { b.f.SaveFiles(); });
    EXPECT_EQ(b.DirNames(), (std::vector<std::string>{"PROM.BAK"}));
}

TEST(FreqFileSave, CommentKeys) {
    Bench b;
    LoadChannels(b.f, 16);
    b.h.Keys({key::Enter});
    b.h.keys.TypeText("abc");
    // From "abc", Backspace leaves "ab" and the first Left leaves "a". The second Left changes
    // nothing.
    b.h.Keys({Bs, key::Left, key::Left});  // Left leaves the last character
    b.h.keys.TypeText(", x");              // the comma is not taken
    // More than fits: "a x" is three characters and 60 of the 70 letters are taken, so the comment
    // stops at 63.
    b.h.keys.TypeText(std::string(70, 'z'));
    b.h.Keys({key::Enter});
    b.Finish([&] { b.f.SaveFiles(); });
    const std::string frq = b.h.ReadFile("PROM.FRQ");
    EXPECT_EQ(frq.substr(0, frq.find('\r')), "03-15-97 14:05:09 a x" + std::string(60, 'z'));
}

// A control character would end or break line 1 when the file is read back.
TEST(FreqFileSave, CommentRefusesControlCharacters) {
    for (const std::string& control :
         {std::string("\n"), std::string("\t"), std::string("\x01"), std::string("\x1f")}) {
        // Traces the character code, because the characters themselves would not be readable in
        // the output.
        SCOPED_TRACE(static_cast<int>(control[0]));
        Bench b;
        LoadChannels(b.f, 16);
        // The control character is tried both inside the comment and at its end, where the next
        // key is Enter.
        b.h.Keys({key::Enter, "a", control, "b", control, key::Enter});
        b.Finish([&] { b.f.SaveFiles(); });
        const std::string frq = b.h.ReadFile("PROM.FRQ");
        EXPECT_EQ(frq.substr(0, frq.find('\r')), "03-15-97 14:05:09 ab");
        // One stamp line, one description line and 16 channel lines make 18. A line feed accepted
        // into the comment would add another.
        EXPECT_EQ(std::count(frq.begin(), frq.end(), '\n'), 18);
    }
}

TEST(FreqFileSave, CommentDialogShowsTheCommentAndCursor) {
    Bench b;
    b.h.Keys({key::Enter});
    b.h.keys.TypeText("hi");
    b.h.keys.Then([&] {
        EXPECT_NE(b.h.Row(12).find("Write a short comment to help you remember this file!"), std::string::npos)
            << b.h.Dump();
        EXPECT_NE(b.h.Row(11).find(" PROM.FRQ "), std::string::npos);
        EXPECT_NE(b.h.Row(16).find("[Enter]   when done"), std::string::npos);
        // Row 3, column 6 of the window: screen row 14, column 9.
        EXPECT_EQ(b.h.Text(14, 9, 3), "hi_");
        EXPECT_TRUE(b.h.At(14, 11).blink);
        EXPECT_EQ(b.h.At(14, 11).fore, 15);
        EXPECT_EQ(b.h.At(14, 9).fore, 14);
        // Ends the comment dialog so that Finish can check that its windows are closed; this test
        // does not need a file.
        b.h.keys.Type(key::Esc);
    });
    b.Finish([&] { b.f.SaveFiles(); });
}

// A save that cannot be completed says so and does not claim the file.
TEST(FreqFileSave, FrequencyFileThatCannotBeCreatedIsReported) {
    Harness h;
    // The directory does not exist, so creating any file in it fails. The remaining devices come
    // from the harness, which is why the platform is put together by hand and the setup of Bench
    // is repeated here.
    Files nowhere(h.dir + "/missing/dir");
    Platform p{h.screen, h.keys, h.clock, nowhere, h.printer, *h.port};
    FreqBurn f(p);
    f.InitWindows();
    f.BandText = "VHF";
    f.OkFlag = -1;
    f.BandDefaults();
    f.ClearMemory();
    // A distinct earlier status, which the failed save must leave alone.
    f.StatusText = "File OLD.FRQ";
    h.keys.Type(key::Enter);
    h.keys.TypeText("x");
    h.keys.Type(key::Enter);
    std::string alert;
    // By now the name and the comment have been given, so the screen captured here is the error
    // message. The Enter typed next dismisses it and lets SaveFiles return.
    h.keys.Then([&] {
        alert = h.Dump();
        h.keys.Type(key::Enter);
    });
    try {
        f.SaveFiles();
    } catch (const ScriptEnded&) {
        ADD_FAILURE() << h.Dump();
    }
    EXPECT_NE(alert.find("OK"), std::string::npos) << alert;
    // Which of the messages appears may depend on the error the system reports for the missing
    // path, so any of the three is accepted.
    EXPECT_TRUE(alert.find("File Not Found") != std::string::npos ||
                alert.find("Drive not Ready") != std::string::npos ||
                alert.find("Unexpected Dumb Error") != std::string::npos)
        << alert;
    EXPECT_EQ(f.StatusText, "File OLD.FRQ");
    EXPECT_EQ(f.OkFlag, 0);
    // The error has been shown and confirmed, so its text must not linger for a later dialog.
    EXPECT_EQ(f.ErrorText, "");
    EXPECT_EQ(f.CurrentWindow(), 0);
}

TEST(FreqFileSave, BinaryImageThatCannotBePutInPlaceIsReported) {
    Bench b;
    LoadChannels(b.f, 16);
    b.f.StatusText = "File OLD.FRQ";
    // A directory holding a file takes the place of the image. It cannot be replaced by a plain
    // file, so the save fails at the image although the frequency file could have been written.
    std::filesystem::create_directory(std::filesystem::path(b.h.dir) / "PROM.BIN");
    b.h.WriteFile("PROM.BIN/keep", "x");
    b.h.Keys({key::Enter, "x", key::Enter});
    std::string alert;
    b.h.keys.Then([&] {
        alert = b.h.Dump();
        b.h.keys.Type(key::Enter);
    });
    b.Finish([&] { b.f.SaveFiles(); });
    EXPECT_NE(alert.find("OK"), std::string::npos) << alert;
    EXPECT_EQ(b.f.StatusText, "File OLD.FRQ");
    EXPECT_EQ(b.f.OkFlag, 0);
    // The pair is saved together or not at all, and nothing half-written lies about.
    EXPECT_NE(alert.find("PROM.BIN: Is a directory"), std::string::npos) << alert;
    // Just the directory is left: PROM.FRQ was not kept on its own, and no temporary file remains.
    EXPECT_EQ(b.DirNames(), (std::vector<std::string>{"PROM.BIN"}));
    EXPECT_EQ(b.h.ReadFile("PROM.BIN/keep"), "x");
}

// ---- reading binary images ----

struct BinaryCase {
    size_t bytes;
    int channels;
};

TEST(BinaryImageRead, LengthGivesTheChannelCountAndLowNibblesTheWords) {
    // The sizes cover both exact lengths and odd ones. 0, 257 and 258 bytes count as 16 channels
    // and 600 as 32, so the length does not have to match exactly.
    for (const BinaryCase c : {BinaryCase{256, 16}, BinaryCase{258, 16}, BinaryCase{512, 32}, BinaryCase{600, 32},
                               BinaryCase{0, 16}, BinaryCase{257, 16}}) {
        SCOPED_TRACE(c.bytes);
        Bench b;
        std::string file;
        // Gives bytes with varied high halves, which must be ignored: the first is 5A, read as
        // word 10, and the second 7F, read as 15.
        for (size_t k = 0; k < c.bytes; ++k) file += static_cast<char>((k * 37 + 0x5A) & 0xFF);
        b.h.WriteFile("PROM.BIN", file);
        // All words start at 15, so any word the reader fails to set or clear shows up below.
        for (auto& bits : b.f.PromBits) bits = {1, 1, 1, 1};
        b.f.ChannelCount = c.channels == 16 ? 32 : 16;
        b.h.Keys({key::Enter});
        b.Finish([&] { b.f.ReadBinaryFile(); });
        EXPECT_EQ(b.f.ChannelCount, c.channels);
        EXPECT_EQ(b.f.StatusText, "File PROM.BIN");
        EXPECT_EQ(b.f.OkFlag, -1);
        for (size_t a = 0; a < 512; ++a) {
            // Addresses past the end of a short file must read 0, not their earlier 15. With 600
            // bytes, the part after the first 512 is not loaded.
            const int expected = a < c.bytes ? (file[a] & 0x0F) : 0;
            ASSERT_EQ(b.f.WordValue(static_cast<int>(a)), expected) << "address " << a;
        }
    }
}

TEST(BinaryImageRead, MissingFileIsReportedAndLoadsNothing) {
    Bench b;
    // Index 5 is address 4, and the bits 1, 0, 0, 1 make the word 9. Finding 9 afterwards proves
    // that the image was not cleared before the file was opened.
    b.f.PromBits[5] = {1, 0, 0, 1};
    b.f.StatusText = "File KEEP.FRQ";
    b.h.Keys({Bs, Bs, Bs, Bs, "n", "o", "n", "e", key::Enter});
    std::string alert;
    b.h.keys.Then([&] {
        alert = b.h.Dump();
        b.h.keys.Type(key::Enter);
    });
    b.Finish([&] { b.f.ReadBinaryFile(); });
    EXPECT_NE(alert.find("File Not Found"), std::string::npos) << alert;
    // The name is taken over although the file could not be read; the status line keeps the file
    // that was loaded before.
    EXPECT_EQ(b.f.BinFileName, "NONE.BIN");
    EXPECT_EQ(b.f.StatusText, "File KEEP.FRQ");
    EXPECT_EQ(b.f.WordValue(4), 9);
    EXPECT_EQ(b.f.ErrorText, "");
}

TEST(BinaryImageRead, CancelledDialogStillSetsTheName) {
    Bench b;
    // Had the file been loaded, the word at address 0 would be 15 instead of the 0 of a cleared
    // image.
    b.h.WriteFile("PROM.BIN", std::string(512, '\xFF'));
    b.h.Keys({"2", key::Esc});
    b.Finish([&] { b.f.ReadBinaryFile(); });
    EXPECT_EQ(b.f.BinFileName, "PROM2.BIN");
    EXPECT_EQ(b.f.StatusText, "EMPTY");
    EXPECT_EQ(b.f.WordValue(0), 0);
}

// ---- reading frequency files ----

void ReadFile(Bench& b, const std::string& name, const std::string& content) {
    b.h.WriteFile(name, content);
    // The dialog starts from FreqFileName, so setting it here lets a single Enter choose the file
    // without typing its name.
    b.f.FreqFileName = name;
    b.h.Keys({key::Enter});
    b.Finish([&] { b.f.ReadFreqFile(); });
}

struct DescriptionCase {
    const char* line;
    // Expected InjectionText. The sign of the injection goes with it: High is +10700 and Low is
    // -10700.
    const char* side;
    int injection;  // kHz
    int range;
    int channels;
};

// A line naming VHF first brings in the band defaults, so a missing side becomes Low; without the
// band the earlier High stays. A range of 0 or 9, or none at all, gives 3 although 2 was set
// before. A count of 16.5 is not 16 and gives 32.
TEST(FreqFileRead, DescriptionLineSetsSideRangeAndCount) {
    // Before each file: High side, range 2, 16 channels.
    const DescriptionCase cases[] = {
        {" 16 Channel VHF Syntor  High Range 4", "High", 10700, 4, 16},
        {" 32 Channel VHF Syntor  Low Range 1", "Low", -10700, 1, 32},
        {" 32 Channel VHF Syntor Range 1", "Low", -10700, 1, 32},  // the band defaults set Low
        {" 32 Channel Syntor Range 1", "High", 10700, 1, 32},      // no band: the side stays
        {" 32 Channel UHF Syntor  Above Range 4", "High", 10700, 4, 32},
        {" 32 Channel Syntor  Low Range 9", "Low", -10700, 3, 32},  // no range row past 4
        {" 32 Channel Syntor  Low Range 0", "Low", -10700, 3, 32},
        {" 32 Channel Syntor  Low", "Low", -10700, 3, 32},  // no "Range" at all
        {" 16.5 Channel VHF Syntor  Low Range 2", "Low", -10700, 2, 32},
    };
    for (const DescriptionCase& c : cases) {
        SCOPED_TRACE(c.line);
        Bench b;
        // Side, range and count are set away from the band defaults, so the rows can tell a kept
        // setting from one that was reset to its default.
        b.f.InjectionText = "High";
        b.f.Injection = Decimal4::FromWhole(10700);
        b.f.VcoRange = 2;
        b.f.ChannelCount = 16;
        ReadFile(b, "T.FRQ", std::string("comment\r\n") + c.line + "\r\n");
        EXPECT_EQ(b.f.InjectionText, c.side);
        EXPECT_EQ(b.f.Injection, Decimal4::FromWhole(c.injection));
        EXPECT_EQ(b.f.VcoRange, c.range);
        EXPECT_EQ(b.f.ChannelCount, c.channels);
        // Reading does not switch the band, even for the line that names UHF.
        EXPECT_EQ(b.f.BandText, "VHF");
    }
}

TEST(FreqFileRead, LinuxLineEndsReadLikeTheProgramsOwn) {
    Bench b;
    // Besides the bare line feeds, these channel lines lack the trailing blank the program writes
    // after a frequency.
    ReadFile(b, "LINUX.FRQ",
             "03-15-97 14:05:09 edited\n"
             " 16 Channel VHF Syntor  Low Range 3\n"
             "1   146.520   146.520\n"
             "2   146.940   146.340\n");
    EXPECT_EQ(b.f.Comment1, "03-15-97 14:05:09 edited");
    EXPECT_EQ(b.f.Comment2, "16 Channel VHF Syntor  Low Range 3");
    EXPECT_EQ(b.f.ChannelCount, 16);
    EXPECT_EQ(b.f.FreqTable[1][0], D("146.52"));
    EXPECT_EQ(b.f.FreqTable[2][1], D("146.34"));
    b.f.Channel = 1;
    b.f.Direction = 1;
    // Decodes the frequency from the image words, not from the table, and so shows that reading a
    // file also brings the image up to date.
    b.f.DecodeChannel();
    EXPECT_EQ(b.f.WorkFreq, D("146.52"));
    EXPECT_EQ(b.f.StatusText, "File LINUX.FRQ");
}

TEST(FreqFileRead, EmptyOrShortFileLeavesCommentsEmptyAndChannelsAlone) {
    for (const std::string& content : {std::string(""), std::string("just one line\r\n")}) {
        SCOPED_TRACE(content);
        Bench b;
        // A complete file is read first, so that there is a count of 16 and a channel 1 entry for
        // the short file to change or leave alone.
        ReadFile(b, "FULL.FRQ",
                 "03-15-97 14:05:09 full\r\n 16 Channel VHF Syntor  Low Range 3\r\n1   146.520   146.520 \r\n");
        ASSERT_EQ(b.f.ChannelCount, 16);
        ReadFile(b, "SHORT.FRQ", content);
        EXPECT_EQ(b.f.Comment1, content.empty() ? "" : "just one line");
        EXPECT_EQ(b.f.Comment2, "");
        // Without a description line the count does not stay at 16 but goes to 32, while the
        // frequencies already in the table are kept.
        EXPECT_EQ(b.f.ChannelCount, 32);
        EXPECT_EQ(b.f.FreqTable[1][0], D("146.52"));
        EXPECT_EQ(b.f.FreqTable[1][1], D("146.52"));
    }
}

TEST(FreqFileRead, ChannelLines) {
    Bench b;
    // Old values in channels 3, 5 and 20 make it visible which channels the file sets and which it
    // leaves.
    b.f.FreqTable[3] = {D("150"), D("150")};
    b.f.FreqTable[5] = {D("151"), D("151")};
    b.f.FreqTable[20] = {D("152"), D("152")};
    ReadFile(b, "LINES.FRQ",
             "c\r\n 16 Channel VHF Syntor  Low Range 3\r\n"
             "   4   146.52\r\n"  // a missing Transmit word is no frequency
             "x 3 146 146\r\n"    // no channel number: skipped
             "\r\n"
             "3     147.0     146.4\r\n"
             "6\t146.94\t \t146.34\t\r\n"  // tabs separate words as blanks do
             "17 148 148\r\n"              // past the channel count: reading ends
             "5 149 149\r\n");
    EXPECT_EQ(b.f.FreqTable[4][0], D("146.52"));
    EXPECT_EQ(b.f.FreqTable[4][1], D("0"));
    EXPECT_EQ(b.f.FreqTable[3][0], D("147"));
    EXPECT_EQ(b.f.FreqTable[3][1], D("146.4"));
    // The line for channel 5 comes after the one for channel 17, where reading stopped, so the old
    // 151 remains.
    EXPECT_EQ(b.f.FreqTable[5][0], D("151"));
    EXPECT_EQ(b.f.FreqTable[6][0], D("146.94"));
    EXPECT_EQ(b.f.FreqTable[6][1], D("146.34"));
    // Channel 17 lies past the count of 16. Its line ends the reading and is not stored either,
    // which leaves the 0 of a cleared table.
    EXPECT_EQ(b.f.FreqTable[17][0], D("0"));
    EXPECT_EQ(b.f.FreqTable[20][0], D("152"));  // channels the file does not list keep theirs
}

// A file written elsewhere with a comma in its comment: line 1 is two items.
TEST(FreqFileRead, CommaInTheCommentSplitsTheFirstLine) {
    Bench b;
    std::string text = "03-15-97 14:05:09 a,b\r\n 16 Channel VHF Syntor  High Range 1\r\n1   146.520   146.520 \r\n";
    // Puts the channel number in four columns, the layout the program itself writes: 2 becomes "2
    // " and 16 becomes "16  ".
    for (int n = 2; n <= 16; ++n) text += (std::to_string(n) + "    ").substr(0, 4) + "      0        0\r\n";
    b.h.WriteFile("PROM.FRQ", text);
    b.f.FreqTable[16] = {D("147"), D("147")};
    b.h.Keys({key::Enter});
    b.Finish([&] { b.f.ReadFreqFile(); });
    EXPECT_EQ(b.f.Comment1, "03-15-97 14:05:09 a");
    // The part after the comma takes the place of the description, so the real one with 16
    // channels, High and range 1 is not applied. The count is then 32 and the side Low, while the
    // channel lines are still read.
    EXPECT_EQ(b.f.Comment2, "b");
    EXPECT_EQ(b.f.ChannelCount, 32);
    EXPECT_EQ(b.f.InjectionText, "Low");
    EXPECT_EQ(b.f.FreqTable[1][0], D("146.52"));
    EXPECT_EQ(b.f.FreqTable[16][0], D("0"));
}

// A comma typed into the comment is not taken, so what freqburn writes reads
// back with the settings it was saved with, and is listed for its band.
TEST(FreqFileRead, ACommentTypedWithACommaReadsBackWithItsSettings) {
    Bench b;
    LoadChannels(b.f, 16);
    // Turns Low into High. With range 1 and 16 channels, every setting in the description line now
    // differs from the starting state.
    b.f.ToggleInjection();
    b.f.VcoRange = 1;
    b.f.RecalculateAll();
    std::array<int, 256> image{};
    for (int a = 0; a < 256; ++a) image[a] = b.f.WordValue(a);
    b.h.Keys({key::Enter});
    b.h.keys.TypeText("fire dept, north");
    b.h.Keys({key::Enter});
    b.Finish([&] { b.f.SaveFiles(); });
    const std::string frq = b.h.ReadFile("PROM.FRQ");
    EXPECT_EQ(frq.substr(0, frq.find("\r\n", frq.find("\r\n") + 2) + 2),
              "03-15-97 14:05:09 fire dept north\r\n 16 Channel VHF Syntor  High Range 1\r\n");

    // Moves count, side and range all away from the saved ones and recalculates, so the values
    // checked below must come from the file.
    b.f.ToggleChannelCount();
    b.f.ToggleInjection();
    b.f.VcoRange = 3;
    b.f.RecalculateAll();
    b.h.Keys({key::Enter});
    b.Finish([&] { b.f.ReadFreqFile(); });
    EXPECT_EQ(b.f.Comment1, "03-15-97 14:05:09 fire dept north");
    EXPECT_EQ(b.f.ChannelCount, 16);
    EXPECT_EQ(b.f.InjectionText, "High");
    EXPECT_EQ(b.f.VcoRange, 1);
    // The image is worked out again from the table and the restored settings. Words 2 and 5 are
    // not in the frequency file; they match because the memory is not cleared between saving and
    // reading.
    for (int a = 0; a < 256; ++a) EXPECT_EQ(b.f.WordValue(a), image[a]) << "address " << a;

    b.f.ListFreqFiles();
    // Seven blanks separate name and comment: five fill the name up to 13 columns, one is the gap,
    // and one is the comment's own leading blank.
    EXPECT_NE(b.h.Dump().find("PROM.FRQ       fire dept north"), std::string::npos) << b.h.Dump();
}

TEST(FreqFileRead, MissingFileIsReportedAndLoadsNothing) {
    Bench b;
    b.f.StatusText = "File KEEP.FRQ";
    b.f.FreqTable[1] = {D("146.52"), D("146.52")};
    // A command left from earlier must be gone after the failed read, or the caller could take it
    // for a key pressed in this dialog.
    b.f.CommandKey = "F5";
    b.h.Keys({Bs, Bs, Bs, Bs, "n", "o", "n", "e", key::Enter});
    std::string alert;
    b.h.keys.Then([&] {
        alert = b.h.Dump();
        b.h.keys.Type(key::Enter);
    });
    b.Finish([&] { b.f.ReadFreqFile(); });
    EXPECT_NE(alert.find("File Not Found"), std::string::npos) << alert;
    EXPECT_EQ(b.f.FreqFileName, "NONE.FRQ");
    EXPECT_EQ(b.f.StatusText, "File KEEP.FRQ");
    EXPECT_EQ(b.f.OkFlag, 0);
    EXPECT_EQ(b.f.CommandKey, "");
    EXPECT_EQ(b.f.ErrorText, "");
    // The table is left as it was, so a mistyped name does not cost the user the frequencies
    // already entered.
    EXPECT_EQ(b.f.FreqTable[1][0], D("146.52"));
}

TEST(FreqFileRead, CancelledDialogStillSetsTheName) {
    Bench b;
    // The typed name is kept in upper case although Esc cancelled the dialog, and the status stays
    // EMPTY because nothing was loaded.
    b.h.Keys({Bs, Bs, Bs, Bs, "t", "e", "s", "t", key::Esc});
    b.Finish([&] { b.f.ReadFreqFile(); });
    EXPECT_EQ(b.f.FreqFileName, "TEST.FRQ");
    EXPECT_EQ(b.f.StatusText, "EMPTY");
}

}  // namespace
