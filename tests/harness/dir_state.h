// What a directory holds, to compare before and after a step: every entry
// below it, hidden ones too, by its relative name.
#pragma once
#include <map>
#include <string>

// A file's mode and bytes ("mode 420 " and the bytes), or a directory's mode
// and "directory"; unreadable files are read all the same.
std::map<std::string, std::string> DirectoryState(const std::string& dir);
