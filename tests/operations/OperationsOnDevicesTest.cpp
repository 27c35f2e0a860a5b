/*
 * Builds one device of every schema class and checks that it exposes, through
 * Core::OperationRegistry, the very prototype list its class owns. It also checks that the
 * registration's device type table points at that same list for the device's type. DeviceClasses
 * pairs a factory for a small device with the class's static prototypes accessor. The test looks
 * up the device's type attribute with Core::findDeviceType to find its row. Both registration
 * functions run at the start of each case, because they fill the rows and lists being checked.
 */
#include "commands/DriveMap.h"
#include "core/Device.h"
#include "core/ModRoot.h"
#include "core/OperationRegistration.h"
#include "core/OperationRegistry.h"
#include "core/vocabulary/AttributeNames.h"
#include "operations/RegisterOperations.h"
#include "schema/Array.h"
#include "schema/ArrayController.h"
#include "schema/DiskExtent.h"
#include "schema/DriveCage.h"
#include "schema/Expander.h"
#include "schema/ExternalArrayController.h"
#include "schema/FailedArrayController.h"
#include "schema/HostBusAdapter.h"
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

#include <ostream>
#include <string>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::Device;

// Copies each argument into T's constructor and wraps the new device in a shared_ptr<Device>, so
// every factory in DeviceClasses has the same return type.
template <class T, class... Args>
shared_ptr<Device> make(Args... args)
{
    return shared_ptr<Device>(new T(args...));
}

// One device of each class, on its own.
struct DeviceClass
{
    // Case name, printed by PrintTo and used as the test name suffix.
    const char* name;
    // Builds a fresh device on each call, so no two cases share a device.
    shared_ptr<Device> (*make)();
    // The class's own prototype list.
    Core::OperationList& (*prototypes)();
};

// googletest finds this overload by argument lookup when it prints a parameter, so test listings
// show the class name.
void PrintTo(const DeviceClass& deviceClass, std::ostream* out)
{
    *out << deviceClass.name;
}

