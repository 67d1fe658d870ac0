/*
 * Looks up the PROM types the socket takes in one constant table, by type or by name. Both
 * searches walk the same rows, so a new type needs a row here to be found.
 */
#include "sim/prom_type.h"

#include <algorithm>
#include <cctype>

namespace {

// Pins 9-12 of the 4-bit PROMs carry data bits 3, 2, 1, 0. On the 82S135
// adaptor the ribbon switch towards gives bits 1, 0, 2, 3, away bits 6, 7, 5, 4.
constexpr std::array<PromChip, 4> Chips{{
    {PromType::Empty, "empty", "empty socket", 0, 0, false, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {PromType::Freq512, "freq", "512 x 4 frequency PROM", 512, 4, true, {3, 2, 1, 0}, {3, 2, 1, 0}},
    {PromType::S82S135, "82s135", "82S135 256 x 8 on the 20-pin adaptor", 256, 8, false, {1, 0, 2, 3}, {6, 7, 5, 4}},
    {PromType::S82S129, "82s129", "82S129 256 x 4", 256, 4, false, {3, 2, 1, 0}, {3, 2, 1, 0}},
}};

}  // namespace

const PromChip& ChipOf(PromType type) {
    for (const PromChip& chip : Chips) {
        if (chip.type == type) return chip;
    }
    // The empty socket has to stay the first row, because a type without a row falls back to it.
    return Chips[0];
}

std::optional<PromType> PromTypeFromName(const std::string& name) {
    std::string lower = name;
    // tolower is undefined for negative char values, hence the unsigned char.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const PromChip& chip : Chips) {
        if (lower == chip.name) return chip.type;
    }
    return std::nullopt;
}
