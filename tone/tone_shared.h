// What the two tone PROM programs share: the read confirmation, the reading of PROM.CFG, the six-character tone
// text, and the steps of the burn, the tone files and the tone editor that
// both take the same way. TONEBURN and CODEBURN derive from this class and
// add their own PROM, codec, screens, texts and coordinates.
#pragma once
#include <array>
#include <functional>
#include <string>

#include "common/decimal4.h"
#include "common/editor_core.h"
#include "platform/files.h"
#include "platform/realtime.h"
#include "programmer/driver.h"

// The tone text of the tone screens: "  csq " for 0, six blanks for a value
// whose text holds "-1", otherwise the number with at least one decimal,
// right-aligned in six characters.
std::string FormatToneText(Decimal4 tone);

class ToneShared : public EditorCore {
public:
    ToneShared(Platform& p, const PromDriveRow& prom);

    // --- windows and passes of a burn and a read (tone_burn_steps.cpp) ---
    // Addresses 0 to last in turn: each that marked
    // names gets its number on row 7 of the window and a pulse; a Space or
    // Esc stops the run, and then the result is true.
    bool PulseMarkedAddresses(int last, const std::function<bool(int)>& marked, RealtimeSection& rt);
    // The start of a burn: the handle of the "PROGRAM PROM" window opened,
    // or 0, with OkFlag -1 (no verify to follow) and CommandKey "", when the
    // programmer cannot be reached.
    int StartBurn();
    // The "Reading Prom" window of a read into the image; its handle.
    int OpenReadingWindow();
    // The "PROGRAM PROM" window in handle.
    void OpenProgramWindow(int handle);
    // After the alert of pulses that ran long, if any: the burn's window opened
    // afresh with the switches' and the verify's advice, readLine last; it
    // closes on a key, which stays unread.
    void ShowBurnDone(int handle, const std::string& readLine);

    // --- read confirmation and PROM.CFG (tone_config.cpp) ---
    // OkFlag -1: go on; 0: cancelled, CommandKey "" (Esc) or the plain
    // function key's two-byte code.
    void ConfirmReadProm();
    // The port and DelayCount from PROM.CFG, without a word to the user.
    void LoadConfig();
    // When the programmer's port cannot be reached: the alert with the
    // cause, and true, so that the operation does nothing.
    bool ProgrammerUnreachable();
    // Before a read: the port reachable and the read confirmed; otherwise
    // false with OkFlag 0 (CommandKey "" when the port is the cause).
    bool ReadyToReadProm();

    // --- tone text (tone_shared.cpp) ---
    // ToneTable entry Channel (1-64) as its tone text in WorkText; sets
    // CurrentTone to the entry's value.
    void FormatTone();

    // ToneTable entry Channel + 32 x Direction into that side's PROM cells.
    virtual void EncodeChannel() = 0;

    // --- pieces of the tone files (tone_file_steps.cpp) ---
    // A save line to ToneFile; only the first failure reaches the handler.
    void WriteSaveLine(const std::string& text);
    // Each program's file-name dialog and the start of its save (the name,
    // the comment and the file created).
    virtual void AskFileName() = 0;
    virtual void StartSaveFile() = 0;
    // A save of the tone file up to its last line; false, with the windows
    // closed, when it is cancelled or the file is not saved.
    bool SaveToneLines();
    // The name of the tone file to read, asked for with Operation "Input
    // From"; ToneFileName takes it unless the dialog is cancelled (false).
    // The dialog's windows stay open.
    bool AskToneFileToRead();
    // The "Comment" window of a save with its first line; its handle.
    int OpenCommentWindow();
    // In the comment window handle, below the "[Enter]   when done" line it
    // prints: the comment typed up to Enter (Esc sets OkFlag 0 and leaves the
    // window open); then the file ChooserName is created, the "TO" window
    // takes the handle and line 1 is written.
    void ReadCommentAndCreate(int handle);
    // The header and the 32 channel lines, the close and the "TO" window's
    // end; ToneFileName becomes ChooserName. False, with the error shown and
    // OkFlag 0, when the file is not saved.
    bool WriteToneLines();
    // ToneFileName opened for reading; false, with the error shown, OkFlag 0
    // and CommandKey "", when it cannot be.
    bool OpenToneFile(TextInput& in);
    // The first two lines, read whole; the second (the column header) is returned.
    std::string ReadToneHeader(TextInput& in);
    // The channel lines into ToneTable, up to the first failed item; then
    // the file is closed.
    void ReadToneLines(TextInput& in);
    // The keys of the file-name dialog up to the one that ends it, the field
    // shown after each (that one included); then ChooserName and OkFlag as
    // the dialog ends.
    void RunNameField(NameField& field);
    // --- pieces of the tone editor (tone_edit_steps.cpp) ---
    // The channel text; marked, the digit under the cursor blinks.
    void DrawEditChannel(bool marked);
    // Enter, Esc and F1-F10 end the editor (true): OkFlag -1 for Enter, 0
    // otherwise; a function key stays in CommandKey for the dispatcher.
    bool EditEndKey(const std::string& key);

