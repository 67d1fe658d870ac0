#include "sim/state_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "sim/state_format.h"

namespace {

// A file past this size is rewritten as one snapshot with the newest events.
constexpr int64_t RewriteAbove = 4 << 20;
constexpr size_t KeepEvents = 65536;

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

bool ReadFrom(int fd, int64_t offset, std::string& text) {
    text.clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = pread(fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        text.append(buffer, size_t(n));
        offset += n;
    }
}

// Applies the lines of text; the first is the header when header is set.
bool ApplyText(const std::string& text, bool header, uint64_t& generation, SimState& state,
               std::vector<SimEvent>& events, std::string& error) {
    if (!text.empty() && text.back() != '\n') {
        error = "its last line is cut short";
        return false;
    }
    size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (header && lineNo == 1) {
            if (!ParseHeader(line, generation)) {
                error = "it is not a promsim state file (no \"" + std::string(StateMagic) + "\" line)";
                return false;
            }
            continue;
        }
        std::string why;
        if (!ApplyRecord(line, state, events, why)) {
            error = (header ? "line " + std::to_string(lineNo) + ": " : std::string()) + why;
            return false;
        }
    }
    if (header && lineNo == 0) {
        error = "it has no header";
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<SimStateFile> SimStateFile::Open(const std::string& path, SimProgrammer& programmer,
                                                 std::string& error) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = SystemError("cannot open simulator state file " + path);
        return nullptr;
    }
    std::unique_ptr<SimStateFile> file(new SimStateFile(path, fd));
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "simulator state file " + path + " is not a regular file";
        return nullptr;
    }
    file->Lock();
    bool ok = file->LoadAll(programmer, error);
    file->Unlock();
    if (!ok) return nullptr;
    return file;
}

SimStateFile::~SimStateFile() {
    if (fd_ >= 0) close(fd_);
}

