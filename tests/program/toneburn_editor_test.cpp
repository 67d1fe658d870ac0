// TONEBURN's tone editor: the channel field, the tone fields with the tone
// selector and typed digits, copy and zero, the accept question and what an
// accepted edit stores, encodes and does to the title.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "tests/harness/harness.h"
#include "toneburn/toneburn.h"

namespace {

Decimal4 D(const char* text) { return Decimal4::FromText(text); }
// Minus one marks a field with no tone. It is distinct from zero, which is a setting of its own
// and is shown as "csq".
const Decimal4 NoTone = Decimal4::FromWhole(-1);

// Screen positions of the editor window's fields (interior from row 7, column 5).
constexpr int ChannelRow = 8, ChannelCol = 23;
constexpr int StoredRow = 11, PendingRow = 14;
constexpr int RxCol = 36, TxCol = 54;

// One editor on its own harness. The member order matters: the platform is built from the harness
// and the program from the platform. Tests with several cases build a new Bench for each, so no
// tone, title or flag carries over.
struct Bench {
    Harness h;
    Platform p{h.platform()};
    ToneBurn t{p};
    bool asked = false;  // the accept question was shown

    // Tests rely on the state this leaves: tones not set are NoTone, the title is "EMPTY" and the
    // channel is 1.
    Bench() {
        t.InitWindows();
        t.ClearMemory();
    }

    // The accept question is answered with this key, if it comes.
    void AnswerQuestion(const std::string& answer) {
        // Call this after queuing the editor's keys, because the step runs when the program wants
        // a key after those. The answer is typed whatever row 13 shows, so a test has to check
        // "asked" to know that the question was there.
        h.keys.Then([this, answer] {
            asked = h.Row(13).find("Accept Frequency Edit?") != std::string::npos;
            h.keys.Type(answer);
        });
    }
    // F4 as the dispatcher runs it: the editor, then the acceptance.
    void Edit() {
        try {
            // AcceptEdit runs however the editor ended. After Esc or a function key OkFlag is 0
            // and no question comes; after Enter it is -1, and the question depends on whether the
            // edit counts as changed.
            t.EditTones();
            t.AcceptEdit();
        } catch (const ScriptEnded&) {
            // A script that is too short becomes a test failure with a screen dump, where the
            // exception would otherwise leave the test without showing what the program was
            // waiting for.
            ADD_FAILURE() << "waited for a key past the script\n" << h.Dump();
        }
        // Keys left over mean that the editor ended earlier than the script expected.
        EXPECT_TRUE(h.keys.Empty()) << h.keys.Pending() << " keys left";
        EXPECT_EQ(t.CurrentWindow(), 0);
    }
    // The screen while the editor waits for the key after the ones queued.
    void AtWait(const std::function<void()>& look) {
        h.keys.Then([this, look] {
            // The look has to come before Esc, because the screen is cleared when the editor ends.
            // Esc stores nothing but leaves EditRx, EditTx and EditModified readable after Edit
            // returns.
            look();
            h.keys.Type(key::Esc);
        });
    }
    std::string At(int row, int col, int len) const { return h.Text(row, col, len); }
};

TEST(ToneEditor, ChannelDigitsStayWithinOneTo32) {
    struct Case {
        std::vector<std::string> keys;
        int channel;
    };
    // The cursor starts on the second digit, so "7" makes 01 into 07. Left, "2", "5" fills both
    // digits, as typing the first moves the cursor on. Values out of range are pulled to the
    // nearest limit: "5", Left, "3" would be 35 and becomes 32, while 00 becomes 1.
    const std::vector<Case> cases = {
        {{}, 1},
        {{"0"}, 1},
        {{"7"}, 7},
        {{key::Left, "2", "5"}, 25},
        {{"5", key::Left, "3"}, 32},
        {{key::Left, key::Backspace, key::Left, "1"}, 11},
        {{key::Right, key::Right, "4"}, 4},
        {{key::Left, "0", "0"}, 1},
    };
    for (const Case& c : cases) {
        Bench b;
        for (const std::string& k : c.keys) b.h.Keys({k});
        std::string text;
        bool secondBlinks = false;
        b.AtWait([&] {
            text = b.At(ChannelRow, ChannelCol, 2);
            secondBlinks = b.h.At(ChannelRow, ChannelCol + 1).blink && !b.h.At(ChannelRow, ChannelCol).blink;
        });
        b.Edit();
        // The field always has two digits, so channel 7 is expected as "07".
        const std::string want = std::string(1, char('0' + c.channel / 10)) + char('0' + c.channel % 10);
        EXPECT_EQ(text, want) << c.keys.size() << " keys";
        EXPECT_EQ(b.t.Channel, c.channel);
        EXPECT_TRUE(secondBlinks) << "the cursor rests on the second digit";
    }
}

TEST(ToneEditor, ScreenShowsStoredAndPendingTonesOfTheChannel) {
    Bench b;
    // A channel's receive tone is at its own number and its transmit tone 32 places higher, so
    // channel 3 uses entries 3 and 35.
    b.t.ToneTable[3] = D("67");
    b.t.ToneTable[35] = D("0");
    b.h.Keys({"3", key::Tab});
    std::vector<std::string> seen;
    Cell pending{};
    b.AtWait([&] {
        seen = {b.h.Row(2).substr(1, 73),    b.At(StoredRow, RxCol, 8),   b.At(StoredRow, TxCol, 8),
                b.At(PendingRow, RxCol, 11), b.At(PendingRow, TxCol, 11), b.At(24, 12, 55)};
        // The tone text starts with a blank, so the first digit of " 67" is one column to the
        // right of the field's start.
        pending = b.h.At(PendingRow, RxCol + 1);
    });
    b.Edit();
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Use Tab, Sh Tab, arrow  and number keys  Press T=Transmit R=Receive V=VCO",
                                        " 67     ", "csq     ", " 67        ", "csq        ",
                                        "Press Z to zero        Press C to copy previous channel"}));
    EXPECT_TRUE(pending.blink) << "the active field blinks";
    EXPECT_EQ(pending.fore, 15);
    // Checked after Edit has returned, unlike the texts above, which were collected while the
    // editor was still waiting.
    EXPECT_EQ(b.h.screen.At(1, 1).back, 1) << "the screen is cleared blue when the editor ends";
}

