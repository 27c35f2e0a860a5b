/*
 * Decides from the controller's cached OFA status attribute alone whether firmware activation is
 * under way; no command is sent.
 */
#include "schema/OnlineFirmwareActivation.h"

#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"

namespace Schema
{

bool isOfaRunning(const Common::shared_ptr<Core::Device>& controller)
{
    if (!controller || !controller->hasAttribute(ATTR_NAME_OFA_STATUS))
    {
        return false;
    }
    // Any status text outside these five, including one this list does not know, leaves the loop
    // and counts as running.
    for (const char* state :
         {ATTR_VALUE_OFA_STATUS_NOT_RUNNING, ATTR_VALUE_OFA_STATUS_NOT_RUNNING_LAST_ATTEMPT_FAILED,
          ATTR_VALUE_OFA_STATUS_NOT_RUNNING_LAST_ATTEMPT_ABORTED, ATTR_VALUE_OFA_STATUS_NOT_ENABLED,
          ATTR_VALUE_OFA_STATUS_INITIATE_DELAYING})
    {
        if (controller->attributeEquals(ATTR_NAME_OFA_STATUS, state))
        {
            return false;
        }
    }
    return true;
}

} // namespace Schema
