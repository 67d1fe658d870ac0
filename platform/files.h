// DOS-like file services in one directory (the program's current directory).
// Every failure is returned as the run-time error number that the programs'
// error handlers know; 0 is success.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace rterr {
constexpr int None = 0;
constexpr int Overflow = 6;
constexpr int BadFileName = 52;
constexpr int FileNotFound = 53;
constexpr int FileExists = 58;  // a rename onto an existing name
constexpr int PastEnd = 62;
constexpr int BadFileNumber = 64;
constexpr int TooManyFiles = 67;
constexpr int DeviceUnavailable = 68;
constexpr int PermissionDenied = 70;
constexpr int DiskNotReady = 71;  // also disk full and I/O errors
constexpr int PathAccess = 75;    // any other failure of the system
}  // namespace rterr

class Files {
public:
    explicit Files(std::string dir = ".");
    const std::string& Dir() const { return dir_; }

    // The path of name in the directory; a name that does not exist as
    // given but matches one file case-insensitively resolves to that file.
    // "" for a bad name (empty, '/', wildcards, control characters).
    std::string PathOf(const std::string& name) const;
    bool Exists(const std::string& name) const;
    // Names matching a DOS wildcard ("*.BIN"), case-insensitively, in name order.
    std::vector<std::string> List(const std::string& pattern) const;
    int Delete(const std::string& name);
    int Rename(const std::string& from, const std::string& to);

private:
    std::string dir_;
};

// A sequential text file opened for input.
class TextInput {
public:
    TextInput() = default;
    ~TextInput() { Close(); }
    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;

    int Open(const Files& files, const std::string& name);
    bool IsOpen() const { return f_ != nullptr; }
    bool AtEnd();
    int Get();   // next byte, -1 at the end
    int Peek();  // next byte without taking it, -1 at the end
    // One line without its end: CR LF, a bare LF or a bare CR ends it.
    // PastEnd when nothing is left; BadFileNumber when not open.
    int ReadLine(std::string& line);
    void Close();

private:
    std::FILE* f_ = nullptr;
};

// A text file opened for output. The content goes to a temporary file that
// Close puts in place of the old file, so a failed write never leaves a
// half-written file behind.
class TextOutput {
public:
    TextOutput() = default;
    ~TextOutput();
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;

    int Create(const Files& files, const std::string& name);
    bool IsOpen() const { return f_ != nullptr; }
    int Write(std::string_view text);
    int WriteLine(std::string_view text);  // text + CR LF
    // Finishes the file; the first error of the whole write, if any, and the
    // old file stays as it was.
    int Close();

private:
    std::FILE* f_ = nullptr;
    std::string path_, temp_;
    int error_ = 0;
};

// A binary file: read whole, written whole (with the same replace-on-close rule).
int ReadBinaryFile(const Files& files, const std::string& name, std::vector<uint8_t>& bytes);
int WriteBinaryFile(const Files& files, const std::string& name, const std::vector<uint8_t>& bytes);

// Maps an errno value to a run-time error number.
int ErrnoToRuntimeError(int err);