TEST(ToneEditor, SelectorStepsThroughTheToneList) {
    struct Case {
        std::vector<std::string> keys;
        Decimal4 rx, tx;
    };
    std::vector<std::string> to100 = {key::Tab};
    // The first Right goes from no tone to 0, and eleven more reach 100.
    for (int i = 0; i < 12; ++i) to100.push_back(key::Right);
    std::vector<std::string> both = to100;
    // The selector keeps its place in the list when the field changes. One Right in the untouched
    // transmit field therefore gives 103.5, the tone after 100, and not 0.
    both.insert(both.end(), {key::Tab, key::Right});
    // The list is a ring with no tone between its last entry, 206.5, and its first, 0. Three Lefts
    // and four Rights thus come to one step right, which is 0.
    const std::vector<Case> cases = {
        {{key::Tab, key::Right}, D("0"), NoTone},
        {{key::Tab, key::Left}, D("206.5"), NoTone},
        {{key::Tab, key::Left, key::Right}, NoTone, NoTone},
        {{key::Tab, key::Left, key::Left, key::Left, key::Right, key::Right, key::Right, key::Right}, D("0"), NoTone},
        {to100, D("100"), NoTone},
        {both, D("100"), D("103.5")},
    };
    for (const Case& c : cases) {
        Bench b;
        for (const std::string& k : c.keys) b.h.Keys({k});
        b.AtWait([] {});
        b.Edit();
        EXPECT_EQ(b.t.EditRx, c.rx) << c.keys.size() << " keys";
        EXPECT_EQ(b.t.EditTx, c.tx) << c.keys.size() << " keys";
        // Using the selector counts as a change even when it returns to the starting value, as in
        // the Left, Right case.
        EXPECT_EQ(b.t.EditModified, 1);
    }
}

TEST(ToneEditor, AcceptedSelectionIsStoredAndEncoded) {
    Bench b;
    b.h.Keys({key::Tab});
    for (int i = 0; i < 12; ++i) b.h.Keys({key::Right});
    b.h.Keys({key::Tab, key::Right, key::Enter});
    b.AnswerQuestion(key::Enter);
    b.Edit();
    EXPECT_TRUE(b.asked);
    EXPECT_EQ(b.t.ToneTable[1], D("100"));
    // Entry 33 is the transmit tone of channel 1, 32 places after its receive tone.
    EXPECT_EQ(b.t.ToneTable[33], D("103.5"));
    EXPECT_EQ(b.t.ImageByte(0x41), 0x3B);
    EXPECT_EQ(b.t.ImageByte(0x51), 0x20);
    EXPECT_EQ(b.t.ImageByte(0x01), 0x2E);
    EXPECT_EQ(b.t.ImageByte(0x11), 0x3D);
    EXPECT_EQ(b.t.StatusText, "Manual Entry - Not Saved to disk");
    EXPECT_EQ(b.t.CommandKey, "");
}

