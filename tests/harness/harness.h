// Headless platform for whole-program tests: screen buffer, scripted keys,
// a fixed clock, files in a temporary directory, a recording port.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/port.h"
#include "platform/printer.h"
#include "platform/scripted_keyboard.h"
#include "platform/screen.h"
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
    uint8_t In(uint16_t address) override;
    std::string Problem(uint16_t) override { return ""; }

    void SetIn(uint16_t address, uint8_t value) { inputs[address] = value; }
    // The values written to one address, in order.
    std::vector<uint8_t> Written(uint16_t address) const;

    std::vector<PortEvent> events;
    std::map<uint16_t, uint8_t> inputs;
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

    void WriteFile(const std::string& name, const std::string& bytes) const;
    std::string ReadFile(const std::string& name) const;
    bool FileExists(const std::string& name) const;
};
