/*
 * Turns a device's Identify Physical Drive reply into attributes. Cabling is read through
 * MultiPathFields and identity through addIdentifiedDeviceIdentity. The controller's attributes
 * decide whether connector names are long and whether the active path is reported at all.
 */
#include "operations/discover/IdentifyReplyAttributes.h"

#include "common/NumberConversion.h"
#include "common/TextUtil.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "operations/AttributeWriting.h"
#include "operations/discover/IdentifiedDeviceIdentity.h"
#include "operations/discover/MultiPathFields.h"

namespace Operations
{

namespace
{

constexpr char UnknownPort[] = "??";

} // namespace

void publishIdentifyAttributes(Core::Device& device, const Core::Device& controller,
                               const PHYSICAL_DRIVE_STATUS& reply, const char* productId,
                               bool trimActiveConnectorName)
{
    const MultiPathFields paths(reply);
    const bool longNames = controller.isAttributeTrue(ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED);
    const std::string port = paths.portText(longNames);
    add(device, ATTR_NAME_PORT, port == UnknownPort ? std::string(ATTR_VALUE_PORT_UNKNOWN) : port);
    // Box numbers 0 and 255 add no attribute.
    if (reply.bPhysicalBox >= 1 && reply.bPhysicalBox <= 254)
    {
        add(device, ATTR_NAME_BOX, Common::uintToString(reply.bPhysicalBox));
    }
    addIdentifiedDeviceIdentity(device, reply, productId);
    const std::uint8_t active = paths.activePath;
    // The active path counts only when it is one of the eight paths and its present bit is set.
    // For example, active path 1 with present map 0x03 passes, while active path 2 with 0x03 does
    // not.
    if (controller.attributeEquals(ATTR_NAME_MULTI_PATH_SUPPORTED, ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE) &&
        active < MultiPathFields::PathCount && (paths.presentMap & (1u << active)) != 0)
    {
        std::string activePort = paths.pathPort(active);
        // With long names the connector name replaces the two-character port. Unlike portText, it
        // is not trimmed unless the caller asks.
        if (longNames)
        {
            activePort = paths.connectorName(active);
            if (trimActiveConnectorName)
            {
                activePort = Common::trim(activePort);
            }
        }
        add(device, ATTR_NAME_ACTIVE_PATH_PORT, activePort);
        add(device, ATTR_NAME_ACTIVE_PATH_BOX, Common::uintToString(paths.pathBox(active)));
    }
}

} // namespace Operations
