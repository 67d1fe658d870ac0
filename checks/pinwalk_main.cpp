/*
 * Runs the pin walk on the platform that RunOnTerminal supplies.
 */
#include "checks/pin_walk.h"
#include "platform/app.h"

int main() {
    return RunOnTerminal([](Platform& p) { return PinWalk(p).MainProgram(); });
}
