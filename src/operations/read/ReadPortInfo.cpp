#include "operations/read/ReadPortInfo.h"

#include "commands/LayoutTypes.h"
#include "common/NumberConversion.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"
#include "operations/discover/PortAttributes.h"
#include "operations/read/ReadPortInfoFilter.h"
#include "schema/ArrayController.h"
#include "schema/Port.h"

#include <cstddef>
#include <optional>

namespace Operations
{

namespace
{

constexpr std::size_t ConnectorTableEntries = 8;

// What the port reading publishes on a port; removed when the port has no
// entry in its connector table. The managed cable's attributes are removed
// by their publisher.
constexpr const char* ConnectorAttributes[] = {
    ATTR_NAME_PORT_PHY_RATE_MAX_LIMIT,
    ATTR_NAME_SAS_ADDRESS,
    ATTR_NAME_PORT_CONNECTION_NUMBER,
    ATTR_NAME_PORT_MODE,
    ATTR_NAME_PENDING_PORT_MODE,
    ATTR_NAME_PORT_MODE_SUPPORT_BITMAP,
    ATTR_NAME_PORT_HAS_ONE_MODE,
    ATTR_NAME_PORT_MODE_CHANGED,
    ATTR_NAME_PORT_IS_BOOT_CONNECTOR,
    ATTR_NAME_MANAGED_CABLE_CONNECTED,
    ATTR_NAME_MANAGED_CABLE_NON_ZK_CABLE_CONNECTED,
    ATTR_NAME_MANAGED_CABLE_HAS_LINK_FAULTS,
    ATTR_NAME_MANAGED_CABLE_FW_COMMUNICATION_ERROR,
    ATTR_NAME_MANAGED_CABLE_FW_DISABLED,
    ATTR_NAME_MANAGED_CABLE_LENGTH,
    ATTR_NAME_MANAGED_CABLE_PARTNO,
    ATTR_NAME_MANAGED_CABLE_REVISION,
    ATTR_NAME_MANAGED_CABLE_SERIALNO,
};

void removeConnectorAttributes(Core::Device& port)
{
    for (const char* name : ConnectorAttributes)
    {
        port.removeAttribute(name);
    }
}

// The connector entry `index` of the internal or external table, when the
// reply's bytes hold all of it.
std::optional<ADDITIONAL_PHYSICAL_PORT_INFO>
connectorEntry(const Common::copy_ptr<SUBSYSTEM_PARAMETERS>& subsystem, bool internal, std::size_t index)
{
    const std::size_t table = internal ? offsetof(SUBSYSTEM_PARAMETERS, additionalInternalPortInfo)
                                       : offsetof(SUBSYSTEM_PARAMETERS, additionalExternalPortInfo);
    const std::size_t at = table + index * sizeof(ADDITIONAL_PHYSICAL_PORT_INFO);
    const std::span<const std::uint8_t> bytes = subsystem.bytes();
    if (index >= ConnectorTableEntries || at + sizeof(ADDITIONAL_PHYSICAL_PORT_INFO) > bytes.size())
    {
        return std::nullopt;
    }
    return Layout::decode<ADDITIONAL_PHYSICAL_PORT_INFO>(
        bytes.subspan(at, sizeof(ADDITIONAL_PHYSICAL_PORT_INFO)));
}

} // namespace

ReadPortInfo::ReadPortInfo() : Core::DeviceOperation(RunInPasses) {}

std::string ReadPortInfo::name() const
{
    return OPERATION_READ_PORT_INFO;
}

Core::DeviceOperation::EnAction ReadPortInfo::action() const
{
    return ACTION_READ;
}

Common::shared_ptr<Core::Filter> ReadPortInfo::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadPortInfoFilter());
}

Core::OperationReturn ReadPortInfo::visit(Schema::Port& port)
{
    const Common::shared_ptr<Core::Device> owner = Core::findParentArrayController(port.GetSharedPtr());
    auto* controller = dynamic_cast<Schema::ArrayController*>(owner.get());
    if (controller == nullptr)
    {
        return Core::OperationReturn();
    }
    return readPortDetails(port, *controller);
}

Core::OperationReturn ReadPortInfo::readPortDetails(Schema::Port& port, Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    PortReplies replies;
    // A failed read is the result; the port keeps the attributes it has, on
    // which the drive reading of the same pass finds the drives' ports.
    if (!readPortReplies(controller, result, replies))
    {
        return result;
    }
    const bool rateLimits = controller.isAttributeTrue(ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED);
    const bool internal = port.attributeEquals(ATTR_NAME_PORT_LOCATION, ATTR_VALUE_PORT_LOCATION_INTERNAL);
    const std::uint8_t portId = Common::stringToUInt8(port.getAttributeString(ATTR_NAME_PORT_ID));
    const Common::copy_ptr<SUBSYSTEM_PARAMETERS>& subsystem = replies.subsystem;
    const Common::copy_ptr<CONTROLLER_PARAMETERS>& parameters = replies.parameters;

    // External ports are numbered on from the internal count; a port id
    // below it on an external port, or beyond either table, has no entry.
    std::size_t index = portId;
    if (!internal)
    {
        const std::span<const std::uint8_t> bytes = subsystem.bytes();
        const std::size_t countAt = offsetof(SUBSYSTEM_PARAMETERS, bInternalPortCount);
        const std::uint8_t internalCount = countAt < bytes.size() ? bytes[countAt] : 0;
        index = portId >= internalCount ? portId - internalCount : ConnectorTableEntries;
    }
    const std::optional<ADDITIONAL_PHYSICAL_PORT_INFO> entry = connectorEntry(subsystem, internal, index);
    if (!entry)
    {
        removeConnectorAttributes(port);
        return result;
    }
    if (rateLimits)
    {
        publishPortPhyRateLimit(port, subsystem, internal, index);
    }
    publishPortModeAttributes(controller, port, *entry, parameters, portId);
    if (!internal)
    {
        publishManagedCableAttributes(port, subsystem, index);
    }
    return result;
}

} // namespace Operations
