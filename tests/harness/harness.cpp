#include "tests/harness/harness.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace {
std::string MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "promburn-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
    return pattern;
}
}  // namespace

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

Harness::Harness() : dir(MakeTempDir()), files(dir), port(std::make_unique<RecordingPort>()) {}

Harness::~Harness() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

Platform Harness::platform() { return Platform{screen, keys, clock, files, printer, *port}; }

std::string Harness::Row(int row) const { return screen.RowText(row); }

std::string Harness::Text(int row, int col, int len) const {
    std::string s;
    for (int c = col; c < col + len; ++c) s += static_cast<char>(screen.At(row, c).ch);
    return s;
}

Cell Harness::At(int row, int col) const { return screen.At(row, col); }

std::string Harness::Dump() const {
    std::ostringstream out;
    for (int r = 1; r <= Screen::Rows; ++r) {
        out << (r < 10 ? " " : "") << r << "|" << screen.RowText(r) << "|\n";
    }
    return out.str();
}

void Harness::WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream out(std::filesystem::path(dir) / name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string Harness::ReadFile(const std::string& name) const {
    std::ifstream in(std::filesystem::path(dir) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Harness::FileExists(const std::string& name) const {
    return std::filesystem::exists(std::filesystem::path(dir) / name);
}
