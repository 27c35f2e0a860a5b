#include "operations/associate/AssociationPortDevice.h"

#include "commands/PhysicalDriveLayouts.h"
#include "common/CopyPtr.h"
#include "common/NumberConversion.h"
#include "core/Device.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AssociationNames.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "schema/IdentifyPhysicalDrive.h"
#include "sysmod/BMICDevice.h"

#include <algorithm>
#include <optional>
#include <typeinfo>

namespace Operations
{

namespace
{

using Common::shared_ptr;
using Predicate = Core::DeviceAssociationOperation::AssociationPredicate;

// A port and a drive attached to it. On a controller with mixed-mode support
// the drive's connector numbers (Identify Physical Drive) name the port's
// connection number; otherwise the drive reports the port's name, and only
// the drives of that name are tested.
class PortDevicePredicate : public Predicate, public Core::DeviceAssociationOperation::CandidateNarrowing
{
public:
    PortDevicePredicate(const char* association, int directions, shared_ptr<Core::Device> controller)
        : Predicate(association, directions), m_controller(controller),
          m_mixedMode(controller && controller->attributeEquals(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED,
                                                                ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE))
    {
    }

    bool test(shared_ptr<Core::Device> port, shared_ptr<Core::Device> drive) const override
    {
        // Read only when it holds an 8-bit number; any other value is connection 0.
        const Core::AttributeValue number = port->getAttribute(ATTR_NAME_PORT_CONNECTION_NUMBER);
        const unsigned char connection = number.any().get<unsigned char>();
        if (!drive->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_PHYSICAL_DRIVE))
        {
            return false;
        }
        if (m_mixedMode)
        {
            auto* transport = dynamic_cast<Interface::SysMod::BMICDevice*>(m_controller.get());
            if (transport == nullptr)
            {
                return false;
            }
            const std::uint16_t driveNumber =
                Common::stringToShort(drive->getAttributeString(ATTR_NAME_DEVICE_NUMBER));
            Common::copy_ptr<PHYSICAL_DRIVE_STATUS> reply;
            // A drive whose identify failed reports no connector: it is
            // linked to no port.
            if (!Schema::identifyPhysicalDrive(m_controller, *transport, driveNumber, reply).isSuccess() ||
                !reply)
            {
                return false;
            }
            const auto& connectors = reply->bConnectorInfo;
            return std::find(std::begin(connectors), std::end(connectors), connection) !=
                   std::end(connectors);
        }
        return drive->hasAttribute(ATTR_NAME_PORT) &&
               port->getAttributeString(ATTR_NAME_PORT_NAME) == drive->getAttributeString(ATTR_NAME_PORT);
    }

    std::optional<Core::CandidateIndex::Positions>
    narrow(const shared_ptr<Core::Device>& port,
           const Core::CandidateIndex::Candidates& candidates) const override
    {
        // Every drive is identified in mixed mode.
        if (m_mixedMode)
        {
            return std::nullopt;
        }
        return candidates.withAttribute(ATTR_NAME_PORT, port->getAttributeString(ATTR_NAME_PORT_NAME));
    }

private:
    shared_ptr<Core::Device> m_controller;
    bool m_mixedMode;
};

} // namespace

AssociationPortDevice::AssociationPortDevice() : Core::DeviceAssociationOperation(std::string()) {}

std::string AssociationPortDevice::name() const
{
    return OPERATION_ASSOCIATION_PORT_DEVICE;
}

Core::OperationReturn AssociationPortDevice::visit(Core::Device& device)
{
    const shared_ptr<Core::Device> port = device.GetSharedPtr();
    const shared_ptr<Core::Device> controller = Core::findParentArrayController(port);
    associateWith(port,
                  PortDevicePredicate(ASSOCIATION_PORT_DEVICE,
                                      Predicate::DEVICE_GETS_IT | Predicate::CANDIDATE_GETS_IT, controller),
                  ATTR_VALUE_TYPE_PHYSICAL_DRIVE, controller);
    return Core::OperationReturn();
}

} // namespace Operations
