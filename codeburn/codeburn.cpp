/*
 * Ties the editor to the shared tone driver and turns the ProgramEnd thrown from anywhere below
 * MainProgram into the exit code; a plain return gives 0.
 */
#include "codeburn/codeburn.h"

CodeBurn::CodeBurn(Platform& p) : ToneShared(p, S82S129Drive) {}

int CodeBurn::Run() {
    try {
        MainProgram();
    } catch (const ProgramEnd& end) {
        return end.code;
    }
    return 0;
}

int CodeBurn::WordValue(int address) const { return tone129::Nibble(PromBits, address); }

void CodeBurn::PrintToPrinter(const std::string& text) { ErrorHandler(printer.Write(text)); }

void CodeBurn::PrintText(const std::string& text) {
    PrintToPrinter(text);
    WritePrintFile(PrintFile, text);
}
