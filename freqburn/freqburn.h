// FREQBURN: the channel-frequency PROM editor and burner of Syntor radios.
// One class holds the program's state under its own names; its routines are
// split over the files of this directory by topic.
#pragma once
#include <array>
#include <string>

#include "common/decimal4.h"
#include "common/editor_core.h"
#include "platform/files.h"
#include "programmer/driver.h"

class FreqBurn : public EditorCore {
public:
    explicit FreqBurn(Platform& p);

    // Runs the program until the quit dialog ends it; returns its exit code.
    int Run();

    // --- start-up and command loop (main_program.cpp) ---
    void MainProgram();
    void DispatchCommand();
    void ShowTitle();
    void DrawMainMenu();

    // --- channel layout and decoder (decoder.cpp) ---
    void ChannelBase();
    void DecodeChannel();

    // --- encoder (encoder.cpp) ---
    void EncodeChannel();
    void VcoRangeCheck();
    void ChooseReferenceStep();
    void ComputeCounters();

    // --- band, VCO range and injection settings (settings.cpp) ---
    void BandDefaults();
    void ToggleInjection();
    void NextVcoRange();
    void ToggleChannelCount();
    void RecalculateAll();

    // --- frequency screen (freq_screen.cpp) ---
    void FormatFreq();
    void ShowChannelScreen();
    void OpenChannelWindow();
    void ShowChannelRows();

    // --- image and memory grid (image.cpp) ---
    void ClearMemory();
    void StoreReadBits();
    void ShowGridCell();
    void DrawGridWindow(int page);
    void ShowGridScreen();

    // --- file-name dialog, lists, overwrite question (file_dialog.cpp) ---
    void AskFileName();
    void ListBinaryFiles();
    void ListFreqFiles();
    void ConfirmOverwrite();

    // --- frequency files and binary images (freq_files.cpp) ---
    void ReadBinaryFile();
    void ReadFreqFile();
    void SaveFiles();
    void StartSaveFile();
    void WriteBinaryFile();

    // --- program, read and verify (prom_ops.cpp) ---
    // The word at CurrentAddress in half HighHalf into WorkText and ReadValue.
    void ReadPromLocation();
    void ConfirmReadProm();
    void ReadPromToMemory();
    void ProgramProm();
    void VerifyProm();

    // --- PROM.CFG and pulse calibration (config.cpp) ---
    void LoadConfig();

    // --- frequency editor (editor.cpp) ---
    void EditFrequencies();
    void AcceptEdit();

    // --- help pages and comment review (help.cpp) ---
    void ShowHelp();
    void ReviewComment();

    // The value of the word at address (0-511) of the image.
    int WordValue(int address) const;

    // ---- program state ----
    // The programmer: the port registers, the control latch's copy and DelayCount.
    ProgrammerDriver driver;
    // The address within a half (0-255), the half (0 or 1) and the word read last.
    int CurrentAddress = 0;
    int HighHalf = 0;
    int ReadValue = 0;
    int WorkValue = 0;

    // Settings.
    int ChannelCount = 32;
    std::string BandText;
    std::string InjectionText;
    Decimal4 Injection;
    int BandMultiplier = 1;
    int VcoRange = 0;
    std::string RangeText;
    int PrintFlag = FlagOff;

    // Files and titles.
    std::string BinFileName = "PROM.BIN";
    std::string FreqFileName = "PROM.FRQ";
    std::string ChooserName;
    std::string StatusText;
    std::string Comment1, Comment2;
    TextOutput FreqFile;   // open between StartSaveFile and the end of SaveFiles
    TextOutput PrintFile;  // PROMFREQ.PRN while the frequency screen prints

    // The image: PromBits[address + 1][bit], PromText[address + 1].
    std::array<std::array<int, 4>, 513> PromBits{};
    std::array<std::string, 513> PromText{};

    // Channel data: index j = channel + 32 x direction (0 unused but valid).
    std::array<std::array<Decimal4, 2>, 33> FreqTable{};  // [channel][direction], MHz
    std::array<std::string, 65> RangePattern{};
    std::array<int, 65> OutOfRange{};
    std::array<int, 65> RefCode{};

    // Codec scratch.
    int Channel = 1;
    int Direction = 0;
    int BaseIndex = 1;
    Decimal4 StepHz;
    Decimal4 WorkFreq;
    Decimal4 DivideRatio;
    long CounterA = 0, CounterM = 0;

    // Frequency editor.
    Decimal4 EditRx, EditTx;
    int EditModified = 0;

    // ---- each topic's own helpers and state (only that topic's files add here) ----
    // core:
    // Runs the one row of the command table that CommandKey names.
    void RunCommand();
    // The extended keys that end a screen or dialog and hand their command on.
    static inline const KeySet ScreenCommandKeys{key::F(1),  key::F(2),      key::F(3),      key::F(4),
                                                 key::F(5),  key::F(6),      key::F(7),      key::F(9),
                                                 key::F(10), key::ShiftF(2), key::ShiftF(3), key::ShiftF(7)};
    // A key on a page of the memory grid or the verify: true when the page is
    // to be drawn again; a command key is handed on only when handOn is set.
    bool GridPageKey(const std::string& k, bool handOn);

    // files:
    void WriteSaveLine(const std::string& text);

    // programmer:
    // CurrentAddress in HighHalf; both halves of the PROM are in use with 32 channels.
    WordPlace Place() const { return {CurrentAddress, HighHalf, ChannelCount == 32}; }
    // When the programmer's port cannot be reached: the alert with the cause,
    // and true, so that the operation does nothing.
    bool ProgrammerUnreachable();
    // What the calibration's pulses do to a PROM left in the socket.
    static constexpr const char* CalibrationNotice =
        "The calibration pulses 8.5 V and 17 V into the socket without pause: take any PROM out and set every "
        "switch TOWARD Prom.";
    // Without PROM.CFG: ask for the port, then calibrate the pulse.
    void AskPortAddress();
    void CalibrateDelay();
    // The alert about a PROM.CFG that did not give everything.
    void ReportConfigProblem(const std::string& problem);

    // editor and help:
    // One run of the frequency editor: the active field, the channel text
    // with its cursor (digit 1 or 2), and the digit position 1-8 (never 4,
    // the point) of the active frequency field.
    enum class EditField { Channel, Receive, Transmit };
    EditField EditActive = EditField::Channel;
    std::string EditChannelText = "01";
    int EditChannelCursor = 2;
    int EditDigit = 1;
    void DrawEditScreen();
    void DrawEditChannel(bool marked);
    void DrawStoredFreq(int direction);
    void DrawPendingFreq(int direction, bool active);
    void LoadEditChannel();
    void EnterChannelField();
    void EnterFreqField(int direction);
    // Each acts on one upper-cased key; true when the key ends the editor.
    bool EditChannelKey(const std::string& key);
    bool EditFreqKey(const std::string& key);
    bool EditEndKey(const std::string& key);
    void EncodeEdited(Decimal4 mhz);
};
