#pragma once

#include "core/DeviceOperation.h"
#include "core/OperationReturn.h"
#include "sysmod/SCSIDevice.h"

#include <cstdint>
#include <optional>
#include <span>

namespace Operations
{

// The firmware downloads of drives and tape drives: the WRITE BUFFER modes
// and ATA DOWNLOAD MICROCODE subcommands a flash accepts, how each sends the
// image, and the run of one download with its log lines.
namespace DriveFirmwareDownload
{

// This system's own value: the deferred download, then its activation.
constexpr std::uint8_t DownloadThenActivate = 239;
constexpr std::uint8_t Deferred = 14;
constexpr std::uint8_t ActivateDeferred = 15;
constexpr std::uint32_t DefaultTransferSize = 32768;
constexpr std::uint32_t AtaBlock = 512;

// How a mode sends the image: in one command, or in pieces of the transfer
// size; DownloadThenActivate adds the activation.
enum class Shape
{
    Whole,
    Pieces,
};

struct Plan
{
    std::uint8_t mode; // what goes on the wire for the download
    Shape shape;
    bool activate;
};

// The plan of an accepted mode; none for any other.
std::optional<Plan> scsiPlan(std::uint8_t mode, std::initializer_list<std::uint8_t> wholeModes,
                             std::initializer_list<std::uint8_t> pieceModes);
std::optional<Plan> ataPlan(std::uint8_t subcommand);

// The piece length a plan uses: the argument's value (ARGUMENT_INVALID
// naming it when 0, or, for ATA, not a whole number of blocks), the default
// without one, the image's length for a whole-image plan.
std::optional<std::uint32_t> transferSize(const Core::DeviceOperation& operation, const char* argument,
                                          const Plan& plan, std::size_t imageSize, bool ata,
                                          Core::OperationReturn& result);

// Runs the plan: the download, then, while it succeeded, "Activating
// firmware ..." and the activation. After each command `afterCommand`
// (the command's completion record) when given.
struct Completion
{
    std::uint32_t lowLevelStatus;
    std::uint16_t commandStatus;
    std::uint8_t scsiStatus;
    std::uint8_t senseKey;
    std::uint8_t asc;
    std::uint8_t ascq;
};
using AfterCommand = void (*)(const Completion&);
void runScsi(Interface::SysMod::SCSIDevice& device, const Plan& plan, std::span<const std::uint8_t> image,
             std::uint32_t transfer, std::uint8_t bufferId, AfterCommand afterCommand,
             Core::OperationReturn& result);
void runAta(Interface::SysMod::SCSIDevice& device, const Plan& plan, std::span<const std::uint8_t> image,
            std::uint32_t transfer, Core::OperationReturn& result);

} // namespace DriveFirmwareDownload

} // namespace Operations
