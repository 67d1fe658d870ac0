// Runs a step in a child process with a process group of its own, so that a
// stop signal stops it however the tests were started (a terminal, nohup,
// setsid, a runner without job control): the kernel drops the stops of an
// orphaned group, and the tests' own group may be one.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct ChildRun {
    std::string log;     // what the child wrote to its log descriptor
    int stops = 0;       // times it stopped; each was answered with SIGCONT
    int status = 0;      // its end, as waitpid gives it
    bool ended = false;  // it ended within the time allowed (else it was killed)
    bool Exited(int code) const;
    bool KilledBy(int sig) const;
};

// body gets the log descriptor; the child ends with status 0 after it.
ChildRun RunInOwnGroup(const std::function<void(int logFd)>& body);

// Async-signal-safe lines for a child's log: a text, and "tag 37A=02".
void LogText(int fd, const char* text) noexcept;
void LogPortWrite(int fd, const char* tag, uint16_t address, uint8_t value) noexcept;