    // One run's keys, from channel 1 up to the key that ends it; the frame
    // is drawn before and the windows closed after by each program.
    void RunToneEditor();
    // The channel's stored tones as pending values, both sides drawn
    // (transmit first); Direction ends 0.
    void LoadEditChannel();
    void EnterChannelField();
    void EnterToneField(int direction);
    // Each acts on one upper-cased key; true when the key ends the editor.
    bool EditChannelKey(const std::string& key);
    bool EditToneKey(const std::string& key);
    // The accept question in its window, up to the key (upper-cased) that
    // answers it.
    std::string AskAcceptEdit();
    // EditRx and EditTx into ToneTable and both sides of Channel into the image.
    void StoreEditedChannel();
    // Each program's own places and texts of the tone fields; the pending
    // text drawn goes to EditShownText.
    virtual void DrawStoredTone(int direction) = 0;
    virtual void DrawPendingTone(int direction, bool active) = 0;
    // Right (+1) or Left (-1) in a tone field: the pick counter steps over
    // the program's list and value takes the tone picked.
    virtual void PickEditTone(int step, Decimal4& value) = 0;
    // Where the pick counter stands when the tone field of direction is
    // entered (Direction and the digit position already set).
    virtual void StartPickCounter(int direction) = 0;

    // Both sides of channels 1-32 into the image under the "Working "
    // window of handle; OkFlag ends -1.
    void EncodeAllChannels(int handle);

    // ---- state ----
    // The programmer: the port registers, the control latch's copy and DelayCount.
    ProgrammerDriver driver;
    // The PROM address (0-255) being worked on, and the word read last.
    int CurrentAddress = 0;
    int ReadValue = 0;
    // The word at CurrentAddress into WorkText and ReadValue, with the ribbon switch towards or away.
    void ReadWordAt(bool ribbonTowards);
    // The switch number that the switch prompt shows.
    int WorkValue = 0;

    // Tones: entry c the receive tone of channel c, c + 32 its transmit
    // tone (1-64; 0 unused); 0 is csq, -1 no tone.
    std::array<Decimal4, 65> ToneTable{};
    // The channel (1-32) or ToneTable entry (1-64) being worked on.
    int Channel = 1;
    // 0 receive, 1 transmit.
    int Direction = 0;
    // The tone being encoded or turned into text.
    Decimal4 CurrentTone;

    // One run of the tone editor: the pending tones, whether anything was
    // changed, the active field, the channel text with its cursor (digit 1
    // or 2) and the digit position (1, 2, 3 or 5) of the active tone field.
    Decimal4 EditRx, EditTx;
    int EditModified = 0;
    enum class EditField { Channel, Receive, Transmit };
    EditField EditActive = EditField::Channel;
    std::string EditChannelText = "01";
    int EditChannelCursor = 2;
    int EditDigit = 1;
    // The pick counter of the list the arrows step over, and the pending
    // texts as last drawn (receive, transmit), which typed characters change.
    int EditPickCounter = 0;
    std::array<std::string, 2> EditShownText{};

    // Files and titles.
    std::string StatusText;
    std::string BinFileName = "PROM.BIN";
    std::string ToneFileName = "PROM.PLQ";
    std::string ChooserName;
    TextOutput ToneFile;  // open between StartSaveFile and the end of WriteToneFile
    // The title to keep when a save does not go through.
    std::string TitleBeforeSave;
};
