// The simulator's state file: the SimCore block itself, mapped shared by
// every process that has it open, so that a program's port accesses are
// plain memory stores and `promsim` in another terminal sees each of them at
// once. flock() on the file serialises only its creation and promsim's
// changes; a program never takes it after opening, so no lock held
// elsewhere can delay a port access (the exit path's idle writes included).
//
// A damaged file (no header, a size that is not its layout's, a field out of
// range) is reported and never written to; damage that appears while a
// program runs detaches the programmer from the file at once.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/result.h"
#include "sim/sim_programmer.h"

class SimStateFile {
public:
    static constexpr uint32_t Writes = 1 << 17;  // newest port writes kept
    static constexpr uint32_t Pulses = 1 << 16;  // newest pulses kept
    static constexpr uint32_t DefaultMinPulseMicros = 100;

    // Opens (creating with an empty socket when missing) and attaches
    // programmer to the map; failed when the file is damaged, unreadable or
    // locked for too long.
    static Result<std::unique_ptr<SimStateFile>> Open(const std::string& path, SimProgrammer& programmer);
    ~SimStateFile();  // detaches the programmer, keeping the state it had
    SimStateFile(const SimStateFile&) = delete;
    SimStateFile& operator=(const SimStateFile&) = delete;

    // Before every access: the header is still there, and now and then the
    // size too. No lock, no allocation, no system call but an occasional
    // fstat: safe in a signal handler. false once the file went bad.
    bool Healthy();
    // Healthy, and every field in range; failed with what went wrong with
    // the file once it went bad.
    Result<> Check();
    // Holds the lock across several calls (they nest); false when another
    // process kept it for too long.
    bool Lock();
    void Unlock();
    const std::string& Path() const { return path_; }

private:
    SimStateFile(std::string path, SimProgrammer& programmer) : path_(std::move(path)), programmer_(programmer) {}
    void GoBad(const char* why);

    std::string path_;
    SimProgrammer& programmer_;
    int fd_ = -1;
    SimCore* core_ = nullptr;
    size_t bytes_ = 0;
    int lockDepth_ = 0;
    unsigned accesses_ = 0;
    const char* volatile bad_ = nullptr;  // why the file went bad (fixed texts only)
};
