// What the three editors share: their platform, the shared variables of the
// common routines, key naming, the quit dialog and the error handler.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/convert.h"
#include "common/decimal4.h"
#include "common/flags.h"
#include "common/keys.h"
#include "common/name_field.h"
#include "common/number_text.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/realtime.h"
#include "platform/window.h"

// Why a burn with a delay count below 1 is refused, and the way out.
inline constexpr char UncalibratedPulseText[] =
    "The programming pulse is not calibrated (delay count below 1): nothing is burned. To calibrate it, "
    "move PROM.CFG out of this directory and start freqburn here; its calibration writes a new PROM.CFG.";

class EditorCore : public WindowLayer {
public:
    explicit EditorCore(Platform& p);
    virtual ~EditorCore() = default;

    // The editor's services and the shared variables and routines; open, so
    // that tests can set and read them.
    Platform& platform;
    Screen& screen;
    Keyboard& keys;
    Clock& clock;
    Files& files;
    Printer& printer;
    Port& port;

    // How a burn or the calibration raises its priority; measurements change it.
    RealtimePlan Realtime;

    std::string CommandKey, ErrorText, WorkText, Operation;
    int OkFlag = OkGoOn, EofFlag = FlagOff;
    // The alert's second line for the pending ErrorText: the file or device
    // that failed and the system's reason.
    std::string ErrorDetail;
    // The files of the save under way, put in place together.
    SaveSet Saving;

    void NameFunctionKey();  // on CommandKey
    // Returns only when the user declines; otherwise throws ProgramEnd{0}.
    void QuitProgram();
    // Sets ErrorText or EofFlag; an editor may add entries.
    virtual void ErrorHandler(int error);
    // A failed file operation: the handler, and the file's cause of the
    // failure as ErrorDetail (where the platform recorded one).
    void FileError(int error);
    // A failed print: the handler, and cause as ErrorDetail; kept until
    // ShowPrintFailure.
    void PrintError(int error, const std::string& cause);
    // The first print failure since the last call, in the alert box.
    void ShowPrintFailure();
    // The print file PROMFREQ.PRN, created (or emptied) and written in place.
    void OpenPrintFile(TextOutput& file);
    void WritePrintFile(TextOutput& file, const std::string& text);
    void ClosePrintFile(TextOutput& file);
    // Ends the print job; a failure is kept for ShowPrintFailure.
    void FlushPrinter();
    // A damaged text file ends its reading: the alert says so.
    void ShowDamage(const TextInput& in);
    // A pending ErrorText (with ErrorDetail below it) is shown in the alert
    // box and then emptied.
    void ShowErrorText();
    // The error rule's alert box, made taller when the text needs more rows.
    void ShowNotice(const std::string& text);
    // When the port at base cannot be reached: the notice with the cause, and
    // true, so that the operation does nothing.
    bool PortUnreachable(int base);
    // Before a burn: the port cannot be reached, or the pulse is not
    // calibrated (a count below 1 blows no fuse). Then the notice says why,
    // OkFlag is OkBurnStopped (no verify follows) and true: nothing is burned.
    bool BurnRefused(int base, int delayCount);
    // Closes the window one below the lowest free handle (all when none is open).
    void CloseTopWindow();

    // A binary image file (image_file.cpp). False when it cannot be read:
    // the error is shown and all windows are closed.
    // At most maxBytes are read.
    bool ReadImageFile(const std::string& name, std::vector<uint8_t>& bytes, size_t maxBytes);
    // Writes it and puts it in place with the rest of the save (Saving);
    // closes all windows; false, with the error shown and OkFlag 0, when
    // it is not saved (and then nothing of the save is).
    bool SaveImageFile(const std::string& name, const std::vector<uint8_t>& bytes);
    // A save's text file is complete: it joins Saving; on a failure the
    // save is abandoned.
    void FinishSaveFile(TextOutput& out);

    // The first failure while a file is saved; only that one reaches the
    // handler, so the alert names what went wrong first.
    int SaveError = 0;
    std::string SaveDetail;
    void NoteSaveError(int error);
    // The first print failure and its cause, until it is shown.
    int PrintFailure = 0;
    std::string PrintCause;

    // Runs one step; an overflow in it goes to the handler and the step has
    // no further effect.
    template <class F>
    void Try(F&& step) {
        try {
            std::forward<F>(step)();
        } catch (const DecimalOverflow&) {
            ErrorHandler(rterr::Overflow);
        }
    }

    // The next item; an error goes to the handler and item keeps its value.
    int ReadItem(TextInput& in, std::string& item);
    std::string DateText();
    std::string TimeText();

    void HexDigitToBits();            // on WorkText
    int HexToNumber();                // on WorkText and OkFlag
    std::string NumberToHex2(int n);  // also into WorkText

    // Blocks until a key comes.
    std::string ReadKey();

    // The file-name dialog (name_dialog.cpp). Its window: rows top to bottom,
    // columns 2 to 23, Operation on row 1 and label on row 2 centred, the box
    // round the field.
    void OpenNameDialog(int handle, int top, int bottom, const std::string& label);
    // The field and extension, and the blinking cursor behind them.
    void ShowNameField(const NameField& field);
    // One upper-cased key: Enter ends the dialog (OkFlag -1), Esc cancels it,
    // a key whose scan code isCommand takes ends it with its command name in
    // CommandKey (OkFlag 0); every other key edits the field or is ignored.
    enum class NameKey { Going, Done, Command };
    NameKey NameFieldKey(NameField& field, const std::string& key, const KeySet& commands);
    // The "Binary Files" window: the first 36 names of *.BIN without their
    // ".BIN", in two columns of 18, left open.
    void ShowBinaryFileList();
};
