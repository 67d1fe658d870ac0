// The frequency editor, its accept question, the help pages and the comment
// review, run headless on scripted keys and read back from the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "freqburn/freqburn.h"
#include "platform/keyboard.h"
#include "tests/harness/harness.h"
#include "tests/harness/prom_cfg_text.h"

namespace {

// The using-declarations republish base members as public names of this struct, so the tests can
// read CommandKey, ErrorText and OkFlag directly. The inherited constructor is what lets
// Editor{platform} build the program.
struct Editor : FreqBurn {
    using EditorCore::CommandKey;
    using EditorCore::ErrorText;
    using EditorCore::OkFlag;
    using FreqBurn::FreqBurn;
};

using Keys = std::vector<std::string>;
using F = FreqBurn::EditField;

// Values compare as numbers, not as text: "146.52" here equals the value the screen shows as
// "146.5200".
Decimal4 Mhz(const char* text) { return Decimal4::FromText(text); }

// The editor window's interior starts at screen row 8, column 5.
constexpr int Row0 = 7, Col0 = 4;
// These are positions inside the window, counted from 1; WinText and WinAt add Row0 and Col0. The
// pending Receive value thus starts at screen row 7 + 9 = 16, column 4 + 28 = 32.
constexpr int RxCol = 28, TxCol = 47, PendingRow = 9, StoredRow = 6;

// A fresh program with VHF range 3 defaults and a cleared image.
struct Bench {
    // Members are built in the order they are declared: the harness first, then the platform made
    // from it, then the program that runs on that platform. Reordering them would use one before
    // it exists.
    Harness h;
    Platform platform = h.platform();
    Editor f{platform};

    // The band and range are set before BandDefaults, and ClearMemory comes last. That final clear
    // also leaves the comment "Everything Cleared and Zeroed", which the comment review test
    // expects to find.
    Bench() {
        f.InitWindows();
        f.BandText = "VHF";
        f.VcoRange = 3;
        f.BandDefaults();
        f.ClearMemory();
    }
    // Each element is one key press, named keys included. Typing only queues; nothing is consumed
    // until the program asks for a key, so a script can be laid down before the call that reads
    // it.
    void Type(const Keys& keys) {
        for (const std::string& k : keys) h.keys.Type(k);
    }
    // Queues keys to type when the ones before have run out, after look().
    void Then(std::function<void()> look, const Keys& keys = {}) {
        // look and keys are captured by copy because the lambda runs long after Then has returned,
        // when the caller's temporaries are gone. The Bench itself is captured by pointer and must
        // still be alive by then.
        h.keys.Then([this, look, keys] {
            look();
            Type(keys);
        });
    }
    // Runs the editor; true when it was still running as the keys ran out.
    bool Edit(const Keys& keys) {
        // With no key left, the next wait throws ScriptEnded out of EditFrequencies. Catching it
        // here freezes the program in mid-edit, with fields and screen as the last key left them,
        // ready for the checks. A false result means the editor ended by itself, as it does on
        // Enter or Esc.
        Type(keys);
        try {
            f.EditFrequencies();
        } catch (const ScriptEnded&) {
            return true;
        }
        return false;
    }
    // F4 as the dispatcher runs it: the editor, then the accept question.
    void EditAndAccept(const Keys& keys) {
        // ScriptEnded is not caught here, so the keys must carry the run to its end: one that
        // leaves the editor and, if the question comes, one that answers it. A script that is too
        // short fails the test with the exception.
        Type(keys);
        f.EditFrequencies();
        f.AcceptEdit();
    }

