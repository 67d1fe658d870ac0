/*
 * Collects bytes in memory and sends them as one job when Flush is called, either into the
 * standard input of a shell command or to a device file. Write never touches the printer, so
 * trouble shows in the result of Flush, with the cause kept for Problem. Both ways of sending work
 * to one deadline per job, write without blocking and ignore SIGPIPE meanwhile. A command still
 * running at its deadline is left alone, and its process id is kept for a later Flush or the
 * destructor to reap.
 */
#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"

extern char** environ;

namespace {

bool ExecutableOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    const char* start = path;
    for (;;) {
        const char* end = std::strchr(start, ':');
        const size_t len = end ? static_cast<size_t>(end - start) : std::strlen(start);
        // An empty entry is the current directory.
        std::string candidate = len ? std::string(start, len) : std::string(1, '.');
        candidate += '/';
        candidate += program;
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
        if (!end) return false;
        // After a trailing ':' start is at the terminator, so the loop runs once more with an
        // empty entry: "/bin:" tests /bin, then the current directory.
        start = end + 1;
    }
}

std::string TargetFromEnvironment() {
    const char* set = std::getenv("PROMBURN_PRINTER");
    if (set && *set) return set;
    return ExecutableOnPath("lp") ? "|lp" : "/dev/lp0";
}

// While bytes go down a pipe, a reader that has gone away must give an error,
// not end the program.
class IgnoreBrokenPipe {
public:
    IgnoreBrokenPipe() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        // sigaction acts on the whole process, so the old handling is kept and put back as soon as
        // the writing is over.
        saved_ = sigaction(SIGPIPE, &ignore, &old_) == 0;
    }
    ~IgnoreBrokenPipe() {
        if (saved_) sigaction(SIGPIPE, &old_, nullptr);
    }
    IgnoreBrokenPipe(const IgnoreBrokenPipe&) = delete;
    IgnoreBrokenPipe& operator=(const IgnoreBrokenPipe&) = delete;

private:
    struct sigaction old_ {};
    bool saved_ = false;
};

using SteadyClock = std::chrono::steady_clock;

// Never negative, because poll takes a negative time as a wait without end.
int MsLeft(SteadyClock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Writes all of bytes to a non-blocking fd by the deadline; false on a
// failure (errno set) or when the time is up (errno ETIMEDOUT).
bool WriteAllBy(int fd, const std::string& bytes, SteadyClock::time_point deadline) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        // Reached when the fd takes nothing now. The deadline is looked at only here, so a job the
        // fd accepts at once goes out even with a limit of 0.
        const int left = MsLeft(deadline);
        if (left == 0) {
            errno = ETIMEDOUT;
            return false;
        }
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, left) < 0 && errno != EINTR) return false;
    }
    return true;
}

// Rounds to tenths and drops a zero tenth: 5000 gives "5 s", 1500 gives "1.5 s", and 250 gives 3
// tenths, "0.3 s".
std::string Seconds(int ms) {
    const int tenths = (ms + 50) / 100;
    return tenths % 10 == 0 ? std::to_string(tenths / 10) + " s"
                            : std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

}  // namespace

DevicePrinter::DevicePrinter() : DevicePrinter(TargetFromEnvironment()) {}

DevicePrinter::DevicePrinter(std::string target, int timeLimitMs)
    : target_(std::move(target)), timeLimitMs_(timeLimitMs) {}

// What is still collected at the end is printed: nothing sent is lost.
DevicePrinter::~DevicePrinter() {
    Flush();
    ReapFinished();
}

int DevicePrinter::Write(std::string_view bytes) {
    pending_ += bytes;
    return rterr::None;
}

int DevicePrinter::Flush() {
    ReapFinished();
    if (pending_.empty()) return rterr::None;
    std::string job;
    // Taken out before sending, so a failed job is dropped, not sent again with the next one.
    job.swap(pending_);
    problem_.clear();
    if (!target_.empty() && target_[0] == '|') return SendToCommand(target_.substr(1), job);
    if (target_.empty()) return Fail("printer: none named");
    return SendToDevice(target_, job);
}

