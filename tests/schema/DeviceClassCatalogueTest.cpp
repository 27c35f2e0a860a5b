// The class catalogue: each device class's type value, unique id form,
// identity test and clone, on small trees below an array controller.

#include "SchemaTestSupport.h"

#include "commands/DriveMap.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/Array.h"
#include "schema/DiskExtent.h"
#include "schema/DriveCage.h"
#include "schema/Expander.h"
#include "schema/ExternalArrayController.h"
#include "schema/FailedArrayController.h"
#include "schema/LogicalDrive.h"
#include "schema/MirrorGroup.h"
#include "schema/NonOstrelArrayPhysicalDrive.h"
#include "schema/ParityGroup.h"
#include "schema/Phy.h"
#include "schema/PhysicalDrive.h"
#include "schema/Port.h"
#include "schema/RemoteVolume.h"
#include "schema/SEP.h"
#include "schema/Sensor.h"
#include "schema/StorageEnclosure.h"
#include "schema/StorageVolume.h"
#include "schema/TapeDrive.h"
#include "schema/Tasks.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace
{

using Core::Device;
using DevicePtr = Common::shared_ptr<Device>;
using SchemaTest::ByteMap;
using SchemaTest::devicePath;
using SchemaTest::make;

// Checks one device class per row: its type attribute, its unique id string, its identity test,
// its refusal to match a device of another class, and its clone. Each Row carries factories for
// the device, for a twin with the same identity and for another device with a different identity,
// along with the expected id. The fixture attaches the device below a controller keyed K1, or
// below a volume under that controller when within is set, and every test runs once per row. The
// helpers at the top build constructor arguments or set the attributes that some classes take
// their identity from.
Common::list<unsigned short> members(std::initializer_list<unsigned short> drives)
{
    Common::list<unsigned short> list;
    for (unsigned short drive : drives)
    {
        list.push_back(drive);
    }
    return list;
}

// Makes an array with a number as well as drive maps. The Array row's twin has number 5 where the
// device has 2 and still matches, because its maps 0x0F and 0x18 share a drive; the other's map
// 0x30 shares none.
DevicePtr array(std::uint16_t number, std::uint8_t logicalDrives, std::uint8_t dataDrives)
{
    return make<Schema::Array>(number, ByteMap(logicalDrives), ByteMap(dataDrives), ByteMap(0), ByteMap(0),
                               ByteMap(0), ByteMap(0), Common::list<Schema::LogicalDriveEntry>(), 0, false);
}

// Sets the identifier and the number, the two attributes the RemoteVolume row varies. The same
// pair gives a twin, number 4 against 3 gives a different device, and the expected id reads
// RV:V-1,V:3.
DevicePtr remoteVolume(const std::string& identifier, const std::string& number)
{
    DevicePtr volume = make<Schema::RemoteVolume>();
    volume->setAttribute(Core::Attribute(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, identifier));
    volume->setAttribute(Core::Attribute(ATTR_NAME_VOLUME_NUMBER, number));
    return volume;
}

// The HBA row's device and twin share node-a and its other uses node-b, so that row's identity
// follows this attribute.
DevicePtr hostBusAdapter(const std::string& node)
{
    DevicePtr adapter = make<Schema::HostBusAdapter>(devicePath("PCI\\HBA", 0, ""));
    adapter->setAttribute(Core::Attribute(ATTR_NAME_DEVICE_NODE_NAME, node));
    return adapter;
}

// Made with new rather than make because SetIdentifier is called on the concrete type before the
// pointer is wrapped. The identifier alone separates twin from other and forms the expected id
// NONOAPD:WWN1.
DevicePtr nonArrayDrive(const std::string& identifier)
{
    auto* drive = new Schema::NonOstrelArrayPhysicalDrive(devicePath("SCSI\\DISK", 1, "A"), "");
    drive->SetIdentifier(identifier);
    return DevicePtr(drive);
}

// One row of the catalogue. The device is attached below an array
// controller with key "K1" (below the volume of `within` when given); `twin`
// has the same identity, `other` another one.
struct Row
{
    const char* name;
    // The expected value of the type attribute.
    const char* type;
    std::function<DevicePtr()> device;
    std::function<DevicePtr()> twin;
    std::function<DevicePtr()> other;
    // The expected unique id, which must also be the value of the unique-id attribute.
    std::string id;
    // An optional factory for an in-between parent. Null means the device is attached straight to
    // the controller.
    std::function<DevicePtr()> within = nullptr;
};

std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << row.name;
}

