#pragma once

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/ExecuteAndReport.h"
#include "common/Log.h"
#include "core/Device.h"
#include "core/OperationReturn.h"

namespace Operations
{

// The pause and the resume of a controller's background activity around the
// downloads of a SEP flash, each between its two lines of the library log.
// A refused pause fails the flash before any download (the result keeps the
// controller's answer); a refused resume is added to the result beside
// whatever the downloads did. Either refusal gets a line of its own after
// the command's lines, so the log never leaves it at "completed"; the line
// names the controller (`controller`, the array controller the command
// reaches through `device`) by its unique id, as the library log names
// devices elsewhere, so a run with several controllers tells which refused.
class FlashActivityControl
{
public:
    // Sent only while the result is a success.
    template <class Device>
    static void pause(Device& device, const Core::Device& controller, bool disableHotplug,
                      Core::OperationReturn& result)
    {
        Common::Log::printf(Common::Log::FlashProgress, "Issuing pause background activity");
        const bool sent = result.isSuccess();
        NoTransferControllerCommand<PauseBackgroundActivityTrait> command(disableHotplug ? 1 : 0);
        executeAndReport(command, device, result);
        Common::Log::printf(Common::Log::FlashProgress, "Pause background activity completed");
        if (sent && !result.isSuccess())
        {
            logRefusal(controller, "pause", result);
        }
    }

    // Sent whatever the result holds.
    template <class Device>
    static void resume(Device& device, const Core::Device& controller, Core::OperationReturn& result)
    {
        Common::Log::printf(Common::Log::FlashProgress, "Issuing resume background activity");
        NoTransferControllerCommand<ResumeBackgroundActivityTrait> command(0);
        const bool answered = command.execute(device);
        Common::Log::printf(Common::Log::FlashProgress, "Resume background activity completed");
        if (!answered)
        {
            Core::OperationReturn refused;
            ExecuteAndReportDetail::reportFailure(command, refused);
            if (!refused.isSuccess())
            {
                logRefusal(controller, "resume", refused);
            }
            Core::addFailure(result, refused);
        }
    }

private:
    // "The controller <unique id> refused the <what> of background activity"
    // and the status of its answer.
    static void logRefusal(const Core::Device& controller, const char* what,
                           const Core::OperationReturn& refused);
};

} // namespace Operations
