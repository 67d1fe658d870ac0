// A directory of the test's own under the system's temporary directory,
// removed with everything in it when the object goes (also when an ASSERT
// ends the test early).
#pragma once
#include <string>

// Creates a fresh directory prefix-XXXXXX; throws when it cannot.
std::string MakeTempDir(const std::string& prefix);

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "promburn-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    // The path of name inside the directory.
    std::string At(const std::string& name) const;
    // Writes (replaces) the file name with exactly these bytes.
    void Write(const std::string& name, const std::string& bytes) const;
    // The file's bytes; "" when there is no such file.
    std::string Read(const std::string& name) const;

private:
    std::string path_;
};
