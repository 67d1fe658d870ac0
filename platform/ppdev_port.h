// The parallel port through the kernel's ppdev driver (/dev/parportN). A user
// in group lp needs no root.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/port.h"
#include "platform/port_map.h"

class PpdevPort : public Port {
public:
    // Every port the kernel knows, each serving the base it reports under procDir.
    explicit PpdevPort(std::string procDir = "/proc/sys/dev/parport");
    // One named device ("/dev/parport1"), serving whatever base the program uses.
    static std::unique_ptr<PpdevPort> Named(const std::string& device);
    ~PpdevPort() override;  // releases and closes every claimed device

    void Out(uint16_t address, uint8_t value) override;
    // Writes only to a device already claimed; touches no container.
    void OutFromSignal(uint16_t address, uint8_t value) noexcept override;
    uint8_t In(uint16_t address) override;
    Result<> Reach(uint16_t base) override;

private:
    struct Device {
        std::string path;
        int fd = -1;
        bool tried = false;  // opened and claimed once, successfully or not
        std::string problem;
    };
    struct NamedTag {};
    explicit PpdevPort(NamedTag) {}
    // The device and register behind address; nullptr for an empty address.
    Device* Find(uint16_t address, bool read, PortReg& reg);
    Device* ForBase(uint16_t base);
    bool Ready(Device& d);  // opens and claims on first use
    void Failed(Device& d, const char* what);

    std::map<uint16_t, Device> byBase_;  // kernel ports by their base
    std::unique_ptr<Device> named_;      // the one named device
    std::set<uint16_t> namedBases_;      // the bases the program used on it
    bool driverLoaded_ = true;
};
