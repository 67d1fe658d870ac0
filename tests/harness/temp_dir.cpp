/*
 * Gives a test a directory of its own, resolves names inside it to full paths, and reads and
 * writes files there as raw bytes, with no line end conversion.
 */
#include "tests/harness/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

std::string MakeTempDir(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the six X in pattern itself, so the string returned is the path made.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory " + pattern);
    return pattern;
}

TempDir::TempDir(const std::string& prefix) : path_(MakeTempDir(prefix)) {}

TempDir::~TempDir() {
    // Errors go into ec and are dropped, since a destructor must not throw.
    std::error_code ec;
    // A test may have taken the directory's write permission away.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string TempDir::At(const std::string& name) const { return (fs::path(path_) / name).string(); }

void TempDir::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(At(name), std::ios::binary | std::ios::trunc) << bytes;
}

std::string TempDir::Read(const std::string& name) const {
    std::ifstream in(At(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
