/*
 * Forks a child that runs a step and writes its log into a pipe, while the parent gathers the log,
 * wakes the child after each stop and records its end. One loop does all three in turns of about
 * 20 ms, for about 30 seconds at most. The log lines are built without allocation or stdio, so
 * signal handlers can write them too.
 */
#include "tests/harness/own_group_child.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

bool ChildRun::Exited(int code) const { return ended && WIFEXITED(status) && WEXITSTATUS(status) == code; }

bool ChildRun::KilledBy(int sig) const { return ended && WIFSIGNALED(status) && WTERMSIG(status) == sig; }

void LogText(int fd, const char* text) noexcept { (void)!write(fd, text, std::strlen(text)); }

void LogPortWrite(int fd, const char* tag, uint16_t address, uint8_t value) noexcept {
    static constexpr char Hex[] = "0123456789ABCDEF";
    char line[32];
    size_t n = 0;
    // The tag is cut at 16 characters, so the line needs at most 24 of its 32 bytes; address 37Ah
    // gives the digits 3, 7 and A by shifts of 8, 4 and 0.
    for (const char* t = tag; *t && n < 16; ++t) line[n++] = *t;
    line[n++] = ' ';
    for (int shift = 8; shift >= 0; shift -= 4) line[n++] = Hex[(address >> shift) & 0xF];
    line[n++] = '=';
    line[n++] = Hex[value >> 4];
    line[n++] = Hex[value & 0xF];
    line[n++] = '\n';
    (void)!write(fd, line, n);
}

ChildRun RunInOwnGroup(const std::function<void(int)>& body) {
    ChildRun run;
    int fds[2];
    if (pipe(fds) != 0) {
        run.log = "no pipe";
        return run;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        close(fds[0]);
        body(fds[1]);
        _exit(0);
    }
    // While the parent held a write end open, reading the pipe would never reach its end.
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        run.log = "no fork";
        return run;
    }
    setpgid(child, child);  // the child may not have run yet: both sides set it
    // The log is read while the child runs, so that a long one cannot fill the pipe.
    const time_t giveUp = time(nullptr) + 30;
    bool open = true;
    for (;;) {
        if (open) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 20) > 0) {
                char buf[4096];
                const ssize_t n = read(fds[0], buf, sizeof buf);
                if (n > 0)
                    run.log.append(buf, static_cast<size_t>(n));
                else
                    open = false;
            }
        } else {
            usleep(20000);
        }
        int status = 0;
        // WUNTRACED reports stops as well as the end; WNOHANG returns at once, so the time limit
        // stays in force.
        const pid_t w = waitpid(child, &status, WNOHANG | WUNTRACED);
        if (w == child && WIFSTOPPED(status)) {
            ++run.stops;
            kill(child, SIGCONT);
        } else if (w == child) {
            run.status = status;
            run.ended = true;
            break;
        } else if (time(nullptr) > giveUp) {
            kill(child, SIGKILL);
            waitpid(child, &run.status, 0);
            break;
        }
    }
    // What the child wrote just before its end may still be in the pipe.
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) run.log.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    return run;
}
