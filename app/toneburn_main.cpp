/*
 * Runs ToneBurn within RunOnTerminal, which turns a thrown ProgramEnd into the exit code.
 */
#include "app/app.h"
#include "toneburn/toneburn.h"

int main() {
    return RunOnTerminal([](Platform& p) { return ToneBurn(p).Run(); });
}