// One row per schema class, named after it. ModRoot is the one row built with new and GetSharedPtr
// instead of make.
const DeviceClass DeviceClasses[] = {
    {"ModRoot", [] { return (new Schema::ModRoot())->GetSharedPtr(); }, &Schema::ModRoot::prototypes},
    {"Array",
     []
     {
         // Array takes six DriveMaps, an empty logical drive list, a zero and false, in addition
         // to its number 1.
         return make<Schema::Array>(1, DriveMap(), DriveMap(), DriveMap(), DriveMap(), DriveMap(), DriveMap(),
                                    Common::list<Schema::LogicalDriveEntry>(), 0, false);
     },
     &Schema::Array::prototypes},
    {"ArrayController",
     [] { return make<Schema::ArrayController>(std::string(), 32, 128, std::string("K1")); },
     &Schema::ArrayController::prototypes},
    {"DiskExtent", [] { return make<Schema::DiskExtent>(1, 2048, 4096, std::string("C:\\")); },
     &Schema::DiskExtent::prototypes},
    {"DriveCage", [] { return make<Schema::DriveCage>(1, 0, std::string("1E"), DriveMap()); },
     &Schema::DriveCage::prototypes},
    {"Expander", [] { return make<Schema::Expander>(std::string()); }, &Schema::Expander::prototypes},
    {"ExternalArrayController", [] { return make<Schema::ExternalArrayController>(std::string()); },
     &Schema::ExternalArrayController::prototypes},
    {"FailedArrayController", [] { return make<Schema::FailedArrayController>(std::string("K2")); },
     &Schema::FailedArrayController::prototypes},
    {"HostBusAdapter", [] { return make<Schema::HostBusAdapter>(std::string()); },
     &Schema::HostBusAdapter::prototypes},
    {"LogicalDrive", [] { return make<Schema::LogicalDrive>(0, std::string()); },
     &Schema::LogicalDrive::prototypes},
    {"MirrorGroup", [] { return make<Schema::MirrorGroup>(0, Common::list<unsigned short>()); },
     &Schema::MirrorGroup::prototypes},
    {"NonOstrelArrayPhysicalDrive",
     [] { return make<Schema::NonOstrelArrayPhysicalDrive>(std::string(), std::string()); },
     &Schema::NonOstrelArrayPhysicalDrive::prototypes},
    {"ParityGroup", [] { return make<Schema::ParityGroup>(0, Common::list<unsigned short>()); },
     &Schema::ParityGroup::prototypes},
    {"Phy", [] { return make<Schema::Phy>(0); }, &Schema::Phy::prototypes},
    {"PhysicalDrive", [] { return make<Schema::PhysicalDrive>(std::string(), 1, 0); },
     &Schema::PhysicalDrive::prototypes},
    {"Port", [] { return make<Schema::Port>(std::string(), 1); }, &Schema::Port::prototypes},
    {"RemoteVolume", [] { return make<Schema::RemoteVolume>(); }, &Schema::RemoteVolume::prototypes},
    {"SEP", [] { return make<Schema::SEP>(std::string(), false, std::string()); }, &Schema::SEP::prototypes},
    {"Sensor", [] { return make<Schema::Sensor>(std::string(), 0); }, &Schema::Sensor::prototypes},
    {"StorageEnclosure",
     [] { return make<Schema::StorageEnclosure>(1, std::string("SN"), std::string("KEY")); },
     &Schema::StorageEnclosure::prototypes},
    {"StorageVolume",
     []
     { return make<Schema::StorageVolume>(std::string(), std::string("VOL"), std::string(), std::string()); },
     &Schema::StorageVolume::prototypes},
    {"TapeDrive", [] { return make<Schema::TapeDrive>(std::string(), 2); }, &Schema::TapeDrive::prototypes},
    {"Tasks", [] { return make<Schema::Tasks>(std::string(), std::string("SurfaceScan")); },
     &Schema::Tasks::prototypes},
};

class DeviceClassTest : public ::testing::TestWithParam<DeviceClass>
{
};

// A device reaches its class's prototype list, and the registration pairs
// that list with the type the device carries. The classes of the types no
// registration names offer nothing.
TEST_P(DeviceClassTest, DeviceReachesTheListOfItsType)
{
    registerDeviceOperations();
    registerFlashOperations();
    const DeviceClass& deviceClass = GetParam();
    const shared_ptr<Device> device = deviceClass.make();
    // A device that is not an OperationRegistry stops the case here, before its iterators are
    // used.
    auto* registry = dynamic_cast<Core::OperationRegistry*>(device.get());
    ASSERT_NE(registry, nullptr);
    Core::OperationList& prototypes = deviceClass.prototypes();
    // Equal begin and end iterators show that the registry walks the class's own list, not a copy
    // of it.
    EXPECT_TRUE(registry->begin() == prototypes.begin());
    EXPECT_TRUE(registry->end() == prototypes.end());

    // The type attribute, not the C++ class, decides the row. findDeviceType answers a negative
    // row for a type that no registration names.
    const int row = Core::findDeviceType(device->getAttributeString(ATTR_NAME_TYPE).c_str());
    if (row < 0)
    {
        // The list of such a class holds no prototype, so its devices offer no operation.
        EXPECT_TRUE(prototypes.empty());
        return;
    }
    // Pointer equality: the table row must refer to the same OperationList object that the class
    // returns, so a change made through one is seen through the other.
    EXPECT_EQ(Core::deviceTypeTable()[static_cast<std::size_t>(row)].prototypes, &prototypes);
}

// Each case is named after DeviceClass::name, so a failure names the schema class.
INSTANTIATE_TEST_SUITE_P(Schema, DeviceClassTest, ::testing::ValuesIn(DeviceClasses),
                         [](const ::testing::TestParamInfo<DeviceClass>& info)
                         { return std::string(info.param.name); });

} // namespace
