#include "operations/discover/DiscoverPorts.h"

#include "common/NumberConversion.h"
#include "common/Sort.h"
#include "common/TextUtil.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/AttributeWriting.h"
#include "operations/RunFlags.h"
#include "operations/discover/DiscoverPortsFilter.h"
#include "operations/discover/KeepChildren.h"
#include "operations/discover/PortAttributes.h"
#include "schema/ArrayController.h"
#include "schema/Port.h"
#include "sysmod/FixedFieldText.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Operations
{

namespace
{

constexpr std::size_t ConnectorTableEntries = 8;

using PortList = std::vector<Common::shared_ptr<Core::Device>>;

// A connector name field: the characters before its first NUL, without
// leading and trailing white space or NULs.
template <std::size_t N, class Char>
std::string nameText(const Char (&field)[N])
{
    return Common::trim(fixedFieldToString(reinterpret_cast<const char*>(field), N));
}

// One group of connectors (internal or external) in the subsystem reply.
struct ConnectorGroup
{
    bool internal;
    std::uint8_t reportedCount;
    const PHYSICAL_PORT_INFO* info;
    const ADDITIONAL_PHYSICAL_PORT_INFO* additional;
    const LONG_CONNECTOR_NAME* longNames;
    char fallbackSuffix;
    const char* location;
};

// The connectors of a group the reply holds: the reported count, at most the
// table's entries and only those whose records end within the reply's bytes.
std::size_t connectorCount(const ConnectorGroup& group,
                           const Common::copy_ptr<SUBSYSTEM_PARAMETERS>& subsystem)
{
    const auto* begin = reinterpret_cast<const std::uint8_t*>(subsystem.get());
    const auto* end = begin + subsystem.byteSize();
    const auto within = [end](const void* entryEnd)
    { return static_cast<const std::uint8_t*>(entryEnd) <= end; };
    std::size_t count = std::min<std::size_t>(group.reportedCount, ConnectorTableEntries);
    while (count > 0 && !(within(group.info + count) && within(group.additional + count) &&
                          within(group.longNames + count)))
    {
        --count;
    }
    return count;
}

// The connector's name: its long name where the controller names ports so,
// else its two-character name, else its place in the group (1I, 2I, ...).
std::string connectorName(const ConnectorGroup& group, std::size_t i, bool longNames)
{
    std::string name = longNames ? nameText(group.longNames[i].bConnectorName) : std::string();
    if (name.empty())
    {
        name = nameText(group.info[i].sPhysicalPort);
    }
    if (name.empty())
    {
        name = Common::uintToString(static_cast<unsigned>(i + 1)) + group.fallbackSuffix;
    }
    return name;
}

} // namespace

bool comparePortNames(const Common::shared_ptr<Core::Device>& a, const Common::shared_ptr<Core::Device>& b)
{
    const std::string first = a->getAttributeString(ATTR_NAME_PORT_NAME);
    const std::string second = b->getAttributeString(ATTR_NAME_PORT_NAME);
    const int order = std::memcmp(first.data(), second.data(), std::min(first.size(), second.size()));
    return order != 0 ? order < 0 : first.size() < second.size();
}

DiscoverPorts::DiscoverPorts() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverPorts::name() const
{
    return OPERATION_DISCOVER_PORTS;
}

Core::DeviceOperation::EnAction DiscoverPorts::action() const
{
    return ACTION_DISCOVER;
}

Common::shared_ptr<Core::Filter> DiscoverPorts::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverPortsFilter());
}

Core::OperationReturn DiscoverPorts::visit(Schema::ArrayController& controller)
{
    return createPorts(controller, controller);
}

void DiscoverPorts::keepPorts(Schema::ArrayController& controller)
{
    keepChildren<Schema::Port>(*this, controller);
}

Core::OperationReturn DiscoverPorts::createPorts(Schema::ArrayController& controller,
                                                 Interface::SysMod::BMICDevice& transport)
{
    Core::OperationReturn result;
    // Both replies are read before any port is made: a port list built from
    // half of them would drop ports the controller still has.
    PortReplies replies;
    if (!readPortReplies(transport, result, replies))
    {
        keepPorts(controller);
        return result;
    }
    const bool longNames = controller.isAttributeTrue(ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED);
    const bool rateLimits = controller.isAttributeTrue(ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED);
    const Common::copy_ptr<SUBSYSTEM_PARAMETERS>& subsystem = replies.subsystem;
    const Common::copy_ptr<CONTROLLER_PARAMETERS>& parameters = replies.parameters;
    const SUBSYSTEM_PARAMETERS& reply = *subsystem;

    const ConnectorGroup groups[] = {
        {true, reply.bInternalPortCount, reply.internalPortInfo, reply.additionalInternalPortInfo,
         reply.longConnectorNameInternal, 'I', ATTR_VALUE_PORT_LOCATION_INTERNAL},
        {false, reply.bExternalPortCount, reply.externalPortInfo, reply.additionalExternalPortInfo,
         reply.longConnectorNameExternal, 'E', ATTR_VALUE_PORT_LOCATION_EXTERNAL},
    };
    // External ports are numbered on from the internal count the controller
    // reports, so a port's number tells its group and entry.
    std::uint16_t firstNumber = 0;
    for (const ConnectorGroup& group : groups)
    {
        PortList ports;
        const std::size_t count = connectorCount(group, subsystem);
        for (std::size_t i = 0; i < count; ++i)
        {
            const auto number = static_cast<std::uint16_t>(firstNumber + i);
            const Common::shared_ptr<Core::Device> port(new Schema::Port(std::string(), number));
            add(*port, ATTR_NAME_PORT_ID, Common::uintToString(number));
            add(*port, ATTR_NAME_PORT_NAME, connectorName(group, i, longNames));
            add(*port, ATTR_NAME_PORT_LOCATION, group.location);
            if (rateLimits)
            {
                publishPortPhyRateLimit(*port, subsystem, group.internal, i);
            }
            publishPortModeAttributes(controller, *port, group.additional[i], parameters, number);
            if (!group.internal)
            {
                publishManagedCableAttributes(*port, subsystem, i);
            }
            ports.push_back(port);
        }
        Common::sort(ports.begin(), ports.end(), comparePortNames);
        for (const Common::shared_ptr<Core::Device>& port : ports)
        {
            publish(controller, port);
        }
        firstNumber = group.reportedCount;
    }
    return result;
}

} // namespace Operations
