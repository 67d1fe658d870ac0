/*
 * Puts a simulated programmer behind the Port interface, with or without a state file. Each access
 * first checks the file, if there is one, and then goes to the programmer, so a bad file is let go
 * before the access lands. Reach is where the caller learns of the trouble, since Out and In have
 * no way to report it.
 */
#include "sim/sim_port.h"

#include <cstdio>

#include "sim/state_file.h"

SimPort::SimPort(std::shared_ptr<SimProgrammer> programmer) : programmer_(std::move(programmer)) {}

SimPort::SimPort(std::shared_ptr<SimProgrammer> programmer, std::unique_ptr<SimStateFile> file)
    : programmer_(std::move(programmer)), file_(std::move(file)) {}

// Defaulted here because the header just forward-declares SimStateFile, and unique_ptr needs the
// complete type to delete it.
SimPort::~SimPort() = default;

void SimPort::Sync() {
    if (file_) (void)file_->Check();  // a file gone bad is let go; Reach says why
}

// A file that went bad is let go inside Healthy(); the programmer then goes
// on in memory, and Reach() says why.
void SimPort::Out(uint16_t address, uint8_t value) {
    if (file_) file_->Healthy();
    programmer_->Out(address, value);
}

uint8_t SimPort::In(uint16_t address) {
    if (file_) file_->Healthy();
    return programmer_->In(address);
}

Result<> SimPort::Reach(uint16_t base) {
    if (file_) {
        if (Result<> checked = file_->Check(); !checked) return checked;
    }
    // Either port passes, whichever of the two the programmer is plugged into at the moment.
    if (base == SimProgrammer::Port1 || base == SimProgrammer::Port2) return {};
    char text[64];
    snprintf(text, sizeof text, "no parallel port at %Xh (the simulator has 378h and 278h)", base);
    return Result<>::Fail(text);
}

void SimPort::AskedSwitches(int switchAway) {
    Sync();
    programmer_->AskedSwitches(switchAway);
}

void SimPort::AskedRibbon(bool towards) {
    Sync();
    programmer_->AskedRibbon(towards);
}

Result<std::unique_ptr<Port>> OpenSimPort(const std::string& statePath) {
    // These sizes are for the programmer's private block: 4096 writes of 8 bytes and 1024 pulses
    // of 32 bytes, 32 KiB for each ring.
    auto programmer = std::make_shared<SimProgrammer>(4096u, 1024u);
    Result<std::unique_ptr<SimStateFile>> file = SimStateFile::Open(statePath, *programmer);
    if (!file) return Result<std::unique_ptr<Port>>::Fail(file.Why());
    return std::unique_ptr<Port>(std::make_unique<SimPort>(programmer, std::move(file.Value())));
}
