/*
 * Gives the editors their common key naming, quit dialog, alerts and failure reports. An error
 * code goes into ErrorHandler, which turns it into ErrorText or EofFlag; a cause is then added as
 * ErrorDetail, and ShowErrorText displays both and empties them. Printing and saving also keep
 * their first failure apart, because later errors overwrite the shared text. The height of a
 * notice comes from counting the rows its text takes when wrapped at words.
 */
#include "common/editor_core.h"

#include <algorithm>
#include <cstdint>

namespace {

// Rows that text takes when wrapped at words into width columns; a line
// break starts a new row.
int WrappedLineRows(const std::string& text, int width);

int WrappedRows(const std::string& text, int width) {
    int rows = 0;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        rows += WrappedLineRows(text.substr(start, end == std::string::npos ? std::string::npos : end - start), width);
        // Tested after counting, so the piece behind the last break has its row even when empty:
        // "a\n" takes 2.
        if (end == std::string::npos) return rows;
        start = end + 1;
    }
}

int WrappedLineRows(const std::string& text, int width) {
    int rows = 1, used = 0;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        size_t j = text.find(' ', i);
        if (j == std::string::npos) j = text.size();
        int word = static_cast<int>(j - i);
        i = j;
        if (word == 0) break;
        // The 1 is the blank between two words: at width 5, "abc de" needs 3 + 1 + 2 = 6 and takes
        // 2 rows.
        if (used > 0 && used + 1 + word > width) {
            ++rows;
            used = 0;
        }
        // A word wider than a row is cut: 12 letters at width 5 fill 2 rows and leave 2 letters on
        // a third.
        while (word > width) {
            if (used > 0) ++rows;
            ++rows;
            word -= width;
            used = 0;
        }
        used += (used > 0 ? 1 : 0) + word;
    }
    return rows;
}

}  // namespace

// The members refer to the devices of p and do not own them, so p must outlive the editor.
EditorCore::EditorCore(Platform& p)
    : WindowLayer(p.screen, p.keyboard),
      platform(p),
      screen(p.screen),
      keys(p.keyboard),
      clock(p.clock),
      files(p.files),
      printer(p.printer),
      port(p.port),
      Saving(p.files) {}

void EditorCore::NameFunctionKey() { CommandKey = ::NameFunctionKey(CommandKey); }

void EditorCore::QuitProgram() {
    const int handle = NextWindowHandle();
    OpenWindow(handle, {.area = {12, 20, 18, 60}, .text = {14, 13}, .frame = {11, 13}, .border = 2, .title = ""});
    // Centred on rows 4 to 7 of the 41 columns; the last row must not scroll.
    int row = 4;
    for (const std::string line : {"Quit Program?", "", " Enter = yes", " Anything else aborts"}) {
        // "Quit Program?" has 13 characters and starts at column (41 - 13) / 2 + 1 = 15, with 14
        // columns free on either side.
        PlaceCursor(row++, (41 - static_cast<int>(line.size())) / 2 + 1);
        PrintInWindow(PrintClipped, line);
    }

    const std::string key = UpperCase(ReadKey());
    if (key == "\r" || key == "Y") {
        CloseWindow(handle);
        screen.SetColor(15, 0);
        screen.Clear();
        OpenWindow(handle, {.area = {12, 34, 14, 45}, .text = {15, 0}, .frame = {11, 0}, .border = 2, .title = ""});
        PlaceCursor(2, 1);
        PrintInWindow(PrintCentred, "Bye");
        throw ProgramEnd{0};
    }
    // A two-byte key declines too, but its name stays in CommandKey for the caller to act on.
    if (key.size() == 2) {
        CommandKey = key;
        NameFunctionKey();
    } else {
        CommandKey = "";
    }
    CloseWindow(handle);
}

void EditorCore::ErrorHandler(int error) {
    if (error == rterr::None) return;  // lets callers hand over any result
    if (error == rterr::PastEnd) {
        EofFlag = FlagOn;
        return;
    }
    ErrorText = ErrorTextFor(error);
    // Drops the cause of an earlier error; a caller with a cause for this one must set it after
    // the handler has run.
    ErrorDetail = "";
}

void EditorCore::FileError(int error) {
    if (error == rterr::None || error == rterr::PastEnd) {
        ErrorHandler(error);
        return;
    }
    ErrorHandler(error);
    ErrorDetail = files.Problem();
}

void EditorCore::PrintError(int error, const std::string& cause) {
    if (error == rterr::None) return;
    ErrorHandler(error);
    // The handler has seen this failure, but only the first is kept until ShowPrintFailure clears
    // it.
    if (PrintFailure != 0) return;
    PrintFailure = error;
    PrintCause = cause;
}

