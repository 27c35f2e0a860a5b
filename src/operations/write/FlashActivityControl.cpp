/*
 * Writes the library log line for a controller that refused a pause or a resume of background
 * activity, naming the controller by its unique id and quoting the status of the answer.
 */
#include "operations/write/FlashActivityControl.h"

#include "core/vocabulary/AttributeNames.h"

namespace Operations
{

void FlashActivityControl::logRefusal(const Core::Device& controller, const char* what,
                                      const Core::OperationReturn& refused)
{
    Common::Log::printf(
        Common::Log::FlashProgress, "The controller %s refused the %s of background activity: %s",
        controller.GetUniqueId().c_str(), what, refused.getAttributeString(ATTR_NAME_STATUS).c_str());
}

} // namespace Operations
