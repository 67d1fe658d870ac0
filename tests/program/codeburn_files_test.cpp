// codeburn's files on a real temporary directory: tone files and binary
// images byte by byte, the file-name dialog with its two lists, and the
// printed tone list and memory grid.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "codeburn/codeburn.h"
#include "platform/keyboard.h"
#include "tests/harness/harness.h"
#include "tests/harness/local_time.h"

namespace {

// Scripted GoogleTest cases queue keys, run codeburn routines and compare the files, screen rows,
// memory words and printer output they leave. A case builds a Bench, sets its tables or files and
// queues its keys before starting the routine. Tones live in two forms that must agree: reading a
// tone file codes ToneTable into nibbles, and reading an image decodes nibbles back into
// ToneTable. Channel c receives at ToneTable[c] and transmits at ToneTable[c + 32], with
// three-nibble codes at addresses 8c and 8c + 3. Block 0 belongs to channel 32, or to channel 16
// when the count is 16.
Decimal4 D(const char* text) { return Decimal4::FromText(text); }
// A table entry with no tone is -1. It differs from Decimal4(), a zero, which a tone file holds as
// 0.0 and the printed list shows as csq.
const Decimal4 NoTone = Decimal4::FromWhole(-1);
const std::string Bs = key::Backspace;

// The member order matters: the platform comes from the harness and CodeBurn is built on the
// platform, so each must be declared after the one it uses.
struct Bench {
    Harness h;
    Platform p{h.platform()};
    CodeBurn f{p};

