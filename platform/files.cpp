#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
// or control characters (DOS refused those too).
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

// DOS wildcard match, '*' any run, '?' one character, ignoring case.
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

// Writes to a temporary file beside the target; Commit renames it over the
// target, so a failure anywhere leaves the old file as it was.
class ReplacingFile {
public:
    int Open(const std::string& path) {
        if (IsDirectory(path)) return rterr::PermissionDenied;
        const size_t slash = path.rfind('/');
        const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
        std::string pattern = Join(dir, ".promburn-XXXXXX");
        const int fd = mkstemp(pattern.data());
        if (fd < 0) return ErrnoToRuntimeError(errno);
        struct stat st {};
        const mode_t mode = stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode();
        if (fchmod(fd, mode) != 0) {
            const int err = errno;
            close(fd);
            unlink(pattern.c_str());
            return ErrnoToRuntimeError(err);
        }
        f_ = fdopen(fd, "wb");
        if (!f_) {
            const int err = errno;
            close(fd);
            unlink(pattern.c_str());
            return ErrnoToRuntimeError(err);
        }
        path_ = path;
        temp_ = pattern;
        return rterr::None;
    }
    // The error of this write, or 0.
    int Write(const void* data, size_t size) {
        if (!f_) return rterr::BadFileNumber;
        if (size && std::fwrite(data, 1, size, f_) != size) return ErrnoToRuntimeError(errno);
        return rterr::None;
    }
    // Finishes the file; firstError (a failed write before) discards it.
    int Commit(int firstError) {
        if (!f_) return firstError;
        int err = firstError;
        if (!err && std::fflush(f_) != 0) err = ErrnoToRuntimeError(errno);
        if (!err && fsync(fileno(f_)) != 0 && errno != EINVAL) err = ErrnoToRuntimeError(errno);
        if (std::fclose(f_) != 0 && !err) err = ErrnoToRuntimeError(errno);
        f_ = nullptr;
        if (!err && std::rename(temp_.c_str(), path_.c_str()) != 0) err = ErrnoToRuntimeError(errno);
        if (err) unlink(temp_.c_str());
        return err;
    }
    std::FILE* f_ = nullptr;
    std::string path_, temp_;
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
    // DOS's "*.*" means every file, with or without an extension.
    const bool all = pattern == "*.*";
    for (const std::string& n : DirectoryNames(dir_)) {
        if (n[0] == '.' && pattern[0] != '.') continue;  // hidden, our temporaries too
        if (!all && !WildcardMatch(pattern.c_str(), n.c_str())) continue;
        struct stat st {};
        if (stat(Join(dir_, n).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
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
    // As DOS did: an existing file of the new name (in any case) is never
    // replaced. Renaming to the same file in another case is allowed.
    const std::string existing = Join(dir_, ResolveName(dir_, to));
    struct stat dt {};
    if (lstat(existing.c_str(), &dt) == 0 && !(dt.st_dev == st.st_dev && dt.st_ino == st.st_ino)) {
        return rterr::FileExists;
    }
    if (src == dst) return rterr::None;
    return std::rename(src.c_str(), dst.c_str()) == 0 ? rterr::None : ErrnoToRuntimeError(errno);
}

int TextInput::Open(const Files& files, const std::string& name) {
    Close();
    std::string path;
    if (int err = Resolve(files, name, path)) return err;
    if (IsDirectory(path)) return rterr::FileNotFound;
    f_ = std::fopen(path.c_str(), "rb");
    return f_ ? rterr::None : ErrnoToRuntimeError(errno);
}

bool TextInput::AtEnd() { return Peek() < 0; }

int TextInput::Get() {
    if (!f_) return -1;
    const int c = std::fgetc(f_);
    return c == EOF ? -1 : c;
}

int TextInput::Peek() {
    if (!f_) return -1;
    const int c = std::fgetc(f_);
    if (c == EOF) return -1;
    std::ungetc(c, f_);
    return c;
}

int TextInput::ReadLine(std::string& line) {
    if (!f_) return rterr::BadFileNumber;
    line.clear();
    int c = std::fgetc(f_);
    if (c == EOF) return std::ferror(f_) ? rterr::DiskNotReady : rterr::PastEnd;
    for (; c != EOF; c = std::fgetc(f_)) {
        if (c == '\n') break;
        if (c == '\r') {
            const int next = std::fgetc(f_);
            if (next != '\n' && next != EOF) std::ungetc(next, f_);
            break;
        }
        line += static_cast<char>(c);
    }
    return std::ferror(f_) ? rterr::DiskNotReady : rterr::None;
}

void TextInput::Close() {
    if (f_) std::fclose(f_);
    f_ = nullptr;
}

// As DOS closed every open file at the end of a program, a file still open
// here is finished with what was written to it.
TextOutput::~TextOutput() { Close(); }

int TextOutput::Create(const Files& files, const std::string& name) {
    Close();
    error_ = rterr::None;
    std::string path;
    if (int err = Resolve(files, name, path)) return err;
    ReplacingFile file;
    if (int err = file.Open(path)) return err;
    f_ = file.f_;
    path_ = file.path_;
    temp_ = file.temp_;
    return rterr::None;
}

int TextOutput::Write(std::string_view text) {
    if (!f_) return rterr::BadFileNumber;
    if (text.empty()) return rterr::None;
    if (std::fwrite(text.data(), 1, text.size(), f_) != text.size()) {
        const int err = ErrnoToRuntimeError(errno);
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

int TextOutput::Close() {
    if (!f_) return rterr::None;
    ReplacingFile file;
    file.f_ = f_;
    file.path_ = path_;
    file.temp_ = temp_;
    f_ = nullptr;
    const int err = file.Commit(error_);
    error_ = rterr::None;
    return err;
}

int ReadBinaryFile(const Files& files, const std::string& name, std::vector<uint8_t>& bytes) {
    std::string path;
    if (int err = Resolve(files, name, path)) return err;
    if (IsDirectory(path)) return rterr::FileNotFound;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return ErrnoToRuntimeError(errno);
    std::vector<uint8_t> data;
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return rterr::DiskNotReady;
    bytes = std::move(data);
    return rterr::None;
}

int WriteBinaryFile(const Files& files, const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path;
    if (int err = Resolve(files, name, path)) return err;
    ReplacingFile file;
    if (int err = file.Open(path)) return err;
    return file.Commit(file.Write(bytes.data(), bytes.size()));
}
