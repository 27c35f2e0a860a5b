/*
 * Checks that the storage-volume and disk-extent discovery filters refuse work while an array
 * controller reports its OFA status as flushing, and allow it otherwise. A root holds one
 * controller and one host bus adapter, each with a volume below it. The status is set on both
 * parents, the volume filter is applied to each parent and the extent filter to each volume, and
 * only the controller side is expected to change its verdict.
 */
#include "schema/SchemaTestSupport.h"

#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "operations/discover/DiscoverDiskExtentFilter.h"
#include "operations/discover/DiscoverStorageVolumeFilter.h"
#include "schema/HostBusAdapter.h"
#include "schema/StorageVolume.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Common::shared_ptr;
using Core::Device;
using SchemaTest::attach;
using SchemaTest::make;

// Every volume shares the same disk path, model and serial; only the key passed in tells two
// apart.
shared_ptr<Device> volume(const std::string& key)
{
    return make<Schema::StorageVolume>(SchemaTest::devicePath("DISK", 0, ""), key, "model", "serial");
}

// The volume and extent discoveries judge by the array controller above the
// device (or the device itself); below a host bus adapter nothing holds them
// back.
TEST(StorageVolumeFilters, FollowTheActivationOfTheArrayControllerOnly)
{
    const shared_ptr<Device> root = SchemaTest::root();
    const shared_ptr<Device> controller = attach(root, SchemaTest::controller());
    const shared_ptr<Device> controllerVolume = attach(controller, volume("V1"));
    const shared_ptr<Device> adapter =
        attach(root, make<Schema::HostBusAdapter>(SchemaTest::devicePath("PCI\\HBA", 0, "")));
    const shared_ptr<Device> adapterVolume = attach(adapter, volume("V2"));
    ASSERT_TRUE(controllerVolume && adapterVolume);

    const Operations::DiscoverStorageVolumeFilter volumes;
    const Operations::DiscoverDiskExtentFilter extents;
    // NOT_RUNNING must be allowed and FLUSHING refused; the adapter gets the same status to show
    // that its status is ignored.
    for (const char* status : {ATTR_VALUE_OFA_STATUS_NOT_RUNNING, ATTR_VALUE_OFA_STATUS_FLUSHING})
    {
        SCOPED_TRACE(status);
        controller->setAttribute(Core::Attribute(ATTR_NAME_OFA_STATUS, status));
        adapter->setAttribute(Core::Attribute(ATTR_NAME_OFA_STATUS, status));
        const bool running = std::string(status) == ATTR_VALUE_OFA_STATUS_FLUSHING;
        // The volume filter is given the controller itself and the extent filter the volume
        // beneath it, so both places the controller can sit are covered.
        for (const Core::FilterReturn& verdict : {volumes.apply(controller), extents.apply(controllerVolume)})
        {
            EXPECT_EQ(verdict.isAllowed(), !running);
            if (running)
            {
                EXPECT_EQ(verdict.getAttributeString(ATTR_NAME_UNAVAILABLE_REASON),
                          ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE);
            }
        }
        EXPECT_TRUE(volumes.apply(adapter).isAllowed());
        EXPECT_TRUE(extents.apply(adapterVolume).isAllowed());
    }
}

} // namespace
