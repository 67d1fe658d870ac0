// Things in a directory that are not regular files, or are far too large,
// and a guard that a step on one of them ends in time.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct SpecialFile {
    const char* what;
    // Makes it at path.
    std::function<void(const std::string& path)> make;
    bool regular;  // a regular file (the huge one), listed and opened
};

// A FIFO, a directory, a link to /dev/zero, a dangling link and a 1 GiB
// sparse file.
const std::vector<SpecialFile>& SpecialFiles();

// True when step, run in a child process, ends within ms milliseconds;
// a child still running then is killed.
bool EndsWithin(int ms, const std::function<void()>& step);