int DevicePrinter::Fail(const std::string& cause) {
    problem_ = cause;
    return rterr::DeviceUnavailable;
}

void DevicePrinter::ReapFinished() {
    std::vector<pid_t> still;
    for (pid_t pid : running_) {
        if (waitpid(pid, nullptr, WNOHANG) == 0) still.push_back(pid);
    }
    running_.swap(still);
}

int DevicePrinter::SendToCommand(const std::string& command, const std::string& bytes) {
    const std::string who = "printer command \"" + command + "\"";
    int fds[2];
    // O_CLOEXEC keeps the write end out of the command; holding a copy, it would never see the end
    // of its input. The dup2 copy on descriptor 0 does not inherit the flag.
    if (pipe2(fds, O_CLOEXEC) != 0) return Fail(who + ": " + std::strerror(errno));
    // The command's own messages would land on the program's screen.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Must follow the addopen, since the actions run in order: 2 becomes a copy of the /dev/null
    // now on 1.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::string shell = "/bin/sh";
    std::vector<char*> argv = {shell.data(), const_cast<char*>("-c"), const_cast<char*>(command.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, shell.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With our copy of the read end gone, a command that quits early makes write fail with EPIPE.
    close(fds[0]);
    if (spawned != 0) {
        close(fds[1]);
        return Fail(who + ": " + std::strerror(spawned));
    }

    // One deadline for writing and waiting: of 5000 ms, a write that takes 4000 leaves 1000 for
    // the command to finish.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeLimitMs_);
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    bool sent = false;
    int sendErr = 0;
    {
        // Set up after the spawn, since an ignored signal stays ignored across exec and the
        // command would inherit that.
        IgnoreBrokenPipe guard;
        sent = WriteAllBy(fds[1], bytes, deadline);
        // Saved before the guard's sigaction and the close below can change errno.
        sendErr = errno;
    }
    // Ends the command's input; one that reads to the end could not finish before this.
    close(fds[1]);

    // Waited for only until the time is up; one still running is reaped later.
    int status = 0;
    pid_t ended = 0;
    for (;;) {
        ended = waitpid(pid, &status, WNOHANG);
        if (ended != 0 || MsLeft(deadline) == 0) break;
        poll(nullptr, 0, std::min(MsLeft(deadline), 10));
    }
    if (ended == 0) {
        running_.push_back(pid);
        if (!sent && sendErr == ETIMEDOUT) return Fail(who + " took no print in " + Seconds(timeLimitMs_));
        return Fail(who + " had not finished after " + Seconds(timeLimitMs_));
    }
    if (!sent) return Fail(who + " did not take the whole print: " + std::strerror(sendErr));
    if (!WIFEXITED(status)) return Fail(who + " ended by signal " + std::to_string(WTERMSIG(status)));
    // The shell starts even when the command does not exist; that shows here as exit 127.
    if (WEXITSTATUS(status) != 0) return Fail(who + " failed (exit " + std::to_string(WEXITSTATUS(status)) + ")");
    return rterr::None;
}

int DevicePrinter::SendToDevice(const std::string& device, const std::string& bytes) {
    const std::string who = "printer " + device;
    // Never O_CREAT: a missing device must not turn into a file. Never
    // blocks: a FIFO without a reader or a stalled port is a failure in time.
    const int fd = open(device.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return Fail(who + ": " + std::strerror(errno));
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeLimitMs_);
    bool sent = false;
    int err = 0;
    {
        IgnoreBrokenPipe guard;
        sent = WriteAllBy(fd, bytes, deadline);
        err = errno;
    }
    // Some write errors come out only at close; an earlier failure keeps its own errno.
    if (close(fd) != 0 && sent) {
        sent = false;
        err = errno;
    }
    if (sent) return rterr::None;
    if (err == ETIMEDOUT) return Fail(who + " took no print in " + Seconds(timeLimitMs_));
    return Fail(who + ": " + std::strerror(err));
}
