#pragma once

#include <cstdint>

namespace Platform::Sim
{

// What a drive (or an NVMe device) keeps in its health and wear logs; the
// topology's "health" section of a drive or NVMe device. SCSI drives report
// it on the informational exceptions log page and, when solid state, on the
// wear-levelling page; SATA drives on their wear-levelling log; NVMe devices
// on the health information log.
struct DriveHealth
{
    std::uint64_t powerOnHours = 2000;
    // Share of the rated endurance used, in hundredths of a percent (an NVMe
    // device reports whole percents, at most 255).
    std::uint16_t enduranceUsed = 300;
    // The wear-levelling log is full.
    bool logFull = false;
    std::uint32_t powerCycles = 40;
    // Degrees Celsius; an NVMe device reports it in kelvin, where 0 means no
    // reading (a temperature of -273).
    std::int16_t temperature = 40;
    // The informational exception of a drive whose endurance limit is met.
    bool wearoutTrip = false;
    // The NVMe critical warning bits (spare, temperature, reliability,
    // read-only, volatile memory backup).
    std::uint8_t criticalWarning = 0;
};

} // namespace Platform::Sim
