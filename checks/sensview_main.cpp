/*
 * Runs the input line view on the platform that RunOnTerminal supplies.
 */
#include "checks/sens_view.h"
#include "platform/app.h"

int main() {
    return RunOnTerminal([](Platform& p) { return SensView(p).MainProgram(); });
}
