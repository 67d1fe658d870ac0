/*
 * Runs FreqBurn on the terminal and returns its result.
 */
#include "freqburn/freqburn.h"
#include "platform/app.h"

int main() {
    return RunOnTerminal([](Platform& p) { return FreqBurn(p).Run(); });
}
