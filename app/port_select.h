// Picks the port backend by name: ppdev, raw port I/O or the simulator.
#pragma once
#include <memory>

#include "platform/port.h"

// The backend that PROMBURN_PORT selects: unset for ppdev, "raw" for
// /dev/port, "/dev/parportN" for one ppdev device, "sim:PATH" for the
// simulated programmer. Never falls back to another backend.
std::unique_ptr<Port> OpenPortFromEnvironment();