    std::string WinText(int row, int col, int len) const { return h.Text(Row0 + row, Col0 + col, len); }
    Cell WinAt(int row, int col) const { return h.At(Row0 + row, Col0 + col); }
    // Eight characters: three whole digits, the point, four decimals. Digit positions are
    // therefore 1 to 3 and 5 to 8, and position 4 is the point.
    std::string Pending(int col) const { return WinText(PendingRow, col, 8); }
    // The position of the blinking digit of a pending value, 0 when none blinks.
    int Blinking(int col) const {
        // p counts from 1 while col is already the first character's column, hence the - 1. For
        // Receive, a blink in window column 32 gives 32 - 28 + 1 = 5, the first decimal.
        for (int p = 1; p <= 8; ++p) {
            if (WinAt(PendingRow, col + p - 1).blink) return p;
        }
        return 0;
    }
    // Searches the whole screen, so the text may stand in any window that is visible.
    bool Shows(const std::string& text) const { return h.Dump().find(text) != std::string::npos; }
};

// Deriving from Bench as well lets the test bodies use its helpers unqualified, on a new program
// for each test. The table-driven tests build a Bench per case instead, so that no case inherits
// state from the one before.
class EditorTest : public ::testing::Test, public Bench {
protected:
    void SetUp() override {
        // The first index is the channel; in the second, 0 is Receive and 1 is Transmit. Channels
        // 4 and 5 are neighbours with different values on purpose: copying on channel 5 takes from
        // channel 4, and a mix-up of sides or channels shows.
        f.FreqTable[1] = {Mhz("146.52"), Mhz("146.52")};
        f.FreqTable[4] = {Mhz("157.22"), Mhz("146.52")};
        f.FreqTable[5] = {Mhz("155.55"), Mhz("151.11")};
    }
};

TEST_F(EditorTest, OpensOnChannelOneWithItsValues) {
    // No keys at all: the editor draws itself and stops at its first wait, so this is the
    // untouched opening screen.
    ASSERT_TRUE(Edit({}));
    EXPECT_NE(h.Row(Row0).find(" Edit Freqs "), std::string::npos) << h.Dump();
    EXPECT_EQ(WinText(3, 2, 11), "Channel....");
    EXPECT_EQ(WinText(4, 28, 27), "Receive            Transmit");
    EXPECT_EQ(WinText(6, 12, 10), "Is/Was....");
    EXPECT_EQ(WinText(9, 12, 14), "Change To ....");
    EXPECT_EQ(WinText(12, 12, 45), "Press Z to zero    Press T=Transmit R=Receive");
    EXPECT_EQ(WinAt(12, 12).fore, 11);
    EXPECT_EQ(WinText(13, 15, 39), "Use Tab, Sh Tab, arrow  and number keys");
    // Channel 01 with the cursor on its second digit.
    EXPECT_EQ(WinText(3, 19, 2), "01");
    // Both channel digits are white while the channel field is active; the blink alone tells which
    // of them the next key replaces.
    EXPECT_EQ(WinAt(3, 19).fore, 15);
    EXPECT_FALSE(WinAt(3, 19).blink);
    EXPECT_EQ(WinAt(3, 20).fore, 15);
    EXPECT_TRUE(WinAt(3, 20).blink);
    EXPECT_EQ(WinText(StoredRow, RxCol, 8), "146.5200");
    EXPECT_EQ(WinText(StoredRow, TxCol, 8), "146.5200");
    EXPECT_EQ(Pending(RxCol), "146.5200");
    EXPECT_EQ(Pending(TxCol), "146.5200");
    EXPECT_EQ(WinAt(PendingRow, RxCol).fore, 14);
    EXPECT_EQ(WinAt(PendingRow, RxCol).back, 1);
    // No digit of a frequency blinks while the cursor is in the channel field.
    EXPECT_EQ(Blinking(RxCol), 0);
    EXPECT_EQ(f.Channel, 1);
    EXPECT_EQ(f.OkFlag, 0);
}

// A digit replaces the one under the cursor, and the result is kept if it does not pass the
// channel count. With 32 channels, 05 then Backspace and 3 would give 35 and stays 05; Left, 3, 3
// turns 01 into 31, and the second 3 would make 33, which is refused.
TEST(EditorChannel, Digits) {
    struct Case {
        int count;
        Keys keys;
        int channel;
        const char* text;
    };
    const std::vector<Case> cases = {
        {16, {"5"}, 5, "05"},
        {16, {"5", key::Left, "2"}, 5, "05"},  // 25 is above 16: refused
        {16, {"5", key::Left, "1"}, 15, "15"},
        {32, {"5", key::Left, "2"}, 25, "25"},
        {32, {"5", key::Backspace, "3"}, 5, "05"},
        {16, {"0"}, 1, "01"},                   // 00 becomes channel 1
        {32, {key::Left, "3", "3"}, 31, "31"},  // a digit moves the cursor on
        {32, {key::Left, key::Right, "7"}, 7, "07"},
    };
    for (const Case& c : cases) {
        Bench b;
        b.f.ChannelCount = c.count;
        EXPECT_TRUE(b.Edit(c.keys));
        EXPECT_EQ(b.f.Channel, c.channel) << c.text;
        EXPECT_EQ(b.WinText(3, 19, 2), c.text);
    }
}

// No Enter is needed: the digit that changes the channel number also loads that channel's stored
// pair into both the stored and the pending row.
TEST_F(EditorTest, ChannelShownIsLoaded) {
    ASSERT_TRUE(Edit({"5"}));
    EXPECT_EQ(WinText(StoredRow, RxCol, 8), "155.5500");
    EXPECT_EQ(WinText(StoredRow, TxCol, 8), "151.1100");
    EXPECT_EQ(Pending(RxCol), "155.5500");
    EXPECT_EQ(f.EditTx, Mhz("151.11"));
}

// Starting from 000.0000, the keys 1 4 7 fill positions 1 to 3, the cursor jumps over the point,
// and 2 2 5 0 fill positions 5 to 8. At position 8 it stays put, so the 9 that follows turns
// 147.2250 into 147.2259.
TEST_F(EditorTest, TypingFillsTheDigitsAroundThePoint) {
    f.FreqTable[1][0] = Decimal4();
    // The look is registered before Edit queues its keys, yet it runs after them: it fires at the
    // first wait that finds the key queue empty.
    Then(
        [&] {
            EXPECT_EQ(f.EditRx, Mhz("147.225"));
            EXPECT_EQ(Pending(RxCol), "147.2250");
            EXPECT_EQ(Blinking(RxCol), 8);
            EXPECT_EQ(WinAt(PendingRow, RxCol).fore, 15);  // the active field is white
            EXPECT_EQ(f.EditModified, 1);
        },
        {"9"});
    ASSERT_TRUE(Edit({"R", "1", "4", "7", "2", "2", "5", "0"}));
    // Further digits keep replacing the last one.
    EXPECT_EQ(Pending(RxCol), "147.2259");
    EXPECT_EQ(Blinking(RxCol), 8);
    EXPECT_EQ(f.EditTx, Mhz("146.52"));
    EXPECT_EQ(f.FreqTable[1][0], Decimal4());  // nothing stored while editing
}

// The expected positions trace the cursor: three Rights go 1, 2, 3, 5, passing the point;
// Backspace returns to 3; three Lefts stop at 1; nine Rights stop at 8. Neither end wraps round,
// and Backspace erases nothing.
TEST_F(EditorTest, CursorKeysOnlyMove) {
    Then([&] { EXPECT_EQ(Blinking(RxCol), 5); }, {key::Backspace});                   // over the point
    Then([&] { EXPECT_EQ(Blinking(RxCol), 3); }, {key::Left, key::Left, key::Left});  // the 6
    Then([&] { EXPECT_EQ(Blinking(RxCol), 1); }, Keys(9, key::Right));
    ASSERT_TRUE(Edit({"R", key::Right, key::Right, key::Right}));
    EXPECT_EQ(Blinking(RxCol), 8);
    EXPECT_EQ(Pending(RxCol), "146.5200");
    EXPECT_EQ(f.EditModified, 0);
}

// A key that is not a command goes into the text at the cursor, whatever it is, and the whole text
// is then read again as a number. "a" at position 2 gives 1a6.5200, which reads as 1; "F" at
// position 6 gives 146.5F00, which reads as 146.5.
TEST(EditorTyping, CharacterReadsAsANumber) {
    struct Case {
        std::string key;
        int position;
        const char* value;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"1", 2, "116.52", "116.5200"},
        {"a", 2, "1", "001.0000"},  // the number ends at the letter
        {"F", 6, "146.5", "146.5000"},
        {"E", 2, "1000000", "000.0000"},  // 1E6: only three whole digits show
    };
    for (const Case& c : cases) {
        Bench b;
        b.f.FreqTable[1][0] = Mhz("146.52");
        Keys keys = {"R"};
        // Sends one Right for each digit position before the wanted one, stepping from 3 to 5 as
        // the cursor does. Position 6 takes four: from 1, 2, 3 and 5.
        for (int p = 1; p < c.position; p = p == 3 ? 5 : p + 1) keys.push_back(key::Right);
        keys.push_back(c.key);
        EXPECT_TRUE(b.Edit(keys));
        EXPECT_EQ(b.f.EditRx, Mhz(c.value)) << c.key;
        EXPECT_EQ(b.Pending(RxCol), c.shown) << c.key;
    }
}

