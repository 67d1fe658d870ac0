// PROM.CFG as the editors write it: two lines of comment, the delay count
// as a number text (sign or blank first), the port base in hex; CRLF ends.
#pragma once
#include <string>

inline const std::string PromCfgHead =
    "This file holds the delay parameters for the prom programmer\r\n"
    "so that a 2 millisecond programming pulse results\r\n";

inline std::string PromCfgText(const std::string& delay, const std::string& base) {
    return PromCfgHead + delay + "\r\n" + base + "\r\n";
}
