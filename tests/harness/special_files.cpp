/*
 * Makes the awkward directory entries that tests put in a program's way, and runs a step in a
 * forked child, so that a step that hangs can be killed without hanging the test. What the step
 * changes in memory stays in the child.
 */
#include "tests/harness/special_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

const std::vector<SpecialFile>& SpecialFiles() {
    static const std::vector<SpecialFile> files = {
        {"FIFO",
         [](const std::string& p) {
             if (mkfifo(p.c_str(), 0644) != 0) throw std::runtime_error("mkfifo " + p);
         },
         false},
        {"directory", [](const std::string& p) { std::filesystem::create_directory(p); }, false},
        {"link to /dev/zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }, false},
        {"dangling link", [](const std::string& p) { std::filesystem::create_symlink(p + ".gone", p); }, false},
        {"1 GiB sparse file",
         [](const std::string& p) {
             const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
             // ftruncate only sets the length, so the file reads as 1 GiB of zeros while taking
             // hardly any disk space.
             if (fd < 0 || ftruncate(fd, off_t(1) << 30) != 0) throw std::runtime_error("sparse " + p);
             close(fd);
         },
         true},
    };
    return files;
}

bool EndsWithin(int ms, const std::function<void()>& step) {
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork");
    if (child == 0) {
        // An exception counts as an end too; a step killed by a signal or at the deadline gives
        // false.
        try {
            step();
        } catch (...) {
        }
        _exit(0);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status);
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return false;
}
