// Raw port I/O through /dev/port (root or CAP_SYS_RAWIO), for a port that no
// kernel driver has claimed. Serves whatever base the program uses.
#pragma once
#include <array>
#include <map>
#include <set>
#include <string>

#include "platform/port.h"
#include "platform/port_map.h"

class RawPort : public Port {
public:
    // Opens /dev/port; when started through sudo, then goes back to the
    // invoking user (SUDO_UID, SUDO_GID) so that files belong to the user,
    // and throws when it cannot. A base that ioports shows held by another
    // driver is never written.
    explicit RawPort(const std::string& device = "/dev/port", const std::string& ioports = "/proc/ioports");
    ~RawPort() override;

    void Out(uint16_t address, uint8_t value) override;
    // One pwrite on the descriptor opened at start, at a base Out has
    // written to; touches no growing container.
    void OutFromSignal(uint16_t address, uint8_t value) noexcept override;
    uint8_t In(uint16_t address) override;
    Result<> Reach(uint16_t base) override;

private:
    const std::string& ClaimOf(uint16_t base);  // the other driver holding base, or ""
    void NoteWritten(uint16_t base) noexcept;

    int fd_ = -1;
    std::string ioports_;
    std::map<uint16_t, std::string> claims_;
    std::set<uint16_t> bases_;  // the bases the program has used
    std::string problem_;
    // The bases Out has written to, for the signal path: a fixed table,
    // each entry whole before the count takes it in.
    std::array<uint16_t, 16> written_{};
    volatile int writtenCount_ = 0;
};

// SUDO_UID / SUDO_GID as numbers; false when unset or not a plain number.
bool ParseSudoId(const char* text, unsigned& id);