// The value is refused, but the key still counts as typed: the cursor moves on from 5 to 6 and the
// edit is marked as modified.
TEST_F(EditorTest, OverflowKeepsTheValueAndLeavesTheError) {
    f.FreqTable[1][0] = Mhz("1.9999");
    // 001.E999 is far too big a number.
    ASSERT_TRUE(Edit({"R", key::Right, key::Right, key::Right, "E"}));
    EXPECT_EQ(f.EditRx, Mhz("1.9999"));
    EXPECT_EQ(f.ErrorText, "Unexpected Dumb Error");
    EXPECT_EQ(Blinking(RxCol), 6);
    EXPECT_EQ(f.EditModified, 1);
    EXPECT_FALSE(Shows("Dumb"));  // only a file operation shows it
}

TEST_F(EditorTest, ValueTooBigForKilohertzIsNotEncodedAsAnOlderOne) {
    // 001.E014 reads as 10^14 MHz, which has no room in kHz.
    f.FreqTable[1][0] = Mhz("1.0014");
    // A leftover from earlier work, 146.52 MHz written in kHz. If the failed conversion left this
    // in place and the encoder used it, channel 1 Receive would decode as a plausible 146.52
    // instead of as no frequency.
    f.WorkFreq = Mhz("146520");
    // Three Rights reach position 5, where E makes 001.E014. The first Enter ends the editing, the
    // second answers the question.
    EditAndAccept({"R", key::Right, key::Right, key::Right, "E", key::Enter, key::Enter});
    EXPECT_EQ(f.FreqTable[1][0], Decimal4::FromWhole(100000000000000));
    EXPECT_EQ(f.ErrorText, "Unexpected Dumb Error");
    // Channel and Direction are the inputs of DecodeChannel; it reports through OkFlag, -1 for no
    // frequency and 0 for success, and puts the frequency in WorkFreq.
    f.Channel = 1;
    f.Direction = 0;
    f.DecodeChannel();
    EXPECT_EQ(f.OkFlag, -1) << "Receive must hold no frequency";
    // The failure on the Receive side must not keep the Transmit side from being encoded.
    f.Direction = 1;
    f.DecodeChannel();
    EXPECT_EQ(f.OkFlag, 0);
    EXPECT_EQ(f.WorkFreq, Mhz("146.52"));
}

TEST_F(EditorTest, CopyFromTheChannelBefore) {
    Then(
        [&] {  // on channel 1 there is nothing before
            EXPECT_EQ(f.EditModified, 0);
            EXPECT_EQ(f.EditRx, Mhz("146.52"));
        },
        {"5", "c"});
    ASSERT_TRUE(Edit({"C"}));
    // The channel field copies both sides of channel 4.
    EXPECT_EQ(f.EditRx, Mhz("157.22"));
    EXPECT_EQ(f.EditTx, Mhz("146.52"));
    EXPECT_EQ(Pending(RxCol), "157.2200");
    EXPECT_EQ(Pending(TxCol), "146.5200");
    EXPECT_EQ(WinText(StoredRow, RxCol, 8), "155.5500");
    EXPECT_EQ(f.EditModified, 1);
}

// Taken from channel 4's Transmit, 146.52, while Receive keeps channel 5's own 155.55. The active
// field decides how much C copies.
TEST_F(EditorTest, CopyInAFieldTakesOnlyItsSide) {
    ASSERT_TRUE(Edit({"5", "T", "C"}));
    EXPECT_EQ(f.EditTx, Mhz("146.52"));
    EXPECT_EQ(f.EditRx, Mhz("155.55"));
    EXPECT_EQ(Pending(TxCol), "146.5200");
    EXPECT_EQ(f.EditModified, 1);
}

