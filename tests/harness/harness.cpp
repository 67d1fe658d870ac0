#include "tests/harness/harness.h"

#include <filesystem>
#include <sstream>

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

Harness::Harness() : dir(temp.Path()), files(dir), port(std::make_unique<RecordingPort>()) {}

Platform Harness::platform() { return Platform{screen, keys, clock, files, printer, *port}; }

std::string Harness::Row(int row) const { return screen.RowText(row); }

std::string Harness::Text(int row, int col, int len) const {
    std::string s;
    for (int c = col; c < col + len; ++c) s += static_cast<char>(screen.At(row, c).ch);
    return s;
}

Cell Harness::At(int row, int col) const { return screen.At(row, col); }

std::string Harness::TrimmedRow(int row) const {
    std::string text = screen.RowText(row);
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