void EditorCore::ShowPrintFailure() {
    if (PrintFailure == 0) return;
    // Built again from the kept code, since other errors may have changed or emptied ErrorText in
    // the meantime.
    ErrorText = ErrorTextFor(PrintFailure);
    ErrorDetail = PrintCause;
    PrintFailure = 0;
    PrintCause.clear();
    ShowErrorText();
}

// Each call below runs before its cause is read: the cause is the one of this failure.
void EditorCore::OpenPrintFile(TextOutput& file) {
    const int error = file.CreateInPlace(files, "PROMFREQ.PRN");
    PrintError(error, files.Problem());
}

void EditorCore::WritePrintFile(TextOutput& file, const std::string& text) {
    if (!file.IsOpen()) return;
    const int error = file.Write(text);
    PrintError(error, files.Problem());
}

void EditorCore::ClosePrintFile(TextOutput& file) {
    if (!file.IsOpen()) return;
    const int error = file.Close();
    PrintError(error, files.Problem());
}

void EditorCore::FlushPrinter() {
    const int error = printer.Flush();
    PrintError(error, printer.Problem());
}

void EditorCore::ShowDamage(const TextInput& in) {
    if (!in.Damaged()) return;
    // Emptied first, so that an older pending error is not shown as the damage.
    ErrorText = "";
    FileError(in.DamageError());
    ShowErrorText();
}

void EditorCore::ShowErrorText() {
    if (ErrorText.empty()) return;
    if (ErrorDetail.empty()) {
        ShowAlert(4, ErrorText, 10, 15, 12, 62, "OK", "", "");
    } else {
        ShowNotice(ErrorText + "\n" + ErrorDetail);
    }
    ErrorText = "";
    ErrorDetail = "";
}

void EditorCore::ShowNotice(const std::string& text) {
    // The box has 62 - 15 + 1 = 48 columns. One row of text ends it at row 12, like the plain
    // alert; the limit of 6 ends it at row 17.
    const int rows = std::min(WrappedRows(text, 62 - 15 + 1), 6);
    ShowAlert(4, text, 10, 15, 10 + rows + 1, 62, "OK", "", "");
}

bool EditorCore::PortUnreachable(int base) {
    const Result<> reached = port.Reach(static_cast<uint16_t>(base));
    if (reached) return false;
    ShowNotice(reached.Why());
    return true;
}

bool EditorCore::BurnRefused(int base, int delayCount) {
    bool refused = PortUnreachable(base);
    // Looked at only when the port was reached, so one refusal gives one notice.
    if (!refused && delayCount < 1) {
        ShowNotice(UncalibratedPulseText);
        refused = true;
    }
    if (refused) {
        OkFlag = OkBurnStopped;
        CommandKey = "";
    }
    return refused;
}

void EditorCore::CloseTopWindow() {
    const int next = NextWindowHandle();
    // With 3 as the lowest free handle window 2 is closed; with 1 the argument is 0, which closes
    // all.
    CloseWindow(next == 0 ? MaxWindows : next - 1);
}

void EditorCore::NoteSaveError(int error) {
    if (error == 0 || SaveError != 0) return;
    SaveError = error;
    FileError(error);
    // Copied because a later error may replace ErrorDetail before FinishSaveFile reports this one.
    SaveDetail = ErrorDetail;
}

void EditorCore::FinishSaveFile(TextOutput& out) {
    StagedFile staged;
    // Finish runs even after an earlier failure, whose code then stays in SaveError. SaveError is
    // not reset here: it must be 0 when a save begins, or that save is abandoned as well.
    NoteSaveError(out.Finish(staged));
    if (SaveError != 0) {
        Saving.Abandon();
        ErrorHandler(SaveError);
        ErrorDetail = SaveDetail;
    } else {
        Saving.Add(staged);
    }
}

int EditorCore::ReadItem(TextInput& in, std::string& item) {
    // The :: is needed: without it the method would call itself without end.
    const int error = ::ReadItem(in, item);
    ErrorHandler(error);
    return error;
}

std::string EditorCore::DateText() { return ::DateText(clock.Now()); }
std::string EditorCore::TimeText() { return ::TimeText(clock.Now()); }

void EditorCore::HexDigitToBits() { ::HexDigitToBits(WorkText); }
int EditorCore::HexToNumber() { return ::HexToNumber(WorkText, OkFlag); }
std::string EditorCore::NumberToHex2(int n) { return ::NumberToHex2(n, WorkText); }

std::string EditorCore::ReadKey() { return keys.Read(); }
