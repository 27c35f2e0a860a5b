/*
 * Sends Pause Background Activity from the constructor and Resume Background Activity from the
 * destructor, so the pause lasts exactly as long as the object's scope; neither command's outcome
 * is read.
 */
#include "operations/write/BackgroundActivityPause.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"

namespace Operations
{

BackgroundActivityPause::BackgroundActivityPause(Interface::SysMod::BMICDevice& controller,
                                                 std::uint32_t pauseIndex, std::uint32_t resumeIndex)
    : m_controller(controller), m_resumeIndex(resumeIndex)
{
    NoTransferControllerCommand<PauseBackgroundActivityTrait> pause(pauseIndex, 0);
    pause.execute(m_controller);
}

BackgroundActivityPause::~BackgroundActivityPause()
{
    NoTransferControllerCommand<ResumeBackgroundActivityTrait> resume(m_resumeIndex, 0);
    resume.execute(m_controller);
}

} // namespace Operations
