// Files in one directory (the program's current directory): text files with
// CR LF line ends, binary files, saves put in place whole, listing, delete and
// rename. Every failure is returned as the run-time error number that the
// programs' error handlers know; 0 is success.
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

// The system steps that a test's fault can make fail.
enum class FileStep { Write, Link, Rename };

class Files {
public:
    explicit Files(std::string dir = ".");
    const std::string& Dir() const { return dir_; }

    // The cause of the last failure that has one: the name and the system's
    // reason ("PROM.BIN: Is a directory"); "" after a plain missing file or bad name.
    const std::string& Problem() const { return problem_; }
    // Records a failure of name with errno err; returns its run-time error number.
    int Fail(const std::string& name, int err) const;
    // Records a failure of name with its own reason; returns error.
    int Fail(const std::string& name, int error, const std::string& reason) const;

    // The path of name in the directory; a name that does not exist as
    // given but matches one file case-insensitively resolves to that file.
    // "" for a bad name (empty, '/', wildcards, control characters).
    std::string PathOf(const std::string& name) const;
    bool Exists(const std::string& name) const;
    // True when anything of this name is in the directory, readable or not.
    bool Present(const std::string& name) const;
    // 0 when a save may put a new file in place of name: nothing there yet,
    // or a regular file the user may write.
    int CheckReplaceable(const std::string& name) const;
    // Names matching a wildcard ("*.BIN": '*' any run, '?' one character),
    // case-insensitively, in name order; hidden names only for a pattern
    // that begins with '.'.
    std::vector<std::string> List(const std::string& pattern) const;
    int Delete(const std::string& name);
    // Never replaces an existing file of the new name.
    int Rename(const std::string& from, const std::string& to);

    // A test's fault, as the simulator has its stuck fuse: the nth step of
    // this kind from now (1 the next) fails with errno err. Several may wait.
    void FailStep(FileStep step, int nth, int err);
    // A signal raised just before the nth step of this kind, as one sent from outside would come.
    void SignalAtStep(FileStep step, int nth, int sig);
    // True while a fault waits for its step.
    bool FaultPending() const;
    // Counts a step about to be taken: the errno that its fault gives, else 0.
    int FaultFor(FileStep step) const;

private:
    struct Fault {
        FileStep step;
        int at;  // the step's count at which it fails
        int err;
        int sig = 0;  // raised before the step, which then goes on
    };

    std::string dir_;
    mutable std::string problem_;
    std::vector<Fault> faults_;
    mutable int steps_[3] = {0, 0, 0};
};

// A sequential text file opened for input. Only a regular file opens (a
// FIFO or device never blocks the open); a line longer than MaxLineBytes
// ends the reading as a damaged file.
class TextInput {
public:
    static constexpr long MaxLineBytes = 4096;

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
    // Reading stops here: every read after it gives the end.
    void MarkDamaged();
    bool Damaged() const { return damaged_; }
    // The run-time error of a damaged file (its cause recorded), else 0.
    int DamageError() const;

private:
    // Drops what is open: the temporary goes, the old file stays.
    void Abandon();

    std::FILE* f_ = nullptr;
    const Files* files_ = nullptr;
    std::string name_;
    long lineBytes_ = 0;
    bool damaged_ = false;
};

// A file written in full beside its target, not yet put in place.
struct StagedFile {
    std::string name, path, temp;
};

// A text file opened for output. The content goes to a temporary file that
// Close puts in place of the old file, so a failed write never leaves a
// half-written file behind.
// A save is put in place only by Close (or Finish and a SaveSet): a file
// dropped or created anew before that leaves the old one and removes its
// temporary.
class TextOutput {
public:
    TextOutput() = default;
    ~TextOutput();
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;

    int Create(const Files& files, const std::string& name);
    // Creates (or empties) name and writes into it directly, as a print file.
    int CreateInPlace(const Files& files, const std::string& name);
    bool IsOpen() const { return f_ != nullptr; }
    int Write(std::string_view text);
    int WriteLine(std::string_view text);  // text + CR LF
    // Finishes the file; the first error of the whole write, if any, and the
    // old file stays as it was.
    int Close();
    // Completes the temporary file without putting it in place (a SaveSet
    // does that); on an error it is removed and staged stays empty.
    int Finish(StagedFile& staged);

private:
    // Drops what is open: the temporary goes, the old file stays.
    void Abandon();

    std::FILE* f_ = nullptr;
    const Files* files_ = nullptr;
    std::string name_, path_, temp_;
    int error_ = 0;
};

// The files of one save, put in place together: all of them or none. Until
// the commit nothing on disk changes but the save's own hidden temporaries,
// which are named after their target (".NAME.FRQ.promburn-XXXXXX"); the next
// save of that name removes what a killed one left.
class SaveSet {
public:
    explicit SaveSet(const Files& files) : files_(files) {}
    ~SaveSet() { Abandon(); }
    SaveSet(const SaveSet&) = delete;
    SaveSet& operator=(const SaveSet&) = delete;

    // name is to become backup (replacing an older one) when the save is put
    // in place. Both are checked now; nothing on disk changes.
    int MakeBackup(const std::string& name, const std::string& backup);
    void Add(StagedFile staged);
    // Puts the backup and every staged file in place, with signals held off;
    // on a failure it puts every name back as it was, and the cause says what
    // could not be.
    int Commit();
    // A failed save: temporaries go, every file stays as it was.
    void Abandon();
    // A save the user stopped after allowing the overwrite: temporaries go,
    // and the file becomes its backup alone (in one rename).
    int Cancel();

private:
    void Discard();
    void ForgetBackup();
    const Files& files_;
    std::vector<StagedFile> staged_;
    std::string name_, backupName_;  // as the user gave them
    std::string path_, backup_;      // the paths
};

// A binary file: read up to maxBytes, written whole (with the same
// replace-on-close rule).
int ReadBinaryFile(const Files& files, const std::string& name, std::vector<uint8_t>& bytes,
                   size_t maxBytes = size_t(1) << 20);
int WriteBinaryFile(const Files& files, const std::string& name, const std::vector<uint8_t>& bytes);
// Writes the whole file beside its target, for a SaveSet to put in place.
int StageBinaryFile(const Files& files, const std::string& name, const std::vector<uint8_t>& bytes, StagedFile& staged);

// Maps an errno value to a run-time error number.
int ErrnoToRuntimeError(int err);
