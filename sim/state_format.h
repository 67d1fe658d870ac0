// The simulator's earlier state file: a line-based journal, one record a line:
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
// Such a file is read once and carried over into the mapped layout.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "sim/sim_programmer.h"

inline constexpr std::string_view TextStateMagic = "PROMSIM-STATE 1 GEN ";

// The first bytes of a file in this format.
bool IsTextState(std::string_view head);
// The state and the log the text describes; failed ("line N: ...") when it
// is damaged.
Result<> ParseTextState(const std::string& text, SimState& state, std::vector<SimEvent>& events);
