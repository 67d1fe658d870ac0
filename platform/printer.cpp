#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"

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

int SendToCommand(const std::string& command, const std::string& bytes) {
    // The command's own messages would land on the program's screen.
    std::string quiet = "exec >/dev/null 2>&1; ";
    quiet += command;
    std::FILE* pipe = popen(quiet.c_str(), "w");
    if (!pipe) return rterr::DeviceUnavailable;
    bool failed = false;
    {
        IgnoreBrokenPipe guard;
        failed = std::fwrite(bytes.data(), 1, bytes.size(), pipe) != bytes.size() || std::fflush(pipe) != 0;
    }
    const int status = pclose(pipe);
    if (failed || status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return rterr::DeviceUnavailable;
    return rterr::None;
}

int SendToDevice(const std::string& device, const std::string& bytes) {
    // Never O_CREAT: a missing device must not turn into a file.
    const int fd = open(device.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return rterr::DeviceUnavailable;
    size_t done = 0;
    int err = rterr::None;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = rterr::DeviceUnavailable;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (close(fd) != 0 && err == rterr::None) err = rterr::DeviceUnavailable;
    return err;
}

}  // namespace

DevicePrinter::DevicePrinter() : target_(TargetFromEnvironment()) {}

DevicePrinter::DevicePrinter(std::string target) : target_(std::move(target)) {}

// What is still collected at the end is printed, as DOS's printer had it.
DevicePrinter::~DevicePrinter() { Flush(); }

int DevicePrinter::Write(std::string_view bytes) {
    pending_ += bytes;
    return rterr::None;
}

int DevicePrinter::Flush() {
    if (pending_.empty()) return rterr::None;
    std::string job;
    job.swap(pending_);
    if (!target_.empty() && target_[0] == '|') return SendToCommand(target_.substr(1), job);
    if (target_.empty()) return rterr::DeviceUnavailable;
    return SendToDevice(target_, job);
}
