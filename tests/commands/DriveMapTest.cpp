/*
 * Checks the drive maps read from controller replies, which are bitmaps with one bit per drive or
 * arrays with one value per drive. Each map is sized from the controller's maximum logical or
 * physical drive count. It takes either a legacy form at a fixed place in the reply or an extended
 * form at an offset the reply stores. clearIn zeroes, in a reply, the forms the map does not use.
 * The helpers build a controller with only the counts set, and replies of a chosen size written
 * little-endian at given byte offsets.
 */
#include "commands/DriveMap.h"
#include "commands/DriveMapInstances.h"
#include "commands/DriveMapTemplates.h"
#include "commands/LogicalDriveMap.h"
#include "commands/PhysicalDriveMap.h"
#include "sysmod/ConcreteBMICDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

using Interface::SysMod::ConcreteBMICDevice;
using Bytes = std::vector<std::uint8_t>;

// A controller with the device counts; the maps never send anything.
ConcreteBMICDevice controller(std::uint16_t maxLogical, std::uint16_t maxPhysical)
{
    return ConcreteBMICDevice("", maxLogical, maxPhysical);
}

template <class S>
Common::copy_ptr<S> replyOf(std::uint64_t byteSize = sizeof(S))
{
    // byteSize may exceed sizeof(S), so that extended forms can sit past the fixed part. The tests
    // that count bits expect untouched bytes to be zero.
    return Common::copy_ptr<S>::element(byteSize);
}

