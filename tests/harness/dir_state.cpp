/*
 * Turns a directory tree into a map from relative path to permission bits plus content, so two
 * snapshots are equal only when names, modes and file bytes all match.
 */
#include "tests/harness/dir_state.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

std::map<std::string, std::string> DirectoryState(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(e.path(), dir).string();
        struct stat st {};
        lstat(e.path().c_str(), &st);
        std::string what = "mode " + std::to_string(st.st_mode & 07777) + " ";
        if (e.is_directory()) {
            out[name] = what + "directory";
            continue;
        }
        // Owner read is added so that a file without it can still be opened; the mode taken
        // beforehand is put back after reading.
        fs::permissions(e.path(), fs::perms::owner_read, fs::perm_options::add);
        std::ifstream in(e.path(), std::ios::binary);
        out[name] = what + std::string(std::istreambuf_iterator<char>(in), {});
        chmod(e.path().c_str(), st.st_mode & 07777);
    }
    return out;
}