// Inside a field, Z clears that side and puts the cursor back on its first digit. From the channel
// field it clears both sides, and the channel field stays active.
TEST_F(EditorTest, ZeroKeys) {
    Then(
        [&] {
            EXPECT_EQ(f.EditTx, Decimal4());
            EXPECT_EQ(Pending(TxCol), "000.0000");
            EXPECT_EQ(Blinking(TxCol), 1);
            EXPECT_EQ(f.EditRx, Mhz("146.52"));
        },
        {key::Up, key::Up, "Z"});  // Receive, the channel field, zero both
    ASSERT_TRUE(Edit({"T", key::Right, "3", "Z"}));
    EXPECT_EQ(f.EditActive, F::Channel);
    EXPECT_EQ(f.EditRx, Decimal4());
    EXPECT_EQ(Pending(RxCol), "000.0000");
    // Zeroing both sides leaves Direction on Transmit.
    EXPECT_EQ(f.Direction, 1);
    EXPECT_EQ(f.EditModified, 1);
}

// The fields form a ring: channel, Receive, Transmit, and back to channel. Tab and Down go
// forward, Shift-Tab and Up go backward, and R and T jump straight to their field. Down makes the
// same move as Tab but does not mark the edit, which is why the modified column differs between
// otherwise equal cases.
TEST(EditorFields, Order) {
    struct Case {
        Keys keys;
        F field;
        int modified;
    };
    const std::vector<Case> cases = {
        {{key::Tab}, F::Receive, 0},
        {{"r"}, F::Receive, 0},
        {{key::Down}, F::Receive, 0},
        {{"T"}, F::Transmit, 0},
        {{key::ShiftTab}, F::Transmit, 0},
        {{key::Up}, F::Transmit, 0},
        {{key::Tab, key::Tab}, F::Transmit, 1},  // Tab in a field marks the edit
        {{key::Tab, key::Down}, F::Transmit, 0},
        {{key::Down, key::Down, key::Down}, F::Channel, 0},
        {{key::Tab, key::Up}, F::Channel, 0},
        {{key::Tab, key::ShiftTab}, F::Channel, 0},
        {{"T", key::ShiftTab}, F::Receive, 0},
        {{"T", key::Tab}, F::Channel, 1},
        {{"R", "T"}, F::Transmit, 0},
        {{"T", "R"}, F::Receive, 0},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        Bench b;
        EXPECT_TRUE(b.Edit(cases[i].keys));
        EXPECT_EQ(b.f.EditActive, cases[i].field) << "case " << i;
        EXPECT_EQ(b.f.EditModified, cases[i].modified) << "case " << i;
    }
}

// The second T puts the cursor back on position 1 although two Rights had moved it to 3. Leaving
// for Receive then takes the blink off Transmit and returns it to the inactive colour, 14.
TEST_F(EditorTest, EnteringAFieldShowsWhereTheCursorIs) {
    Then([&] { EXPECT_EQ(Blinking(TxCol), 1); }, {"R"});  // T again starts afresh
    ASSERT_TRUE(Edit({"T", key::Right, key::Right, "T"}));
    EXPECT_EQ(Blinking(TxCol), 0);
    EXPECT_EQ(WinAt(PendingRow, TxCol).fore, 14);
    EXPECT_EQ(Blinking(RxCol), 1);
    EXPECT_FALSE(WinAt(3, 20).blink);  // no channel digit marked
    EXPECT_EQ(WinAt(3, 20).fore, 14);
}

// 2 makes 246.52 and moves the cursor to position 2. V neither goes into the text nor moves the
// cursor, so the 3 lands on position 2 and gives 236.52.
TEST_F(EditorTest, VDoesNothing) {
    ASSERT_TRUE(Edit({"R", "2", "V", "3"}));
    EXPECT_EQ(f.EditRx, Mhz("236.52"));
    EXPECT_EQ(Blinking(RxCol), 3);
}

// Typing 4 in the channel field reloads the pending pair from channel 4, so the 246.52 typed on
// channel 1 is lost. The modified mark survives the change of channel, and accepting therefore
// stores channel 4's values back unchanged.
TEST_F(EditorTest, AnotherChannelDropsThePendingValues) {
    EditAndAccept({"R", "2", key::Up, "4", key::Enter, key::Enter});
    // The edit was marked, so the question came; channel 4 stored its own values.
    EXPECT_EQ(f.Channel, 4);
    EXPECT_EQ(f.FreqTable[1][0], Mhz("146.52"));
    EXPECT_EQ(f.FreqTable[4][0], Mhz("157.22"));
    EXPECT_EQ(f.FreqTable[4][1], Mhz("146.52"));
    EXPECT_EQ(f.StatusText, "Manual Entry - Not Saved to disk");
}

// EditFrequencies sets OkFlag to -1 when it ends on Enter, and AcceptEdit then asks if the edit is
// marked as modified. The extra "x" is a probe: it would be swallowed if a question were asked.
TEST_F(EditorTest, EnterAsksOnlyAfterAChange) {
    // From the channel field with nothing changed: no question, no key taken.
    Type({key::Enter, "x"});
    f.EditFrequencies();
    EXPECT_EQ(f.OkFlag, -1);
    EXPECT_EQ(f.CommandKey, "");
    f.AcceptEdit();
    EXPECT_EQ(h.keys.Pending(), 1u);
    EXPECT_EQ(f.CurrentWindow(), 0);
    EXPECT_EQ(f.StatusText, "EMPTY");

    // From a frequency field, always.
    h.keys.Poll();
    Type({"R", key::Enter});
    f.EditFrequencies();
    EXPECT_EQ(f.EditModified, 1);
    // No answer is queued, so the exception proves that the question is waiting for a key, and its
    // window stays on screen to be read.
    EXPECT_THROW(f.AcceptEdit(), ScriptEnded);
    EXPECT_TRUE(Shows("Accept Frequency Edit?"));
}

