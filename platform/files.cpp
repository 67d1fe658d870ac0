#include "platform/files.h"
#include "platform/held_signals.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

// A name stays inside the directory: no separators, no parent, no wildcards
// or control characters.
bool IsValidName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || c == '/' || c == '*' || c == '?') return false;
    }
    return true;
}

std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The names in dir, without "." and "..".
std::vector<std::string> DirectoryNames(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(std::move(n));
    }
    closedir(d);
    return names;
}

// The on-disk name for name: as given when it exists, else the only
// case-insensitive match, else as given.
std::string ResolveName(const std::string& dir, const std::string& name) {
    struct stat st {};
    if (lstat(Join(dir, name).c_str(), &st) == 0) return name;
    std::string found;
    int matches = 0;
    for (const std::string& n : DirectoryNames(dir)) {
        if (SameIgnoringCase(n, name)) {
            found = n;
            ++matches;
        }
    }
    return matches == 1 ? found : name;
}

// path on success, else a run-time error number.
int Resolve(const Files& files, const std::string& name, std::string& path) {
    if (!IsValidName(name)) return rterr::BadFileName;
    path = Join(files.Dir(), ResolveName(files.Dir(), name));
    return rterr::None;
}

// A wildcard match, '*' any run, '?' one character, ignoring case.
bool WildcardMatch(const char* p, const char* s) {
    for (; *p; ++p) {
        if (*p == '*') {
            while (p[1] == '*') ++p;
            if (!p[1]) return true;
            for (const char* t = s; *t; ++t) {
                if (WildcardMatch(p + 1, t)) return true;
            }
            return WildcardMatch(p + 1, "");
        }
        if (!*s) return false;
        if (*p != '?' && Lower(*p) != Lower(*s)) return false;
        ++s;
    }
    return *s == '\0';
}

