/*
 * Turns one environment variable into a Port object that the caller owns. The tests run in order
 * and the first match decides. A simulator that cannot be opened and an unknown name both yield an
 * EmptyPort carrying the reason.
 */
#include "app/port_select.h"

#include <cstdlib>
#include <string>

#include "platform/ppdev_port.h"
#include "platform/raw_port.h"
#include "sim/sim_port.h"

// PROMBURN_PORT names the backend; a port that cannot be had is an EmptyPort
// saying why, never another backend.
std::unique_ptr<Port> OpenPortFromEnvironment() {
    const char* set = std::getenv("PROMBURN_PORT");
    // A variable set to nothing counts as unset.
    if (!set || !*set) return std::make_unique<PpdevPort>();
    const std::string choice = set;
    if (choice == "raw") return std::make_unique<RawPort>();
    // rfind from position 0 can match only at the start, making this a prefix test.
    if (choice.rfind("/dev/parport", 0) == 0) return PpdevPort::Named(choice);
    if (choice.rfind("sim:", 0) == 0) {
        // Skips the four characters of the prefix: "sim:a/b" leaves "a/b".
        const std::string path = choice.substr(4);
        if (path.empty()) return std::make_unique<EmptyPort>("PROMBURN_PORT=sim: names no state file");
        Result<std::unique_ptr<Port>> sim = OpenSimPort(path);
        if (sim) return std::move(sim.Value());
        return std::make_unique<EmptyPort>("simulator state " + path + ": " +
                                           (sim.Why().empty() ? "unreadable" : sim.Why()));
    }
    // Matching is case-sensitive, so "RAW" ends up here.
    return std::make_unique<EmptyPort>("PROMBURN_PORT=" + choice + " names no port (raw, /dev/parportN or sim:PATH)");
}