TEST_F(EditorTest, QuestionWindow) {
    Type({"R", key::Enter});
    f.EditFrequencies();
    EXPECT_THROW(f.AcceptEdit(), ScriptEnded);
    // Interior rows 19-22, columns 20-60: the centred lines scrolled up into rows 1 to 3.
    const std::string row1 = h.Text(19, 20, 41);
    const size_t at = row1.find("Accept Frequency Edit?");
    ASSERT_NE(at, std::string::npos) << h.Dump();
    // The window is 41 columns wide and the question 22 characters long. The 19 spare columns
    // cannot be split evenly, so the two margins may differ by one.
    const int left = static_cast<int>(at), right = 41 - 22 - left;
    EXPECT_LE(std::abs(left - right), 1) << "centred";
    EXPECT_EQ(h.Text(20, 20, 41), std::string(41, ' '));
    EXPECT_NE(h.Text(21, 20, 41).find(" Enter = yes"), std::string::npos);
    EXPECT_EQ(h.Text(22, 20, 41), "           Anything else aborts          ");
    EXPECT_EQ(h.At(19, 20 + static_cast<int>(at)).fore, 14);
    EXPECT_EQ(h.At(19, 20 + static_cast<int>(at)).back, 13);
}

// These endings leave OkFlag at 0, which makes AcceptEdit return without asking, even after digits
// were typed. The command key is kept in CommandKey for the dispatcher; Esc leaves it empty. The
// Bench has a cleared table, so an unchanged entry is zero.
TEST(EditorEnd, CommandKeysEndWithoutStoring) {
    struct Case {
        Keys keys;
        const char* command;
    };
    const std::vector<Case> cases = {
        {{key::F(5)}, "F5"},
        {{"R", "1", key::F(5)}, "F5"},
        {{"T", key::ShiftF(7)}, "SF7"},
        {{key::ShiftF(2)}, "SF2"},
        {{key::F(10)}, "F10"},
        {{"R", key::CtrlF(4)}, "F7"},  // its scan code upper-cased is F7's
        {{key::F(8), key::Esc}, ""},
        {{"R", "2", key::Esc}, ""},
    };
    for (const Case& c : cases) {
        Bench b;
        b.Type(c.keys);
        b.f.EditFrequencies();
        EXPECT_EQ(b.f.OkFlag, 0) << c.command;
        EXPECT_EQ(b.f.CommandKey, c.command);
        b.f.AcceptEdit();  // asks nothing: no key is left to answer with
        EXPECT_EQ(b.f.CurrentWindow(), 0);
        EXPECT_EQ(b.f.StatusText, "EMPTY");
        EXPECT_EQ(b.f.FreqTable[1][0], Decimal4());
    }
}

// Whatever is not Enter abandons the edit, "y" included. A function key given as the answer also
// stays in CommandKey, so that it can run next. Ctrl-F4 is not upper-cased here and so does not
// turn into F7, unlike in the editor.
TEST(EditorQuestion, AnswersOtherThanEnterStoreNothing) {
    struct Case {
        std::string answer;
        const char* command;
    };
    const std::vector<Case> cases = {
        {key::F(2), "F2"},       {"N", ""},           {"y", ""}, {key::Esc, ""},
        {key::ShiftF(3), "SF3"}, {key::CtrlF(4), ""},  // taken as typed here
    };
    for (const Case& c : cases) {
        Bench b;
        b.Type({"R", "5", key::Enter, c.answer});
        b.f.EditFrequencies();
        b.f.AcceptEdit();
        EXPECT_EQ(b.f.CommandKey, c.command);
        EXPECT_EQ(b.f.FreqTable[1][0], Decimal4());
        EXPECT_EQ(b.f.StatusText, "EMPTY");
        EXPECT_EQ(b.f.CurrentWindow(), 0);
        // The question took exactly one key.
        EXPECT_TRUE(b.h.keys.Empty());
    }
}

TEST_F(EditorTest, AcceptStoresAndEncodesBothSides) {
    f.FreqTable[1] = {Decimal4(), Decimal4()};
    // Tab enters Transmit at its first digit, so both numbers can be typed in one go. Five digits
    // are enough because the table entry was zeroed first and the last two decimals are already 0.
    EditAndAccept({"R", "1", "5", "7", "2", "2", key::Tab, "1", "4", "6", "5", "2", key::Enter, key::Enter});
    EXPECT_EQ(f.FreqTable[1][0], Mhz("157.22"));
    EXPECT_EQ(f.FreqTable[1][1], Mhz("146.52"));
    EXPECT_EQ(f.CommandKey, "");
    EXPECT_EQ(f.CurrentWindow(), 0);
    // Decoding both sides again checks the PROM image as well as the table; a store that skipped
    // the encoding would pass the two table checks above.
    f.Channel = 1;
    const char* expected[2] = {"157.22", "146.52"};
    for (int d = 0; d < 2; ++d) {
        f.Direction = d;
        f.DecodeChannel();
        EXPECT_EQ(f.OkFlag, 0) << d;
        EXPECT_EQ(f.WorkFreq, Mhz(expected[d])) << d;
    }
}

// "EMPTY" becomes the manual-entry title, and a title beginning with "File" gets the modified
// suffix once, however many edits follow. The other titles already say that nothing is saved and
// stay as they are.
TEST(EditorTitle, AfterAnAcceptedEdit) {
    struct Case {
        const char* before;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"EMPTY", "Manual Entry - Not Saved to disk"},
        {"File PROM.FRQ", "File PROM.FRQ - Modified - Not Saved to disk"},
        {"File PROM.FRQ - Modified - Not Saved to disk", "File PROM.FRQ - Modified - Not Saved to disk"},
        {"File BENCH.BIN", "File BENCH.BIN - Modified - Not Saved to disk"},
        {"PROM-Not Saved", "PROM-Not Saved"},
        {"Manual Entry - Not Saved to disk", "Manual Entry - Not Saved to disk"},
    };
    for (const Case& c : cases) {
        Bench b;
        b.f.StatusText = c.before;
        b.EditAndAccept({"T", "1", key::Enter, key::Enter});
        EXPECT_EQ(b.f.StatusText, c.after);
    }
}

