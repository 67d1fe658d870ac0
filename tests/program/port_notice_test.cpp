// A check whose port cannot be reached says why on the bottom row; with a
// working port that row stays empty.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "checks/pin_walk.h"
#include "checks/port_loop.h"
#include "checks/sens_view.h"
#include "checks/volt_test.h"
#include "tests/harness/harness.h"

namespace {

struct Case {
    const char* name;
    std::string endKey;
    std::function<void(Platform&)> run;
    std::string notice;
};

// Gives checks of different classes one callable type, so they fit in one table. ProgramEnd is how
// a check stops, so it is swallowed here.
template <class Program>
std::function<void(Platform&)> Runs() {
    return [](Platform& p) {
        Program program(p);
        try {
            program.MainProgram();
        } catch (const ProgramEnd&) {
        }
    };
}

TEST(PortNotice, EachCheckNamesThePortItCannotReach) {
    const std::string why = "no parallel port driver loaded (modprobe parport_pc ppdev)";
    const Case cases[] = {
        {"portloop", "x", Runs<PortLoop>(), "378h: " + why},
        {"sensview", key::F(2), Runs<SensView>(), "378h: " + why},
        {"pinwalk", "x", Runs<PinWalk>(), "278h: " + why},
        {"volttest", "x", Runs<VoltTest>(), "378h: " + why},
    };
    for (const Case& c : cases) {
        // The second round keeps the harness's own port and expects a blank row.
        for (bool broken : {true, false}) {
            Harness h;
            if (broken) h.port = std::make_unique<EmptyPort>(why);
            // Typed before the run, so the key is already waiting when the check asks for one.
            h.keys.Type(c.endKey);
            Platform p = h.platform();
            c.run(p);
            const std::string expected = broken ? c.notice : "";
            // The row is compared at its full 80 columns, so text left over behind the notice
            // fails too. A notice here has 64 characters and gets 16 blanks.
            EXPECT_EQ(h.Row(25), expected + std::string(80 - expected.size(), ' ')) << c.name << "\n" << h.Dump();
        }
    }
}

}  // namespace
