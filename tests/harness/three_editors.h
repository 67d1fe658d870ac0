// The three editors on one headless platform, for tests that try the same
// thing in each.
#pragma once
#include "codeburn/codeburn.h"
#include "freqburn/freqburn.h"
#include "tests/harness/harness.h"
#include "toneburn/toneburn.h"

struct ThreeEditors {
    ThreeEditors() = default;
    // The editors print on printer instead of the harness's.
    explicit ThreeEditors(Printer& printer) : p{h.screen, h.keys, h.clock, h.files, printer, *h.port} {}
    Harness h;
    Platform p{h.platform()};
    FreqBurn freq{p};
    ToneBurn tone{p};
    CodeBurn code{p};
};
