/*
 * Runs PinWalk's MainProgram under RunOnTerminal, which normally passes its result through as exit
 * status.
 */
#include "app/app.h"
#include "checks/pin_walk.h"

int main() {
    return RunOnTerminal([](Platform& p) { return PinWalk(p).MainProgram(); });
}
