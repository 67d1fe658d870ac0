/*
 * Runs the voltage test on the platform that RunOnTerminal supplies.
 */
#include "checks/volt_test.h"
#include "platform/app.h"

int main() {
    return RunOnTerminal([](Platform& p) { return VoltTest(p).MainProgram(); });
}
