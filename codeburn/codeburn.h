// CODEBURN: the editor and burner of the Signetics 82S129 CTCSS tone PROM of
// MCX-100 radios (256 words of 4 bits, 16 or 32 channels of receive and
// transmit tones). It drives the programmer with the tone programs' shared
// driver; its own routines are split over the files of this directory by topic.
#pragma once
#include <array>
#include <string>

#include "codeburn/code_tones.h"
#include "common/decimal4.h"
#include "platform/files.h"
#include "tone/tone_shared.h"

class CodeBurn : public ToneShared {
public:
    explicit CodeBurn(Platform& p);

    // Runs the program until the quit dialog ends it; returns its exit code.
    int Run();

    // --- start-up and command loop (main_program.cpp) ---
    void MainProgram();
    void DispatchCommand();
    void DrawMainMenu();
    void ShowTitle();

    // --- 82S129 tone codes (codec.cpp; the tables in code_tones.cpp) ---
    // CurrentTone's code line into WorkText.
    void LookUpToneCode();
    // ToneTable entry Channel + 32 x Direction into that side's three words.
    void EncodeChannel() override;
    // The tones of channels 1 to ChannelCount from the image.
    void DecodePromToTones();
    // PickIndex wrapped over the pick list; its label in WorkText.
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

    // --- program, read and verify (prom_ops.cpp) ---
    // The word at CurrentAddress into WorkText (bit 3 first) and ReadValue.
    void ReadPromLocation();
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

    // --- binary images, file-name dialog, file lists (bin_files.cpp) ---
    void AskFileName() override;
    void ListFreqFiles();
    void ListBinaryFiles();
    void ReadBinaryFile();
    void WriteBinaryFile();

    // The value 0-15 of the word at address (0-255) of the image.
    int WordValue(int address) const;

    // ---- program state ----
    // The PROM and the channels.
    std::string PromType = "82S129";
    int ChannelCount = 32;
    // The image: PromBits[address + 1][bit], bits 0-3; PromText[address + 1]
    // the text an address was given (emptied by a clear).
    tone129::PromCells PromBits{};
    std::array<std::string, 257> PromText{};
    // The word of the grid cell being drawn.
    int CellValue = 0;

    // Screens and printing.
    int PrintFlag = FlagOff;
    TextOutput PrintFile;  // PROMFREQ.PRN while the tone screen prints

    // Tone editor and pick list.
    int PickIndex = 0;

    // ---- each topic's own helpers and state ----
    // core:
    // Runs the one row of the command table that CommandKey names.
    void RunCommand();
    // A print text to the printer and then to PROMFREQ.PRN; failures go to
    // the error handler.
    void PrintText(const std::string& text);
    // Both the printer and the handler hear of a failed print.
    void PrintToPrinter(const std::string& text);

    // editor: the value fields and the steps over the pick list; the pick
    // counter starts anew at the tone of every tone field entered.
    void DrawStoredTone(int direction) override;
    void DrawPendingTone(int direction, bool active) override;
    void PickEditTone(int step, Decimal4& value) override;
    void StartPickCounter(int direction) override;
};
