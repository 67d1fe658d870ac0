/*
 * Runs the port loop check on the platform that RunOnTerminal supplies.
 */
#include "checks/port_loop.h"
#include "platform/app.h"

int main() {
    return RunOnTerminal([](Platform& p) { return PortLoop(p).MainProgram(); });
}
