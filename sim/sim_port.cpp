#include "sim/sim_port.h"

#include <cstdio>

#include "sim/state_file.h"

SimPort::SimPort(std::shared_ptr<SimProgrammer> programmer) : programmer_(std::move(programmer)) {}

SimPort::SimPort(std::shared_ptr<SimProgrammer> programmer, std::unique_ptr<SimStateFile> file)
    : programmer_(std::move(programmer)), file_(std::move(file)) {}

SimPort::~SimPort() {
    Sync();
}

void SimPort::Sync() {
    if (file_) file_->Sync(*programmer_);
}

void SimPort::Out(uint16_t address, uint8_t value) {
    if (!file_) {
        programmer_->Out(address, value);
        return;
    }
    // File work before the enable edge and after the closing one, never inside.
    if (programmer_->WouldStartPulse(address, value)) file_->Sync(*programmer_);
    programmer_->Out(address, value);
    bool control = address == SimProgrammer::Port1 + 2 || address == SimProgrammer::Port2 + 2;
    if (control && !programmer_->InPulse()) file_->Sync(*programmer_);
}

uint8_t SimPort::In(uint16_t address) {
    if (file_ && !programmer_->InPulse()) file_->Sync(*programmer_);
    return programmer_->In(address);
}

std::string SimPort::Problem(uint16_t base) {
    if (file_ && !file_->Problem().empty()) return file_->Problem();
    if (base == SimProgrammer::Port1 || base == SimProgrammer::Port2) return "";
    char text[64];
    snprintf(text, sizeof text, "no parallel port at %Xh (the simulator has 378h and 278h)", base);
    return text;
}

void SimPort::AskedSwitches(int switchAway) {
    programmer_->AskedSwitches(switchAway);
    Sync();
}

void SimPort::AskedRibbon(bool towards) {
    programmer_->AskedRibbon(towards);
    Sync();
}

std::unique_ptr<Port> OpenSimPort(const std::string& statePath, std::string& error) {
    auto programmer = std::make_shared<SimProgrammer>();
    auto file = SimStateFile::Open(statePath, *programmer, error);
    if (!file) return nullptr;
    return std::make_unique<SimPort>(programmer, std::move(file));
}
