/*
 * Joins a screen buffer, scripted keys, a fixed clock, temporary files, a printer and a port into
 * one Platform, and reads back what a program did with them. A test queues keys and steps, then
 * hands its routine to one of the run methods. The routine ends by returning or when the keyboard
 * throws ScriptEnded, and each run method answers that exception differently: with a test failure,
 * with -1 or with the screen seen.
 */
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "sim/sim_port.h"

void RecordingPort::Out(uint16_t address, uint8_t value) { events.push_back({false, address, value}); }

uint8_t RecordingPort::In(uint16_t address) {
    const auto it = inputs.find(address);
    const uint8_t value = it == inputs.end() ? 0xFF : it->second;
    events.push_back({true, address, value});
    return value;
}

std::vector<uint8_t> RecordingPort::Written(uint16_t address) const {
    std::vector<uint8_t> values;
    for (const PortEvent& e : events) {
        if (!e.isIn && e.address == address) values.push_back(e.value);
    }
    return values;
}

// The members are built in the order of the header, not of this list: temp makes the directory
// before dir and files use it.
Harness::Harness() : dir(temp.Path()), files(dir), port(std::make_unique<RecordingPort>()) {}

// Uses the port held at this moment, so after port is replaced a new Platform has to be made.
Platform Harness::platform() { return Platform{screen, keys, clock, files, printer, *port}; }

Platform Harness::platformOnSim(const std::shared_ptr<SimProgrammer>& sim, PromType prom) {
    sim->InsertProm(prom);
    sim->SetBase(0x278);
    port = std::make_unique<SimPort>(sim);
    return platform();
}

std::string Harness::Row(int row) const { return screen.RowText(row); }

std::string Harness::Text(int row, int col, int len) const {
    std::string s;
    for (int c = col; c < col + len; ++c) s += static_cast<char>(screen.At(row, c).ch);
    return s;
}

Cell Harness::At(int row, int col) const { return screen.At(row, col); }

std::string Harness::TrimmedRow(int row) const {
    std::string text = screen.RowText(row);
    // In a blank row nothing is found, and npos + 1 wraps round to 0, so the whole row is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::vector<std::string> Harness::TrimmedRows() const {
    std::vector<std::string> rows;
    for (int r = 1; r <= Screen::Rows; ++r) rows.push_back(TrimmedRow(r));
    return rows;
}

bool Harness::ScreenHas(const std::string& text) const {
    for (int r = 1; r <= Screen::Rows; ++r) {
        if (screen.RowText(r).find(text) != std::string::npos) return true;
    }
    return false;
}

bool Harness::RowHas(int row, const std::string& text) const {
    return screen.RowText(row).find(text) != std::string::npos;
}

void Harness::ExpectColours(std::initializer_list<CellColours> cells) const {
    for (const CellColours& c : cells) {
        EXPECT_EQ(screen.At(c.row, c.col).fore, c.fore) << c.row << "," << c.col;
        EXPECT_EQ(screen.At(c.row, c.col).back, c.back) << c.row << "," << c.col;
    }
}

void Harness::Keys(std::initializer_list<std::string> list) {
    for (const std::string& k : list) keys.Type(k);
}

void Harness::Then(const std::string& key, std::function<void()> look) {
    // look runs before key is queued, so it sees the screen as the program left it when it began
    // to wait.
    keys.Then([this, key, look] {
        if (look) look();
        keys.Type(key);
    });
}

void Harness::RunScript(const std::function<void()>& routine) {
    try {
        routine();
    } catch (const ScriptEnded&) {
        ADD_FAILURE() << "waited for a key past the script\n" << Dump();
    }
}

int Harness::RunProgram(const std::function<int()>& program) {
    try {
        return program();
    } catch (const ScriptEnded&) {
        return -1;
    }
}

std::string Harness::ScreenAtWait(const std::function<void()>& routine) {
    std::string seen;
    // This step queues no key, so a wait goes on, finds no step left and throws ScriptEnded, which
    // leaves the routine with the screen kept in seen.
    keys.Then([&] { seen = Dump(); });
    try {
        routine();
    } catch (const ScriptEnded&) {
    }
    return seen;
}

std::string Harness::Dump() const {
    std::ostringstream out;
    for (int r = 1; r <= Screen::Rows; ++r) {
        out << (r < 10 ? " " : "") << r << "|" << screen.RowText(r) << "|\n";
    }
    return out.str();
}

void Harness::WriteFile(const std::string& name, const std::string& bytes) const { temp.Write(name, bytes); }

std::string Harness::ReadFile(const std::string& name) const { return temp.Read(name); }

bool Harness::FileExists(const std::string& name) const { return std::filesystem::exists(temp.At(name)); }
