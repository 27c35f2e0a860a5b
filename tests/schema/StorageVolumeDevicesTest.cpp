/*
 * Tests how storage volumes, disk extents and tape drives get their keys and unique ids once
 * attached under a root and an array controller keyed K1. Each test builds a small tree with the
 * SchemaTestSupport helpers, attaching each device after its parent, so its unique id can be built
 * from the chain above it. The volume key test runs four parameter cases through one body. The
 * other tests check that an extent takes its volume's key through a port in between, and that a
 * tape drive under a drive cage is named by the controller alone.
 */
#include "schema/SchemaTestSupport.h"

#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/DiskExtent.h"
#include "schema/DriveCage.h"
#include "schema/Port.h"
#include "schema/StorageVolume.h"
#include "schema/TapeDrive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <ostream>
#include <string>

namespace
{

using Common::shared_ptr;
using Core::Device;
using SchemaTest::attach;
using SchemaTest::make;

// One volume key case: the identifier and serial given to the volume, and the key it should end up
// with.
struct KeyCase
{
    const char* name;
    std::string identifier;
    std::string serial;
    std::string key; // empty: the checksum of the path
};

// Lets gtest print a case by its name in failure messages.
std::ostream& operator<<(std::ostream& out, const KeyCase& c)
{
    return out << c.name;
}

class StorageVolumeKey : public ::testing::TestWithParam<KeyCase>
{
};

// Without an identifier of its own a volume is known by its trimmed serial
// number, else by the checksum of its device path; the identifier attribute
// keeps what it was given.
TEST_P(StorageVolumeKey, ComesFromIdentifierSerialOrPath)
{
    const KeyCase& c = GetParam();
    const std::string path = SchemaTest::devicePath("DISK", 3, "");
    // For the PathChecksum case the expected key is "CHK_" and the decimal zlib CRC-32 of the
    // whole formatted path, starting from 0, so the test tracks any change in how devicePath
    // formats.
    const std::string key =
        c.key.empty() ? "CHK_" + std::to_string(crc32(0, reinterpret_cast<const Bytef*>(path.data()),
                                                      static_cast<uInt>(path.size())))
                      : c.key;
    const shared_ptr<Device> root = SchemaTest::root();
    const shared_ptr<Device> controller = attach(root, SchemaTest::controller());
    const shared_ptr<Device> volume =
        attach(controller, make<Schema::StorageVolume>(path, c.identifier, "model", c.serial));
    ASSERT_TRUE(volume);
    EXPECT_EQ(dynamic_cast<const Schema::StorageVolume&>(*volume).GetVolumeKey(), key);
    EXPECT_EQ(volume->GetUniqueId(), "AC:K1,SV:" + key);
    // The attributes keep the texts exactly as given: in the TrimmedSerial case the serial
    // attribute still holds all seven untrimmed bytes.
    EXPECT_EQ(volume->getAttributeString(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER), c.identifier);
    EXPECT_EQ(volume->getAttributeString(ATTR_NAME_VOLUME_SERIAL_NUMBER), c.serial);
    // A second volume with another model but the same path, identifier and serial must match the
    // attached one, so the model plays no part in identity.
    EXPECT_TRUE(make<Schema::StorageVolume>(path, c.identifier, "other", c.serial)->IsSameDevice(*volume))
        << "the same key from the same texts";
}

// The TrimmedSerial case passes seven bytes, a trailing NUL included, so the expected "VSN_S123"
// shows that both the spaces and the NUL are stripped from the key. The name generator turns each
// case's name into its test name suffix.
INSTANTIATE_TEST_SUITE_P(Cases, StorageVolumeKey,
                         ::testing::Values(KeyCase{"Identifier", "ID9", "S1", "ID9"},
                                           KeyCase{"IdentifierWithoutSerial", "ID9", "", "ID9"},
                                           KeyCase{"TrimmedSerial", "", std::string(" S123 \0", 7),
                                                   "VSN_S123"},
                                           KeyCase{"PathChecksum", "", "", ""}),
                         [](const ::testing::TestParamInfo<KeyCase>& info)
                         { return std::string(info.param.name); });

// An extent's id is that of the nearest volume above it, however deep; a
// device that only looks like an extent is not one.
TEST(DiskExtentDevice, IdFollowsTheNearestVolumeAndIdentityNeedsTheNumber)
{
    const shared_ptr<Device> root = SchemaTest::root();
    const shared_ptr<Device> controller = attach(root, SchemaTest::controller());
    const shared_ptr<Device> volume =
        attach(controller,
               make<Schema::StorageVolume>(SchemaTest::devicePath("DISK", 0, ""), "VOL", "model", "serial"));
    // A port between the volume and the extent shows that the extent looks past parents that are
    // not volumes to find its volume.
    const shared_ptr<Device> between = attach(volume, make<Schema::Port>("", 1));
    const shared_ptr<Device> extent = attach(between, make<Schema::DiskExtent>(2, 2048, 4096, ""));
    ASSERT_TRUE(extent);
    EXPECT_EQ(extent->GetUniqueId(), "AC:K1,SV:VOL,DE:2");
    // The extent given an empty last argument reports its mount point as "Offline".
    EXPECT_EQ(extent->getAttributeString(ATTR_NAME_DISK_EXTENT_MOUNT_POINT), "Offline");

    const shared_ptr<Device> lookalike = make<Schema::DiskExtent>(2, 0, 0, "C:\\");
    // With its number attribute removed, an extent otherwise numbered 2 must match in neither
    // direction.
    lookalike->removeAttribute(ATTR_NAME_DISK_EXTENT_NUMBER);
    EXPECT_FALSE(lookalike->IsSameDevice(*extent));
    EXPECT_FALSE(extent->IsSameDevice(*lookalike));
}

TEST(TapeDriveDevice, BelowADriveCageIsNamedByItsController)
{
    const shared_ptr<Device> root = SchemaTest::root();
    const shared_ptr<Device> controller = attach(root, SchemaTest::controller());
    // The cage's drive map has only bit 0 set.
    const shared_ptr<Device> cage =
        attach(controller, make<Schema::DriveCage>(0, 1, "1E", SchemaTest::ByteMap(1)));
    const shared_ptr<Device> tape =
        attach(cage, make<Schema::TapeDrive>(SchemaTest::devicePath("TAPE", 9, ""), 9));
    ASSERT_TRUE(tape);
    // The id skips the cage: it is the controller's key followed by the drive's own number 9.
    EXPECT_EQ(tape->GetUniqueId(), "AC:K1,TD:9");
    EXPECT_EQ(dynamic_cast<const Schema::TapeDrive&>(*tape).GetDeviceNumber(), 9);
}

} // namespace
