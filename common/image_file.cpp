// Reading and writing a binary image file, as the editors report their failures.
#include <cstdint>
#include <string>
#include <vector>

#include "common/editor_core.h"

bool EditorCore::ReadImageFile(const std::string& name, std::vector<uint8_t>& bytes) {
    ErrorText = "";
    if (int error = ::ReadBinaryFile(files, name, bytes)) ErrorHandler(error);
    if (!ErrorText.empty()) {
        ShowErrorText();
        CloseWindow(0);
        return false;
    }
    return true;
}

bool EditorCore::SaveImageFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const int error = ::WriteBinaryFile(files, name, bytes);
    CloseWindow(0);
    if (error == 0) return true;
    ErrorHandler(error);
    ShowErrorText();
    OkFlag = OkCancelled;
    return false;
}
