#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace Interface::SysMod
{

// Trace lines of the commands the device access layer sends. The trace
// functions build their line only when a stream of the library log takes
// their category; the
// ...Line functions give the text itself.

bool isTraceActive();
// True when a log stream takes a trace of the category.
bool isTraceActive(int mask);

// The low-level error as eight upper-case hexadecimal digits.
std::string lowLevelCodeText(std::uint32_t lowLevelError);
// "In", "Out", "InOut", "None"; empty for any other transfer kind.
std::string directionText(std::uint32_t transferKind);

std::string bmicRequestLine(std::uint8_t opcode, std::uint32_t index, std::uint32_t transferKind,
                            std::uint32_t blockCount, std::uint32_t dataLength);
std::string bmicResultLine(std::uint8_t opcode, bool ok);
std::string scsiRequestLine(std::span<const std::uint8_t> cdb);
std::string scsiResultLine(std::span<const std::uint8_t> cdb, bool ok, std::uint8_t scsiStatus,
                           std::uint32_t lowLevelError);
std::string scsiPassThroughRequestLine(std::span<const std::uint8_t> cdb, std::uint32_t transferKind,
                                       std::uint32_t dataLength, std::uint32_t senseLength);
// dataAreaSize: the size of the data area that was sent (8 for a no-data
// command of length 0).
std::string scsiPassThroughResultLine(std::span<const std::uint8_t> cdb, bool ok, std::uint32_t lowLevelError,
                                      std::uint32_t dataAreaSize);
std::string csmiPassThroughRequestLine(std::span<const std::uint8_t> cdb, std::uint8_t phy,
                                       std::span<const std::uint8_t, 8> sasAddress,
                                       std::uint32_t transferKind, std::uint32_t dataLength,
                                       std::uint32_t senseLength);
std::string csmiPassThroughResultLine(std::span<const std::uint8_t> cdb, bool ok, std::uint32_t dataLength,
                                      std::uint8_t scsiStatus, std::uint32_t lowLevelError);

void traceBmicRequest(std::uint8_t opcode, std::uint32_t index, std::uint32_t transferKind,
                      std::uint32_t blockCount, std::uint32_t dataLength);
void traceBmicResult(std::uint8_t opcode, bool ok);
void traceScsiRequest(std::span<const std::uint8_t> cdb);
void traceScsiResult(std::span<const std::uint8_t> cdb, bool ok, std::uint8_t scsiStatus,
                     std::uint32_t lowLevelError);
void traceScsiPassThroughRequest(std::span<const std::uint8_t> cdb, std::uint32_t transferKind,
                                 std::uint32_t dataLength, std::uint32_t senseLength);
void traceScsiPassThroughResult(std::span<const std::uint8_t> cdb, bool ok, std::uint32_t lowLevelError,
                                std::uint32_t dataAreaSize);
void traceCsmiPassThroughRequest(std::span<const std::uint8_t> cdb, std::uint8_t phy,
                                 std::span<const std::uint8_t, 8> sasAddress, std::uint32_t transferKind,
                                 std::uint32_t dataLength, std::uint32_t senseLength);
void traceCsmiPassThroughResult(std::span<const std::uint8_t> cdb, bool ok, std::uint32_t dataLength,
                                std::uint8_t scsiStatus, std::uint32_t lowLevelError);

// Field-by-field dump of an SSP pass-through buffer wrapped in a BMIC 0x68
// request, before or after the control (payload dumps).
void traceWrappedSspPayload(std::span<const std::uint8_t> buffer, bool afterControl);

} // namespace Interface::SysMod
