// Tone files and binary images of TONEBURN on real files in a temporary
// directory: the byte-exact format, the comment and file-name dialogs, the
// file list, loading, round trips and files that are bad or cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "tests/harness/harness.h"
#include "tests/harness/local_time.h"
#include "tone/tone_format.h"
#include "toneburn/toneburn.h"

namespace {

// Table entries and expected values both go through the same parse of decimal text, so the
// comparisons need no floating-point tolerance.
Decimal4 D(const char* text) { return Decimal4::FromText(text); }
// No tone is -1, which a file shows as -1.0. It is not the same as 0, which is a stored value of
// its own and shows as 0.0.
const Decimal4 NoTone = Decimal4::FromWhole(-1);

// One program on a fresh headless platform with the memory cleared.
struct Bench {
    // The order of these three members matters: the platform is made from the harness and the
    // program from the platform, and members are initialized in the order they are declared.
    // Moving h down would hand out a harness that does not exist yet.
    Harness h;
    Platform p{h.platform()};
    ToneBurn t{p};

    Bench() {
        // The clock is fixed because a save puts the date and time into the first line. The tests
        // expect exactly 07-04-95 09:30:12 there.
        h.clock.Set(LocalTime(1995, 7, 4, 9, 30, 12));
        t.InitWindows();
        t.ClearMemory();
    }