bool NameLess(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char x = Lower(a[i]), y = Lower(b[i]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A file-size limit makes a write fail, not end the program.
class NoFileSizeSignal {
public:
    NoFileSizeSignal() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        saved_ = sigaction(SIGXFSZ, &ignore, &old_) == 0;
    }
    ~NoFileSizeSignal() {
        if (saved_) sigaction(SIGXFSZ, &old_, nullptr);
    }
    NoFileSizeSignal(const NoFileSizeSignal&) = delete;
    NoFileSizeSignal& operator=(const NoFileSizeSignal&) = delete;

private:
    struct sigaction old_ {};
    bool saved_ = false;
};

std::string DirOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr char TempMark[] = ".promburn-";
constexpr size_t TempTail = 6;  // mkstemp's XXXXXX

// A save's hidden files beside path carry its name, so that the next save of
// that name finds what a killed one left.
std::string HiddenPattern(const std::string& path) {
    std::string name = '.' + BaseOf(path);
    name.append(TempMark).append(TempTail, 'X');
    return Join(DirOf(path), name);
}

bool IsLeftoverOf(const std::string& entry, const std::string& base) {
    const std::string prefix = ('.' + base).append(TempMark);
    if (entry.size() != prefix.size() + TempTail || entry.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Removes the hidden files that a stopped save of path left, and nothing else.
void RemoveLeftovers(const std::string& path) {
    const std::string dir = DirOf(path), base = BaseOf(path);
    for (const std::string& n : DirectoryNames(dir)) {
        if (!IsLeftoverOf(n, base)) continue;
        const std::string leftover = Join(dir, n);
        struct stat st {};
        if (lstat(leftover.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) unlink(leftover.c_str());
    }
}

// A fresh hidden name beside path, free at the moment it is returned; "" and
// errno when none can be made.
std::string FreeHiddenName(const std::string& path) {
    std::string pattern = HiddenPattern(path);
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return "";
    close(fd);
    unlink(pattern.c_str());
    return pattern;
}

// The system's rename and link, each counted first for a test's fault: 0 or errno.
int RenameStep(const Files& files, const std::string& from, const std::string& to) {
    if (int err = files.FaultFor(FileStep::Rename)) return err;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int LinkStep(const Files& files, const std::string& from, const std::string& to) {
    if (int err = files.FaultFor(FileStep::Link)) return err;
    return link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Written renames reach the disk with the directory.
void SyncDirectory(const std::string& path) {
    const int fd = open(DirOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Opens path for reading: without blocking on a FIFO or device, and only a
// regular file. A directory counts as no file at all.
int OpenForReading(const Files& files, const std::string& name, std::FILE*& f) {
    f = nullptr;
    std::string path;
    if (int err = Resolve(files, name, path)) return files.Fail(name, err, "");
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return files.Fail(name, errno);
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        const int err = errno;
        close(fd);
        return files.Fail(name, err);
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return files.Fail(name, S_ISDIR(st.st_mode) ? rterr::FileNotFound : rterr::PathAccess, "not a regular file");
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    f = fdopen(fd, "rb");
    if (!f) {
        const int err = errno;
        close(fd);
        return files.Fail(name, err);
    }
    return rterr::None;
}

// Writes to a temporary file beside the target; Finish completes it, and
// PutInPlace renames it over the target, so a failure anywhere leaves the
// old file as it was.
class ReplacingFile {
public:
    int Open(const Files& files, const std::string& name, const std::string& path) {
        if (int err = files.CheckReplaceable(name)) return err;
        RemoveLeftovers(path);
        std::string pattern = HiddenPattern(path);
        const int fd = mkstemp(pattern.data());
        if (fd < 0) return files.Fail(name, errno);
        struct stat st {};
        const mode_t mode = stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode();
        if (fchmod(fd, mode) != 0) {
            const int err = errno;
            close(fd);
            unlink(pattern.c_str());
            return files.Fail(name, err);
        }
        f_ = fdopen(fd, "wb");
        if (!f_) {
            const int err = errno;
            close(fd);
            unlink(pattern.c_str());
            return files.Fail(name, err);
        }
        files_ = &files;
        name_ = name;
        path_ = path;
        temp_ = pattern;
        return rterr::None;
    }
    // The error of this write, or 0.
    int Write(const void* data, size_t size) {
        if (!f_) return rterr::BadFileNumber;
        if (int err = files_->FaultFor(FileStep::Write)) return files_->Fail(name_, err);
        NoFileSizeSignal guard;
        if (size && std::fwrite(data, 1, size, f_) != size) return files_->Fail(name_, errno);
        return rterr::None;
    }
    // Completes the file; firstError (a failed write before) discards it.
    int Finish(int firstError) {
        if (!f_) return firstError;
        int err = firstError;
        {
            NoFileSizeSignal guard;
            if (!err && std::fflush(f_) != 0) err = files_->Fail(name_, errno);
            if (!err && fsync(fileno(f_)) != 0 && errno != EINVAL) err = files_->Fail(name_, errno);
            if (std::fclose(f_) != 0 && !err) err = files_->Fail(name_, errno);
        }
        f_ = nullptr;
        if (err) unlink(temp_.c_str());
        return err;
    }
    int PutInPlace() {
        const int e = RenameStep(*files_, temp_, path_);
        if (e == 0) return rterr::None;
        unlink(temp_.c_str());
        return files_->Fail(name_, e);
    }
    StagedFile Staged() const { return {name_, path_, temp_}; }

    std::FILE* f_ = nullptr;
    const Files* files_ = nullptr;
    std::string name_, path_, temp_;
};

}  // namespace

int ErrnoToRuntimeError(int err) {
    switch (err) {
    case 0:
        return rterr::None;
    case ENOENT:
    case ENOTDIR:
        return rterr::FileNotFound;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
    case ELOOP:
        return rterr::BadFileName;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
        return rterr::PermissionDenied;
    case EEXIST:
        return rterr::FileExists;
    case EMFILE:
    case ENFILE:
        return rterr::TooManyFiles;
    case ENXIO:
    case ENODEV:
        return rterr::DeviceUnavailable;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
        return rterr::DiskNotReady;
    default:
        return rterr::PathAccess;
    }
}

Files::Files(std::string dir) : dir_(dir.empty() ? "." : std::move(dir)) {}

int Files::Fail(const std::string& name, int err) const {
    const int error = ErrnoToRuntimeError(err);
    // A plain missing file says all there is to say.
    if (err == ENOENT) {
        problem_.clear();
    } else {
        problem_ = name + ": " + std::strerror(err);
    }
    return error;
}

int Files::Fail(const std::string& name, int error, const std::string& reason) const {
    problem_ = reason.empty() ? std::string() : name + ": " + reason;
    return error;
}

void Files::FailStep(FileStep step, int nth, int err) {
    faults_.push_back({step, steps_[static_cast<int>(step)] + nth, err});
}

void Files::SignalAtStep(FileStep step, int nth, int sig) {
    faults_.push_back({step, steps_[static_cast<int>(step)] + nth, 0, sig});
}

bool Files::FaultPending() const {
    return std::any_of(faults_.begin(), faults_.end(),
                       [this](const Fault& f) { return f.at > steps_[static_cast<int>(f.step)]; });
}

int Files::FaultFor(FileStep step) const {
    const int taken = ++steps_[static_cast<int>(step)];
    for (const Fault& f : faults_) {
        if (f.step != step || f.at != taken) continue;
        if (f.sig != 0) raise(f.sig);
        return f.err;
    }
    return 0;
}

bool Files::Present(const std::string& name) const {
    std::string path;
    if (Resolve(*this, name, path) != rterr::None) return false;
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

int Files::CheckReplaceable(const std::string& name) const {
    std::string path;
    if (int err = Resolve(*this, name, path)) return Fail(name, err, "");
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return rterr::None;  // nothing there (or a dangling link)
    if (S_ISDIR(st.st_mode)) return Fail(name, EISDIR);
    if (!S_ISREG(st.st_mode)) return Fail(name, rterr::PathAccess, "not a regular file");
    if (access(path.c_str(), W_OK) != 0) return Fail(name, errno);
    return rterr::None;
}

std::string Files::PathOf(const std::string& name) const {
    std::string path;
    return Resolve(*this, name, path) == rterr::None ? path : std::string();
}

bool Files::Exists(const std::string& name) const {
    std::string path;
    if (Resolve(*this, name, path) != rterr::None) return false;
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::vector<std::string> Files::List(const std::string& pattern) const {
    std::vector<std::string> out;
    if (pattern.empty() || pattern.find('/') != std::string::npos) return out;
    // "*.*" means every file, with or without an extension.
    const bool all = pattern == "*.*";
    for (const std::string& n : DirectoryNames(dir_)) {
        if (n[0] == '.' && pattern[0] != '.') continue;  // hidden, our temporaries too
        if (!all && !WildcardMatch(pattern.c_str(), n.c_str())) continue;
        // Only regular files: a FIFO or device in the list would hang whoever opens it.
        struct stat st {};
        if (stat(Join(dir_, n).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        out.push_back(n);
    }
    std::sort(out.begin(), out.end(), NameLess);
    return out;
}

int Files::Delete(const std::string& name) {
    std::string path;
    if (int err = Resolve(*this, name, path)) return err;
    if (IsDirectory(path)) return rterr::FileNotFound;  // not a file
    return unlink(path.c_str()) == 0 ? rterr::None : ErrnoToRuntimeError(errno);
}

int Files::Rename(const std::string& from, const std::string& to) {
    std::string src, dst;
    if (int err = Resolve(*this, from, src)) return err;
    if (!IsValidName(to)) return rterr::BadFileName;
    struct stat st {};
    if (lstat(src.c_str(), &st) != 0) return ErrnoToRuntimeError(errno);
    dst = Join(dir_, to);
    // An existing file of the new name (in any case) is never replaced, so
    // that a rename cannot destroy a file. Renaming to the same file in another case is allowed.
    const std::string existing = Join(dir_, ResolveName(dir_, to));
    struct stat dt {};
    if (lstat(existing.c_str(), &dt) == 0 && !(dt.st_dev == st.st_dev && dt.st_ino == st.st_ino)) {
        return rterr::FileExists;
    }
    if (src == dst) return rterr::None;
    return ErrnoToRuntimeError(RenameStep(*this, src, dst));
}

int TextInput::Open(const Files& files, const std::string& name) {
    Close();
    if (int err = OpenForReading(files, name, f_)) return err;
    files_ = &files;
    name_ = name;
    lineBytes_ = 0;
    damaged_ = false;
    return rterr::None;
}

bool TextInput::AtEnd() { return Peek() < 0; }

int TextInput::Get() {
    if (!f_ || damaged_) return -1;
    const int c = std::fgetc(f_);
    if (c == EOF) return -1;
    if (c == '\n' || c == '\r') {
        lineBytes_ = 0;
    } else if (++lineBytes_ > MaxLineBytes) {
        MarkDamaged();
        return -1;
    }
    return c;
}

int TextInput::Peek() {
    if (!f_ || damaged_) return -1;
    const int c = std::fgetc(f_);
    if (c == EOF) return -1;
    std::ungetc(c, f_);
    return c;
}

void TextInput::MarkDamaged() { damaged_ = true; }

int TextInput::DamageError() const {
    if (!damaged_ || !files_) return rterr::None;
    return files_->Fail(name_, rterr::PathAccess, "line too long (a damaged file)");
}

int TextInput::ReadLine(std::string& line) {
    if (!f_) return rterr::BadFileNumber;
    line.clear();
    int c = Get();
    if (c < 0) {
        if (damaged_) return DamageError();
        return std::ferror(f_) ? rterr::DiskNotReady : rterr::PastEnd;
    }
    for (; c >= 0; c = Get()) {
        if (c == '\n') break;
        if (c == '\r') {
            if (Peek() == '\n') Get();
            break;
        }
        line += static_cast<char>(c);
    }
    if (damaged_) return DamageError();
    return std::ferror(f_) ? rterr::DiskNotReady : rterr::None;
}

void TextInput::Close() {
    if (f_) std::fclose(f_);
    f_ = nullptr;
}

// A print file written in place keeps what was written; a save not closed is
// dropped, and the old file stays.
TextOutput::~TextOutput() { Abandon(); }

void TextOutput::Abandon() {
    if (!f_) return;
    NoFileSizeSignal guard;
    std::fclose(f_);
    f_ = nullptr;
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
    error_ = rterr::None;
}

int TextOutput::Create(const Files& files, const std::string& name) {
    Abandon();
    error_ = rterr::None;
    std::string path;
    if (int err = Resolve(files, name, path)) return files.Fail(name, err, "");
    ReplacingFile file;
    if (int err = file.Open(files, name, path)) return err;
    f_ = file.f_;
    files_ = &files;
    name_ = name;
    path_ = path;
    temp_ = file.temp_;
    return rterr::None;
}

int TextOutput::CreateInPlace(const Files& files, const std::string& name) {
    Abandon();
    error_ = rterr::None;
    std::string path;
    if (int err = Resolve(files, name, path)) return files.Fail(name, err, "");
    // Never blocks on a FIFO; only a regular file is emptied.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, NewFileMode());
    if (fd < 0) return files.Fail(name, errno);
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return files.Fail(name, rterr::PathAccess, "not a regular file");
    }
    if (ftruncate(fd, 0) != 0) {
        const int err = errno;
        close(fd);
        return files.Fail(name, err);
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    f_ = fdopen(fd, "wb");
    if (!f_) {
        const int err = errno;
        close(fd);
        return files.Fail(name, err);
    }
    files_ = &files;
    name_ = name;
    path_ = path;
    temp_.clear();
    return rterr::None;
}

int TextOutput::Write(std::string_view text) {
    if (!f_) return rterr::BadFileNumber;
    if (text.empty()) return rterr::None;
    NoFileSizeSignal guard;
    const int fault = files_->FaultFor(FileStep::Write);
    if (fault || std::fwrite(text.data(), 1, text.size(), f_) != text.size()) {
        const int err = files_->Fail(name_, fault ? fault : errno);
        if (!error_) error_ = err;
        return err;
    }
    // A print file is written as it goes, to be read while the screen is up.
    if (temp_.empty() && std::fflush(f_) != 0) {
        const int err = files_->Fail(name_, errno);
        if (!error_) error_ = err;
        return err;
    }
    return rterr::None;
}

int TextOutput::WriteLine(std::string_view text) {
    const int err = Write(text);
    const int endErr = Write("\r\n");
    return err ? err : endErr;
}

int TextOutput::Finish(StagedFile& staged) {
    staged = {};
    if (!f_) return rterr::None;
    if (temp_.empty()) return Close();
    ReplacingFile file;
    file.f_ = f_;
    file.files_ = files_;
    file.name_ = name_;
    file.path_ = path_;
    file.temp_ = temp_;
    f_ = nullptr;
    const int err = file.Finish(error_);
    error_ = rterr::None;
    if (err == rterr::None) staged = file.Staged();
    return err;
}

int TextOutput::Close() {
    if (!f_) return rterr::None;
    if (temp_.empty()) {
        // Written in place: only the close is left.
        NoFileSizeSignal guard;
        int err = error_;
        if (std::fclose(f_) != 0 && !err) err = files_->Fail(name_, errno);
        f_ = nullptr;
        error_ = rterr::None;
        return err;
    }
    StagedFile staged;
    const int err = Finish(staged);
    if (err) return err;
    ReplacingFile file;
    file.files_ = files_;
    file.name_ = staged.name;
    file.path_ = staged.path;
    file.temp_ = staged.temp;
    return file.PutInPlace();
}

int ReadBinaryFile(const Files& files, const std::string& name, std::vector<uint8_t>& bytes, size_t maxBytes) {
    std::FILE* f = nullptr;
    if (int err = OpenForReading(files, name, f)) return err;
    std::vector<uint8_t> data;
    uint8_t buf[4096];
    while (data.size() < maxBytes) {
        const size_t n = std::fread(buf, 1, std::min(sizeof buf, maxBytes - data.size()), f);
        if (n == 0) break;
        data.insert(data.end(), buf, buf + n);
    }
    const bool failed = std::ferror(f) != 0;
    const int err = errno;
    std::fclose(f);
    if (failed) return files.Fail(name, err);
    bytes = std::move(data);
    return rterr::None;
}

int StageBinaryFile(const Files& files, const std::string& name, const std::vector<uint8_t>& bytes,
                    StagedFile& staged) {
    staged = {};
    std::string path;
    if (int err = Resolve(files, name, path)) return files.Fail(name, err, "");
    ReplacingFile file;
    if (int err = file.Open(files, name, path)) return err;
    if (int err = file.Finish(file.Write(bytes.data(), bytes.size()))) return err;
    staged = file.Staged();
    return rterr::None;
}

int WriteBinaryFile(const Files& files, const std::string& name, const std::vector<uint8_t>& bytes) {
    SaveSet save(files);
    StagedFile staged;
    if (int err = StageBinaryFile(files, name, bytes, staged)) return err;
    save.Add(staged);
    return save.Commit();
}

int SaveSet::MakeBackup(const std::string& name, const std::string& backup) {
    Abandon();
    if (int err = files_.CheckReplaceable(name)) return err;
    if (int err = files_.CheckReplaceable(backup)) return err;
    const std::string path = files_.PathOf(name);
    const std::string backupPath = files_.PathOf(backup);
    if (path.empty() || backupPath.empty()) return files_.Fail(backup, rterr::BadFileName, "");
    if (path == backupPath) return rterr::None;  // a file is its own backup: nothing to keep
    name_ = name;
    backupName_ = backup;
    path_ = path;
    backup_ = backupPath;
    return rterr::None;
}

void SaveSet::Add(StagedFile staged) {
    if (!staged.temp.empty()) staged_.push_back(std::move(staged));
}

namespace {

// One name that a commit changes.
struct Placement {
    enum class Holds { Old, Nothing, New };
    std::string source;  // a temporary, or the user's file that becomes the backup
    std::string dest;
    bool sourceIsFile = false;  // then a rollback gives it its name back
    std::string kept;           // what was at dest, under a hidden name; "" for nothing
    Holds holds = Holds::Old;   // what dest holds now
};

// What was at p.dest stays reachable under a hidden name: a second link, or,
// where the file system has no links, the file itself moved aside. 0 or errno.
int Keep(const Files& files, Placement& p) {
    struct stat st {};
    if (lstat(p.dest.c_str(), &st) != 0) {
        p.holds = Placement::Holds::Nothing;
        return errno == ENOENT ? 0 : errno;
    }
    if (S_ISDIR(st.st_mode)) return EISDIR;
    p.kept = FreeHiddenName(p.dest);
    if (p.kept.empty()) return errno ? errno : EACCES;
    if (LinkStep(files, p.dest, p.kept) == 0) return 0;
    if (int err = RenameStep(files, p.dest, p.kept)) {
        p.kept.clear();
        return err;
    }
    p.holds = Placement::Holds::Nothing;
    return 0;
}

// Puts p's name back as it was before the commit; what cannot be is added to notBack.
void PutBack(const Files& files, Placement& p, std::string& notBack) {
    auto note = [&notBack](const std::string& path, int err, const std::string& where) {
        notBack += "; " + BaseOf(path) + " not put back (" + std::strerror(err) + "): " + where;
    };
    if (p.holds == Placement::Holds::New && p.sourceIsFile) {
        if (int err = RenameStep(files, p.dest, p.source)) {
            note(p.source, err, "it is " + BaseOf(p.dest));
            if (!p.kept.empty()) note(p.dest, err, "the old one is " + BaseOf(p.kept));
            return;
        }
        p.holds = Placement::Holds::Nothing;
    }
    if (!p.kept.empty()) {
        if (p.holds == Placement::Holds::Old) {
            unlink(p.kept.c_str());
        } else if (int err = RenameStep(files, p.kept, p.dest)) {
            note(p.dest, err, "the old one is " + BaseOf(p.kept));
        }
    } else if (p.holds == Placement::Holds::New && unlink(p.dest.c_str()) != 0) {
        note(p.dest, errno, "the new one stays");
    }
}

}  // namespace

int SaveSet::Commit() {
    // Signals that would end the program wait while the names change, so that it ends with all of them settled.
    HeldSignals held;
    std::vector<Placement> steps;
    std::vector<std::string> names;  // of each step, for the cause
    int failure = 0;
    std::string failedName;
    std::string backupLink;
    if (!backup_.empty()) {
        RemoveLeftovers(backup_);
        // A second link of the file becomes the backup, so that the file keeps
        // its name until the new one replaces it; without links the file moves.
        Placement b;
        b.dest = backup_;
        backupLink = FreeHiddenName(backup_);
        if (!backupLink.empty() && LinkStep(files_, path_, backupLink) == 0) {
            b.source = backupLink;
        } else {
            backupLink.clear();
            b.source = path_;
            b.sourceIsFile = true;
        }
        steps.push_back(b);
        names.push_back(backupName_);
    }
    for (const StagedFile& s : staged_) {
        // A file that replaces its own backup is a new file, with a new file's mode.
        if (s.path == path_ && !failure && chmod(s.temp.c_str(), NewFileMode()) != 0) {
            failure = errno;
            failedName = s.name;
        }
        Placement p;
        p.source = s.temp;
        p.dest = s.path;
        steps.push_back(p);
        names.push_back(s.name);
    }
    size_t at = 0;
    for (; !failure && at < steps.size(); ++at) {
        failure = Keep(files_, steps[at]);
        if (!failure) failure = RenameStep(files_, steps[at].source, steps[at].dest);
        if (failure) {
            failedName = names[at];
            break;
        }
        steps[at].holds = Placement::Holds::New;
    }
    if (failure) {
        std::string notBack;
        for (size_t k = std::min(at + 1, steps.size()); k-- > 0;) PutBack(files_, steps[k], notBack);
        if (!backupLink.empty()) unlink(backupLink.c_str());
        const int error = files_.Fail(failedName, ErrnoToRuntimeError(failure), std::strerror(failure) + notBack);
        Abandon();
        return error;
    }
    for (const Placement& p : steps) {
        if (!p.kept.empty()) unlink(p.kept.c_str());
    }
    if (!steps.empty()) SyncDirectory(steps.front().dest);
    staged_.clear();
    ForgetBackup();
    return rterr::None;
}

void SaveSet::Discard() {
    for (const StagedFile& s : staged_) unlink(s.temp.c_str());
    staged_.clear();
}

void SaveSet::ForgetBackup() {
    name_.clear();
    backupName_.clear();
    path_.clear();
    backup_.clear();
}

void SaveSet::Abandon() {
    Discard();
    ForgetBackup();
}

int SaveSet::Cancel() {
    Discard();
    int error = rterr::None;
    if (!backup_.empty()) {
        HeldSignals held;
        RemoveLeftovers(backup_);
        if (int err = RenameStep(files_, path_, backup_)) {
            error = files_.Fail(name_, ErrnoToRuntimeError(err), std::strerror(err));
        } else {
            SyncDirectory(backup_);
        }
    }
    ForgetBackup();
    return error;
}
