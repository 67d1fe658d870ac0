/*
 * Runs PortLoop inside RunOnTerminal's callback, where the platform objects already exist.
 */
#include "app/app.h"
#include "checks/port_loop.h"

int main() {
    return RunOnTerminal([](Platform& p) { return PortLoop(p).MainProgram(); });
}