    // Runs a routine that must end on the keys queued, with no window left.
    void Finish(const std::function<void()>& routine) {
        h.RunScript(routine);
        // A key left over means that the routine ended sooner than the script expected, even if
        // its results look right.
        EXPECT_TRUE(h.keys.Empty()) << h.keys.Pending() << " keys left";
        EXPECT_EQ(t.CurrentWindow(), 0) << h.Dump();
    }
    // Shift+F3 as the dispatcher runs it.
    void Save() {
        // WriteBinaryFile is called whatever became of the tone file. A cancelled or failed first
        // half must therefore reach the second through the program's own state, and the tests on
        // Esc and on blocked files depend on that.
        t.WriteToneFile();
        t.WriteBinaryFile();
    }
};

std::string Lines(const std::vector<std::string>& lines) {
    std::string s;
    // The last line gets its CR LF too, so {"a", "b"} gives "a\r\nb\r\n". The saved files are
    // compared with this byte for byte.
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

// A channel line with no tone either way.
std::string EmptyLine(int c) { return (std::to_string(c) + "    ").substr(0, 4) + "  -1.0   -1.0 "; }

// ---- the format -------------------------------------------------------------

TEST(ToneFormat, ToneFieldKeepsThePointInColumnFive) {
    struct Case {
        const char* value;
        const char* field;
    };
    // A field is seven characters wide with its point in the fifth. 67 becomes two blanks, 67, the
    // point, 0 and a closing blank. What does not fit is lost: 12345.6 loses its leading 1, and
    // 67.125 fills the closing blank with its second decimal and drops the third. A fraction below
    // 1 has no digit before the point, but 0 itself is written 0.0.
    for (const Case& c : {Case{"67", "  67.0 "},
                          {"71.9", "  71.9 "},
                          {"100", " 100.0 "},
                          {"250.3", " 250.3 "},
                          {"0", "   0.0 "},
                          {"-1", "  -1.0 "},
                          {"0.5", "    .5 "},
                          {"12345.6", "2345.6 "},
                          {"67.125", "  67.12"}}) {
        EXPECT_EQ(ToneField(D(c.value)), c.field) << c.value;
    }
    // The channel number is left-justified in four columns, then come the receive field and the
    // transmit field of seven columns each, 18 characters in all.
    EXPECT_EQ(ToneChannelLine(7, D("94.8"), D("123")), "7     94.8  123.0 ");
    // The century is cut from the year, and the blank before the comment stays even when the
    // comment is empty.
    EXPECT_EQ(ToneFileFirstLine("07-04-1995", "09:30:12", ""), "07-04-95 09:30:12 ");
}

TEST(ToneFormat, SplitTakesTheTwoTextsAfterTheChannelNumber) {
    struct Case {
        const char* line;
        const char* rx;  // nullptr: the field is missing
        const char* tx;
    };
    // The receive text comes without the blanks before it, but the transmit text keeps its own:
    // two blanks in the line give "  123.0", and a tab comes out as one blank. Blanks with nothing
    // after them count as a missing field, not as an empty one.
    for (const Case& c : {Case{"7     94.8  123.0", "94.8", "  123.0"},
                          {"7 94.8 123.0", "94.8", " 123.0"},
                          {"7", nullptr, nullptr},
                          {"", nullptr, nullptr},
                          {"7   94.8", "94.8", nullptr},
                          {"7   94.8   ", "94.8", nullptr},
                          // A tab separates the pieces as a blank does (files edited elsewhere).
                          {"7\t94.8\t123.0", "94.8", " 123.0"},
                          {"7 \t 94.8\t\t", "94.8", nullptr},
                          {"7\t", nullptr, nullptr}}) {
        const ToneLineTexts texts = SplitToneLine(c.line);
        EXPECT_EQ(texts.rx.has_value(), c.rx != nullptr) << c.line;
        EXPECT_EQ(texts.tx.has_value(), c.tx != nullptr) << c.line;
        // The texts are compared only where both sides have one. Reading an empty optional would
        // be undefined, and the two checks above have already reported the mismatch.
        if (c.rx && texts.rx) {
            EXPECT_EQ(*texts.rx, c.rx);
        }
        if (c.tx && texts.tx) {
            EXPECT_EQ(*texts.tx, c.tx);
        }
    }
}

// ---- saving -------------------------------------------------------------------

TEST(ToneFiles, SaveWritesTheDatedFileAndThe128ByteImage) {
    Bench b;
    // Entries 1 to 32 are the receive tones and 33 to 64 the transmit tones, so channel 1 uses
    // entries 1 and 33. Entries not set here keep the no-tone value left by ClearMemory, which is
    // why channels 4 to 31 are expected as -1.0.
    b.t.ToneTable[1] = D("67");
    b.t.ToneTable[33] = D("100");
    b.t.ToneTable[2] = D("0");
    b.t.ToneTable[34] = D("0");
    b.t.ToneTable[3] = D("71.9");
    b.t.ToneTable[35] = D("0");
    b.t.ToneTable[32] = D("203.5");
    b.t.ToneTable[64] = D("206.5");
    // EncodeChannel takes no arguments and works on the Channel and Direction held in the program,
    // so the loops step those members themselves. The image file is written from the image bytes,
    // which have to be encoded before the save.
    for (int c = 1; c <= 32; ++c) {
        b.t.Channel = c;
        for (b.t.Direction = 0; b.t.Direction <= 1; ++b.t.Direction) b.t.EncodeChannel();
    }
    b.t.SetImageByte(0x90, 0x5A);  // no tone code here: not in the image file
    // The first Enter accepts the offered name PROM, the text goes into the comment dialog, and
    // the last Enter ends it.
    b.h.Keys({key::Enter});
    b.h.keys.TypeText("Repeater spare");
    b.h.Keys({key::Enter});
    b.Finish([&] { b.Save(); });

    std::vector<std::string> lines = {"07-04-95 09:30:12 Repeater spare", "Chnl  Rx PL  Tx PL", "1     67.0  100.0 ",
                                      "2      0.0    0.0 ", "3     71.9    0.0 "};
    for (int c = 4; c <= 31; ++c) lines.push_back(EmptyLine(c));
    lines.push_back("32   203.5  206.5 ");
    EXPECT_EQ(b.h.ReadFile("PROM.PLQ"), Lines(lines));

    const std::string image = b.h.ReadFile("PROM.BIN");
    ASSERT_EQ(image.size(), 128u);
    // The cast to uint8_t is needed because char may be signed: a byte of 80h or more would
    // otherwise compare as a negative number.
    for (int a = 0; a < 128; ++a) ASSERT_EQ(static_cast<uint8_t>(image[a]), b.t.ImageByte(a)) << a;
    EXPECT_EQ(static_cast<uint8_t>(image[0x41]), 0x23) << "channel 1 receive, 67.0";
    // The title takes the name of the tone file, although the image belongs to the same save and
    // is the second to be written.
    EXPECT_EQ(b.t.StatusText, "PROM.PLQ");
    EXPECT_EQ(b.t.ToneFileName, "PROM.PLQ");
    EXPECT_EQ(b.t.BinFileName, "PROM.BIN");
    // In the file routines OkFlag is -1 after a completed save and 0 after one that was cancelled
    // or failed.
    EXPECT_EQ(b.t.OkFlag, -1);
}

TEST(ToneFiles, CommentKeys) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        std::string comment;
    };
    const std::string long63(63, 'k');
    // Left and Backspace differ at the end of the text: Backspace can empty the comment, while
    // Left stops at one character, so "ab" and three Lefts leave "a". The comment holds 63
    // characters at most. A line feed is refused because the comment shares one line with the date
    // and time.
    const std::vector<Case> cases = {
        {"empty", {}, ""},
        {"the 64th character is ignored", {long63, "z"}, long63},
        {"Backspace on an empty comment", {"\b", "a", "b", "\b"}, "a"},
        {"Left keeps the last character", {"a", "b", key::Left, key::Left, key::Left}, "a"},
        {"Backspace removes the last one", {"a", "\b"}, ""},
        {"a tab and a comma are kept", {"a", "\t", ",", "b"}, "a\t,b"},
        {"other extended keys are ignored", {"a", key::F(5), key::Up, "b"}, "ab"},
        {"a line feed would split the line", {"a", "\n", "b"}, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets a fresh program and directory, so no comment or file from the case
        // before can be offered or found.
        Bench b;
        b.h.Keys({key::Enter});
        for (const std::string& k : c.keys) {
            // An entry of more than two bytes is text to be typed character by character. Shorter
            // ones are a single key, since extended keys are strings as well and must not be taken
            // apart.
            if (k.size() > 2) {
                b.h.keys.TypeText(k);
            } else {
                b.h.Keys({k});
            }
        }
        b.h.Keys({key::Enter});
        b.Finish([&] { b.Save(); });
        const std::string file = b.h.ReadFile("PROM.PLQ");
        EXPECT_EQ(file.substr(0, file.find("\r\n")), "07-04-95 09:30:12 " + c.comment);
    }
}

TEST(ToneFiles, CommentDialogShowsTheCommentAndItsCursor) {
    Bench b;
    b.h.Keys({key::Enter});
    b.h.keys.TypeText("Spare");
    // The script has no key after the text, so the program is caught waiting inside the comment
    // dialog with its screen still up.
    const std::string screen = b.h.ScreenAtWait([&] { b.Save(); });
    // Comment window interior from row 10, column 4: the box's inside at row 16, column 9.
    EXPECT_NE(screen.find("Write a short comment to help you remember this file!"), std::string::npos) << screen;
    EXPECT_NE(screen.find("[Enter]   when done"), std::string::npos);
    // The five letters fill columns 9 to 13 and the cursor stands right after them in column 14,
    // the cell checked for blinking below.
    EXPECT_EQ(b.h.Text(16, 9, 6), "Spare_");
    EXPECT_TRUE(b.h.At(16, 14).blink);
    EXPECT_EQ(b.h.At(16, 9).fore, 14);
}

TEST(ToneFiles, EscInTheCommentLeavesAnOldFileAndWritesNoImage) {
    Bench b;
    b.h.WriteFile("TEST.PLQ", "old tones\r\n");
    b.t.StatusText = "EMPTY";
    // Four Backspaces erase the offered PROM before another name is typed. The dialog stores the
    // lower-case letters as TEST.
    b.h.Keys({"\b", "\b", "\b", "\b"});
    b.h.keys.TypeText("test");
    b.h.Keys({key::Enter});
    b.h.keys.TypeText("new");
    b.h.Keys({key::Esc});
    b.Finish([&] { b.Save(); });
    // The old file must survive untouched, so it may not be opened for writing before the comment
    // has been accepted.
    EXPECT_EQ(b.h.ReadFile("TEST.PLQ"), "old tones\r\n");
    EXPECT_FALSE(b.h.FileExists("TEST.BIN"));
    EXPECT_EQ(b.t.OkFlag, 0);
    // A cancelled save also drops the name typed for it: the program still holds PROM.PLQ and not
    // TEST.PLQ.
    EXPECT_EQ(b.t.ToneFileName, "PROM.PLQ");
    EXPECT_EQ(b.t.StatusText, "EMPTY");
}

TEST(ToneFiles, SaveReplacesALongerImageWithExactly128Bytes) {
    Bench b;
    // The old image is twice as long and full of FFh. A save that wrote over it without cutting it
    // off would leave 128 of those bytes at the end.
    b.h.WriteFile("TEST.BIN", std::string(256, '\xFF'));
    b.h.Keys({"\b", "\b", "\b", "\b"});
    b.h.keys.TypeText("TEST");
    b.h.Keys({key::Enter, key::Enter});
    b.Finish([&] { b.Save(); });
    EXPECT_EQ(b.h.ReadFile("TEST.BIN"), std::string(128, '\0'));
    EXPECT_EQ(b.t.BinFileName, "TEST.BIN");
    EXPECT_EQ(b.t.StatusText, "TEST.PLQ");

    // Loading it back: 80h-FFh are zero.
    b.t.SetImageByte(0xF0, 0x77);
    // A single Enter is enough here, because the save left TEST.BIN as the name that the binary
    // dialog offers.
    b.h.Keys({key::Enter});
    b.Finish([&] { b.t.ReadBinaryFile(); });
    EXPECT_EQ(b.t.ImageByte(0xF0), 0);
}

TEST(ToneFiles, SaveThatCannotBeWrittenIsReportedAndKeepsTheTitle) {
    struct Case {
        const char* what;
        const char* blocked;  // a directory where the file should go
        const char* other;    // the file of the pair that must not appear either
    };
    // The second case is the harder one: the tone file belongs to the first of the two calls, yet
    // PROM.PLQ must not exist once the image has turned out to be unwritable.
    for (const Case& c : {Case{"tone file", "PROM.PLQ", "PROM.BIN"}, Case{"binary image", "PROM.BIN", "PROM.PLQ"}}) {
        SCOPED_TRACE(c.what);
        Bench b;
        // A directory of the same name makes opening the file for writing fail whatever the user's
        // permissions are, so the test behaves the same for an administrator.
        std::filesystem::create_directory(std::filesystem::path(b.h.dir) / c.blocked);
        b.t.StatusText = "PROM - Not Saved";
        std::string alert;
        b.h.Keys({key::Enter, key::Enter});
        // The first two keys answer the name and the comment. The next wait is the alert, so its
        // screen is copied before Enter closes it.
        b.h.keys.Then([&] {
            alert = b.h.Dump();
            b.h.keys.Type(key::Enter);
        });
        b.Finish([&] { b.Save(); });
        EXPECT_NE(alert.find("< OK >"), std::string::npos) << alert;
        EXPECT_EQ(b.t.StatusText, "PROM - Not Saved");
        EXPECT_EQ(b.t.OkFlag, 0);
        // The error text is emptied once it has been shown, so a later operation does not find an
        // old message.
        EXPECT_EQ(b.t.ErrorText, "");
        EXPECT_NE(alert.find(std::string(c.blocked) + ": Is a directory"), std::string::npos) << alert;
        // The two files are saved together or not at all.
        EXPECT_FALSE(b.h.FileExists(c.other));
    }
}

// ---- loading ------------------------------------------------------------------

TEST(ToneFiles, LoadReadsTheChannelLinesInOrder) {
    Bench b;
    // The first three channel lines all carry the number 5, yet they fill channels 1, 2 and 3: a
    // line's position decides its channel, not the number written in it.
    std::vector<std::string> lines = {"07-04-95 09:30:12 Bench", "Chnl  Rx PL  Tx PL", "5     67.0  100.0 ",
                                      "5      0.0    0.0", "5 71.9 203.5"};
    for (int c = 4; c <= 6; ++c) lines.push_back(EmptyLine(c));
    lines.push_back("7     94.8  123.0 ");
    lines.push_back("8     69.0  250.3 ");  // tones CODEBURN knows and this PROM cannot code
    b.h.WriteFile("BENCH.PLQ", Lines(lines));
    // Every entry starts at 88.5, so one the file does not reach can be told from one it sets to 0
    // or to no tone.
    for (int e = 1; e <= 64; ++e) b.t.ToneTable[e] = D("88.5");
    b.t.SetImageByte(0xA0, 0x99);

    b.h.Keys({"\b", "\b", "\b", "\b"});
    b.h.keys.TypeText("bench");
    b.h.Keys({key::Enter});
    b.Finish([&] { b.t.ReadToneFile(); });

    EXPECT_EQ(b.t.ToneFileName, "BENCH.PLQ");
    EXPECT_EQ(b.t.StatusText, "BENCH.PLQ");
    EXPECT_EQ(b.t.OkFlag, -1);
    // The third channel line, "5 71.9 203.5", lands in entries 3 and 35, since transmit is 32
    // entries above receive. The file ends at channel 8, so entries 9, 41, 32 and 64 still hold
    // 88.5.
    const std::vector<std::pair<int, Decimal4>> expected = {
        {1, D("67")},   {33, D("100")},  {2, D("0")},     {34, D("0")},   {3, D("71.9")}, {35, D("203.5")},
        {4, NoTone},    {36, NoTone},    {7, D("94.8")},  {39, D("123")}, {8, D("69")},   {40, D("250.3")},
        {9, D("88.5")}, {41, D("88.5")}, {32, D("88.5")}, {64, D("88.5")}};
    for (auto [entry, tone] : expected) EXPECT_EQ(b.t.ToneTable[entry], tone) << "entry " << entry;

    // Every channel is encoded from the table; what it cannot code gets no bits.
    EXPECT_EQ(b.t.ImageByte(0x41), 0x23) << "channel 1 receive, 67.0";
    // A tone takes two bytes that lie 10h apart: 67.0 for channel 1 receive is 23h at 41h and 2Ah
    // here at 51h.
    EXPECT_EQ(b.t.ImageByte(0x51), 0x2A);
    // Channel 8 receives 69.0, which the table keeps but the PROM cannot code, so both of its
    // bytes, 48h and 58h, stay zero.
    EXPECT_EQ(b.t.ImageByte(0x48), 0x00);
    EXPECT_EQ(b.t.ImageByte(0x58), 0x00);
    EXPECT_EQ(b.t.ImageByte(0x49), 0x36) << "channel 9 receive keeps 88.5";
    EXPECT_EQ(b.t.ImageByte(0xA0), 0x99) << "no tone code there: untouched";
}

TEST(ToneFiles, LoadKeepsWhatTheFileDoesNotSay) {
    Bench b;
    // A comma in the comment, a line lacking its transmit field, one with no
    // field at all, and more than 32 channel lines.
    std::vector<std::string> lines = {"07-04-95 09:30:12 spare, for the bench", "Chnl  Rx PL  Tx PL", "1     67.0", "2",
                                      ""};
    // These lines fill channels 4 to 32, so the one added after them is the 33rd channel line and
    // has no channel to go to.
    for (int c = 4; c <= 32; ++c) lines.push_back((std::to_string(c) + "    ").substr(0, 4) + "  77.1   77.1 ");
    lines.push_back("33    67.0   67.0 ");
    b.h.WriteFile("PROM.PLQ", Lines(lines));
    for (int e = 1; e <= 64; ++e) b.t.ToneTable[e] = D("85.4");
    b.h.Keys({key::Enter});
    b.Finish([&] { b.t.ReadToneFile(); });
    EXPECT_EQ(b.t.ToneTable[1], D("67"));
    // Channel 1 has a receive field only. Its transmit entry 33 keeps the old tone and is not set
    // to 0 or to no tone.
    EXPECT_EQ(b.t.ToneTable[33], D("85.4"));
    EXPECT_EQ(b.t.ToneTable[2], D("85.4"));
    EXPECT_EQ(b.t.ToneTable[34], D("85.4"));
    // The empty line still counts as channel 3. If it were skipped, the tones of channel 4 would
    // slip into this entry.
    EXPECT_EQ(b.t.ToneTable[3], D("85.4"));
    EXPECT_EQ(b.t.ToneTable[4], D("77.1"));
    // Entry 64 is the transmit tone of channel 32, the last of the table. It shows that the
    // surplus line with 67.0 has not overwritten it.
    EXPECT_EQ(b.t.ToneTable[64], D("77.1"));

    // Only ten channel lines: channels 11-32 stay as they were.
    Bench s;
    lines = {"line 1", "line 2"};
    // The two lines before these are passed over whatever they contain; neither a date nor a
    // column heading is looked for.
    for (int c = 1; c <= 10; ++c) lines.push_back((std::to_string(c) + "    ").substr(0, 4) + " 100.0  100.0 ");
    s.h.WriteFile("PROM.PLQ", Lines(lines));
    for (int e = 1; e <= 64; ++e) s.t.ToneTable[e] = D("85.4");
    s.h.Keys({key::Enter});
    s.Finish([&] { s.t.ReadToneFile(); });
    EXPECT_EQ(s.t.ToneTable[10], D("100"));
    EXPECT_EQ(s.t.ToneTable[42], D("100"));
    EXPECT_EQ(s.t.ToneTable[11], D("85.4"));
    EXPECT_EQ(s.t.ToneTable[64], D("85.4"));
    EXPECT_EQ(s.t.ImageByte(0x4B), 0x32) << "channel 11 receive encoded from the table";
}

TEST(ToneFiles, LoadingAMissingFileShowsWhyAndNamesIt) {
    Bench b;
    b.t.ToneTable[5] = D("110.9");
    b.t.StatusText = "PROM - Not Saved";
    std::string alert;
    b.h.Keys({"\b", "\b", "\b", "\b"});
    b.h.keys.TypeText("GONE");
    b.h.Keys({key::Enter});
    b.h.keys.Then([&] {
        alert = b.h.Dump();
        b.h.keys.Type(key::Enter);
    });
    b.Finish([&] { b.t.ReadToneFile(); });
    EXPECT_NE(alert.find("File Not Found"), std::string::npos) << alert;
    // A failed load of a tone file still changes the title and the remembered name to the missing
    // file, while the tones stay. A missing binary image, by contrast, leaves the title alone.
    EXPECT_EQ(b.t.StatusText, "GONE.PLQ");
    EXPECT_EQ(b.t.ToneFileName, "GONE.PLQ");
    EXPECT_EQ(b.t.OkFlag, 0);
    EXPECT_EQ(b.t.ErrorText, "");
    EXPECT_EQ(b.t.ToneTable[5], D("110.9"));
}

TEST(ToneFiles, SavedTonesComeBackInAnotherRun) {
    Bench a;
    const char* tones[] = {"67", "0", "71.9", "-1", "206.5", "69.3", "100", "0"};
    // Entry e takes tone e mod 8, so entry 8 gets 67, entry 1 gets 0 and entry 5 gets 69.3. As 32
    // is a multiple of 8, the two directions of a channel share one tone.
    for (int e = 1; e <= 64; ++e) a.t.ToneTable[e] = D(tones[e % 8]);
    for (int c = 1; c <= 32; ++c) {
        a.t.Channel = c;
        for (a.t.Direction = 0; a.t.Direction <= 1; ++a.t.Direction) a.t.EncodeChannel();
    }
    a.h.Keys({key::Enter, key::Enter});
    a.Finish([&] { a.Save(); });

    Bench b;
    // Each Bench has a directory of its own, so the files are copied over and nothing else passes
    // from one run to the next.
    b.h.WriteFile("PROM.PLQ", a.h.ReadFile("PROM.PLQ"));
    b.h.WriteFile("PROM.BIN", a.h.ReadFile("PROM.BIN"));
    b.h.Keys({key::Enter});
    b.Finish([&] { b.t.ReadToneFile(); });
    // The whole table comes back, 69.3 included, because the tone file holds the numbers as text
    // and does not depend on the PROM code.
    EXPECT_EQ(b.t.ToneTable, a.t.ToneTable);
    for (int k = 0; k < 256; ++k) ASSERT_EQ(b.t.ImageByte(k), a.t.ImageByte(k)) << k;

    Bench c;
    c.h.WriteFile("PROM.BIN", a.h.ReadFile("PROM.BIN"));
    c.h.Keys({key::Enter});
    // With the image alone the tones are decoded from its bytes, so a tone without a code is lost:
    // entry 5 was 69.3 and comes back as no tone.
    c.Finish([&] { c.t.ReadBinaryFile(); });
    for (int k = 0; k < 256; ++k) ASSERT_EQ(c.t.ImageByte(k), a.t.ImageByte(k)) << k;
    EXPECT_EQ(c.t.StatusText, "PROM.BIN");
    EXPECT_EQ(c.t.ToneTable[8], D("67"));
    EXPECT_EQ(c.t.ToneTable[1], D("0"));
    EXPECT_EQ(c.t.ToneTable[5], NoTone) << "69.3 had no code";
}

// ---- binary images ------------------------------------------------------------

TEST(ToneFiles, BinaryImagesOfEveryLengthLoadAsBytes) {
    struct Case {
        size_t length;
        int filled;  // addresses 0 to filled - 1 come from the file
    };
    // Bytes past address 255 are ignored, and a short file leaves the remaining addresses zero. An
    // empty file counts as a good load of 256 zeros, not as an error.
    for (const Case& c : {Case{512, 256}, Case{100, 100}, Case{128, 128}, Case{7, 7}, Case{0, 0}}) {
        Bench b;
        std::string bytes(c.length, '\0');
        // The factor 37 is odd, so the 256 addresses get 256 different bytes and a shifted load
        // cannot pass. Address 7, for instance, gets 7 * 37 + 11 = 270, which is 0Eh in a byte.
        for (size_t k = 0; k < c.length; ++k) bytes[k] = static_cast<char>(k * 37 + 11);
        b.h.WriteFile("IMAGE.BIN", bytes);
        // The last address starts out non-zero, so for the short files its zero must come from the
        // load.
        b.t.SetImageByte(0xFF, 0x42);
        b.h.Keys({"\b", "\b", "\b", "\b"});
        b.h.keys.TypeText("image");
        b.h.Keys({key::Enter});
        b.Finish([&] { b.t.ReadBinaryFile(); });
        for (int a = 0; a < 256; ++a) {
            const int want = a < c.filled ? static_cast<uint8_t>(a * 37 + 11) : 0;
            ASSERT_EQ(b.t.ImageByte(a), want) << c.length << " bytes, address " << a;
        }
        EXPECT_EQ(b.t.StatusText, "IMAGE.BIN");
        EXPECT_EQ(b.t.BinFileName, "IMAGE.BIN");
        EXPECT_EQ(b.t.OkFlag, -1);
    }
}

TEST(ToneFiles, BinaryDialogKeepsTheNameTypedAndAMissingFileChangesNothing) {
    Bench b;
    b.t.SetImageByte(4, 0x12);
    b.t.StatusText = "PROM.PLQ";
    // Esc after typing TEST: cancelled, yet the name stays for the next F2.
    b.h.Keys({"\b", "\b", "\b", "\b"});
    b.h.keys.TypeText("TEST");
    b.h.Keys({key::Esc});
    b.Finish([&] { b.t.ReadBinaryFile(); });
    EXPECT_EQ(b.t.BinFileName, "TEST.BIN");
    EXPECT_EQ(b.t.OkFlag, -1);
    const std::string next = b.h.ScreenAtWait([&] { b.t.ReadBinaryFile(); });
    // The name field is nine cells, eight for the name and one for the cursor, followed by the
    // extension: TEST, the cursor, four blanks and .BIN make 13.
    EXPECT_EQ(b.h.Text(17, 6, 13), "TEST_    .BIN") << next;
    // The routine was left at its wait with the dialog still open, so the windows are closed by
    // hand before the next run.
    b.t.CloseWindow(0);

    std::string alert;
    b.h.Keys({key::Enter});
    b.h.keys.Then([&] {
        alert = b.h.Dump();
        b.h.keys.Type(key::Enter);
    });
    b.Finish([&] { b.t.ReadBinaryFile(); });
    EXPECT_NE(alert.find("File Not Found"), std::string::npos) << alert;
    // The file is missing, so neither the image nor the title may change; the old byte would be
    // zero if memory were cleared before the file is opened.
    EXPECT_EQ(b.t.ImageByte(4), 0x12);
    EXPECT_EQ(b.t.StatusText, "PROM.PLQ");
}

// ---- the file-name dialog and the file list -----------------------------------

TEST(ToneFiles, FileNameDialogKeys) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        std::string name;
        int okFlag;
        std::string command;
    };
    // A name typed before Esc or a command key is kept although OkFlag is 0, so the flag alone
    // says whether to go on. An erased name counts as a cancel and brings the old one back. The
    // command key is passed on in CommandKey for the caller to act on.
    const std::vector<Case> cases = {
        {"accepted as it is", {key::Enter}, "PROM.PLQ", -1, ""},
        {"erased and accepted", {"\b", "\b", "\b", "\b", key::Enter}, "PROM.PLQ", 0, ""},
        {"eight characters at most", {"A", "B", "C", "D", "E", key::Enter}, "PROMABCD.PLQ", -1, ""},
        {"lower case stored in capitals", {key::Left, "x", "_", "9", key::Enter}, "PROX_9.PLQ", -1, ""},
        {"other characters never enter", {"-", ".", " ", "*", key::Up, key::Enter}, "PROM.PLQ", -1, ""},
        {"F8 hands its command on", {"X", key::F(8)}, "PROMX.PLQ", 0, "F8"},
        {"Ctrl+F4 arrives as F7", {key::CtrlF(4)}, "PROM.PLQ", 0, "F7"},
        {"Shift+F3 hands its command on", {key::ShiftF(3)}, "PROM.PLQ", 0, "SF3"},
        {"Shift+F7 does nothing", {key::ShiftF(7), key::Enter}, "PROM.PLQ", -1, ""},
        {"Esc cancels", {"Z", key::Esc}, "PROMZ.PLQ", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b;
        b.t.ChooserName = "PROM.PLQ";
        b.t.Operation = "Input From";
        for (const std::string& k : c.keys) b.h.Keys({k});
        // Finish cannot be used here, since it insists that no window is left, while this dialog
        // stays open for its caller to close.
        try {
            b.t.AskFileName();
        } catch (const ScriptEnded&) {
            ADD_FAILURE() << "the dialog did not end";
        }
        EXPECT_EQ(b.t.ChooserName, c.name);
        EXPECT_EQ(b.t.OkFlag, c.okFlag);
        EXPECT_EQ(b.t.CommandKey, c.command);
        EXPECT_EQ(b.t.CurrentWindow(), 1) << "the dialog stays open and current";
        EXPECT_TRUE(b.t.IsOpen(2)) << "and the file list beside it";
    }
}