// Help closes every window, so the editor has to draw itself again from its own state. The script
// makes that state distinctive: channel 3 has nothing stored, Receive is pending at 200, and the
// cursor is on the first channel digit rather than the second, where it starts.
TEST_F(EditorTest, HelpFromTheChannelFieldComesBackAsItWas) {
    Then([&] { EXPECT_TRUE(Shows("Range Information")) << h.Dump(); }, {" "});
    Then([&] { EXPECT_TRUE(Shows("File Information")) << h.Dump(); }, {" "});
    // A typed Receive value, back to the channel field, cursor on the first digit.
    ASSERT_TRUE(Edit({"3", "R", "2", key::Up, key::Left, "h"}));
    EXPECT_NE(h.Row(Row0).find(" Edit Freqs "), std::string::npos) << h.Dump();
    EXPECT_EQ(Pending(RxCol), "200.0000");
    EXPECT_EQ(Pending(TxCol), "000.0000");
    EXPECT_EQ(WinText(StoredRow, RxCol, 8), "000.0000");
    EXPECT_EQ(WinText(13, 15, 39), "Use Tab, Sh Tab, arrow  and number keys");
    EXPECT_EQ(WinText(3, 19, 2), "03");
    EXPECT_TRUE(WinAt(3, 19).blink);
    EXPECT_EQ(f.EditActive, F::Channel);
    EXPECT_EQ(f.CurrentWindow(), 1);
    EXPECT_EQ(f.EditModified, 1);
}

// ---- help pages ----

struct HelpText {
    // col is where the text starts and fore the colour expected for all of its characters.
    int row, col, fore;  // screen row and column
    const char* text;
};

// Page 1's last full line scrolls the window up one row before its legend,
// so the page stands one row higher than it was printed.
const std::vector<HelpText> HelpPage1 = {
    {7, 3, 14, "Range Information"},
    {8, 8, 11, "The microstrip oscillator of the VCO is either a high or low range."},
    {9, 8, 11, "and its subrange is set by 3 bits in the prom.  The range must be"},
    {10, 8, 11, "set correctly for the pll to lock.  Check the VCO p/n or compare an"},
    {11, 8, 11, "existing prom against the documents to learn if it is high or low"},
    {12, 8, 7, "Light gray "},
    {12, 19, 11, "color indicates a frequency is out of the normal range"},
    {14, 3, 14, "Injection Information"},
    {15, 8, 11, "Sometimes the injection may be flipped from low to high to keep a"},
    {16, 8, 11, "VCO within its frequency range."},
    {17, 8, 14, "An example -"},
    {18, 8, 11, "Place a range III VHF radio on 143 MHz. 143 - 10.7 (IF) = 131.6 MHz."},
    {19, 8, 11, "But the VCO only goes down to 140.  Change to high side injection:"},
    {20, 8, 11, "Now 143 + 10.7 = 153.7 which is within the range of the VCO.  "},
    {21, 8, 11, "Note: You can change the range by adding or removing capacitors "},
    {22, 8, 11, "in the microstrip oscillator.   This invalidates the normal range"},
    {23, 8, 11, "table but is often necessary if injection flipping doesn't work."},
    {24, 29, 7, "Press spacebar for more"},
};

// Column 0: centred in the window.
const std::vector<HelpText> HelpPage2 = {
    {8, 0, 14, "File Information"},
    {9, 6, 11, "Binary files are used by most commercial prom programmers."},
    {10, 6, 11, "They contain only the binary bit pattern for the frequency prom."},
    {11, 6, 11, "Important - Set Injection BEFORE loading a binary file."},
    {13, 6, 11, "Frequency files contain particulars such as which VCO range is used,"},
    {14, 6, 11, "whether high or low injection is used. "},
    {16, 6, 11, "The only reason to input a binary file is if a commercial programmer"},
    {17, 6, 11, "has been used to read a prom, otherwise, INPUT from Freq files. "},
    {19, 6, 11, "Use valid comments when saving, to identify files more easily."},
    {21, 6, 11, "You can print a frequency file to paste inside the radio and to"},
    {22, 6, 11, "make a card to help remember what freqs are on each channel."},
    {24, 23, 7, "Press spacebar to return to program"},
};

// Each entry is compared for text first, then cell by cell for colour, so a single character in
// the wrong ink is reported with its index.
void ExpectPage(const Harness& h, const std::vector<HelpText>& page) {
    for (const HelpText& t : page) {
        const std::string text = t.text;
        const int len = static_cast<int>(text.size());
        int col = t.col;
        if (col == 0) {  // the interior is columns 2 to 78
            // The text is searched for within the 77 interior columns, and its place found there
            // is turned back into a screen column. If it is missing, find returns npos, the column
            // comes out wrong and the text comparison below fails.
            col = 2 + static_cast<int>(h.Text(t.row, 2, 77).find(text));
            // Left margin against right margin. "File Information" has 16 characters, leaving 61
            // spare columns, so 30 and 31 count as centred.
            EXPECT_LE(std::abs((col - 2) - (77 - (col - 2 + len))), 1) << text << " centred";
        }
        EXPECT_EQ(h.Text(t.row, col, len), text) << h.Dump();
        for (int i = 0; i < len; ++i) {
            const Cell c = h.At(t.row, col + i);
            EXPECT_EQ(c.fore, t.fore) << text << " at " << i;
            EXPECT_EQ(c.back, 1) << text << " at " << i;
        }
    }
}

