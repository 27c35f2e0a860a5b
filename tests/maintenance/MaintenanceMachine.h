#pragma once

// A root over a simulated machine for the association and maintenance
// operations, with every operation of the library registered. The drive and
// logical drive attributes the associations read of other reads (the drive's
// port, the logical drive's volume identifier) are published by a fixture
// read as those reads publish them, from what the simulated controller and
// logical drive report.

#include "discovery/EnclosureDiscovery.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/LogicalDriveCommand.h"
#include "commands/PhysicalDriveLayouts.h"
#include "commands/VPDPage83.h"
#include "common/HexConversion.h"
#include "core/DeviceAssociation.h"
#include "core/DeviceOperation.h"
#include "core/DeviceOperationCreator.h"
#include "core/OperationRegistration.h"
#include "core/vocabulary/AssociationNames.h"
#include "schema/Array.h"
#include "schema/LogicalDrive.h"
#include "schema/PhysicalDrive.h"
#include "sysmod/SCSIDevice.h"

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace MaintenanceTest
{

using Common::shared_ptr;
using Core::Device;

// Publishes in the top-down pass what the drive and logical drive reads
// publish and the associations and group discoveries read: a drive's
// ATTR_NAME_PORT (the physical port its controller reports), a logical
// drive's ATTR_NAME_RAID (from its configuration) and
// ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER (the WWID its disk shows the operating
// system: the logical unit's NAA designator without the LUN address that
// follows the WWID's eight bytes).
class PublishReadFacts : public Core::DeviceOperation
{
public:
    PublishReadFacts() : Core::DeviceOperation(Core::DeviceOperation::RUN_IN_TOP_DOWN) {}

    std::string name() const override { return "OPERATION_TEST_PUBLISH_READ_FACTS"; }
    EnAction action() const override { return ACTION_READ; }

    Core::OperationReturn visit(Core::Device& device) override
    {
        if (auto* drive = dynamic_cast<Schema::PhysicalDrive*>(&device))
        {
            SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, 1> identify(drive->GetDeviceNumber());
            if (identify.execute(*drive) && identify.reply())
            {
                const auto& port = identify.reply()->sPhysicalPort;
                drive->setAttribute(Core::Attribute(ATTR_NAME_PORT, fixedFieldToString(port, sizeof(port))));
            }
        }
        else if (dynamic_cast<Schema::Array*>(&device) != nullptr)
        {
            // On the array, after its logical drives were found and before
            // their groups are.
            for (auto it = device.ChildrenBegin(); it != device.ChildrenEnd(); ++it)
            {
                if (auto* logicalDrive = dynamic_cast<Schema::LogicalDrive*>(it->get()))
                {
                    publishLogicalDrive(*logicalDrive);
                }
            }
        }
        return Core::OperationReturn();
    }

private:
    static void publishLogicalDrive(Schema::LogicalDrive& logicalDrive)
    {
        SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> configuration(
            Schema::getLogicalDriveNumber(logicalDrive));
        if (configuration.execute(logicalDrive) && configuration.reply())
        {
            const LOGICAL_DRIVE_CONFIG& config = *configuration.reply();
            logicalDrive.setAttribute(Core::Attribute(
                ATTR_NAME_RAID,
                Schema::raidLevelText(static_cast<std::uint8_t>(config.wFaultToleranceMode.value()),
                                      config.bDataDistributionMode,
                                      config.wDrivesConsumedForFaultTolerance.value())));
        }
        {
            VPDPage83 page;
            if (page.execute(logicalDrive))
            {
                for (const IdentificationDescriptor& designator : page)
                {
                    if (designator.type == 3 && designator.association == 0 &&
                        designator.identifier.size() >= 8)
                    {
                        const std::span<const std::uint8_t> wwid(designator.identifier.data(), 8);
                        logicalDrive.setAttribute(
                            Core::Attribute(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, bytesToHexString(wwid, "")));
                        break;
                    }
                }
            }
        }
    }

    static std::string fixedFieldToString(const char* field, std::size_t width)
    {
        std::string text;
        for (std::size_t i = 0; i < width && field[i] != 0; ++i)
        {
            text.push_back(field[i]);
        }
        return text;
    }
};

inline void registerMaintenance()
{
    static const bool registered = []
    {
        DiscoveryTest::registerDiscovery();
        for (const char* type : {ATTR_VALUE_TYPE_PHYSICAL_DRIVE, ATTR_VALUE_TYPE_ARRAY})
        {
            Core::registerOperation(type,
                                    shared_ptr<Core::DeviceOperationCreatorBase>(
                                        new Core::DeviceOperationCreator<PublishReadFacts>()),
                                    true);
        }
        return true;
    }();
    (void)registered;
}

// The associations of every device below the root: unique id, then
// association name, then the unique ids of its members (sorted).
using AssociationTable = std::map<std::string, std::map<std::string, std::set<std::string>>>;

class MaintenanceMachineTest : public DiscoveryTest::EnclosureDiscoveryTest
{
protected:
    explicit MaintenanceMachineTest(std::string_view topology) : EnclosureDiscoveryTest(topology) {}

    void SetUp() override
    {
        EnclosureDiscoveryTest::SetUp();
        registerMaintenance();
    }

    AssociationTable associations() const
    {
        AssociationTable table;
        collect(m_root, table);
        return table;
    }

    // The device of the type whose attribute has the text.
    shared_ptr<Device> deviceWith(const char* type, const char* name, const std::string& text) const
    {
        for (const shared_ptr<Device>& device : devicesOfType(type))
        {
            if (device->getAttributeString(name) == text)
            {
                return device;
            }
        }
        ADD_FAILURE() << "no " << type << " with " << name << " " << text;
        return shared_ptr<Device>();
    }

    // The physical drive of a simulated device id.
    shared_ptr<Device> drive(std::string_view id) const
    {
        return deviceWith(ATTR_VALUE_TYPE_PHYSICAL_DRIVE, ATTR_NAME_DEVICE_NUMBER,
                          std::to_string(m_machine.target(id).deviceIndex));
    }

private:
    static void collect(const shared_ptr<Device>& device, AssociationTable& table)
    {
        for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
        {
            const shared_ptr<Device>& child = *it;
            for (const char* name :
                 {ASSOCIATION_ACTIVE_SPARE, ASSOCIATION_DATA_DRIVE, ASSOCIATION_SPARE_DRIVE,
                  ASSOCIATION_TRANSIENT_DATA_DRIVE, ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE,
                  ASSOCIATION_PORT_DEVICE, ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER,
                  ASSOCIATION_STORAGE_ENCLOSURE_PORT, ASSOCIATION_STORAGE_VOLUME_DEVICE})
            {
                const shared_ptr<Core::DeviceAssociation> association = child->GetAssociation(name);
                if (!association)
                {
                    continue;
                }
                std::set<std::string>& members = table[child->GetUniqueId()][name];
                for (auto member = association->devicesBegin(); member != association->devicesEnd(); ++member)
                {
                    EXPECT_TRUE(members.insert((*member)->GetUniqueId()).second)
                        << child->GetUniqueId() << " lists " << (*member)->GetUniqueId() << " twice in "
                        << name;
                }
            }
            collect(child, table);
        }
    }
};

} // namespace MaintenanceTest
