#include "operations/associate/AssociationStorageEnclosurePort.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "common/NumberConversion.h"
#include "common/TextUtil.h"
#include "core/Device.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AssociationNames.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "sysmod/BMICDevice.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Operations
{

namespace
{

using Common::shared_ptr;
using Predicate = Core::DeviceAssociationOperation::AssociationPredicate;

// Fields of the bus parameters of a box (SENSE_BUS_PARAMETERS).
constexpr std::size_t PhysicalPort = 214; // 2 characters
constexpr std::size_t RedundantPathPresentMap = 423;
constexpr std::size_t RedundantPathFailureMap = 424;
constexpr std::size_t ActivePathNumber = 425;
constexpr std::size_t FixedStructureLength = 482;
constexpr std::size_t LongConnectorName = 1210; // 8 entries of 8 characters
constexpr std::size_t ConnectorMap = 1275;
constexpr std::size_t Paths = 8;

// The characters of a fixed text field before its first NUL; empty when the
// field does not lie inside the reply.
std::string fieldText(std::span<const std::uint8_t> reply, std::size_t offset, std::size_t width)
{
    std::string text;
    for (std::size_t i = offset; i < offset + width && i < reply.size() && reply[i] != 0; ++i)
    {
        text.push_back(static_cast<char>(reply[i]));
    }
    return text;
}

std::uint8_t byteAt(std::span<const std::uint8_t> reply, std::size_t offset)
{
    return offset < reply.size() ? reply[offset] : 0;
}

// The names under which the box's paths reach the controller's ports: per
// path of the box (present, failed or active; with the connector map when
// the reply holds one), the path's long connector name, or the box's
// physical port without long names. Empty when the bus parameters cannot be
// read.
std::vector<std::string> pathPortNames(const shared_ptr<Core::Device>& enclosure)
{
    std::vector<std::string> names;
    const shared_ptr<Core::Device> controller = Core::findParentController(enclosure);
    auto* transport = dynamic_cast<Interface::SysMod::BMICDevice*>(controller.get());
    if (transport == nullptr)
    {
        return names;
    }
    const std::uint8_t box = Common::stringToUInt8(enclosure->getAttributeString(ATTR_NAME_BOX_INDEX));
    SenseControllerCommand<SenseBusParametersTrait> busParameters(box);
    if (!busParameters.execute(*transport) || !busParameters.reply())
    {
        return names;
    }
    const std::span<const std::uint8_t> reply = busParameters.reply().bytes();
    std::uint8_t paths = byteAt(reply, RedundantPathFailureMap) | byteAt(reply, RedundantPathPresentMap);
    // The active path's bit is its number modulo 32; a number that leaves 8
    // or more names no path.
    const unsigned active = byteAt(reply, ActivePathNumber) % 32u;
    if (active < Paths)
    {
        paths |= static_cast<std::uint8_t>(1u << active);
    }
    std::uint32_t fixedLength = 0;
    for (std::size_t i = 0; i < 4; ++i)
    {
        fixedLength |= static_cast<std::uint32_t>(byteAt(reply, FixedStructureLength + i)) << (8 * i);
    }
    if (fixedLength > ConnectorMap)
    {
        paths |= byteAt(reply, ConnectorMap);
    }
    const bool longNames = controller->isAttributeTrue(ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED);
    for (std::size_t path = 0; path < Paths; ++path)
    {
        if ((paths & (1u << path)) != 0)
        {
            names.push_back(longNames ? Common::trim(fieldText(reply, LongConnectorName + 8 * path, 8))
                                      : fieldText(reply, PhysicalPort, 2));
        }
    }
    return names;
}

class StorageenclosurePortPredicate : public Predicate
{
public:
    explicit StorageenclosurePortPredicate(std::vector<std::string> names)
        : Predicate(ASSOCIATION_STORAGE_ENCLOSURE_PORT, DEVICE_GETS_IT | CANDIDATE_GETS_IT),
          m_names(std::move(names))
    {
    }

    bool test(shared_ptr<Core::Device> enclosure, shared_ptr<Core::Device> port) const override
    {
        if (!enclosure->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE) ||
            !port->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_PORT))
        {
            return false;
        }
        const std::string name = port->getAttributeString(ATTR_NAME_PORT_NAME);
        for (const std::string& pathName : m_names)
        {
            if (pathName == name)
            {
                return true;
            }
        }
        return false;
    }

private:
    std::vector<std::string> m_names;
};

} // namespace

AssociationStorageEnclosurePort::AssociationStorageEnclosurePort()
    : Core::DeviceAssociationOperation(ATTR_VALUE_TYPE_PORT)
{
}

std::string AssociationStorageEnclosurePort::name() const
{
    return OPERATION_ASSOCIATION_STORAGE_ENCLOSURE_PORT;
}

Core::OperationReturn AssociationStorageEnclosurePort::visit(Core::Device& device)
{
    const shared_ptr<Core::Device> enclosure = device.GetSharedPtr();
    const shared_ptr<Core::Device> controller = Core::findParentController(enclosure);
    std::vector<std::string> names;
    // Ports exist below array controllers only: without one no command goes out.
    if (controller && controller->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
    {
        // One Sense Bus Parameters per enclosure, not per port: the same links with fewer commands.
        names = pathPortNames(enclosure);
    }
    associateWith(enclosure, StorageenclosurePortPredicate(std::move(names)), ATTR_VALUE_TYPE_PORT,
                  controller);
    return Core::OperationReturn();
}

} // namespace Operations
