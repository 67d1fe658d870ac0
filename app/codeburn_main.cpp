/*
 * Builds CodeBurn inside the callback, so exceptions from its constructor also reach
 * RunOnTerminal's handlers.
 */
#include "app/app.h"
#include "codeburn/codeburn.h"

int main() {
    return RunOnTerminal([](Platform& p) { return CodeBurn(p).Run(); });
}
