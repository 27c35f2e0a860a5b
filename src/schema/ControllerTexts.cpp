/*
 * Maps controller priority codes and drive-support codes to published attribute values, and tests
 * whether a controller belongs to the BRONT group. The expand priority and the non-rapid rebuild
 * priority share priorityText, which differs between them only in the three texts it is handed.
 * The rapid rebuild scale has its own thresholds.
 */
#include "schema/ControllerTexts.h"

#include "catalogue/ControllerCatalogue.h"
#include "core/Device.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"

#include <algorithm>

namespace Schema
{

namespace
{

// The three attribute value constants that one priority scale chooses between.
struct PriorityTexts
{
    const char* low;
    const char* medium;
    const char* high;
};

// For example, with data present 0 gives low, 117 medium and 118 high. Without data the priority
// byte is ignored and medium is returned.
std::string priorityText(const PriorityTexts& texts, bool dataPresent, std::uint8_t priority)
{
    if (!dataPresent)
    {
        return texts.medium;
    }
    if (priority == 0)
    {
        return texts.low;
    }
    return priority < 118 ? texts.medium : texts.high;
}

} // namespace

std::string expandPriorityText(bool dataPresent, std::uint8_t priority)
{
    return priorityText(
        {ATTR_VALUE_EXPAND_PRIORITY_LOW, ATTR_VALUE_EXPAND_PRIORITY_MEDIUM, ATTR_VALUE_EXPAND_PRIORITY_HIGH},
        dataPresent, priority);
}

std::string rebuildPriorityText(std::uint16_t rapidRebuild, std::uint16_t dataPresent, std::uint8_t priority)
{
    // The 16-bit inputs count as set when nonzero. The rapid scale is used only when rapid rebuild
    // is nonzero.
    if (rapidRebuild == 0)
    {
        return priorityText({ATTR_VALUE_REBUILD_PRIORITY_LOW, ATTR_VALUE_REBUILD_PRIORITY_MEDIUM,
                             ATTR_VALUE_REBUILD_PRIORITY_HIGH},
                            dataPresent != 0, priority);
    }
    if (dataPresent == 0)
    {
        return ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH;
    }
    if (priority <= 64)
    {
        return ATTR_VALUE_REBUILD_PRIORITY_RAPID_LOW;
    }
    // Only the exact values 68, 72 and 76 reach the middle texts. 65 to 67, 69 to 71, 73 to 75 and
    // everything above 76 fall through to rapid high.
    if (priority == 68 || priority == 72)
    {
        return ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM;
    }
    if (priority == 76)
    {
        return ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH;
    }
    return ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH;
}

std::string ktaDriveSupportText(std::uint8_t code)
{
    static const char* const texts[] = {
        ATTR_VALUE_KTA_SUPPORT_DRIVE_SUPPORTED,
        ATTR_VALUE_KTA_SUPPORT_SINGLE_PORTED_DRIVE_NOT_SUPPORTED,
        ATTR_VALUE_KTA_SUPPORT_SATA_DRIVE_NOT_SUPPORTED,
        ATTR_VALUE_KTA_SUPPORT_SMALLER_CAPACITY_DRIVE_NOT_SUPPORTED,
        ATTR_VALUE_KTA_SUPPORT_UNRECOGNIZED_DRIVE,
        ATTR_VALUE_KTA_SUPPORT_UNSUPPORTED_CONFIGURATION_DATA_ON_DRIVE,
        ATTR_VALUE_KTA_SUPPORT_UNSUPPORTED_BLOCK_SIZE,
        ATTR_VALUE_KTA_SUPPORT_UNSUPPORTED_SMR_DRIVE,
    };
    // The code indexes the array directly, so the array order must follow the code values. For
    // example, 7 gives the unsupported SMR text, and 8 or more gives the unknown text.
    return code < std::size(texts) ? texts[code] : ATTR_VALUE_KTA_SUPPORT_UNKNOWN;
}

bool isBrontGroupController(const Core::Device& device)
{
    const std::string name = device.getAttributeString(ATTR_NAME_CONTROLLER_NAME);
    // This is a substring test, so any name containing the BRONT name counts. The catalogue's
    // further names must instead match the whole name exactly.
    if (name.find(ATTR_VALUE_CONTROLLER_NAME_BRONT) != std::string::npos)
    {
        return true;
    }
    const auto further = Catalogue::brontGroupControllerNames();
    return std::find(further.begin(), further.end(), name) != further.end();
}

} // namespace Schema
