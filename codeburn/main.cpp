/*
 * Runs one CodeBurn on the platform that RunOnTerminal hands in.
 */
#include "codeburn/codeburn.h"
#include "platform/app.h"

int main() {
    return RunOnTerminal([](Platform& p) { return CodeBurn(p).Run(); });
}