template <class S>
void put16(Common::copy_ptr<S>& reply, std::size_t at, std::uint16_t value)
{
    // Writes little-endian, so 600 = 0x0258 is written as 0x58 then 0x02.
    reply.bytes()[at] = static_cast<std::uint8_t>(value);
    reply.bytes()[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

template <class S>
void put32(Common::copy_ptr<S>& reply, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
    {
        reply.bytes()[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

Bytes bytesOf(std::span<const std::uint8_t> bytes)
{
    return Bytes(bytes.begin(), bytes.end());
}

TEST(DriveMaps, PhysicalDriveMapsTakeTheLegacyFormUpTo128DrivesAndTheExtendedFormAbove)
{
    // A logical drive's data drives: the 16 bytes at 98, or ceil(n / 8)
    // bytes at the offset stored at 250.
    struct Case
    {
        std::uint16_t drives;
        std::uint64_t length;
        std::uint64_t bits;
        std::uint8_t lastDrive;
    };
    // Up to 128 drives the map is the legacy 16 bytes. Above that it is ceil(n / 8) bytes, and
    // bitCount is a whole number of bytes, so 129 drives take 17 bytes and 136 bits.
    for (const Case c : {Case{128, 16, 128, 127}, Case{129, 17, 136, 128}, Case{256, 32, 256, 255}})
    {
        auto device = controller(64, c.drives);
        auto reply = replyOf<LOGICAL_DRIVE_CONFIG>();
        reply.bytes()[98] = 0x01;      // legacy: drive 0
        reply.bytes()[98 + 15] = 0x80; // legacy: drive 127
        put16(reply, 250, 600);        // extended map at 600
        reply.bytes()[600] = 0x02;     // extended: drive 1
        // Drive n is bit n % 8 of byte n / 8, lowest bit first. Drive 128 sets 0x80 >> 7 = 0x01 in
        // byte 16, and drive 127 sets 0x80 in byte 15, which the 128-drive case never reads.
        reply.bytes()[600 + c.length - 1] = 0x80 >> (7 - c.lastDrive % 8);

        const LogicalDriveConfigDriveAssignmentMap map(device, reply);
        EXPECT_EQ(map.mapLength(), c.length) << c.drives;
        EXPECT_EQ(map.bitCount(), c.bits) << c.drives;
        // Whichever form is in use holds two drives: 0 and 127 in the legacy form, or 1 and the
        // last drive in the extended form.
        EXPECT_EQ(map.count(), 2u) << c.drives;
        EXPECT_TRUE(map.isSet(c.lastDrive)) << c.drives;
        EXPECT_EQ(map.isSet(0), c.drives <= 128) << c.drives;
        EXPECT_EQ(map.isSet(1), c.drives > 128) << c.drives;
        EXPECT_FALSE(map.isSet(map.bitCount())) << c.drives;
    }
}

TEST(DriveMaps, EmptyMapsAreSizedFromTheControllersCounts)
{
    struct Case
    {
        std::uint16_t logical;
        std::uint16_t physical;
        std::uint64_t logicalBytes;
        std::uint64_t physicalBytes;
    };
    for (const Case c :
         {Case{32, 128, 4, 16}, Case{33, 129, 5, 17}, Case{0, 0, 4, 16}, Case{1024, 1024, 128, 128}})
    {
        auto device = controller(c.logical, c.physical);
        LogicalDriveMap logical(device);
        PhysicalDriveMap physical(device);
        EXPECT_EQ(logical.mapLength(), c.logicalBytes) << c.logical;
        EXPECT_EQ(physical.mapLength(), c.physicalBytes) << c.physical;
        EXPECT_EQ(physical.count(), 0u);

        physical.set(physical.bitCount() - 1);
        // set ignores an index at or past bitCount, and set(i, false) clears a bit, so only the
        // last bit remains.
        physical.set(physical.bitCount()); // beyond the map: nothing
        physical.set(0);
        physical.set(0, false);
        EXPECT_EQ(physical.count(), 1u);
        EXPECT_TRUE(physical.isSet(physical.bitCount() - 1));
    }
}

TEST(DriveMaps, CountAndCopiesAreOverAllMapBytes)
{
    auto device = controller(32, 128);
    PhysicalDriveMap map(device);
    map.bytes()[0] = 0x81;
    map.bytes()[1] = 0x01;
    EXPECT_EQ(map.count(), 3u);

    // Copies are deep.
    PhysicalDriveMap copy = map;
    copy.set(2);
    EXPECT_EQ(map.count(), 3u);
    EXPECT_EQ(copy.count(), 4u);
    map = copy;
    EXPECT_TRUE(map.isSet(2));
}

TEST(DriveMaps, ClearInZeroesOnlyTheFormsNotInUse)
{
    struct Case
    {
        std::uint16_t drives;
        std::uint16_t offset;
        bool legacyCleared;
        bool extendedCleared;
    };
    // The 4 bytes at 46 are zeroed in every case. The legacy 16 bytes at 98 are zeroed only when
    // more than 128 drives put the extended form in use. The extended map is zeroed only when it
    // is unused and its offset is not 0.
    const Case cases[] = {
        {128, 0, false, false},  // no extended map: only the 32-bit field goes
        {128, 600, false, true}, // the unused extended map at the offset goes too
        {129, 600, true, false}, // extended in use: the 16-byte map goes
    };
    for (const auto& c : cases)
    {
        auto device = controller(32, c.drives);
        auto reply = replyOf<LOGICAL_DRIVE_CONFIG>();
        std::fill(reply.bytes().begin(), reply.bytes().end(), 0xFF);
        put16(reply, 250, c.offset);
        const LogicalDriveConfigDriveAssignmentMap map(device, reply);
        const Bytes mapBefore = bytesOf(map.bytes());

        map.clearIn(reply);
        const auto bytes = reply.bytes();
        EXPECT_EQ(bytesOf(bytes.subspan(46, 4)), Bytes(4, 0)) << c.drives << "/" << c.offset;
        EXPECT_EQ(bytesOf(bytes.subspan(98, 16)), Bytes(16, c.legacyCleared ? 0 : 0xFF))
            << c.drives << "/" << c.offset;
        EXPECT_EQ(bytesOf(bytes.subspan(600, 16)), Bytes(16, c.extendedCleared ? 0 : 0xFF))
            << c.drives << "/" << c.offset;
        // Bytes just outside each cleared range stay 0xFF, including the one past the extended
        // map: 616 for 16 bytes and 617 for 17. The map's own copy is unchanged.
        EXPECT_EQ(bytes[45], 0xFF);
        EXPECT_EQ(bytes[50], 0xFF);
        EXPECT_EQ(bytes[616 + (c.drives > 128 ? 1 : 0)], 0xFF);
        EXPECT_EQ(bytesOf(map.bytes()), mapBefore);
    }
}

TEST(DriveMaps, OffsetsFromTheReplyStayInsideIt)
{
    // A 1024-byte reply whose offset fields point at or past its end.
    struct Case
    {
        std::uint16_t offset;
        std::uint64_t copied;
    };
    // With 256 drives the map is 32 bytes. Offset 1020 leaves only 4 bytes inside the 1024-byte
    // reply, so 32 bits are copied; offsets 1024 and 0xFFFF copy nothing.
    for (const Case c : {Case{1020, 4}, Case{1024, 0}, Case{0xFFFF, 0}})
    {
        auto device = controller(32, 256);
        auto reply = replyOf<IDENTIFY_CONTROLLER>(1024);
        std::fill(reply.bytes().begin() + 200, reply.bytes().end(), 0xFF);
        put16(reply, 162, c.offset);
        const IdentifyControllerDrivePresentMap present(device, reply);
        EXPECT_EQ(present.mapLength(), 32u);
        EXPECT_EQ(present.count(), 8 * c.copied) << c.offset;

        // Clearing an unused extended map near the end stops at the end of
        // the reply.
        auto legacyDevice = controller(32, 128);
        const IdentifyControllerDrivePresentMap legacy(legacyDevice, reply);
        legacy.clearIn(reply);
        // A 128-drive controller leaves the extended map unused, so clearIn zeroes from the offset
        // to byte 1023 and no further.
        EXPECT_EQ(reply.bytes()[1019], 0xFF);
        if (c.copied != 0)
        {
            EXPECT_EQ(reply.bytes()[1023], 0);
        }
    }

    // An extended form whose offset field holds 0 has no map: the fixed part
    // of the reply is not read as one.
    auto device = controller(32, 256);
    auto reply = replyOf<IDENTIFY_CONTROLLER>(1024);
    std::fill(reply.bytes().begin(), reply.bytes().end(), 0xFF);
    put16(reply, 162, 0);
    // Offset 0 would point at the reply's 0xFF-filled start, and a count of 0 shows it is treated
    // as no map.
    const IdentifyControllerDrivePresentMap present(device, reply);
    EXPECT_EQ(present.count(), 0u);
}

TEST(DriveMaps, LogicalDriveFormsFollowTheRepliesFixedLength)
{
    auto device = controller(40, 128);

    // Cache disabled: the 32-bit map at 0 up to a fixed length of 9, then
    // ceil(max logical / 8) bytes through the offset at 9.
    for (const std::uint32_t fixed : {9u, 10u})
    {
        auto reply = replyOf<CACHE_CONFIG_STATUS>();
        // 0x80000001 sets bits 0 and 31 of the legacy map, which is used when the fixed length of
        // 9 stops at the offset field. With 10, the map is read at offset 300 for ceil(40 / 8) = 5
        // bytes, where 0x07 and 0x80 set drives 0, 1, 2 and 39.
        put32(reply, 0, 0x80000001);
        put16(reply, 9, 300);
        put16(reply, 20, 40); // max logical
        put32(reply, 24, fixed);
        reply.bytes()[300] = 0x07;
        reply.bytes()[304] = 0x80;
        CacheConfigStatusCacheDisabledMap map(device, reply);
        EXPECT_EQ(map.mapLength(), fixed == 9 ? 4u : 5u);
        EXPECT_EQ(map.count(), fixed == 9 ? 2u : 4u);
        EXPECT_EQ(map.isSet(31), fixed == 9);
        EXPECT_EQ(map.isSet(39), fixed == 10);

        map.clearIn(reply);
        // clearIn keeps the 32-bit map when it is the form in use and zeroes it when the extended
        // form is.
        EXPECT_EQ(reply->dwCacheDisabledMap.value(), fixed == 9 ? 0x80000001u : 0u);
    }

    // Pass time: 32 values at 270 up to 1398, then 4 bytes per logical
    // drive through the offset at 1398.
    for (const std::uint32_t fixed : {1398u, 1399u})
    {
        auto reply = replyOf<SURFACE_STATUS>();
        // Each value is 4 bytes, so bytes()[0] is the first value's low byte. It is 11 from 270 in
        // the legacy form, or 22 from offset 3000 once a fixed length of 1399 reaches past the
        // offset field at 1398.
        put32(reply, 270, 11);
        put32(reply, 1398, 3000);
        put16(reply, 1426, 40);
        put32(reply, 1430, fixed);
        put32(reply, 3000, 22);
        const SurfaceStatusSurfaceAnalysisPassTime passTime(device, reply);
        EXPECT_EQ(passTime.bitCount(), fixed == 1398 ? 32u : 40u);
        EXPECT_EQ(passTime.bytes()[0], fixed == 1398 ? 11 : 22);
    }

    // Surface analysis status: 8-bit values at 1230 up to 1394, then 16-bit
    // values through the offset at 1394.
    for (const std::uint32_t fixed : {1394u, 1395u})
    {
        auto reply = replyOf<SURFACE_STATUS>();
        reply.bytes()[1231] = 0x33;
        put32(reply, 1394, 4000);
        put16(reply, 1426, 40);
        put32(reply, 1430, fixed);
        put16(reply, 4002, 0x1234);
        SurfaceStatusSurfaceAnalysisStatus status(device, reply);
        EXPECT_EQ(status.bitCount(), fixed == 1394 ? 32u : 40u);
        // Entry 1 is byte 1231 in the 8-bit form, or bytes 4002 and 4003 in the 16-bit form, so
        // the Any holds a uint8_t or a uint16_t to match.
        const Common::Any second = status.at(1);
        if (fixed == 1394)
        {
            EXPECT_EQ(second, Common::Any(std::uint8_t{0x33}));
        }
        else
        {
            EXPECT_EQ(second, Common::Any(std::uint16_t{0x1234}));
        }
        EXPECT_TRUE(status.at(status.bitCount()).empty());

        status.clearIn(reply);
        // When the 16-bit form is in use, clearIn zeroes the legacy byte at 1231.
        EXPECT_EQ(reply.bytes()[1231], fixed == 1394 ? 0x33 : 0);
    }
}

TEST(DriveMaps, ArraysWithoutALegacyFormAreEmptyOnSmallControllers)
{
    auto reply = replyOf<LOGICAL_DRIVE_STATUS>();
    put16(reply, 1016, 2000);
    reply.bytes()[2000] = 50;
    reply.bytes()[2000 + 128] = 75;

    auto small = controller(32, 128);
    // This array has no legacy form, so a controller of 128 physical drives gets an empty map.
    const LogicalDriveStatusDriveRebuildPercentage none(small, reply);
    EXPECT_EQ(none.bitCount(), 0u);
    EXPECT_EQ(none.count(), 0u);

    auto large = controller(32, 129);
    const LogicalDriveStatusDriveRebuildPercentage rebuild(large, reply);
    // With 129 drives, one byte per drive is read from the offset 2000 stored at 1016, so entry 0
    // is at 2000 and entry 128 at 2128.
    EXPECT_EQ(rebuild.bitCount(), 129u);
    EXPECT_EQ(rebuild.bytes()[0], 50);
    EXPECT_EQ(rebuild.bytes()[128], 75);
}

} // namespace