TEST(ToneEditor, TypedCharactersChangeThePendingTextAsShown) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        Decimal4 rx;
        bool overflow;
    };
    // The selector starts at no tone although 67 is stored, so three Lefts count back from the end
    // of the list to 192.8.
    std::vector<std::string> to192 = {key::Tab, key::Left, key::Left, key::Left};
    std::vector<std::string> exponent = to192;
    // The pending text " 192.8" becomes 1192.8 with the first "1" and is shown again with a
    // leading blank. The second "1" replaces an equal digit, and "E" then gives " 1E92.8", whose
    // exponent is too big, so 1192.8 stays.
    exponent.insert(exponent.end(), {"1", "1", "E"});
    // Typing overwrites from position 1, the leading blank, and the result is shown with a new
    // blank. So "1" turns " 67" into 167, and "2" at position 2 of " 167" gives 267. With "1",
    // "1", "1", "9" the third key makes 117 and the fourth adds a 9 at position 5: 1179.
    const std::vector<Case> cases = {
        {"1 in front of 67", {key::Tab, "1"}, D("167"), false},
        {"then 2 into the new text", {key::Tab, "1", "2"}, D("267"), false},
        {"A reads as no number", {key::Tab, "A"}, D("0"), false},
        {"lower case counts as upper case", {key::Tab, "a"}, D("0"), false},
        {"the fourth character goes to position 5", {key::Tab, "1", "1", "1", "9"}, D("1179"), false},
        {"an exponent too big keeps the value", exponent, D("1192.8"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b;
        b.t.ToneTable[1] = D("67");
        for (const std::string& k : c.keys) b.h.Keys({k});
        b.AtWait([] {});
        b.Edit();
        EXPECT_EQ(b.t.EditRx, c.rx);
        EXPECT_EQ(b.t.EditModified, 1);
        // Error text is expected only for the overflow; "A", which reads as no number, gives 0
        // without one.
        EXPECT_EQ(b.t.ErrorText.empty(), !c.overflow) << b.t.ErrorText;
    }
}

TEST(ToneEditor, CopyAndZero) {
    struct Case {
        const char* what;
        int channel;
        std::vector<std::string> keys;
        Decimal4 rx, tx;
        int modified;
    };
    // Channel 1: 67 / 100, channel 2: 71.9 / 74.4, channel 3: 77.1 / 82.5.
    const std::vector<Case> cases = {
        {"C on channel 1 in the channel field", 1, {"C"}, D("67"), D("100"), 0},
        {"C on channel 1 in a tone field", 1, {key::Tab, "c"}, D("67"), D("100"), 1},
        {"C in the channel field", 3, {"3", "C"}, D("71.9"), D("74.4"), 1},
        {"C in the transmit field", 3, {"3", "T", "C"}, D("77.1"), D("74.4"), 1},
        {"Z in the channel field", 2, {"2", "Z"}, NoTone, NoTone, 1},
        {"Z in the receive field", 2, {"2", "R", "Z"}, NoTone, D("74.4"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b;
        const char* tones[] = {"67", "71.9", "77.1", "100", "74.4", "82.5"};
        for (int i = 0; i < 3; ++i) {
            // The first three texts are receive tones and the last three transmit tones, for
            // channels 1 to 3.
            b.t.ToneTable[1 + i] = D(tones[i]);
            b.t.ToneTable[33 + i] = D(tones[3 + i]);
        }
        for (const std::string& k : c.keys) b.h.Keys({k});
        std::string shown;
        b.AtWait([&] { shown = b.At(PendingRow, RxCol, 3) + "|" + b.At(PendingRow, TxCol, 3); });
        b.Edit();
        EXPECT_EQ(b.t.Channel, c.channel);
        EXPECT_EQ(b.t.EditRx, c.rx);
        EXPECT_EQ(b.t.EditTx, c.tx);
        EXPECT_EQ(b.t.EditModified, c.modified);
        if (c.rx == NoTone && c.tx == NoTone) {
            EXPECT_EQ(shown, "...|...");
        }
    }
}

TEST(ToneEditor, ReloadingTheChannelDropsThePendingChange) {
    Bench b;
    b.t.ToneTable[3] = D("67");
    b.t.ToneTable[35] = D("100");
    b.t.StatusText = "PROM.PLQ";
    // Right changes the pending receive tone from 67 to 0. Typing "3" again in the channel field
    // loads the stored pair back but leaves the changed mark set, so Enter still asks.
    b.h.Keys({"3", key::Tab, key::Right, key::ShiftTab, "3", key::Enter});
    b.AnswerQuestion(key::Enter);
    b.Edit();
    EXPECT_TRUE(b.asked) << "the edit counts as changed";
    EXPECT_EQ(b.t.ToneTable[3], D("67"));
    EXPECT_EQ(b.t.ToneTable[35], D("100"));
    // Accepting replaces only the title "EMPTY"; a title already in place stays.
    EXPECT_EQ(b.t.StatusText, "PROM.PLQ");
    EXPECT_EQ(b.t.ImageByte(0x43), 0x23) << "the stored tones are encoded";
}

TEST(ToneEditor, WhichKeysEndTheEditorAndWhetherItAsks) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        bool asks;
        int okFlag;
        std::string command;
    };
    // Leaving a tone field with Tab, or pressing Enter in one, counts as a change even if the tone
    // is the same; moving with Up or Down does not. Function keys end the editor like Esc, but
    // also leave their name in CommandKey.
    const std::vector<Case> cases = {
        {"Tab through both fields and back", {key::Tab, key::Tab, key::Tab, key::Enter}, true, -1, ""},
        {"Tab, Up, Enter", {key::Tab, key::Up, key::Enter}, false, -1, ""},
        {"Down through both fields and back", {key::Down, key::Down, key::Down, key::Enter}, false, -1, ""},
        {"Enter in a tone field", {"T", key::Enter}, true, -1, ""},
        {"Esc after a change", {key::Tab, key::Right, key::Esc}, false, 0, ""},
        {"F5 in the channel field", {key::F(5)}, false, 0, key::F(5)},
        {"F5 in a tone field after a change", {key::Tab, key::Right, key::F(5)}, false, 0, key::F(5)},
        {"Ctrl+F4 arrives as F7", {key::CtrlF(4)}, false, 0, key::F(7)},
        {"V and Shift+F5 do nothing", {"V", key::ShiftF(5), key::Tab, "v", key::Esc}, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b;
        b.t.ToneTable[1] = D("67");
        for (const std::string& k : c.keys) b.h.Keys({k});
        // An answer is queued only where the question is expected. If it came in another case, the
        // script would run out and Edit would report a failure.
        if (c.asks) b.AnswerQuestion(key::Enter);
        b.Edit();
        EXPECT_EQ(b.asked, c.asks);
        EXPECT_EQ(b.t.OkFlag, c.okFlag);
        EXPECT_EQ(b.t.CommandKey, c.command);
        EXPECT_EQ(b.t.ToneTable[1], D("67")) << "nothing changed";
        // An accepted edit retitles an "EMPTY" image even when the tones stored are the ones it
        // already had.
        EXPECT_EQ(b.t.StatusText, c.asks ? "Manual Entry - Not Saved to disk" : "EMPTY");
    }
}

TEST(ToneEditor, AnswersToTheAcceptQuestion) {
    struct Case {
        std::string answer;
        std::string title;
        bool stores;
        std::string command;
        std::string titleAfter;
    };
    // Enter and Y in either case accept, and other keys abort. An aborting function key is also
    // passed on in CommandKey, while Up is simply dropped.
    const std::vector<Case> cases = {
        {key::Enter, "EMPTY", true, "", "Manual Entry - Not Saved to disk"},
        {"y", "EMPTY", true, "", "Manual Entry - Not Saved to disk"},
        {"Y", "PROM.PLQ", true, "", "PROM.PLQ"},
        {key::Enter, "PROM - Not Saved", true, "", "PROM - Not Saved"},
        {"N", "EMPTY", false, "", "EMPTY"},
        {" ", "EMPTY", false, "", "EMPTY"},
        {key::Up, "EMPTY", false, "", "EMPTY"},
        {key::F(6), "EMPTY", false, "F6", "EMPTY"},
    };
    for (const Case& c : cases) {
        Bench b;
        b.t.StatusText = c.title;
        // This makes the pending receive tone 0, so a stored edit can be told from a refused one,
        // which leaves NoTone.
        b.h.Keys({key::Tab, key::Right, key::Enter});
        b.AnswerQuestion(c.answer);
        b.Edit();
        EXPECT_TRUE(b.asked);
        EXPECT_EQ(b.t.ToneTable[1], c.stores ? D("0") : NoTone) << c.answer;
        EXPECT_EQ(b.t.ImageByte(0x41), c.stores ? 0x02 : 0x00) << c.answer;
        EXPECT_EQ(b.t.CommandKey, c.command) << c.answer;
        EXPECT_EQ(b.t.StatusText, c.titleAfter) << c.answer;
    }
}

TEST(ToneEditor, QuestionScrollsIntoItsFourRows) {
    Bench b;
    b.h.Keys({key::Tab, key::Right, key::Enter});
    std::vector<std::string> rows;
    // The rows are copied while the question is open, before "n" closes it. AnswerQuestion would
    // not do here, since it looks at row 13 alone.
    b.h.keys.Then([&] {
        for (int r = 13; r <= 16; ++r) rows.push_back(b.At(r, 20, 41));
        b.h.keys.Type("n");
    });
    b.Edit();
    EXPECT_EQ(rows,
              (std::vector<std::string>{"         Accept Frequency Edit?          ", std::string(41, ' '),
                                        "               Enter = yes               ",
                                        "           Anything else aborts          "}));
}

}  // namespace
