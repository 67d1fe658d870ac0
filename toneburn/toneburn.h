// TONEBURN: the editor and burner of the Signetics 82S135 tone PROM of
// Syntor radios (256 bytes, 32 channels of receive and transmit tones).
// One class holds the program's state under its own names; its routines are
// split over the files of this directory by topic.
#pragma once
#include <array>
#include <string>

#include "common/decimal4.h"
#include "platform/files.h"
#include "tone/tone_shared.h"
#include "toneburn/tone_codec.h"

class ToneBurn : public ToneShared {
public:
    explicit ToneBurn(Platform& p);

    // Runs the program until the quit dialog ends it; returns its exit code.
    int Run();

    // --- start-up and command loop (main_program.cpp) ---
    void MainProgram();
    void DispatchCommand();
    // FREQBURN's handler with the further entry 5 "Illegal Function Call".
    void ErrorHandler(int error) override;
    void DrawMainMenu();
    void ShowTitle();

    // --- 82S135 tone codec (codec.cpp; the tables in tone_codec.cpp) ---
    // CurrentTone -> its two code bytes (02h 18h for csq, 00h 00h for none).
    tone135::ToneCode LookUpToneCode();
    // ToneTable entry Channel + 32 x Direction into that side's 16 cells.
    void EncodeChannel() override;
    // The tone that the code at address (byte 1; byte 2 at address + 16)
    // of side direction stands for.
    Decimal4 CodeToTone(int address, int direction);
    // All 64 ToneTable entries from the image.
    void DecodePromToTones();
    // PickIndex wrapped over the selector; its label in WorkText.
    void PickTone();

    // --- tone screen (tone_screen.cpp) ---
    void ShowChannelScreen();
    void OpenChannelWindow();
    void ShowChannelRows();

    // --- memory grid and clear (memory_grid.cpp) ---
    void ShowGridScreen();
    void DrawGridWindow();
    void ShowGridCell();
    void ClearMemory();

    // --- reading one location (prom_read.cpp) ---
    // The nibble NibblePass selects at CurrentAddress into WorkText, ReadValue.
    void ReadPromLocation();
    // Stores the nibble in WorkText at CurrentAddress (PromBits and PromText).
    void StoreReadBits();

    // --- program, read and verify (prom_ops.cpp) ---
    void AskRibbonSwitch();
    void ProgramProm();
    void ReadPromToMemory();
    void VerifyProm();

    // --- tone editor (editor.cpp) ---
    void EditTones();
    void DrawEditFrame();
    void AcceptEdit();

    // --- tone files (tone_files.cpp) ---
    void WriteToneFile();
    void StartSaveFile() override;
    void ReadToneFile();

    // --- binary images, file-name dialog, file list (bin_files.cpp) ---
    void AskFileName() override;
    void ListFiles();
    void ReadBinaryFile();
    void WriteBinaryFile();

    // The image byte of address (0-255): cell (address, n) is bit n.
    int ImageByte(int address) const;
    // Sets all eight cells of address from byte; PromText is not touched.
    void SetImageByte(int address, int byte);

    // ---- program state ----
    // The PROM and the memory grid.
    std::string PromType = "82S135";
    int PromWords = 256;
    // The image: PromBits[address + 1][bit], bits 0-7; PromText[address + 1]
    // the bits a PROM read took, bit 7 first.
    std::array<std::array<int, 8>, 257> PromBits{};
    std::array<std::string, 257> PromText{};
    // Which half of the byte the ribbon switch connects: 1 bits 0-3
    // (towards the ribbon), 0 bits 4-7 (away from it).
    int NibblePass = 1;
    // The byte of the grid cell being drawn.
    int HighNibble = 0, LowNibble = 0;

    // Screens and printing.
    int PrintFlag = FlagOff;
    TextOutput PrintFile;  // PROMFREQ.PRN while the tone screen prints

    // Codec and tone selector.
    int PickIndex = 0;

    // ---- each topic's own helpers and state (only that topic's files add here) ----
    // core:
    // Runs the one row of the command table that CommandKey names.
    void RunCommand();
    // A print text to the printer and then to PROMFREQ.PRN; failures go to
    // the error handler.
    void PrintText(const std::string& text);

    // files and burn:
    // The answer to one of the verify's ribbon prompts: a key typed after the
    // prompt appeared; Esc and extended keys typed before it act at once.
    std::string AwaitRibbonKey();
    // The tone editor's value fields and its steps over the selector.
    void DrawStoredTone(int direction) override;
    void DrawPendingTone(int direction, bool active) override;
    void PickEditTone(int step, Decimal4& value) override;
    void StartPickCounter(int direction) override;
};