TEST(Help, PagesAndAnyKey) {
    Bench b;
    Harness& h = b.h;
    // An unrelated window opened first, to show that help clears the whole stack and not just its
    // own window.
    b.f.OpenWindow(1, {.area = {10, 10, 12, 30}, .text = {15, 4}, .frame = {15, 4}, .border = 1, .title = "below"});
    b.f.CommandKey = "H";
    b.Then(
        [&] {
            EXPECT_NE(h.Row(6).find(" Help "), std::string::npos) << h.Dump();
            ExpectPage(h, HelpPage1);
        },
        {"x"});  // any key turns the page
    b.Then(
        [&] {
            ExpectPage(h, HelpPage2);
            EXPECT_FALSE(b.Shows("Range Information"));
        },
        {key::Esc});
    // Returns after two keys, one for each page. The closing Esc is used up by the help and is not
    // handed on as a command.
    b.f.ShowHelp();
    EXPECT_EQ(b.f.CurrentWindow(), 0);  // every window closed, the one below too
    EXPECT_EQ(b.f.CommandKey, "");
    EXPECT_TRUE(h.keys.Empty());
    EXPECT_FALSE(b.Shows("below"));
}

// ---- comment review ----

TEST(Comments, ReviewAfterAClearLeavesItsKey) {
    Bench b;  // the clear of start-up
    Harness& h = b.h;
    b.f.CommandKey = "SF2";
    b.Then(
        [&] {
            EXPECT_NE(h.Row(11).find(" Comments "), std::string::npos) << h.Dump();
            EXPECT_EQ(h.Text(13, 8, 29), "Everything Cleared and Zeroed");
            EXPECT_EQ(h.At(13, 8).fore, 14);
            EXPECT_EQ(h.At(13, 8).back, 0);
            // A clear fills the first comment line and leaves the second blank.
            EXPECT_EQ(h.Text(15, 4, 73), std::string(73, ' '));
        },
        {key::Esc});
    b.f.ReviewComment();
    EXPECT_EQ(h.keys.Pending(), 1u);  // the key stays for the next screen
    EXPECT_EQ(b.f.CurrentWindow(), 0);
    EXPECT_EQ(b.f.CommandKey, "");
    EXPECT_FALSE(b.Shows("Comments"));
}

// The 100 characters start at column 8 and must stop at column 76, the last one inside the frame:
// 69 are shown, the rest cut off.
TEST(Comments, ReviewClosesOnlyItsWindowAndClips) {
    Bench b;
    Harness& h = b.h;
    b.f.OpenWindow(
        1, {.area = {7, 2, 24, 78}, .text = {15, 1}, .frame = {11, 1}, .highlight = 14, .border = 1, .title = "under"});
    b.f.Comment1 = "03-15-97 14:05:09 bench set";
    b.f.Comment2 = std::string(100, 'x');
    b.Then(
        [&] {
            EXPECT_EQ(h.Text(13, 8, 27), "03-15-97 14:05:09 bench set");
            EXPECT_EQ(h.At(15, 76).ch, 'x');
            EXPECT_NE(h.At(15, 77).ch, 'x');  // the frame
        },
        {" "});
    b.f.ReviewComment();
    EXPECT_EQ(b.f.CurrentWindow(), 1);
    EXPECT_NE(h.Row(6).find(" under "), std::string::npos);
    // The same 69 columns are blank again, so closing the review restored what the lower window
    // showed there.
    EXPECT_EQ(h.Text(15, 8, 69), std::string(69, ' '));
}

// The first line alone decides: with it empty the review returns at once, even though the second
// line has text. A wait here would throw ScriptEnded, and the equal dumps show that no window was
// left behind.
TEST(Comments, EmptyFirstLineShowsNothing) {
    Bench b;
    b.f.Comment1 = "";
    b.f.Comment2 = "second";
    b.f.CommandKey = "SF2";
    const std::string before = b.h.Dump();
    b.f.ReviewComment();  // no key queued: it must not wait
    EXPECT_EQ(b.f.CommandKey, "");
    EXPECT_EQ(b.h.Dump(), before);
    EXPECT_EQ(b.f.CurrentWindow(), 0);
}

// ---- whole program ----

class WholeProgram : public ::testing::Test {
protected:
    // The same build order as in Bench, for the same reason. The set-up of windows and defaults is
    // left to Run here.
    Harness h;
    Platform platform = h.platform();
    Editor f{platform};

    // The configuration file has to exist before Run starts. "V" is the first key of the script,
    // ahead of whatever the At steps add.
    void SetUp() override {
        h.WriteFile("PROM.CFG", PromCfgText(" 0", "278"));
        h.keys.Type("V");
    }
    // At the program's next wait for a key: look, then type the keys.
    void At(std::function<void()> look, const Keys& keys) {
        // Copies again, since the step runs inside Run. Steps fire in the order they were added,
        // each once the keys of the step before have been used up.
        h.keys.Then([this, look, keys] {
            look();
            for (const std::string& k : keys) h.keys.Type(k);
        });
    }
    // The program is expected to be still waiting for a key when the script is exhausted, so
    // ScriptEnded is the normal end. Should Run return by itself, the test fails. That is why the
    // last step of each script types nothing and just looks.
    void Run() { EXPECT_THROW(f.Run(), ScriptEnded) << h.Dump(); }
    bool Shows(const std::string& text) const { return h.Dump().find(text) != std::string::npos; }
    // The title of the frequency window, in its top frame row.
    bool Titled(const std::string& title) const { return h.Row(6).find(" " + title + " ") != std::string::npos; }
};