// The parent for the DiskExtent row. Its identifier VOLID appears in the extent's id,
// AC:K1,SV:VOLID,DE:1.
DevicePtr volume()
{
    return make<Schema::StorageVolume>(devicePath("VOL", 0, ""), "VOLID", "model", "serial");
}

// Each twin changes only what its class does not key on, and each other changes the key. For
// example, the logical drive keeps number 4 on a new path, the physical drive keeps 12 with a new
// path and third argument, and the enclosure keeps KEY1 with a new number and serial. The
// ExternalArrayController id takes 3 from the path, yet its twin with index 4 still matches, so
// that class's id and identity test use different values.
const Row rows[] = {
    {"Array", ATTR_VALUE_TYPE_ARRAY, [] { return array(2, 0x01, 0x0F); }, [] { return array(5, 0x01, 0x18); },
     [] { return array(2, 0x01, 0x30); }, "AC:K1,A:2"},
    {"ArrayController", ATTR_VALUE_TYPE_ARRAY_CONTROLLER, [] { return SchemaTest::controller("K7"); },
     [] { return make<Schema::ArrayController>(devicePath("OTHER", 3, ""), 64, 256, "K7"); },
     [] { return SchemaTest::controller("K8"); }, "AC:K7"},
    {"DriveCage", ATTR_VALUE_TYPE_DRIVE_CAGE, [] { return make<Schema::DriveCage>(1, 0, "1E", ByteMap(1)); },
     [] { return make<Schema::DriveCage>(1, 0, "1E", ByteMap(2)); },
     [] { return make<Schema::DriveCage>(1, 0, "2E", ByteMap(1)); }, "AC:K1,DC:1.0.1E"},
    {"Expander", ATTR_VALUE_TYPE_EXPANDER, [] { return make<Schema::Expander>(devicePath("EXP", 5, "X1")); },
     [] { return make<Schema::Expander>(devicePath("EXP", 9, "X1", "moved")); },
     [] { return make<Schema::Expander>(devicePath("EXP", 5, "X2")); }, "AC:K1,E:5"},
    {"HostBusAdapter", ATTR_VALUE_TYPE_HBA, [] { return hostBusAdapter("node-a"); },
     [] { return hostBusAdapter("node-a"); }, [] { return hostBusAdapter("node-b"); },
     "HBA:" + std::string("2023312811")},
    {"RemoteVolume", ATTR_VALUE_TYPE_REMOTE_VOLUME, [] { return remoteVolume("V-1", "3"); },
     [] { return remoteVolume("V-1", "3"); }, [] { return remoteVolume("V-1", "4"); }, "RV:V-1,V:3"},
    {"LogicalDrive", ATTR_VALUE_TYPE_LOGICAL_DRIVE,
     [] { return make<Schema::LogicalDrive>(4, devicePath("LD", 0, "")); },
     [] { return make<Schema::LogicalDrive>(4, devicePath("OTHER", 1, "")); },
     [] { return make<Schema::LogicalDrive>(5, devicePath("LD", 0, "")); }, "AC:K1,LD:4"},
    {"MirrorGroup", ATTR_VALUE_TYPE_MIRROR_GROUP,
     [] {
         return make<Schema::MirrorGroup>(1, members({1, 2}));
     },
     [] { return make<Schema::MirrorGroup>(1, members({3})); },
     [] {
         return make<Schema::MirrorGroup>(2, members({1, 2}));
     },
     "AC:K1,MG:1"},
    {"ParityGroup", ATTR_VALUE_TYPE_PARITY_GROUP,
     [] {
         return make<Schema::ParityGroup>(0, members({1, 2}));
     },
     [] { return make<Schema::ParityGroup>(0, members({3})); },
     [] { return make<Schema::ParityGroup>(1, members({1})); }, "AC:K1,PG:0"},
    {"PhysicalDrive", ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
     [] { return make<Schema::PhysicalDrive>(devicePath("PD", 12, "A"), 12, 0); },
     [] { return make<Schema::PhysicalDrive>(devicePath("PD2", 13, "B"), 12, 1); },
     [] { return make<Schema::PhysicalDrive>(devicePath("PD", 12, "A"), 13, 0); }, "AC:K1,PD:12"},
    {"Port", ATTR_VALUE_TYPE_PORT, [] { return make<Schema::Port>("", 2); },
     [] { return make<Schema::Port>("x", 2); }, [] { return make<Schema::Port>("", 3); }, "AC:K1,Port:2"},
    {"SEP", ATTR_VALUE_TYPE_SEP, [] { return make<Schema::SEP>(devicePath("SEP", 4, "S4"), false, ""); },
     [] { return make<Schema::SEP>(devicePath("SEP", 7, "S4", "other"), false, ""); },
     [] { return make<Schema::SEP>(devicePath("SEP", 4, "S5"), false, ""); }, "AC:K1,S:4"},
    {"NonOstrelArrayPhysicalDrive", ATTR_VALUE_TYPE_NON_OSTRELARRAY_PHYSICAL_DRIVE,
     [] { return nonArrayDrive("WWN1"); }, [] { return nonArrayDrive("WWN1"); },
     [] { return nonArrayDrive("WWN2"); }, "NONOAPD:WWN1"},
    {"StorageEnclosure", ATTR_VALUE_TYPE_STORAGE_ENCLOSURE,
     [] { return make<Schema::StorageEnclosure>(1, "SN1", "KEY1"); },
     [] { return make<Schema::StorageEnclosure>(2, "SN2", "KEY1"); },
     [] { return make<Schema::StorageEnclosure>(1, "SN1", "KEY2"); }, "AC:K1,SE:KEY1"},
    {"StorageVolume", ATTR_VALUE_TYPE_STORAGE_VOLUME, volume,
     [] { return make<Schema::StorageVolume>(devicePath("VOL2", 0, ""), "VOLID", "m", "s"); },
     [] { return make<Schema::StorageVolume>(devicePath("VOL", 0, ""), "", "model", " serial "); },
     "AC:K1,SV:VOLID"},
    {"TapeDrive", ATTR_VALUE_TYPE_TAPE_DRIVE,
     [] { return make<Schema::TapeDrive>(devicePath("TD", 1, ""), 9); },
     [] { return make<Schema::TapeDrive>(devicePath("TD2", 2, ""), 9); },
     [] { return make<Schema::TapeDrive>(devicePath("TD", 1, ""), 10); }, "AC:K1,TD:9"},
    {"FailedArrayController", ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER,
     [] { return make<Schema::FailedArrayController>("K3"); },
     [] { return make<Schema::FailedArrayController>("K3"); },
     [] { return make<Schema::FailedArrayController>("K4"); }, "FAC:K3"},
    {"ExternalArrayController", ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER,
     [] { return make<Schema::ExternalArrayController>(devicePath("EAC", 3, "E3")); },
     [] { return make<Schema::ExternalArrayController>(devicePath("EAC", 4, "E3", "x")); },
     [] { return make<Schema::ExternalArrayController>(devicePath("EAC", 3, "E4")); },
     "AC:K1,EAC:3noRemoteBoxIndex"},
    {"DiskExtent", ATTR_VALUE_TYPE_DISK_EXTENT,
     [] { return make<Schema::DiskExtent>(1, 2048, 4096, "C:\\"); },
     [] { return make<Schema::DiskExtent>(1, 0, 0, ""); },
     [] { return make<Schema::DiskExtent>(2, 2048, 4096, "C:\\"); }, "AC:K1,SV:VOLID,DE:1", volume},
    {"Phy", ATTR_VALUE_TYPE_PHY, [] { return make<Schema::Phy>(3); }, [] { return make<Schema::Phy>(3); },
     [] { return make<Schema::Phy>(4); }, "AC:K1,PY:3"},
    // A fresh sensor or task, not yet attached (its unique id "xxx"), is
    // still the same as the attached one of its index or name.
    {"Sensor", ATTR_VALUE_TYPE_SENSOR, [] { return make<Schema::Sensor>("", 1); },
     [] { return make<Schema::Sensor>("", 1); }, [] { return make<Schema::Sensor>("", 2); },
     "AC:K1,Sensor:1"},
    {"Tasks", ATTR_VALUE_TYPE_TASK, [] { return make<Schema::Tasks>("", "rebuild"); },
     [] { return make<Schema::Tasks>("", "rebuild"); }, [] { return make<Schema::Tasks>("", "expand"); },
     "AC:K1,Task:rebuild"},
};

