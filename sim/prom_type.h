// The PROMs the programmer's socket takes, as data: one row per type.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

enum class PromType {
    Empty,    // nothing in the socket
    Freq512,  // the 512 x 4 frequency PROM; pin 14 is address line A8
    S82S135,  // Signetics 82S135, 256 x 8, on the 20-pin adaptor with its ribbon switch
    S82S129,  // Signetics 82S129, 256 x 4
};

struct PromChip {
    PromType type;
    const char* name;   // the name promsim takes and shows
    const char* title;  // for people
    int words;          // addresses
    int width;          // data bits per word
    bool pin14IsA8;     // else pin 14 is a second chip enable, low active
    // Data bit at socket pins 9, 10, 11, 12: ribbon switch towards, then away
    // (the same for PROMs without an adaptor).
    std::array<int, 4> bitAtPinTowards;
    std::array<int, 4> bitAtPinAway;
};

const PromChip& ChipOf(PromType type);
// "freq", "82s135", "82s129", "empty" (any case); nothing for other names.
std::optional<PromType> PromTypeFromName(const std::string& name);