TEST(ToneFiles, FileNameDialogLooksAsItShould) {
    Bench b;
    b.t.ChooserName = "PROM.PLQ";
    b.t.Operation = "Input From";
    b.h.Keys({"A"});
    b.h.ScreenAtWait([&] { b.t.AskFileName(); });
    // Interior rows 14-18, columns 2-23.
    EXPECT_NE(b.h.Row(14).find("Input From"), std::string::npos) << b.h.Dump();
    EXPECT_NE(b.h.Row(15).find("file:"), std::string::npos);
    // PROMA takes columns 6 to 10, so the cursor is in column 11 and three blanks fill the field
    // up to the extension.
    EXPECT_EQ(b.h.Text(17, 6, 13), "PROMA_   .PLQ");
    EXPECT_EQ(b.h.Text(17, 11, 1), "_");
    EXPECT_EQ(b.h.At(17, 11).fore, 14);
    EXPECT_TRUE(b.h.At(17, 11).blink);
}

TEST(ToneFiles, FileListShowsTheFirstLineOfEveryToneFile) {
    {
        Bench b;
        b.h.WriteFile("OTHER.BIN", "x");
        // The extension of ChooserName decides what is listed: with PLQ the file OTHER.BIN is
        // passed over and the list stays empty.
        b.t.ChooserName = "PROM.PLQ";
        b.h.ScreenAtWait([&] { b.t.AskFileName(); });
        // One empty row at row 12: the frame on rows 11 and 13.
        EXPECT_NE(b.h.Row(11).find(" Files "), std::string::npos) << b.h.Dump();
        EXPECT_EQ(b.h.Text(12, 28, 51), std::string(51, ' '));
        EXPECT_EQ(b.h.At(13, 27).ch, 192) << "lower frame";
    }
    {
        Bench b;
        // The numbers are padded to two digits so that the order by name is also the order by
        // number; T10 would otherwise come before T2.
        for (int i = 1; i <= 25; ++i) {
            const std::string name = "T" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".PLQ";
            b.h.WriteFile(name, "07-04-95 09:30:12 file " + std::to_string(i) + ", spare\r\nChnl  Rx PL  Tx PL\r\n");
        }
        b.t.ChooserName = "PROM.PLQ";
        b.h.ScreenAtWait([&] { b.t.AskFileName(); });
        EXPECT_NE(b.h.Row(2).find(" Files "), std::string::npos) << b.h.Dump();
        // The file's first line starts 14 columns after its name, comma included, and the row is
        // cut or filled to 51 columns.
        EXPECT_EQ(
            b.h.Text(3, 28, 51),
            (std::string("T01.PLQ") + std::string(7, ' ') + "07-04-95 09:30:12 file 1, spare" + std::string(51, ' '))
                .substr(0, 51));
        // The list has room for 20 rows, 3 to 22, so T20 is the last name shown and the frame
        // closes on row 23 with five files not in view.
        EXPECT_EQ(b.h.Text(22, 28, 8), "T20.PLQ ");
        EXPECT_EQ(b.h.At(23, 27).ch, 192);
    }
    {
        // Binary images are listed by name only.
        Bench b;
        // This content looks like the date of a tone file, so it would show up in the row if
        // binary images were opened for their first line.
        b.h.WriteFile("A.BIN", "07-04-95");
        b.h.WriteFile("B.BIN", "x");
        b.h.WriteFile("C.BIN", "x");
        b.t.ChooserName = "PROM.BIN";
        b.h.ScreenAtWait([&] { b.t.AskFileName(); });
        EXPECT_NE(b.h.Row(11).find(" Files "), std::string::npos) << b.h.Dump();
        EXPECT_EQ(b.h.Text(12, 28, 20), "A.BIN" + std::string(15, ' '));
        EXPECT_EQ(b.h.Text(14, 28, 6), "C.BIN ");
    }
}

}  // namespace
