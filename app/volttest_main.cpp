/*
 * Runs VoltTest's MainProgram within RunOnTerminal, so its exceptions are caught there.
 */
#include "app/app.h"
#include "checks/volt_test.h"

int main() {
    return RunOnTerminal([](Platform& p) { return VoltTest(p).MainProgram(); });
}
