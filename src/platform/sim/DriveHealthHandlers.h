#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform::Sim
{

class HandlerTable;

// What drives tell of their media and health (DriveHealth.h), installed over
// the INQUIRY and drive handlers:
//
// - INQUIRY vital product data: a solid-state drive lists the block device
//   characteristics page (0xB1, rotation rate 1), a SATA drive the ATA
//   information page (0x89); other pages go to the handlers before.
// - LOG SENSE: the supported pages list (page 0: 0x00, 0x2F and, solid
//   state, 0x36), the informational exceptions page 0x2F from its parameter
//   pointer (0: the exception, ASC 0x5D ASCQ 0x73 when the endurance limit
//   is met, and the temperature; 4: the power cycle count) and the
//   wear-levelling page 0x36 (power-on hours at 18, endurance used in
//   hundredths of a percent at 26, 0xFFFF at 28 when the log is full; all
//   big-endian). Other pages are refused with INVALID FIELD IN CDB.
// - ATA PASS-THROUGH(16) READ LOG EXT of a SATA drive: the log directory
//   (0x00: version 1, the device statistics log and, solid state, the
//   wear-levelling log 0xB6) and log 0xB6 laid out as the wear-levelling
//   page; other logs, pages and counts are aborted. Other ATA commands go to
//   the handler before.
// - NVMe GET LOG PAGE of the health information log: critical warning,
//   composite temperature in kelvin (0 without a reading), spare, percentage
//   used and power-on hours.
namespace DriveHealthAnswers
{
constexpr std::uint8_t LogSense = 0x4D;
constexpr std::uint8_t SupportedPages = 0x00;
constexpr std::uint8_t InformationalExceptions = 0x2F;
constexpr std::uint8_t WearLevelling = 0x36;
constexpr std::uint8_t AtaInformationPage = 0x89;
constexpr std::uint8_t CharacteristicsPage = 0xB1;
constexpr std::uint8_t AtaReadLogExt = 0x2F;
constexpr std::uint8_t AtaLogDirectory = 0x00;
constexpr std::uint8_t AtaDeviceStatistics = 0x04;
constexpr std::uint8_t AtaWearLevellingLog = 0xB6;
constexpr std::size_t AtaLogPageSize = 512;
constexpr std::size_t WearPageSize = 64;
} // namespace DriveHealthAnswers

// Call after installDriveHandlers and installVpdHandlers.
void installDriveHealthHandlers(HandlerTable& table);

} // namespace Platform::Sim
