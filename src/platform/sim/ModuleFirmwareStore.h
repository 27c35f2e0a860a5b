#pragma once

#include "platform/sim/HandlerTable.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Platform::Sim
{

namespace Bmic
{
// The flash of a module the controller programs: bits 23..16 of the index
// word name the module, bits 31..24 (with the extension byte above them for
// a drive number) its unit, bits 15..0 are zero; the image is the data.
constexpr std::uint8_t FlashModule = 0x6C;
} // namespace Bmic

// The images a RAID controller programs into its modules: its write-cache
// module (module 0; a model with the module, Adapter::hasWriteCacheModule,
// with its cache board present), the carrier of one of its drives (module 1,
// by the drive's device number) and the backplane microcontroller of one of
// its boxes (module 2, by box index; the box needs a backplane). A flash for
// a module the controller does not have, or without data, is refused (CHECK
// CONDITION, ILLEGAL REQUEST, INVALID FIELD IN CDB) and stores nothing. Safe
// to use from several threads.
class ModuleFirmwareStore
{
public:
    enum class Module : std::uint8_t
    {
        WriteCache = 0,
        DriveCarrier = 1,
        Backplane = 2,
    };

    struct Flash
    {
        Module module;
        std::uint16_t unit; // drive number or box index; 0 for the write-cache module
        std::uint32_t index;
        std::uint8_t extension;
        std::vector<std::uint8_t> image;
    };

    // Every flash the controller took, oldest first.
    std::vector<Flash> flashes(const std::string& controllerId) const;

    // --- Serving -----------------------------------------------------------
    CdbResult serve(const BmicCall& call);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<Flash>, std::less<>> m_flashes;
};

void installModuleFirmwareHandlers(HandlerTable& table);

} // namespace Platform::Sim
