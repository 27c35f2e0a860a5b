#pragma once

// A root over a simulated machine for the association and maintenance
// operations, with every operation of the library and the fixture read of
// MaintenanceRegistration.h registered.

#include "discovery/EnclosureDiscovery.h"
#include "maintenance/MaintenanceRegistration.h"

#include "core/DeviceAssociation.h"
#include "core/vocabulary/AssociationNames.h"
#include "schema/PhysicalDrive.h"

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace MaintenanceTest
{

using Common::shared_ptr;
using Core::Device;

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
