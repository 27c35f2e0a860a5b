/*
 * Turns a requested download mode into a Plan, checks the piece size the plan needs, and runs the
 * download commands for SCSI WRITE BUFFER or ATA DOWNLOAD MICROCODE. Callers use scsiPlan or
 * ataPlan, then transferSize, then runScsi or runAta with that plan and size. Outcomes pass
 * through the shared OperationReturn, which the run functions read to decide whether to send the
 * activation.
 */
#include "operations/write/DriveFirmwareDownload.h"

#include "commands/ExecuteAndReport.h"
#include "commands/FlashATAPhysicalDriveFirmware.h"
#include "commands/FlashPhysicalDriveFirmware.h"
#include "common/Log.h"
#include "common/NumberConversion.h"
#include "core/vocabulary/StatusValues.h"

#include <algorithm>

namespace Operations::DriveFirmwareDownload
{

namespace
{

using Common::Log;

bool contains(std::initializer_list<std::uint8_t> values, std::uint8_t value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

template <class Command>
void execute(Command& command, Interface::SysMod::SCSIDevice& device, AfterCommand afterCommand,
             Core::OperationReturn& result)
{
    // executeAndReport fills result first; the callback then receives the command's raw status
    // fields whether or not the command succeeded.
    executeAndReport(command, device, result);
    if (afterCommand != nullptr)
    {
        afterCommand(Completion{command.lowLevelStatus(), command.commandStatus(), command.scsiStatus(),
                                command.senseKey(), command.asc(), command.ascq()});
    }
}

} // namespace

std::optional<Plan> scsiPlan(std::uint8_t mode, std::initializer_list<std::uint8_t> wholeModes,
                             std::initializer_list<std::uint8_t> pieceModes)
{
    // Checked before the lists, so this value itself is never sent: it becomes a Deferred download
    // in pieces plus an activation. For example, 239 gives Plan{14, Pieces, true}.
    if (mode == DownloadThenActivate)
    {
        return Plan{Deferred, Shape::Pieces, true};
    }
    if (contains(wholeModes, mode))
    {
        return Plan{mode, Shape::Whole, false};
    }
    if (contains(pieceModes, mode))
    {
        return Plan{mode, Shape::Pieces, false};
    }
    return std::nullopt;
}

std::optional<Plan> ataPlan(std::uint8_t subcommand)
{
    // ATA subcommand 7 sends the whole image at once and 3 and 14 send it in pieces; any other
    // value except DownloadThenActivate gets no plan.
    return scsiPlan(subcommand, {7}, {3, 14});
}

std::optional<std::uint32_t> transferSize(const Core::DeviceOperation& operation, const char* argument,
                                          const Plan& plan, std::size_t imageSize, bool ata,
                                          Core::OperationReturn& result)
{
    if (plan.shape == Shape::Whole)
    {
        // A whole-image plan ignores the argument and uses the image's full length.
        return static_cast<std::uint32_t>(imageSize);
    }
    if (!operation.hasArgument(argument))
    {
        return DefaultTransferSize;
    }
    // For ATA, a value of 1024 passes the check below, while 1000 fails, since 1000 % 512 = 488.
    const auto size = static_cast<std::uint32_t>(Common::stringToInt(operation.getArgumentString(argument)));
    // A piece of 0 bytes would never advance; ATA pieces are whole blocks.
    if (size == 0 || (ata && size % AtaBlock != 0))
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, argument, result);
        return std::nullopt;
    }
    return size;
}

void runScsi(Interface::SysMod::SCSIDevice& device, const Plan& plan, std::span<const std::uint8_t> image,
             std::uint32_t transfer, std::uint8_t bufferId, AfterCommand afterCommand,
             Core::OperationReturn& result)
{
    FlashPhysicalDriveFirmware download(plan.mode, image, transfer, bufferId);
    execute(download, device, afterCommand, result);
    // The activation is sent only when the download left result successful. It carries no image,
    // uses a length of 0, and reports into the same result.
    if (plan.activate && result.isSuccess())
    {
        Log::printf(Log::FlashProgress, "Activating firmware SCSI WRITE BUFFER");
        FlashPhysicalDriveFirmware activation(ActivateDeferred, {}, 0, bufferId);
        execute(activation, device, afterCommand, result);
    }
}

// Follows the same sequence as runScsi, but with no buffer ID and no completion callback.
void runAta(Interface::SysMod::SCSIDevice& device, const Plan& plan, std::span<const std::uint8_t> image,
            std::uint32_t transfer, Core::OperationReturn& result)
{
    FlashATAPhysicalDriveFirmware download(plan.mode, image, transfer);
    execute(download, device, nullptr, result);
    if (plan.activate && result.isSuccess())
    {
        Log::printf(Log::FlashProgress, "Activating firmware ATA DOWNLOAD UCODE");
        FlashATAPhysicalDriveFirmware activation(ActivateDeferred, {}, 0);
        execute(activation, device, nullptr, result);
    }
}

} // namespace Operations::DriveFirmwareDownload
