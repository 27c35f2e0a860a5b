// The online firmware activation commands of WriteFlashArrayControllerFirmware:
// validate, initiate and abort, each one command 0xD4 to the controller.
#include "operations/write/WriteFlashArrayControllerFirmware.h"

#include "commands/ControllerCommandClasses.h"
#include "commands/ExecuteAndReport.h"
#include "common/List.h"
#include "common/NumberConversion.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/write/FlashImageArguments.h"
#include "schema/ArrayController.h"

#include <algorithm>

namespace Operations
{

namespace
{

using ValidateCommand =
    SenseOFAClass<SenseControllerCommand<SenseOFAValidateTrait>, SenseOFAValidateTrait, 1>;

// The reasons a validate or initiate answer may give, by byte and bit of
// the answer, in the order they are published.
struct ReasonBit
{
    std::size_t byte;
    unsigned bit;
    const char* value;
};

constexpr ReasonBit ReasonBits[] = {
    {1, 0, ATTR_VALUE_VALIDATE_FAILURE_REASON_OFA_NOT_ENABLED},
    {1, 1, ATTR_VALUE_VALIDATE_FAILURE_REASON_UNSUPPORTED_PHYSICAL_CONFIG},
    {1, 2, ATTR_VALUE_VALIDATE_FAILURE_REASON_UNSUPPORTED_LOGICAL_CONFIG},
    {1, 3, ATTR_VALUE_VALIDATE_FAILURE_REASON_UNSUPPORTED_FEATURE},
    {1, 4, ATTR_VALUE_VALIDATE_FAILURE_REASON_PROHIBITED_CONTROLLER_STATE},
    {1, 5, ATTR_VALUE_VALIDATE_FAILURE_REASON_UNINTERRUPTIBLE_PROCESS},
    {1, 6, ATTR_VALUE_VALIDATE_FAILURE_REASON_INCOMPATIBLE_HEADER_VERSION},
    {1, 7, ATTR_VALUE_VALIDATE_FAILURE_REASON_COMPONENT_REQUIRES_REBOOT},
    {2, 0, ATTR_VALUE_VALIDATE_FAILURE_REASON_OFA_INCOMPATIBLE},
    {2, 1, ATTR_VALUE_VALIDATE_FAILURE_REASON_OFA_UNDEFINED},
    {2, 2, ATTR_VALUE_VALIDATE_FAILURE_REASON_OFA_RUNNING},
    {2, 3, ATTR_VALUE_VALIDATE_FAILURE_REASON_OFA_FAILED_INIT},
    {2, 4, ATTR_VALUE_VALIDATE_FAILURE_REASON_NOT_CAPABLE},
    {2, 5, ATTR_VALUE_VALIDATE_FAILURE_REASON_INVALID_HEADER},
};

// The reasons of an abort answer, by its failure reason byte.
constexpr const char* AbortReasons[] = {
    nullptr,
    ATTR_VALUE_ABORT_FAILURE_REASON_OFA_NOT_ENABLED,
    ATTR_VALUE_ABORT_FAILURE_REASON_OFA_NOT_RUNNING,
    ATTR_VALUE_ABORT_FAILURE_REASON_CANNOT_ABORT,
};

} // namespace

bool WriteFlashArrayControllerFirmware::publishOFAFailureReasons(Core::OperationReturn& result,
                                                                 std::span<const std::uint8_t> reply)
{
    if (reply.empty() || reply[0] == 0)
    {
        return false;
    }
    Common::list<Core::AttributeValue> reasons;
    for (const ReasonBit& reason : ReasonBits)
    {
        if (reason.byte < reply.size() && (reply[reason.byte] >> reason.bit & 1) != 0)
        {
            reasons.push_back(Core::AttributeValue(reason.value));
        }
    }
    result.setAttribute(Core::Attribute(ATTR_NAME_VALIDATE_FAILURE_REASON, Core::AttributeValue(reasons)));
    return true;
}

void WriteFlashArrayControllerFirmware::ofaValidate(Schema::ArrayController& controller,
                                                    Core::OperationReturn& result) const
{
    // The answer to the question is the reason list: a refusal leaves the
    // run successful.
    ValidateCommand validate;
    executeAndReport(validate, controller, result);
    if (result.isSuccess())
    {
        publishOFAFailureReasons(result, validate.reply().bytes());
    }
}

void WriteFlashArrayControllerFirmware::ofaInitiate(Schema::ArrayController& controller,
                                                    Core::OperationReturn& result) const
{
    std::uint16_t delay = 0;
    if (hasArgument(ATTR_NAME_OFA_INITIATE_DELAY))
    {
        // Minutes, the number the text begins with (" 30x" is 30), taken
        // unsigned: anything the request cannot hold, a negative number
        // included, is the most it holds.
        const auto given =
            static_cast<std::uint32_t>(Common::stringToInt(getArgumentString(ATTR_NAME_OFA_INITIATE_DELAY)));
        delay = static_cast<std::uint16_t>(std::min<std::uint32_t>(given, MaximumInitiateDelay));
    }
    Common::copy_ptr<OFA_INITIATE_DATA> data = Common::copy_ptr<OFA_INITIATE_DATA>::element();
    data->wDelayTimeMinutes = delay;
    SetOFAInitiate initiate(data);
    executeAndReport(initiate, controller, result);
    // Unlike a validate, a refused initiation fails the run: it starts no
    // activation, and a success would have the client wait for one.
    if (result.isSuccess() && publishOFAFailureReasons(result, initiate.reply().bytes()))
    {
        result.setAttribute(Core::Attribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILURE));
    }
}

void WriteFlashArrayControllerFirmware::ofaAbort(Schema::ArrayController& controller,
                                                 Core::OperationReturn& result) const
{
    SetOFAAbort abort(Common::copy_ptr<OFA_ABORT_DATA>::element());
    executeAndReport(abort, controller, result);
    if (!result.isSuccess() || abort.reply()->bResponseCode == 0)
    {
        return;
    }
    result.setAttribute(Core::Attribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILURE));
    const std::uint8_t reason = abort.reply()->bFailureReason;
    if (reason < std::size(AbortReasons) && AbortReasons[reason] != nullptr)
    {
        result.setAttribute(Core::Attribute(ATTR_NAME_ABORT_FAILURE_REASON, AbortReasons[reason]));
    }
}

} // namespace Operations
