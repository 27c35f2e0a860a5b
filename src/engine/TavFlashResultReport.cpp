/*
 * Turns an operation's result into printed lines and a return code. reportOperationReturn prints
 * success or failure. On failure it prints either a short note, with an optional reason built by
 * refusalText, or every attribute of each entry in the result's operation return list. Known sense
 * codes are annotated through senseCodeText, and the returned code is derived from the additional
 * status through decodeInternalFailure.
 */
#include "engine/EngineText.h"
#include "engine/TavFlash.h"

#include "common/Logging.h"
#include "common/NulEscape.h"
#include "common/NumberConversion.h"
#include "core/vocabulary/AttributeNames.h"

namespace
{

// What the additional sense code of a refused command means for an enclosure.
const char* senseCodeText(std::int64_t code)
{
    // Any code not listed gives null, and the callers then add no text.
    switch (code)
    {
    case 36:
        return "Invalid Field in CDB";
    case 38:
        return "Invalid ROM image";
    case 44:
        return "Internal enclosure error";
    case 68:
        return "Hardware component not found";
    default:
        return nullptr;
    }
}

// Why a command was refused, from the status attributes of its result:
// the status, then whichever of the low-level and SCSI details it carries.
std::string refusalText(const Core::OperationReturn& result)
{
    struct Detail
    {
        const char* name;
        const char* label;
    };
    static constexpr Detail Details[] = {
        {ATTR_NAME_LOW_LEVEL_STATUS, "low-level status"},
        {ATTR_NAME_SCSI_COMMAND_STATUS, "command status"},
        {ATTR_NAME_SCSI_STATUS, "SCSI status"},
        {ATTR_NAME_SCSI_SENSE_KEY, "sense key"},
        {ATTR_NAME_SCSI_ASC, "ASC"},
        {ATTR_NAME_SCSI_ASCQ, "ASCQ"},
    };
    // The details follow the status in the table's order, and only those present are added; e.g. a
    // status with ASC 38 ends in ", ASC 38 (Invalid ROM image)".
    std::string text = statusDisplayText(result.getAttributeString(ATTR_NAME_STATUS));
    for (const Detail& detail : Details)
    {
        if (result.hasAttribute(detail.name))
        {
            text += std::string(", ") + detail.label + " " + result.getAttributeString(detail.name);
        }
    }
    if (result.hasAttribute(ATTR_NAME_SCSI_ASC))
    {
        if (const char* meaning = senseCodeText(parseInteger(result.getAttributeString(ATTR_NAME_SCSI_ASC))))
        {
            text += std::string(" (") + meaning + ")";
        }
    }
    return text;
}

} // namespace

int TavFlash::reportOperationReturn(const Core::OperationReturn& result, const std::string& stepName,
                                    bool withReason)
{
    if (result.isSuccess())
    {
        util::print(" - The %s operation succeeded", stepName.c_str());
        util::print(" \n");
        return 0;
    }
    util::print(" - The %s operation failed *****", stepName.c_str());
    util::print(" \n");
    // Stays 9 when no entry carries the additional status attribute.
    int code = 9;
    if (!result.hasAttribute(ATTR_NAME_OPERATION_RETURN_LIST))
    {
        util::print("   No status information is available.");
        // The reason is printed only on this path; when there is a return list, withReason has no
        // effect.
        if (withReason && result.hasAttribute(ATTR_NAME_STATUS))
        {
            util::print(" - Reason: %s", refusalText(result).c_str());
        }
        return code;
    }
    // Counts attributes across all entries, so an empty list, or entries with no attributes, gets
    // the note below.
    int attributes = 0;
    for (const Core::OperationReturn& failed :
         result.getAttribute(ATTR_NAME_OPERATION_RETURN_LIST).asOperationReturnList())
    {
        for (auto it = failed.attributesBegin(); it != failed.attributesEnd(); ++it)
        {
            ++attributes;
            const std::string value = it->second.toString();
            util::print("   %s = %s", it->first.c_str(), Common::escapeNul(value).c_str());
            if (it->first == ATTR_NAME_ADDITIONAL_STATUS)
            {
                // The enclosure's failure mask is a 32-bit value; its sign bit
                // marks a critical failure.
                const int decoded = decodeInternalFailure(
                    static_cast<std::int32_t>(static_cast<std::uint32_t>(parseInteger(value))));
                // Once an entry decodes to 8, later entries cannot replace it; otherwise the last
                // decoded value wins. For example, 8 then 3 stays 8, while 3 then 5 gives 5.
                if (code != 8)
                {
                    code = decoded;
                }
            }
            else if (it->first == ATTR_NAME_SCSI_ASC)
            {
                if (const char* text = senseCodeText(parseInteger(value)))
                {
                    util::print("      %s.", text);
                }
            }
        }
    }
    if (attributes == 0)
    {
        util::print("   No additional status information is available.");
    }
    return code;
}
