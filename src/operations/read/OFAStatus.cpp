/*
 * Turns the controller's online firmware activation state into attributes. publishOFAStatus checks
 * the support and enable attributes, clears the four status attributes, and sends one uncached
 * SenseOFAInitiateStatus command whose outcome lands in the caller's result. It maps the reply's
 * status byte through statusText and adds the percentage and delay times only for the codes that
 * carry them.
 */
#include "operations/read/OFAStatus.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandClasses.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/ExecuteAndReport.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "operations/AttributeWriting.h"
#include "operations/read/ControllerAttributes.h"
#include "schema/ArrayController.h"

namespace Operations
{

namespace
{

using SenseOFAInitiateStatus =
    SenseOFAClass<SenseControllerCommand<SenseOFAInitiateStatusTrait>, SenseOFAInitiateStatusTrait, 3>;

// These two waiting codes have their own texts and are the only codes that publish the delay
// times; 251 is also the top of the range that gets a percentage.
constexpr std::uint8_t InitiateDelaying = 251;
constexpr std::uint8_t InitiatePending = 253;

// Maps the reply's status byte to its attribute text; 0 and every code from 7 to 250 fall to the
// unknown text.
const char* statusText(std::uint8_t code)
{
    switch (code)
    {
    case 1:
        return ATTR_VALUE_OFA_STATUS_FLUSHING;
    case 2:
        return ATTR_VALUE_OFA_STATUS_PAUSING_BKGND;
    case 3:
        return ATTR_VALUE_OFA_STATUS_FINAL_CHECK;
    case 4:
        return ATTR_VALUE_OFA_STATUS_HOST_CALMING;
    case 5:
        return ATTR_VALUE_OFA_STATUS_METADATA_PREP;
    case 6:
        return ATTR_VALUE_OFA_STATUS_RESETTING;
    case InitiateDelaying:
        return ATTR_VALUE_OFA_STATUS_INITIATE_DELAYING;
    case 252:
        return ATTR_VALUE_OFA_STATUS_NOT_RUNNING_LAST_ATTEMPT_ABORTED;
    case InitiatePending:
        return ATTR_VALUE_OFA_STATUS_INITIATE_PENDING;
    case 254:
        return ATTR_VALUE_OFA_STATUS_NOT_RUNNING_LAST_ATTEMPT_FAILED;
    case 255:
        return ATTR_VALUE_OFA_STATUS_NOT_RUNNING;
    default:
        return ATTR_VALUE_OFA_STATUS_UNKNOWN;
    }
}

} // namespace

void publishOFAStatus(Schema::ArrayController& controller, Core::OperationReturn& result)
{
    if (!controller.isAttributeTrue(ATTR_NAME_CONTROLLER_OFA_SUPPORTED))
    {
        return;
    }
    // A disabled controller gets the not-enabled status and no command. The percentage and delay
    // attributes are not cleared on this path, because the removal below comes after it.
    if (!controller.isAttributeTrue(ATTR_NAME_CONTROLLER_OFA_ENABLED))
    {
        set(controller, ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_NOT_ENABLED);
        return;
    }
    // Cleared before the read, so a failed read, or a code that carries no percentage or delay,
    // leaves none of the previous values behind.
    for (const char* name : {ATTR_NAME_OFA_STATUS, ATTR_NAME_OFA_STATUS_PERCENT_COMPLETE,
                             ATTR_NAME_OFA_DELAY_TIME_SET, ATTR_NAME_OFA_DELAY_TIME_REMAINING})
    {
        controller.removeAttribute(name);
    }
    SenseOFAInitiateStatus command;
    // Skips the command cache, so the status comes from the controller rather than from an earlier
    // stored reply.
    command.setNoCacheLookup(true);
    executeAndReport(command, controller, result);
    if (!result.isSuccess())
    {
        set(controller, ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_UNKNOWN);
        return;
    }
    const OFA_INITIATE_STATUS_DATA& status = *command.reply();
    const std::uint8_t code = status.bCurrentStatus;
    set(controller, ATTR_NAME_OFA_STATUS, statusText(code));
    // Codes 0 to 251 get the percentage. For example, code 3 publishes FINAL_CHECK with its
    // percentage, while codes 252 to 255 publish only the status text.
    if (code <= InitiateDelaying)
    {
        controller.setAttribute(
            Core::Attribute(ATTR_NAME_OFA_STATUS_PERCENT_COMPLETE,
                            Core::AttributeValue(static_cast<unsigned char>(status.bPercentComplete))));
    }
    if (code == InitiateDelaying || code == InitiatePending)
    {
        const std::uint16_t remaining = status.wDelayTimeRemaining;
        controller.setAttribute(
            Core::Attribute(ATTR_NAME_OFA_DELAY_TIME_SET,
                            Core::AttributeValue(static_cast<unsigned short>(status.wDelayTimeSet))));
        // A zero remaining time is published as 1: remaining 0 gives 1 and remaining 30 gives 30,
        // so the attribute never reads 0 while the status is delaying or pending.
        controller.setAttribute(Core::Attribute(
            ATTR_NAME_OFA_DELAY_TIME_REMAINING,
            Core::AttributeValue(static_cast<unsigned short>(remaining == 0 ? 1 : remaining))));
    }
}

} // namespace Operations
