/*
 * Runs a temporary FreqBurn that is destroyed before RunOnTerminal restores the terminal.
 */
#include "app/app.h"
#include "freqburn/freqburn.h"

int main() {
    return RunOnTerminal([](Platform& p) { return FreqBurn(p).Run(); });
}
