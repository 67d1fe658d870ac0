// Reading and writing a binary image file, as the editors report their failures.
#include <cstdint>
#include <string>
#include <vector>

#include "common/editor_core.h"

bool EditorCore::ReadImageFile(const std::string& name, std::vector<uint8_t>& bytes, size_t maxBytes) {
    ErrorText = "";
    if (int error = ::ReadBinaryFile(files, name, bytes, maxBytes)) FileError(error);
    if (!ErrorText.empty()) {
        ShowErrorText();
        CloseWindow(0);
        return false;
    }
    return true;
}

bool EditorCore::SaveImageFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    StagedFile staged;
    int error = ::StageBinaryFile(files, name, bytes, staged);
    if (error == 0) {
        Saving.Add(staged);
        error = Saving.Commit();
    } else {
        Saving.Abandon();
    }
    CloseWindow(0);
    if (error == 0) return true;
    // The alert always says which file failed and why.
    FileError(error);
    ShowErrorText();
    OkFlag = OkCancelled;
    return false;
}