class DeviceClassCatalogue : public ::testing::TestWithParam<Row>
{
protected:
    // The controller the device hangs below (directly or through `within`),
    // and the attached device.
    DevicePtr m_root = SchemaTest::root();
    // Created after m_root, which it needs, because members are built in declaration order. Its
    // key K1 is where the AC:K1 prefix of most expected ids comes from.
    DevicePtr m_controller = SchemaTest::attach(m_root, SchemaTest::controller("K1"));
    DevicePtr m_device;

    void SetUp() override
    {
        const Row& row = GetParam();
        DevicePtr parent = m_controller;
        // When within is unset, as it is by default, the device is attached straight to the
        // controller.
        if (row.within)
        {
            parent = SchemaTest::attach(m_controller, row.within());
        }
        m_device = row.device();
        // The ASSERT ends SetUp if the parent refuses the device, so no test runs on a detached
        // device.
        ASSERT_TRUE(parent->addDevice(m_device));
    }
};

TEST_P(DeviceClassCatalogue, CarriesItsTypeValueAndIdForm)
{
    // The id is read twice, once from GetUniqueId and once from the stored attribute, and both
    // must match the row.
    EXPECT_EQ(m_device->getAttributeString(ATTR_NAME_TYPE), GetParam().type);
    EXPECT_EQ(m_device->GetUniqueId(), GetParam().id);
    EXPECT_EQ(m_device->getAttributeString(ATTR_NAME_UNIQUE_ID), GetParam().id);
}