void SimStateFile::Lock() {
    if (lockDepth_++ == 0) {
        while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
}

void SimStateFile::Unlock() {
    if (lockDepth_ > 0 && --lockDepth_ == 0) flock(fd_, LOCK_UN);
}

bool SimStateFile::Stat(int64_t& size, int64_t& mtimeNs) const {
    struct stat st{};
    if (fstat(fd_, &st) != 0) return false;
    size = st.st_size;
    mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

bool SimStateFile::Remember() {
    return Stat(knownSize_, knownMtimeNs_);
}

bool SimStateFile::Fail(const std::string& why) {
    problem_ = "simulator state file " + path_ + ": " + why;
    return false;
}

bool SimStateFile::LoadAll(SimProgrammer& programmer, std::string& error) {
    int64_t size = 0, mtime = 0;
    if (!Stat(size, mtime)) {
        error = SystemError("cannot read simulator state file " + path_);
        return false;
    }
    if (size == 0) {
        // New (or never written): an empty socket and the power-up latches.
        generation_ = 1;
        programmer.SetState(SimState{});
        programmer.ClearLog();
        if (!WriteAll(fd_, HeaderLine(generation_) + SnapshotText(programmer.State(), {}, 0))) {
            error = SystemError("cannot write simulator state file " + path_);
            return false;
        }
    } else {
        std::string text, why;
        if (!ReadFrom(fd_, 0, text)) {
            error = SystemError("cannot read simulator state file " + path_);
            return false;
        }
        SimState state;
        std::vector<SimEvent> events;
        if (!ApplyText(text, true, generation_, state, events, why)) {
            error = "simulator state file " + path_ + " is damaged (" + why +
                    "); it was left as it is: repair it or remove it";
            return false;
        }
        programmer.SetState(state);
        programmer.ClearLog();
        for (const SimEvent& e : events) programmer.AppendEvent(e);
    }
    flushed_ = programmer.State();
    flushedEvents_ = programmer.EventsEver();
    return Remember();
}

bool SimStateFile::Merge(SimProgrammer& programmer, bool write) {
    // What changed here since the file last heard from us.
    std::string own = DiffText(flushed_, programmer.State());
    std::vector<SimEvent> ownEvents;
    uint64_t fresh = programmer.EventsEver() - flushedEvents_;
    const auto& events = programmer.Events();
    size_t first = fresh < events.size() ? events.size() - size_t(fresh) : 0;
    ownEvents.assign(events.begin() + long(first), events.end());

    int64_t size = 0, mtime = 0;
    if (!Stat(size, mtime)) return Fail(SystemError("cannot read it"));
    SimState state = flushed_;
    std::vector<SimEvent> theirs;
    bool replaced = false;
    if (size != knownSize_ || mtime != knownMtimeNs_) {
        char head[64];
        ssize_t got = pread(fd_, head, sizeof head, 0);
        if (got < 0) return Fail(SystemError("cannot read it"));
        std::string_view first(head, size_t(got));
        uint64_t generation = 0;
        size_t eol = first.find('\n');
        if (eol == std::string_view::npos || !ParseHeader(first.substr(0, eol), generation)) {
            return Fail("it is damaged (no header); it was left as it is");
        }
        // Rewritten in the meantime (a new PROM, or cut down): read it whole;
        // else only what was appended.
        replaced = generation != generation_ || size < knownSize_;
        std::string text, why;
        if (!ReadFrom(fd_, replaced ? 0 : knownSize_, text)) return Fail(SystemError("cannot read it"));
        if (replaced) state = SimState{};
        if (!ApplyText(text, replaced, generation_, state, theirs, why)) {
            return Fail("it is damaged (" + why + "); it was left as it is");
        }
    }
    // Our own changes come last, so they win where both changed a thing;
    // after a new PROM went in, what we did to the old one is gone with it.
    std::string append;
    size_t pos = 0;
    while (pos < own.size()) {
        size_t end = own.find('\n', pos);
        std::string_view line(own.data() + pos, end - pos);
        pos = end + 1;
        if (replaced && IsSocketRecord(line)) continue;
        std::vector<SimEvent> none;
        std::string why;
        ApplyRecord(line, state, none, why);
        append.append(line);
        append += '\n';
    }
    for (const SimEvent& e : ownEvents) append += EventText(e);

    programmer.SetState(state);
    if (replaced) {
        programmer.ClearLog();
        for (const SimEvent& e : theirs) programmer.AppendEvent(e);
        for (const SimEvent& e : ownEvents) programmer.AppendEvent(e);
    } else {
        for (const SimEvent& e : theirs) programmer.AppendEvent(e);
    }
    if (write && !append.empty() && !WriteAll(fd_, append)) return Fail(SystemError("cannot write it"));
    flushed_ = state;
    flushedEvents_ = programmer.EventsEver();
    if (!Remember()) return Fail(SystemError("cannot read it"));
    if (write && knownSize_ > RewriteAbove) return RewriteLocked(programmer);
    return true;
}

bool SimStateFile::Sync(SimProgrammer& programmer) {
    if (!problem_.empty()) return false;
    if (programmer.EventsEver() == flushedEvents_ && programmer.State() == flushed_) return Refresh(programmer);
    Lock();
    bool ok = Merge(programmer, true);
    Unlock();
    return ok;
}

bool SimStateFile::Refresh(SimProgrammer& programmer) {
    if (!problem_.empty()) return false;
    int64_t size = 0, mtime = 0;
    if (Stat(size, mtime) && size == knownSize_ && mtime == knownMtimeNs_) return true;
    Lock();
    bool ok = Merge(programmer, true);
    Unlock();
    return ok;
}

bool SimStateFile::Rewrite(SimProgrammer& programmer) {
    if (!problem_.empty()) return false;
    Lock();
    bool ok = Merge(programmer, false) && RewriteLocked(programmer);
    Unlock();
    return ok;
}

bool SimStateFile::RewriteLocked(SimProgrammer& programmer) {
    uint64_t generation = generation_ + 1;
    std::string text = HeaderLine(generation) + SnapshotText(programmer.State(), programmer.Events(), KeepEvents);
    if (ftruncate(fd_, 0) != 0 || !WriteAll(fd_, text)) return Fail(SystemError("cannot write it"));
    generation_ = generation;
    flushed_ = programmer.State();
    flushedEvents_ = programmer.EventsEver();
    if (!Remember()) return Fail(SystemError("cannot read it"));
    return true;
}