    Bench() {
        // The fixed clock makes the stamp in a saved tone file predictable: 03-15-97 14:05:09.
        h.clock.Set(LocalTime(1997, 3, 15, 14, 5, 9));
        f.InitWindows();
        f.Operation = "";
        // Cases rely on the cleared state: entries they do not set read as -1 in the tone table
        // and as 0 in the nibbles.
        f.ClearMemory();
    }
    // Runs a routine that must end on the keys queued, with no window left.
    void Finish(const std::function<void()>& routine) {
        h.RunScript(routine);
        // Leftover keys mean the routine returned before it had asked for everything the case
        // expected.
        EXPECT_TRUE(h.keys.Empty()) << h.keys.Pending() << " keys left";
        EXPECT_EQ(f.CurrentWindow(), 0) << h.Dump();
    }
    // Joins three consecutive nibbles into one code, highest first: words 6, 0, 8 give 1536 + 0 +
    // 8 = 0x608.
    int Code(int address) const {
        return 256 * f.WordValue(address) + 16 * f.WordValue(address + 1) + f.WordValue(address + 2);
    }
    // The tone file goes first because its dialogs ask for the name and comment. The image then
    // takes the same base name without asking for more keys, and is not written when the tone file
    // was cancelled or failed.
    void Save() {
        f.WriteToneFile();
        f.WriteBinaryFile();
    }
};

// The label is padded to 4 columns and callers pass 7-column tones, so a line is 18 characters
// before its CR LF.
std::string ChannelLine(int c, const std::string& rx, const std::string& tx) {
    std::string label = std::to_string(c);
    label.resize(4, ' ');
    return label + rx + tx + "\r\n";
}

// A tone file as the programs write it, with the given line 2 and lines.
std::string ToneFile(const std::string& header, const std::vector<std::string>& lines) {
    std::string text = "03-01-97 10:00:00 from the bench\r\n" + header + "\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// ---- saving -------------------------------------------------------------------

TEST(CodeBurnSave, ToneFileAndImageByteForByte) {
    Bench b;
    b.f.ChannelCount = 16;
    b.f.ToneTable[1] = D("67");
    b.f.ToneTable[33] = D("100");
    b.f.ToneTable[2] = Decimal4();
    b.f.ToneTable[34] = Decimal4();
    b.f.ToneTable[3] = D("71.9");
    b.f.ToneTable[20] = D("250.3");  // above the count: still saved
    b.f.ToneTable[64] = D("1234.56");
    // Since 7 is odd, each run of 16 addresses holds all 16 nibble values, so a shifted or swapped
    // byte shows up in the image.
    for (int a = 0; a < 256; ++a) tone129::SetNibble(b.f.PromBits, a, (a * 7) % 16);
    // An older, longer image of that name is replaced.
    b.h.WriteFile("TEST.BIN", std::string(512, '\xFF'));
    b.f.StatusText = "EMPTY";
    // Four backspaces clear the default base name PROM before the new one is typed.
    b.h.Keys({Bs, Bs, Bs, Bs});
    b.h.keys.TypeText("test");
    // The screen is checked while the name dialog still waits; only then does Enter accept the
    // name and the comment get typed.
    b.h.keys.Then([&] {
        EXPECT_TRUE(b.h.ScreenHas("Write to")) << b.h.Dump();
        EXPECT_TRUE(b.h.ScreenHas(" Frequency Files "));
        b.h.keys.Type("\r");
        b.h.keys.TypeText("Bench spare");
    });
    b.h.Then("\r", [&] {
        EXPECT_TRUE(b.h.ScreenHas(" Comment "));
        EXPECT_NE(b.h.Row(10).find("Write a short comment to help you remember this file!"), std::string::npos);
        EXPECT_EQ(b.h.Row(11).substr(3, 73), std::string(73, ' '));
        EXPECT_NE(b.h.Row(12).find("(A Binary file of the same name will also be created)"), std::string::npos);
        EXPECT_NE(b.h.Row(19).find("[Enter]   when done"), std::string::npos);
        // The underscore after the typed text is the input cursor, making 12 characters in all.
        EXPECT_EQ(b.h.Text(16, 9, 12), "Bench spare_");
    });
    b.Finish([&] { b.Save(); });

    std::string expected = "03-15-97 14:05:09 Bench spare\r\nChnl  Rx PL  Tx PL\r\n";
    expected += ChannelLine(1, "  67.0 ", " 100.0 ");
    expected += ChannelLine(2, "   0.0 ", "   0.0 ");
    expected += ChannelLine(3, "  71.9 ", "  -1.0 ");
    // Channels 17 to 32 are expected although the count is 16, because the count does not shorten
    // the file.
    for (int c = 4; c <= 32; ++c) {
        const std::string rx = c == 20 ? " 250.3 " : "  -1.0 ";
        // 1234.56 fills all 7 columns, so channel 32 ends without the trailing blank the other
        // lines have.
        const std::string tx = c == 32 ? "1234.56" : "  -1.0 ";
        expected += ChannelLine(c, rx, tx);
    }
    EXPECT_EQ(b.h.ReadFile("TEST.PLQ"), expected);

    const std::string image = b.h.ReadFile("TEST.BIN");
    // Exactly 256 bytes proves that the older 512-byte image was truncated, not just overwritten
    // at its start.
    ASSERT_EQ(image.size(), 256u);
    for (int a = 0; a < 256; ++a) ASSERT_EQ(static_cast<unsigned char>(image[a]), (a * 7) % 16) << a;
    EXPECT_EQ(b.f.StatusText, "File TEST.PLQ");
    EXPECT_EQ(b.f.ToneFileName, "TEST.PLQ");
    EXPECT_EQ(b.f.BinFileName, "TEST.BIN");
    // -1 is the flag's true value and 0 its false one.
    EXPECT_EQ(b.f.OkFlag, -1);
}

TEST(CodeBurnSave, CancelledDialogsWriteNothing) {
    for (const std::string& last : {key::Esc, key::F(5)}) {
        Bench b;
        b.h.WriteFile("PROM.PLQ", "old");
        b.f.StatusText = "EMPTY";
        b.h.Keys({"\r", "x", last});  // Esc in the comment, or F5 there: ignored then Esc
        // F5 does not close the comment window, so that round needs an Esc of its own to end.
        if (last == key::F(5)) b.h.Keys({key::Esc});
        b.Finish([&] { b.Save(); });
        EXPECT_EQ(b.h.ReadFile("PROM.PLQ"), "old");
        EXPECT_FALSE(b.h.FileExists("PROM.BIN"));
        EXPECT_EQ(b.f.StatusText, "EMPTY");
        EXPECT_EQ(b.f.OkFlag, 0);
    }
    // A command key in the file-name dialog is handed on.
    Bench b;
    // Shift-F2 closes the dialog and stays in CommandKey as SF2 for the caller to act on; the file
    // name is unchanged.
    b.h.Keys({key::ShiftF(2)});
    b.Finish([&] { b.Save(); });
    EXPECT_EQ(b.f.CommandKey, "SF2");
    EXPECT_EQ(b.f.ToneFileName, "PROM.PLQ");
}

TEST(CodeBurnSave, AFileThatCannotBeWrittenIsReportedAndTheTitleStays) {
    Bench b;
    // A directory of the same name makes opening the file for writing fail on a real disk.
    std::filesystem::create_directory(std::filesystem::path(b.h.dir) / "TEST.PLQ");
    b.f.StatusText = "Manual Entry - Not Saved to disk";
    b.h.Keys({Bs, Bs, Bs, Bs});
    b.h.keys.TypeText("TEST");
    // The first Enter accepts the name, the second an empty comment.
    b.h.Keys({"\r", "\r"});
    bool alerted = false;
    // Any of the three signs counts as a report, because the message depends on how the system
    // refuses the open. The Enter then dismisses it.
    b.h.keys.Then([&] {
        alerted = !b.f.ErrorText.empty() || b.h.ScreenHas("Unexpected Dumb Error") || b.h.ScreenHas("Drive not Ready");
        b.h.keys.Type("\r");
    });
    b.Finish([&] { b.Save(); });
    EXPECT_TRUE(alerted);
    EXPECT_EQ(b.f.StatusText, "Manual Entry - Not Saved to disk");
    EXPECT_FALSE(b.h.FileExists("TEST.BIN"));
    EXPECT_EQ(b.f.OkFlag, 0);
}

// ---- loading --------------------------------------------------------------------

TEST(CodeBurnLoad, SixteenChannelsInLineTwoPlaceTheChannelsForSixteen) {
    Bench b;
    std::vector<std::string> lines;
    // Cutting at 18 characters drops the CR LF, which ToneFile adds itself. Channel 16 alone gets
    // 88.5, so its code can be told from the others wherever it lands.
    for (int c = 1; c <= 32; ++c)
        lines.push_back(ChannelLine(c, c == 16 ? "  88.5 " : "  67.0 ", "   0.0 ").substr(0, 18));
    b.h.WriteFile("SIXTEEN.PLQ", ToneFile("radio of 16 channels", lines));
    tone129::SetNibble(b.f.PromBits, 6, 0xD);  // not a tone address: kept
    b.h.Keys({Bs, Bs, Bs, Bs});
    b.h.keys.TypeText("SIXTEEN");
    b.h.Keys({"\r"});
    b.Finish([&] { b.f.ReadToneFile(); });
    EXPECT_EQ(b.f.ChannelCount, 16);
    EXPECT_EQ(b.f.StatusText, "File SIXTEEN.PLQ");
    // 88.5 codes as 0x608 and 67.0 as 0x600, so block 0 shows which channel was placed there.
    EXPECT_EQ(b.Code(0), 0x608);  // channel 16 in block 0
    EXPECT_EQ(b.Code(3), 0x400);
    EXPECT_EQ(b.Code(8), 0x600);
    // Channel 17 starts at 17 * 8 = 136.
    EXPECT_EQ(b.Code(136), 0x600);  // channel 17 in the upper half
    EXPECT_EQ(b.Code(251), 0x400);  // channel 31's transmit code at 251-253
    EXPECT_EQ(b.f.WordValue(6), 0xD);
    // Offsets 6 and 7 of a block lie outside both codes; 254 is 248 + 6, so it still holds the
    // clear's 0.
    EXPECT_EQ(b.f.WordValue(254), 0);
    EXPECT_EQ(b.f.ToneTable[32], D("67"));
    EXPECT_EQ(b.f.OkFlag, -1);

    // "32 channels" sets the count back; the programs' own header sets nothing.
    Bench b32;
    b32.f.ChannelCount = 16;
    b32.h.WriteFile("PROM.PLQ", ToneFile("16 channels or 32 channels", lines));
    b32.h.Keys({"\r"});
    b32.Finish([&] { b32.f.ReadToneFile(); });
    EXPECT_EQ(b32.f.ChannelCount, 32);
    EXPECT_EQ(b32.Code(0), 0x600);  // now channel 32 in block 0
}

TEST(CodeBurnLoad, EveryToneburnFileToneIsCodedAndShortFilesKeepTheRest) {
    // The 82S135's 32 tones and csq, as a TONEBURN file holds them.
    const char* tones[] = {"67.0",  "71.9",  "74.4",  "77.1",  "82.5",  "85.4",  "88.5",  "91.5",
                           "94.8",  "97.4",  "100.0", "103.5", "107.2", "110.9", "114.8", "118.8",
                           "123.0", "127.3", "131.8", "136.5", "141.3", "146.2", "151.4", "156.7",
                           "162.2", "167.9", "173.8", "179.9", "186.2", "192.8", "203.5", "206.5"};
    Bench b;
    std::vector<std::string> lines;
    // Single blanks replace the padded columns here, so the reader cannot depend on fixed
    // positions.
    for (int c = 1; c <= 32; ++c) lines.push_back(std::to_string(c) + " " + tones[c - 1] + " 0.0");
    b.h.WriteFile("PROM.PLQ", ToneFile("Chnl  Rx PL  Tx PL", lines));
    b.h.Keys({"\r"});
    b.Finish([&] { b.f.ReadToneFile(); });
    // The table is copied before decoding overwrites it. The copy shows what was read from the
    // text; the table afterwards shows what survived coding into nibbles and back.
    const auto table = b.f.ToneTable;
    b.f.DecodePromToTones();
    for (int c = 1; c <= 32; ++c) {
        EXPECT_EQ(b.f.ToneTable[c], D(tones[c - 1])) << c;
        EXPECT_EQ(b.f.ToneTable[c + 32], Decimal4()) << c;
        EXPECT_EQ(table[c], D(tones[c - 1]));
    }

    // Ten channel lines load channels 1 to 10; the others keep their tones.
    Bench s;
    // Entries 11 and 43 are channel 11's receive and transmit tones. They are set in the table
    // only, with no nibbles to match.
    s.f.ToneTable[11] = D("69");
    s.f.ToneTable[43] = D("79.7");
    s.h.WriteFile("PROM.PLQ",
                  ToneFile("Chnl  Rx PL  Tx PL", std::vector<std::string>(lines.begin(), lines.begin() + 10)));
    s.h.Keys({"\r"});
    s.Finish([&] { s.f.ReadToneFile(); });
    EXPECT_EQ(s.f.ToneTable[10], D("97.4"));
    EXPECT_EQ(s.f.ToneTable[11], D("69"));
    // Channel 11 starts at 11 * 8 = 88. Its codes can only come from the read, so loading codes
    // the whole table and not just the channels in the file.
    EXPECT_EQ(s.Code(88), 0x601);
    EXPECT_EQ(s.Code(91), 0x605);
}

TEST(CodeBurnLoad, AMissingFileIsReportedAndOnlyTheNamesChange) {
    Bench b;
    // A read that cleared memory before it opened the file would lose this nibble and the tone
    // below.
    tone129::SetNibble(b.f.PromBits, 9, 3);
    b.f.ToneTable[5] = D("67");
    b.h.Keys({Bs, Bs, Bs, Bs});
    b.h.keys.TypeText("NOPE");
    b.h.Keys({"\r"});
    b.h.Then("\r", [&] { EXPECT_TRUE(b.h.ScreenHas("File Not Found")) << b.h.Dump(); });
    b.Finish([&] { b.f.ReadToneFile(); });
    // The title takes the new name even though the read failed.
    EXPECT_EQ(b.f.StatusText, "File NOPE.PLQ");
    EXPECT_EQ(b.f.ToneFileName, "NOPE.PLQ");
    EXPECT_EQ(b.f.OkFlag, 0);
    EXPECT_EQ(b.f.ErrorText, "");
    EXPECT_EQ(b.f.WordValue(9), 3);
    EXPECT_EQ(b.f.ToneTable[5], D("67"));
}

TEST(CodeBurnLoad, BinaryImagesTakeTheLowNibbles) {
    // A FREQBURN image: 512 bytes of F0h OR the word.
    Bench b;
    std::string freq(512, '\0');
    for (int a = 0; a < 512; ++a) freq[a] = static_cast<char>(0xF0 | ((a + 3) % 16));
    // The low nibbles 6, 0, C are the code for 100.0. The second half of the file holds B, C, D at
    // 264 to 266, so finding 100.0 shows that the first 256 bytes are the ones kept.
    freq[8] = '\xF6', freq[9] = '\xF0', freq[10] = '\xFC';  // channel 1 receive 100.0
    b.h.WriteFile("FREQ.BIN", freq);
    b.f.ToneTable[40] = D("67");
    b.h.Keys({Bs, Bs, Bs, Bs});
    b.h.keys.TypeText("FREQ");
    b.h.Then("\r", [&] {
        // The list, the dialog and the list again, one copy over the other.
        EXPECT_TRUE(b.f.IsOpen(1));
        EXPECT_TRUE(b.f.IsOpen(3));
        EXPECT_EQ(b.f.CurrentWindow(), 2);
        EXPECT_TRUE(b.h.ScreenHas("Read Binary Data"));
        EXPECT_TRUE(b.h.ScreenHas(" Binary Files "));
    });
    b.Finish([&] { b.f.ReadBinaryFile(); });
    for (int a = 0; a < 256; ++a) {
        if (a < 8 || a > 10) {
            ASSERT_EQ(b.f.WordValue(a), (a + 3) % 16) << a;
        }
    }
    EXPECT_EQ(b.f.ToneTable[1], D("100"));
    // Entry 40 is channel 8's transmit tone, coded at 64 + 3 = 67. The image puts 6, 7, 8 there,
    // which is no tone, so the earlier 67.0 gives way to -1.
    EXPECT_EQ(b.f.ToneTable[40], NoTone);
    EXPECT_EQ(b.f.StatusText, "File FREQ.BIN");
    EXPECT_EQ(b.f.BinFileName, "FREQ.BIN");

    // An odd length: the address after the last byte keeps the clear's 0.
    Bench odd;
    odd.h.WriteFile("PROM.BIN", std::string("\x01\x02\x03", 3));
    odd.h.Keys({"\r"});
    odd.Finish([&] { odd.f.ReadBinaryFile(); });
    EXPECT_EQ(odd.f.WordValue(2), 3);
    EXPECT_EQ(odd.f.WordValue(3), 0);
}

TEST(CodeBurnLoad, BinaryDialogAnswers) {
    // Esc keeps the typed name for the next F2; a missing file changes only the name.
    Bench b;
    tone129::SetNibble(b.f.PromBits, 4, 7);
    b.f.StatusText = "EMPTY";
    b.h.Keys({Bs, Bs, Bs, Bs});
    b.h.keys.TypeText("TEST");
    b.h.Keys({key::Esc});
    b.Finish([&] { b.f.ReadBinaryFile(); });
    EXPECT_EQ(b.f.BinFileName, "TEST.BIN");
    EXPECT_EQ(b.f.OkFlag, 0);
    // Enter alone accepts TEST, kept from the cancelled dialog; no such file exists, so the second
    // Enter answers the alert.
    b.h.Keys({"\r"});
    b.h.Then("\r", [&] { EXPECT_TRUE(b.h.ScreenHas("File Not Found")) << b.h.Dump(); });
    b.Finish([&] { b.f.ReadBinaryFile(); });
    EXPECT_EQ(b.f.WordValue(4), 7);
    // Unlike a tone file, a missing image leaves the title alone.
    EXPECT_EQ(b.f.StatusText, "EMPTY");
}

// ---- the dialog and the lists ------------------------------------------------------

TEST(CodeBurnDialog, KeysEditTheBaseName) {
    struct Case {
        std::vector<std::string> keys;
        // The name expected afterwards, with its extension; edits made before a command key are
        // kept, as in PROMX.
        const char* chooser;
        int ok;
        // The expected CommandKey, empty when Enter ended the dialog.
        const char* command;
    };
    // The rows cover a plain Enter, a lower-case name raised to capitals, an emptied name that is
    // refused and leaves PROM.PLQ, a ninth letter dropped, and characters that do not get in. The
    // last three end on function keys: Shift-F7 is passed over, and Ctrl-F4 is handed on as F7.
    for (const Case& c : {Case{{"\r"}, "PROM.PLQ", -1, ""},
                          {{Bs, Bs, Bs, Bs, "t", "e", "s", "t", "\r"}, "TEST.PLQ", -1, ""},
                          {{Bs, Bs, Bs, Bs, Bs, "\r"}, "PROM.PLQ", 0, ""},
                          {{Bs, Bs, Bs, Bs, "a", "b", "c", "d", "e", "f", "g", "h", "i", "\r"}, "ABCDEFGH.PLQ", -1, ""},
                          {{"-", ".", "_", "1", key::Left, "\r"}, "PROM_.PLQ", -1, ""},
                          {{"x", key::F(8)}, "PROMX.PLQ", 0, "F8"},
                          {{key::ShiftF(7), key::ShiftF(3)}, "PROM.PLQ", 0, "SF3"},
                          {{key::CtrlF(4)}, "PROM.PLQ", 0, "F7"}}) {
        Bench b;
        b.f.Operation = "Input From";
        b.f.ChooserName = "PROM.PLQ";
        for (const std::string& k : c.keys) b.h.keys.Type(k);
        // AskFileName is called directly because it leaves its windows open, which Finish would
        // report. If the keys run out first, the catch fails this case and the loop goes on to the
        // next.
        try {
            b.f.AskFileName();
        } catch (const ScriptEnded&) {
            ADD_FAILURE() << c.chooser;
        }
        EXPECT_EQ(b.f.ChooserName, c.chooser);
        EXPECT_EQ(b.f.OkFlag, c.ok) << c.chooser;
        EXPECT_EQ(b.f.CommandKey, c.command) << c.chooser;
        // The dialog is current, above the list.
        EXPECT_EQ(b.f.CurrentWindow(), 1);
        EXPECT_TRUE(b.f.IsOpen(2));
    }
}

TEST(CodeBurnDialog, ToneFileListShowsNamesAndFirstLines) {
    Bench b;
    b.f.ChooserName = "PROM.PLQ";
    b.f.ListFreqFiles();
    // No file: one message between frame rows 11 and 14.
    EXPECT_NE(b.h.Row(11).find(" Frequency Files "), std::string::npos) << b.h.Dump();
    EXPECT_EQ(b.h.Text(12, 28, 20), "No *.PLQ files found");
    // Character 192 is the lower left corner in the PC character set, so this pins the bottom row
    // of the frame.
    EXPECT_EQ(b.h.At(14, 27).ch, 192);
    b.f.CloseWindow(0);

    b.h.WriteFile("A.PLQ", "03-01-97 10:00:00 spare, with a comma\r\nChnl\r\n");
    b.h.WriteFile("BB.PLQ", "x\r\n");
    b.h.WriteFile("C.BIN", "");
    b.f.ListFreqFiles();
    // Two files: rows 12 and 13.
    EXPECT_NE(b.h.Row(11).find(" Frequency Files "), std::string::npos) << b.h.Dump();
    EXPECT_EQ(b.h.Text(12, 28, 51), "A.PLQ" + std::string(9, ' ') + "03-01-97 10:00:00 spare, with a comma");
    EXPECT_EQ(b.h.Text(13, 28, 16), "BB.PLQ        x ");
    EXPECT_EQ(b.h.At(14, 27).ch, 192);
}

TEST(CodeBurnDialog, BinaryListInTwoColumns) {
    struct Case {
        int files, topFrame, bottomFrame;
    };
    for (const Case c : {Case{0, 12, 14}, {25, 3, 23}, {40, 3, 23}}) {
        Bench b;
        // The leading zero makes name order the same as number order, so positions in the list can
        // be predicted.
        for (int i = 1; i <= c.files; ++i) b.h.WriteFile((i < 10 ? "B0" : "B") + std::to_string(i) + ".BIN", "");
        b.f.ListBinaryFiles();
        EXPECT_NE(b.h.Row(c.topFrame).find(" Binary Files "), std::string::npos) << c.files << "\n" << b.h.Dump();
        // Character 217 is the lower right corner of the frame.
        EXPECT_EQ(b.h.At(c.bottomFrame, 59).ch, 217) << c.files;
        if (c.files == 0) continue;
        EXPECT_EQ(b.h.Text(4, 29, 4), "B01 ");
        // Rows 4 to 21 hold 18 names, so the second column starts with B19.
        EXPECT_EQ(b.h.Text(21, 29, 4), "B18 ");
        EXPECT_EQ(b.h.Text(4, 44, 4), "B19 ");
        if (c.files == 25) {
            // B25 is the seventh name of the second column: row 4 + 6 = 10.
            EXPECT_EQ(b.h.Text(10, 44, 3), "B25");
            EXPECT_EQ(b.h.Text(11, 44, 3), "   ");
        } else {
            EXPECT_EQ(b.h.Text(21, 44, 3), "B36");
            // Two columns of 18 hold 36 names; the rest are left out.
            EXPECT_EQ(b.h.Dump().find("B37"), std::string::npos);
        }
    }
}

// ---- printing ------------------------------------------------------------------------

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Each pass steps over the two characters of CR LF. Text after the last one is dropped, so a
    // final CR LF adds no empty line.
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

TEST(CodeBurnPrint, ToneListGoesToTheFileAndThePrinterOnEveryDrawing) {
    Bench b;
    b.f.ToneTable[1] = D("67");
    b.f.ToneTable[33] = D("100");
    b.f.ToneTable[17] = Decimal4();
    b.f.CommandKey = key::CtrlF(1);
    // C switches the list to 16 channels and draws it again, which sends a second copy to the
    // printer.
    b.h.Then("c", [] {});
    b.h.Then(key::Esc, [&] {
        // The file is written as the screen draws; the printer has both drawings.
        EXPECT_EQ(b.f.PrintFlag, -1);
    });
    b.Finish([&] { b.f.DispatchCommand(); });
    EXPECT_EQ(b.f.PrintFlag, 0);
    EXPECT_EQ(b.f.CommandKey, "");

    const std::vector<std::string> printed = Lines(b.h.printer.printed);
    // Each drawing prints 16 lines: first channels 1 to 16 beside 17 to 32, then 1 to 16 alone.
    ASSERT_EQ(printed.size(), 32u);
    const std::string left = std::string(" 1      ") + "  67.0" + "   " + " 100.0";
    EXPECT_EQ(printed[0], left + std::string(8, ' ') + " 17     " + "  csq " + std::string(12, ' '));
    EXPECT_EQ(printed[15].substr(0, 5), " 16  ");
    // After C the list has 16 channels: only the left half.
    EXPECT_EQ(printed[16], left);
    EXPECT_EQ(printed[31].substr(0, 5), " 16  ");
    // Both drawings belong to one print job.
    EXPECT_EQ(b.h.printer.jobs, 1);
    EXPECT_EQ(b.h.ReadFile("PROMFREQ.PRN"), b.h.printer.printed);
}

TEST(CodeBurnPrint, GridPrintsSixteenLinesOnce) {
    Bench b;
    for (int a = 0; a < 256; ++a) tone129::SetNibble(b.f.PromBits, a, a / 16);
    b.f.CommandKey = key::CtrlF(2);
    b.h.Then("c", [] {});
    b.h.Then(key::Esc, [] {});
    b.Finish([&] { b.f.DispatchCommand(); });
    const std::vector<std::string> printed = Lines(b.h.printer.printed);
    // C is pressed here as well, yet the grid is printed only once.
    ASSERT_EQ(printed.size(), 16u);
    std::string first = " 0    ";
    for (int i = 0; i < 16; ++i) first += "0  ";
    EXPECT_EQ(printed[0], first);
    EXPECT_EQ(printed[15].substr(0, 9), "15    F  ");
    // A 6-column label and 16 cells of 3 columns make 54.
    for (const std::string& line : printed) EXPECT_EQ(line.size(), 54u);
    EXPECT_EQ(b.f.PrintFlag, 0);
    EXPECT_FALSE(b.h.FileExists("PROMFREQ.PRN"));
}

}  // namespace
