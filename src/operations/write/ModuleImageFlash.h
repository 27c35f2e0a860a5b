#pragma once

#include "commands/ControllerCommand.h"
#include "commands/ExecuteAndReport.h"
#include "core/Capability.h"
#include "core/CapabilityPublisher.h"
#include "core/Device.h"
#include "core/DeviceOperation.h"
#include "core/OperationReturn.h"
#include "operations/write/FlashImageSource.h"
#include "sysmod/BMICDevice.h"

#include <cstdint>
#include <optional>

namespace Operations
{

// The flashes of the modules an array controller programs on the host's
// behalf (its write-cache module, a drive carrier's microcontroller, a
// backplane's microcontroller): the whole image in one flash command
// (opcode 0x6C) whose index word names the module in bits 23..16 and its
// unit (drive number, box index) in bits 31..24.
namespace ModuleImageFlash
{

// The transfer length of the one command travels in 16 bits.
constexpr std::uint32_t MaximumImageSize = 0xFFFF;

enum class Module : std::uint8_t
{
    WriteCache = 0,
    DriveCarrier = 1,
    Backplane = 2,
};

constexpr std::uint32_t index(Module module, std::uint8_t unit)
{
    return static_cast<std::uint32_t>(unit) << 24 | static_cast<std::uint32_t>(module) << 16;
}

// True on the controller families that program their modules (ROSSEK and
// QUIVEL).
bool programsModules(const Core::Device& controller);

// The capability of the write-cache module and carrier flashes: one class,
// the firmware file name (an empty default). Their visits read only the
// buffer arguments, so a client that gives just a file name is answered
// ATTR_VALUE_STATUS_ARGUMENT_MISSING naming ATTR_NAME_BUFFER_SIZE.
Common::shared_ptr<Core::Capability> fileCapability(Core::CapabilityPublisher& publisher);

// The capability of the backplane flash: the arguments its visit reads, the
// handle of a registered image and the number of its bytes to send.
Common::shared_ptr<Core::Capability> bufferCapability(Core::CapabilityPublisher& publisher);

// Reads the image (the buffer form, at most MaximumImageSize bytes) and sends
// it to the controller; the answer is the run's result.
template <class Trait>
Core::OperationReturn flash(const Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& controller,
                            std::uint32_t index, std::uint8_t extensionByte)
{
    Core::OperationReturn result;
    const std::optional<FlashImageSource> image =
        FlashImageSource::fromBuffer(operation, result, MaximumImageSize);
    if (!image)
    {
        return result;
    }
    SetControllerCommand<Trait> command(Common::copy_ptr<typename Trait::Structure>::block(image->bytes()),
                                        index, extensionByte,
                                        static_cast<std::uint32_t>(image->bytes().size()));
    executeAndReport(command, controller, result);
    return result;
}

} // namespace ModuleImageFlash

} // namespace Operations
