// What the two tone PROM programs share: the programmer driver of the tone
// programs (latch write, address and enable lines, voltages, the pulse),
// the read confirmation, the reading of PROM.CFG and the six-character tone
// text. TONEBURN and CODEBURN derive from this class and add their own
// PROM, codec, screens and files.
#pragma once
#include <array>
#include <string>

#include "common/decimal4.h"
#include "common/editor_core.h"
#include "platform/files.h"

// The tone text of the tone screens: "  csq " for 0, six blanks for a value
// whose text holds "-1", otherwise the number with at least one decimal,
// right-aligned in six characters.
std::string FormatToneText(Decimal4 tone);

class ToneShared : public EditorCore {
public:
    explicit ToneShared(Platform& p);

    // --- programmer driver (tone_driver.cpp) ---
    // select 1 loads the address latch from LatchData, 2 the control latch.
    void WriteLatch(int select);
    // Control latch FFh, then the address latch to CurrentAddress.
    void LatchAddress();
    // 0: both enable lines low; any other value: high.
    void SetEnableLines(int level);
    // 0: 17 V off, 5: 5 V on pin 16, 8: 8.5 V on pin 16, 17: 17 V on pins
    // 9-12; other codes do nothing. Idle is SetVoltage(0), SetVoltage(5).
    void SetVoltage(int code);
    // One programming pulse at the latched address; the lines end idle.
    void ProgramPulse();

    // --- read confirmation and PROM.CFG (tone_config.cpp) ---
    // OkFlag -1: go on; 0: cancelled, CommandKey "" (Esc) or the plain
    // function key's two-byte code.
    void ConfirmReadProm();
    // The port and DelayCount from PROM.CFG, without a word to the user.
    void LoadConfig();
    // When the programmer's port cannot be reached: the alert with the
    // cause, and true, so that the operation does nothing.
    bool ProgrammerUnreachable();
    // A two-byte key whose scan code is that of F1-F10 (59-68).
    static bool IsPlainFunctionKey(const std::string& key);

    // --- tone text (tone_shared.cpp) ---
    // ToneTable entry Channel (1-64) as its tone text in WorkText; sets
    // CurrentTone to the entry's value.
    void FormatTone();

    // ToneTable entry Channel + 32 x Direction into that side's PROM cells.
    virtual void EncodeChannel() = 0;

    // --- pieces of the tone files (tone_file_steps.cpp) ---
    // A save line to ToneFile; only the first failure reaches the handler.
    void WriteSaveLine(const std::string& text);
    // In the comment window handle: the comment typed up to Enter (Esc sets
    // OkFlag 0 and leaves the window open); then the file ChooserName is
    // created, the "TO" window takes the handle and line 1 is written.
    void ReadCommentAndCreate(int handle);
    // The header and the 32 channel lines, the close and the "TO" window's
    // end; ToneFileName becomes ChooserName. False, with the error shown and
    // OkFlag 0, when the file is not saved.
    bool WriteToneLines();
    // The first two lines, read whole; the second (the comment line) is returned.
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

    // Both sides of channels 1-32 into the image under the "Working "
    // window of handle; OkFlag ends -1.
    void EncodeAllChannels(int handle);

    // ---- state ----
    // Port registers (PortConfig) and the pulse's busy-loop count.
    int PortData = 0x278, PortControl = 0x27A, PortInput = 0x27D;
    int DelayCount = 0;
    // The byte the next WriteLatch puts on the data lines.
    int LatchData = 0;
    // The last byte given to the control latch.
    int ControlShadow = 0;
    // The PROM address 0-255 that LatchAddress latches.
    int CurrentAddress = 0;
    // The word just read, as a value (WorkText holds it as bits).
    int ReadValue = 0;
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

    // Files and titles.
    std::string StatusText;
    std::string BinFileName = "PROM.BIN";
    std::string ToneFileName = "PROM.PLQ";
    std::string ChooserName;
    TextOutput ToneFile;  // open between StartSaveFile and the end of WriteToneFile
    // The title to keep when a save does not go through.
    std::string TitleBeforeSave;
};
