// The text of the state file, one record a line:
//   PROMSIM-STATE 1 GEN <n>          header, first line
//   prom freq|82s135|82s129|empty    fuses <2 hex digits per address>|-
//   fuse <addr> <word>               base 378|278
//   switch <1-4> away|toward         ribbon towards|away
//   operator obliging|manual         plug loopback|none
//   pin <9-12> grounded|free         fault none | fault stuck <addr> <bit>
//   latch address|control <hex>      data|control 378|278 <hex>   (port registers)
//   w <port address> <value>         a port write
//   pulse <addr> <bits> <blown> <start ns> <end ns>
// Later lines override earlier ones; addresses and values are hexadecimal.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "sim/sim_programmer.h"

inline constexpr std::string_view StateMagic = "PROMSIM-STATE 1 GEN ";

std::string HeaderLine(uint64_t generation);
// The generation of a header line; false when it is none.
bool ParseHeader(std::string_view line, uint64_t& generation);
// The whole state, then the newest keepEvents writes and keepEvents pulses.
std::string SnapshotText(const SimState& state, const std::deque<SimEvent>& events, size_t keepEvents);
// The records that turn from into to.
std::string DiffText(const SimState& from, const SimState& to);
std::string EventText(const SimEvent& event);
// Applies one record (without its newline); a log record goes to events.
// false and error for a line that is no record or breaks the state.
bool ApplyRecord(std::string_view line, SimState& state, std::vector<SimEvent>& events, std::string& error);
// True for records that concern the PROM in the socket (prom, fuses, fuse).
bool IsSocketRecord(std::string_view line);
