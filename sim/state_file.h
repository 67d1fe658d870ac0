// The simulator's state file: a line-based journal. A snapshot of the whole
// state comes first; changes and log events are appended as lines, so that a
// program that writes the port thousands of times a second costs one append
// per sync, and another process picks up only the lines it has not seen.
// Every read and write of its content holds flock() on the file.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "sim/sim_programmer.h"

class SimStateFile {
public:
    // Opens (creating with an empty socket when missing) and loads into
    // programmer; nullptr and error when the file is damaged or unreadable.
    static std::unique_ptr<SimStateFile> Open(const std::string& path, SimProgrammer& programmer,
                                              std::string& error);
    ~SimStateFile();
    SimStateFile(const SimStateFile&) = delete;
    SimStateFile& operator=(const SimStateFile&) = delete;

    // Takes in what others appended, then appends what changed here.
    // false (and Problem()) once the file went bad; it is then left alone.
    bool Sync(SimProgrammer& programmer);
    // Only takes in what others changed, when the file changed at all.
    bool Refresh(SimProgrammer& programmer);
    // Rewrites the file as one snapshot (the log cut to its newest part).
    bool Rewrite(SimProgrammer& programmer);
    // Holds the lock across several calls (they nest).
    void Lock();
    void Unlock();
    const std::string& Problem() const { return problem_; }
    const std::string& Path() const { return path_; }

private:
    SimStateFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
    bool LoadAll(SimProgrammer& programmer, std::string& error);
    bool Merge(SimProgrammer& programmer, bool write);
    bool RewriteLocked(SimProgrammer& programmer);
    bool Stat(int64_t& size, int64_t& mtimeNs) const;
    bool Remember();
    bool Fail(const std::string& why);

    std::string path_;
    int fd_ = -1;
    uint64_t generation_ = 0;
    int64_t knownSize_ = 0;
    int64_t knownMtimeNs_ = 0;
    int lockDepth_ = 0;
    SimState flushed_;          // the state as the file has it
    uint64_t flushedEvents_ = 0;  // EventsEver() when the file last took our events
    std::string problem_;
};
