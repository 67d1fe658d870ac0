#include "platform/port.h"

// Until the backends land: no device anywhere.
std::unique_ptr<Port> OpenPortFromEnvironment() { return std::make_unique<EmptyPort>(); }