TEST_P(DeviceClassCatalogue, IdentityTestComparesTheKeyOnly)
{
    const Row& row = GetParam();
    // Twin and other are fresh devices that are never attached, compared with the attached one, so
    // identity here cannot depend on a place in the tree.
    EXPECT_TRUE(row.twin()->IsSameDevice(*m_device));
    EXPECT_FALSE(row.other()->IsSameDevice(*m_device));
    // A device must also match itself.
    EXPECT_TRUE(m_device->IsSameDevice(*m_device));
}

TEST_P(DeviceClassCatalogue, IsNeverTheSameAsADeviceOfAnotherClassWithEqualAttributes)
{
    const Row& row = GetParam();
    // A device of another class carrying every attribute of this one.
    DevicePtr stranger = std::string(row.name) == "Phy" ? make<Schema::Port>("", 3) : make<Schema::Phy>(3);
    stranger->setAttributes(*m_device);
    EXPECT_FALSE(stranger->IsSameDevice(*m_device));
    EXPECT_FALSE(m_device->IsSameDevice(*stranger));
}

TEST_P(DeviceClassCatalogue, CloneKeepsClassAttributesAndKeyButNoTreePlace)
{
    // A child is added first, so the clone's empty child range shows that children are not copied.
    DevicePtr child = make<Schema::Phy>(0);
    ASSERT_TRUE(m_device->addDevice(child));

    DevicePtr copy = m_device->Clone();
    const Device& original = *m_device;
    const Device& cloned = *copy;
    EXPECT_EQ(typeid(cloned), typeid(original));
    // A use count of 1 means nothing but this local holds the copy. It also has no parent,
    // children or operations.
    EXPECT_EQ(copy.use_count(), 1);
    EXPECT_FALSE(copy->HasParent());
    EXPECT_EQ(copy->ChildrenBegin(), copy->ChildrenEnd());
    EXPECT_EQ(copy->operationsBegin(), copy->operationsEnd());
    // Every attribute of the original must read back as the same string on the copy, and a failure
    // names the attribute.
    for (auto it = m_device->attributesBegin(); it != m_device->attributesEnd(); ++it)
    {
        EXPECT_EQ(copy->getAttributeString(it->first), it->second.toString()) << it->first;
    }
    EXPECT_TRUE(copy->IsSameDevice(*m_device));
}

// Each instance is named after its row's name.
INSTANTIATE_TEST_SUITE_P(EveryClass, DeviceClassCatalogue, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& info)
                         { return std::string(info.param.name); });

} // namespace