// One Esc does two jobs: the review leaves it in the queue, and the frequency screen then reads it
// as its own command to leave.
TEST_F(WholeProgram, CommentReviewAfterStartUpAndTheKeyThatClosesIt) {
    At([&] { EXPECT_TRUE(Titled("EMPTY")) << h.Dump(); }, {key::ShiftF(2)});
    At(
        [&] {
            EXPECT_EQ(h.Text(13, 8, 29), "Everything Cleared and Zeroed") << h.Dump();
            EXPECT_EQ(h.Text(15, 5, 72), std::string(72, ' '));
        },
        {key::Esc});
    // Esc closed the review and then left the frequency screen at once.
    At(
        [&] {
            EXPECT_EQ(f.CurrentWindow(), 0) << h.Dump();
            EXPECT_FALSE(Shows("Chnl   Rx"));
            EXPECT_TRUE(h.keys.Empty());
        },
        {});
    Run();
}

// The first two lines come back as the two comment lines of the review. Each channel line holds
// the channel number, Receive and Transmit.
const std::string Frq =
    "03-15-97 14:05:09 bench set\r\n"
    " 16 Channel VHF Syntor  Low Range 3\r\n"
    "1   146.520   146.520 \r\n"
    "2   146.940   146.340 \r\n";

// A full round: read a file, review its comments, edit twice. F4 closes the review and, still in
// the queue, opens the editor. Typing 1 5 7 3 4 over channel 2's 146.9400 gives 157.3400, and the
// list shows it as 157.340. The second edit checks that the suffix is not added twice.
TEST_F(WholeProgram, AfterAFileReadReviewAndEdit) {
    h.WriteFile("PROM.FRQ", Frq);
    At([] {}, {key::F(3)});
    At([] {}, {key::Enter});  // the file-name dialog, on PROM.FRQ
    At([&] { EXPECT_TRUE(Titled("File PROM.FRQ")) << h.Dump(); }, {key::ShiftF(2)});
    At(
        [&] {
            EXPECT_EQ(h.Text(13, 8, 27), "03-15-97 14:05:09 bench set") << h.Dump();
            EXPECT_EQ(h.Text(15, 8, 34), "16 Channel VHF Syntor  Low Range 3");
        },
        {key::F(4)});  // closes the review; the frequency screen runs it
    At([&] { EXPECT_EQ(h.Text(Row0 + StoredRow, Col0 + RxCol, 8), "146.5200") << h.Dump(); },
       {"2", "R", "1", "5", "7", "3", "4", key::Enter});
    At([] {}, {key::Enter});  // the question
    At(
        [&] {
            EXPECT_TRUE(Titled("File PROM.FRQ - Modified - Not Saved to disk")) << h.Dump();
            EXPECT_EQ(h.Text(9, 7, 7), "157.340");  // channel 2 Receive
            EXPECT_EQ(f.FreqTable[2][1], Mhz("146.34"));
        },
        {key::F(4)});
    At([] {}, {"T", "1", key::Enter});
    At([] {}, {key::Enter});
    At([&] { EXPECT_TRUE(Titled("File PROM.FRQ - Modified - Not Saved to disk")) << h.Dump(); }, {});
    Run();
}

// The file begins with a blank line, which becomes an empty first comment. Shift-F2 must then fall
// straight through to the frequency screen.
TEST_F(WholeProgram, EmptyFirstCommentShowsNoReview) {
    h.WriteFile("PROM.FRQ", "\r\n 16 Channel VHF Syntor  Low Range 3\r\n1   146.520   146.520 \r\n");
    At([] {}, {key::F(3)});
    At([] {}, {key::Enter});
    At([&] { EXPECT_EQ(f.Comment1, "") << h.Dump(); }, {key::ShiftF(2)});
    // The next wait is the frequency screen's, with no review in front of it.
    At(
        [&] {
            EXPECT_FALSE(Shows("Comments")) << h.Dump();
            EXPECT_TRUE(Shows("Chnl   Rx"));
            EXPECT_TRUE(Titled("File PROM.FRQ"));
        },
        {});
    Run();
}

TEST_F(WholeProgram, EditAfterAPromReadKeepsItsTitle) {
    At([] {}, {key::F(1)});
    At([] {}, {key::Enter});  // read the PROM
    At([&] { EXPECT_TRUE(Titled("PROM-Not Saved")) << h.Dump(); }, {key::F(4)});
    // Z clears Transmit first. Without it, the five typed digits would leave the last two decimals
    // of the value read from the PROM in place.
    At([] {}, {"T", "Z", "1", "4", "6", "5", "2", key::Enter});
    At([] {}, {key::Enter});
    At(
        [&] {
            EXPECT_TRUE(Titled("PROM-Not Saved")) << h.Dump();
            EXPECT_EQ(h.Text(8, 16, 7), "146.520") << h.Dump();  // channel 1 Transmit
        },
        {});
    Run();
}

// Help closes the frequency window too, so returning from page 2 has to draw the screen again,
// with its title unchanged and one window open.
TEST_F(WholeProgram, HelpFromTheFrequencyScreen) {
    At([] {}, {"h"});
    At([&] { EXPECT_TRUE(Shows("Range Information")) << h.Dump(); }, {" "});
    At([&] { EXPECT_TRUE(Shows("File Information")) << h.Dump(); }, {key::Enter});
    At(
        [&] {
            EXPECT_TRUE(Shows("Chnl   Rx")) << h.Dump();
            EXPECT_TRUE(Titled("EMPTY"));
            EXPECT_EQ(f.CurrentWindow(), 1);
        },
        {});
    Run();
}

}  // namespace
