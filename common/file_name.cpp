/*
 * Cuts a name behind its first dot, added when missing.
 */
#include "common/file_name.h"

std::string UpToDot(const std::string& name) {
    const size_t dot = name.find('.');
    return dot == std::string::npos ? name + "." : name.substr(0, dot + 1);
}
