/*
 * Runs the shared editor base against a simulated screen, keyboard and file store. It covers the
 * quit dialog, the error texts with their alert, item reading, and the helpers that work on member
 * variables. Errors travel in two steps: ErrorHandler turns a number into a pending text or the
 * end-of-file flag, and ShowErrorText later shows the text and clears it. Dialogs must put the
 * screen back, so several tests compare a full dump from before and after.
 */
#include "common/editor_core.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/harness/harness.h"

namespace {
// The using lines make these members public, so the tests can set the shared variables and call
// the steps one at a time.
class TestEditor : public EditorCore {
public:
    using EditorCore::CommandKey;
    using EditorCore::DateText;
    using EditorCore::EditorCore;
    using EditorCore::EofFlag;
    using EditorCore::ErrorHandler;
    using EditorCore::ErrorText;
    using EditorCore::HexDigitToBits;
    using EditorCore::HexToNumber;
    using EditorCore::NameFunctionKey;
    using EditorCore::NumberToHex2;
    using EditorCore::OkFlag;
    using EditorCore::QuitProgram;
    using EditorCore::ReadItem;
    using EditorCore::ShowErrorText;
    using EditorCore::TimeText;
    using EditorCore::Try;
    using EditorCore::WorkText;
};

class EditorCoreTest : public ::testing::Test {
protected:
    // The menu bar is printed before the windows are set up, so there is something on the screen
    // that a closing dialog has to restore.
    EditorCoreTest() : platform(h.platform()), ed(platform) {
        h.screen.SetColor(7, 0);
        h.screen.PrintAt(1, 1, "menu bar");
        ed.InitWindows();
    }
    // The order of these members matters: the platform is made from the harness and the editor
    // from the platform, and members are built in order of declaration.
    Harness h;
    Platform platform;
    TestEditor ed;
};

TEST_F(EditorCoreTest, QuitDialogShowsItsQuestion) {
    // The checks run while the dialog waits for its key, since its box is gone once QuitProgram
    // returns. The "n" typed at the end declines, so no ProgramEnd is thrown.
    h.keys.Then([&] {
        // Interior rows 12-18, columns 20-60; the lines from row 4, centred.
        EXPECT_EQ(h.Text(14, 20, 41), std::string(41, ' '));
        EXPECT_EQ(h.Text(15, 20, 41), std::string(14, ' ') + "Quit Program?" + std::string(14, ' '));
        EXPECT_EQ(h.Text(16, 20, 41), std::string(41, ' '));
        EXPECT_EQ(h.Text(17, 34, 12), " Enter = yes");
        EXPECT_EQ(h.Text(18, 30, 21), " Anything else aborts");
        EXPECT_EQ(h.At(15, 34).fore, 14);
        EXPECT_EQ(h.At(15, 34).back, 13);
        EXPECT_EQ(h.At(11, 19).ch, 201);  // double border
        EXPECT_EQ(h.At(11, 19).fore, 11);
        h.keys.TypeText("n");
    });
    ed.QuitProgram();
}

TEST_F(EditorCoreTest, QuitEndsOnEnterOrY) {
    for (const std::string& k : {key::Enter, std::string("Y"), std::string("y")}) {
        h.keys.Type(k);
        EXPECT_THROW(ed.QuitProgram(), ProgramEnd) << k;
        EXPECT_EQ(h.Row(1), std::string(80, ' ')) << h.Dump();  // the screen was cleared
        EXPECT_EQ(h.At(1, 1).fore, 15);
        EXPECT_EQ(h.Text(13, 34, 12), "    Bye     ");
        EXPECT_EQ(h.At(11, 33).ch, 201);
        // The exception leaves the farewell box on the screen, so it is closed before the next key
        // is tried.
        ed.CloseWindow(0);
    }
}

TEST_F(EditorCoreTest, QuitDeclinedLeavesTheKeyAsTheNextCommand) {
    const std::string before = h.Dump();
    // The key is upper-cased before it is named. Ctrl+F4 has scan code 97, which becomes 65 and so
    // F7. Shift+F10 is 93 and gets SF1, and Shift+F8 is 91 and ends up empty. Plain characters and
    // Esc leave no command.
    struct Case {
        std::string key, command;
    } cases[] = {
        {"n", ""},
        {"X", ""},
        {key::Esc, ""},
        {key::F(2), "F2"},
        {key::Up, key::Up},
        {key::ShiftF(8), ""},
        {key::CtrlF(4), "F7"},
        {key::ShiftF(10), "SF1"},
    };
    for (const Case& c : cases) {
        // A value left over from before shows whether a declined dialog really empties the
        // command.
        ed.CommandKey = "pending";
        h.keys.Type(c.key);
        ed.QuitProgram();
        EXPECT_EQ(ed.CommandKey, c.command);
        EXPECT_EQ(h.Dump(), before);
        EXPECT_EQ(ed.CurrentWindow(), 0);
    }
}

TEST_F(EditorCoreTest, ErrorHandlerAndTheCallerRule) {
    ed.ErrorHandler(53);
    EXPECT_EQ(ed.ErrorText, "File Not Found");
    ed.ErrorHandler(62);  // the end of a file leaves an earlier text
    EXPECT_EQ(ed.EofFlag, -1);
    EXPECT_EQ(ed.ErrorText, "File Not Found");

    const std::string before = h.Dump();
    std::string shown;
    // The row is copied while the alert is open, because the screen is restored before
    // ShowErrorText returns.
    h.keys.Then([&] {
        shown = h.Row(10);
        h.keys.Type(key::Enter);
    });
    ed.ShowErrorText();
    EXPECT_NE(shown.find("File Not Found"), std::string::npos);
    EXPECT_EQ(ed.ErrorText, "");
    EXPECT_EQ(h.Dump(), before);
    ed.ShowErrorText();  // nothing pending: no alert, no key wanted (else ScriptEnded)
}

// Try catches the overflow and records it as an error text. The exception comes before the
// assignment, so the value stays 7, and the next step runs as usual.
TEST_F(EditorCoreTest, AnOverflowEndsOnlyItsStep) {
    Decimal4 value = Decimal4::FromWhole(7);
    bool after = false;
    ed.Try([&] { value = Decimal4::FromText("1E30"); });
    ed.Try([&] { after = true; });
    EXPECT_EQ(value, Decimal4::FromWhole(7));
    EXPECT_TRUE(after);
    EXPECT_EQ(ed.ErrorText, "Unexpected Dumb Error");
}

TEST_F(EditorCoreTest, FilesGoThroughTheHandler) {
    TextInput missing;
    ed.ErrorHandler(missing.Open(h.files, "NONE.FRQ"));
    EXPECT_EQ(ed.ErrorText, "File Not Found");
    // Cleared by hand, because neither a good open nor the end of a file removes an earlier text,
    // and the last check wants it empty.
    ed.ErrorText = "";

    h.WriteFile("A.TXT", "one\r\n");
    TextInput in;
    ed.ErrorHandler(in.Open(h.files, "A.TXT"));
    std::string item = "x";
    EXPECT_EQ(ed.ReadItem(in, item), 0);
    EXPECT_EQ(item, "one");
    EXPECT_EQ(ed.EofFlag, 0);
    // Reading past the end returns 62 and sets EofFlag, but leaves the item from the previous
    // read. A caller must look at the result before using the item.
    EXPECT_EQ(ed.ReadItem(in, item), 62);
    EXPECT_EQ(item, "one");
    EXPECT_EQ(ed.EofFlag, -1);
    EXPECT_EQ(ed.ErrorText, "");
}

TEST_F(EditorCoreTest, SharedVariableHelpers) {
    EXPECT_EQ(ed.DateText(), "01-02-2027");
    EXPECT_EQ(ed.TimeText(), "09:05:07");
    ed.WorkText = "ff";
    // HexToNumber clears the flag on bad text but does not set it on good text, so it has to be
    // set before the first call.
    ed.OkFlag = -1;
    EXPECT_EQ(ed.HexToNumber(), 255);
    EXPECT_EQ(ed.WorkText, "FF");
    ed.WorkText = "1G";
    EXPECT_EQ(ed.HexToNumber(), 0);
    EXPECT_EQ(ed.OkFlag, 0);
    EXPECT_EQ(ed.NumberToHex2(171), "AB");
    ed.WorkText = "C";
    ed.HexDigitToBits();
    EXPECT_EQ(ed.WorkText, "1100");
    ed.CommandKey = key::F(10);
    ed.NameFunctionKey();
    EXPECT_EQ(ed.CommandKey, "F10");
}
}  // namespace
