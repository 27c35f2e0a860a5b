#pragma once

#include "platform/sim/Fault.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace Platform::Sim
{

class HandlerTable;
class Machine;
class Adapter;
class Target;

// The controller commands (BMIC) a RAID controller answers, filled from the
// topology; the feature pages and the reports of the controller's state are
// ControllerInfoHandlers'. Replies are little-endian structures; the offsets below are those
// of the controller's buffers. A structure that states its own length
// declares it in its total-length field: longer than the default when the
// controller's limits (Adapter::maxLogicalDevices, maxPhysicalDevices) call
// for extended maps, which then follow the default part, each located by its
// offset field. A reply longer than the host's buffer is cut to it.
//
// The controller refuses every other opcode as a command it does not know
// (CHECK CONDITION, ILLEGAL REQUEST, INVALID COMMAND OPERATION CODE). Tests
// add or replace single answers with HandlerTable::addBmic and inject passing
// conditions as faults.
namespace Bmic
{
constexpr std::uint8_t IdentifyController = 0x11;
constexpr std::uint8_t IdentifyPhysicalDrive = 0x15;
constexpr std::uint8_t SenseFeaturePages = 0x61;
constexpr std::uint8_t SenseBusParameters = 0x65;
constexpr std::uint8_t SenseSubsystemInformation = 0x66;
constexpr std::uint8_t PauseBackgroundActivity = 0x98;
constexpr std::uint8_t ResumeBackgroundActivity = 0x99;

// Default sizes of the replies.
constexpr std::size_t IdentifyControllerSize = 1024;
constexpr std::size_t IdentifyPhysicalDriveSize = 3072;
constexpr std::size_t SenseFeaturePagesSize = 512;
constexpr std::size_t SenseBusParametersSize = 1536;
constexpr std::size_t SenseSubsystemInformationSize = 2048;

// Offsets of the total-length fields.
constexpr std::size_t IdentifyControllerTotalLength = 196;
constexpr std::size_t SenseBusParametersTotalLength = 412;
constexpr std::size_t SenseSubsystemInformationTotalLength = 704;

// The limits up to which replies carry only their fixed-size maps.
constexpr std::uint16_t LegacyLogicalDevices = 32;
constexpr std::uint16_t LegacyPhysicalDevices = 128;

// Identify Physical Drive addresses a device by its number: low byte in the
// index's most significant byte, high byte in the extension byte.
std::uint16_t driveNumber(std::uint32_t index, std::uint8_t extension);
// The device a drive number names; null when the controller has none.
Target* physicalDevice(const Machine& machine, const Adapter& adapter, std::uint16_t number);

// A fault that answers the controller's commands (one opcode, or all) with
// CHECK CONDITION and fixed-format sense, `count` times (-1: without end).
Fault checkCondition(const std::string& controller, std::optional<std::uint8_t> opcode, std::uint8_t senseKey,
                     std::uint8_t asc, std::uint8_t ascq, int count);
// UNIT ATTENTION, POWER ON OR RESET OCCURRED.
Fault unitAttention(const std::string& controller, std::optional<std::uint8_t> opcode, int count);
// NOT READY, LOGICAL UNIT IS IN PROCESS OF BECOMING READY.
Fault notReady(const std::string& controller, std::optional<std::uint8_t> opcode, int count);
} // namespace Bmic

void installBmicHandlers(HandlerTable& table);

} // namespace Platform::Sim
