/*
 * Runs SensView on a Platform that RunOnTerminal owns and that outlives it.
 */
#include "app/app.h"
#include "checks/sens_view.h"

int main() {
    return RunOnTerminal([](Platform& p) { return SensView(p).MainProgram(); });
}
