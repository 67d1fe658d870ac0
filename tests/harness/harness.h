// Headless platform for whole-program tests: screen buffer, scripted keys,
// a fixed clock, files in a temporary directory, a recording port.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/port.h"
#include "platform/screen.h"
#include "sim/prom_type.h"
#include "sim/sim_programmer.h"
#include "tests/harness/fixed_clock.h"
#include "tests/harness/memory_printer.h"
#include "tests/harness/scripted_keyboard.h"
#include "tests/harness/temp_dir.h"

struct PortEvent {
    bool isIn = false;  // In() rather than Out()
    uint16_t address = 0;
    uint8_t value = 0;  // written, or answered
    bool operator==(const PortEvent&) const = default;
};

// Records every access in order; In() answers from a table (default FFh).
class RecordingPort : public Port {
public:
    void Out(uint16_t address, uint8_t value) override;
    // Recorded as Out: the tests' signals come between two accesses, never inside one.
    void OutFromSignal(uint16_t address, uint8_t value) noexcept override { Out(address, value); }
    uint8_t In(uint16_t address) override;
    Result<> Reach(uint16_t) override { return {}; }

    void SetIn(uint16_t address, uint8_t value) { inputs[address] = value; }
    // The values written to one address, in order.
    std::vector<uint8_t> Written(uint16_t address) const;

    std::vector<PortEvent> events;
    std::map<uint16_t, uint8_t> inputs;
};

// A port the program cannot reach: every access is still recorded.
class UnreachablePort : public RecordingPort {
public:
    Result<> Reach(uint16_t) override { return Result<>::Fail("no ppdev driver: load the ppdev module"); }
};

// Where a cell stands and the colours it should show.
struct CellColours {
    int row, col, fore, back;
};

struct Harness {
    Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    TempDir temp;     // removed at the end
    std::string dir;  // its path, where the files live
    Screen screen;
    ScriptedKeyboard keys;
    FixedClock clock;
    Files files;
    MemoryPrinter printer;
    std::unique_ptr<Port> port;  // a RecordingPort unless a test replaces it

    Platform platform();
    // The platform on sim, with a blank prom in its socket and the
    // programmer at 278h.
    Platform platformOnSim(const std::shared_ptr<SimProgrammer>& sim, PromType prom);
    RecordingPort* recording() { return dynamic_cast<RecordingPort*>(port.get()); }

    std::string Row(int row) const;  // CP437 bytes
    std::string Text(int row, int col, int len) const;
    Cell At(int row, int col) const;
    std::string Dump() const;  // the whole screen, for failure messages
    // Rows without their trailing blanks, to compare with a screen written
    // out as text.
    std::string TrimmedRow(int row) const;
    std::vector<std::string> TrimmedRows() const;  // all of them
    // Some row holds text.
    bool ScreenHas(const std::string& text) const;
    // Row row holds text.
    bool RowHas(int row, const std::string& text) const;
    // Each of the cells shows its fore- and background colour.
    void ExpectColours(std::initializer_list<CellColours> cells) const;

    // Queues each key in turn.
    void Keys(std::initializer_list<std::string> keys);
    // At the program's next wait for a key: look (if given), then type key.
    void Then(const std::string& key, std::function<void()> look = nullptr);
    // Runs a routine that must end on the keys queued: waiting for a key
    // past them fails the test.
    void RunScript(const std::function<void()>& routine);
    // Runs a whole program: its exit code, or -1 when the keys ran out first.
    int RunProgram(const std::function<int()>& program);
    // The screen while routine waits for the key after the ones queued.
    std::string ScreenAtWait(const std::function<void()>& routine);

    void WriteFile(const std::string& name, const std::string& bytes) const;
    std::string ReadFile(const std::string& name) const;
    bool FileExists(const std::string& name) const;
};
