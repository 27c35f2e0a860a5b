#pragma once

#include "platform/sim/HandlerTable.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform::Sim
{

// What drives and logical drives answer besides INQUIRY:
//
// - READ CAPACITY(10) and (16) from their block count and block size; above
//   2^32 blocks READ CAPACITY(10) answers 0xFFFFFFFF as the last block.
// - Drives: MODE SENSE(10) of the rigid disk geometry page (4) with a
//   rotation rate of RotationRate (SolidStateRotationRate for a solid-state
//   drive); other pages are refused.
// - Drives: ATA PASS-THROUGH(16) as a SATA drive behind a translation layer
//   would: IDENTIFY DEVICE answers 512 bytes of identify data (serial number,
//   running revision, vendor and product as model, 48-bit capacity, logical
//   sector size, WWID as world wide name, rotation rate) with CHECK CONDITION,
//   RECOVERED ERROR, ATA PASS-THROUGH INFORMATION AVAILABLE and the ATA
//   status return descriptor (status 0x50). Every other ATA command is
//   aborted (error 0x04, status 0x51).
//
// NVMe devices answer IDENTIFY of the controller data structure (vendor,
// serial number, model, running revision, one namespace); other identify
// structures are refused with INVALID FIELD. Their health information log,
// and the logs of the other drives, are DriveHealthHandlers.h's.
namespace DriveAnswers
{
constexpr std::uint8_t ReadCapacity10 = 0x25;
constexpr std::uint8_t ServiceActionIn16 = 0x9E;
constexpr std::uint8_t ReadCapacity16 = 0x10; // service action
constexpr std::uint8_t ModeSense10 = 0x5A;
constexpr std::uint8_t RigidDiskGeometryPage = 0x04;
constexpr std::uint8_t AtaPassThrough16 = 0x85;
constexpr std::uint8_t AtaIdentifyDevice = 0xEC;
constexpr std::uint16_t RotationRate = 7200;
constexpr std::uint16_t SolidStateRotationRate = 1;
constexpr std::size_t IdentifySize = 512;

constexpr std::uint8_t NvmeIdentify = 0x06;
constexpr std::uint8_t NvmeGetLogPage = 0x02;
constexpr std::uint8_t NvmeControllerStructure = 0x01;
constexpr std::uint8_t NvmeHealthLog = 0x02;
constexpr std::size_t NvmeIdentifySize = 4096;
constexpr std::size_t NvmeHealthLogSize = 512;

// How the translation layer completes an ATA command it passed through:
// CHECK CONDITION with descriptor-format sense holding the ATA status return
// descriptor (sense key, error and status registers), and the data read.
CdbResult ataCompletion(std::uint8_t senseKey, std::uint8_t error, std::uint8_t status,
                        std::vector<std::uint8_t> data = {});
} // namespace DriveAnswers

void installDriveHandlers(HandlerTable& table);

} // namespace Platform::Sim
