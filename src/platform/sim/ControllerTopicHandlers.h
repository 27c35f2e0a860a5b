#pragma once

#include "platform/sim/HandlerTable.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Platform::Sim
{

class Adapter;

// The controller commands of the later controller information topics, in
// the controller's own terms (ControllerState): the power commands (0xED
// board power; 0xEE index 1 power mode, index 3 default mode), the I2C and
// MCTP reports (0x80, index 0x10000 and 0x20000), surface status (0x70) and
// monitoring status (0x72); and, around the handlers installed before, SSD
// caching and power modes in the identify reply of a controller without
// feature pages (0x11), the SSD caching and power feature pages (0x61), the cache memory and the cache
// RAM report (0xC1 index 0 and index 0x00030000), the controller parameters
// (0x64) and the subsystem information's surroundings and port modes (0x66).
// Installed after the controller information handlers, whose answers it
// completes.
namespace ControllerTopics
{
constexpr std::uint8_t SenseManagementInfo = 0x80;
constexpr std::uint8_t GetTotalBoardPower = 0xED;
constexpr std::uint8_t PowerMode = 0xEE;
} // namespace ControllerTopics

void installControllerTopicHandlers(HandlerTable& table);

// Adds to the answers of a controller command handler installed before: runs
// it and, when it answered GOOD with data, lets `complete` change the reply.
using BmicCompletion = std::function<void(const BmicCall&, std::vector<std::uint8_t>&)>;
BmicHandler completingBmic(const BmicHandler& original, const BmicCompletion& complete);

// Appends a page of `length` data bytes behind the pages of a Sense Feature
// Pages reply; answers the offset of its first data byte, or 0 when the
// reply has no room.
std::size_t appendFeaturePage(std::vector<std::uint8_t>& reply, std::uint8_t code, std::uint8_t subCode,
                              std::uint16_t length);

// The first data byte of a page of a Sense Feature Pages reply, or 0 when the
// reply has none.
std::size_t findFeaturePage(const std::vector<std::uint8_t>& reply, std::uint8_t code, std::uint8_t subCode);

// The connection mode a controller reports for its port (by place in its port
// list): the port's own from "portModes", else that of the controller's mode
// (0 RAID, 1 HBA, 2 mixed, 0xFF none).
std::uint8_t portConnectionMode(const Adapter& adapter, std::size_t port);

} // namespace Platform::Sim
