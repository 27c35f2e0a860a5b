// The array device: identity by drive maps, the spare rebuild mode, and the
// largest data volume SSD caching of its controller can serve.

#include "SchemaTestSupport.h"

#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "schema/Array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

namespace
{

using DevicePtr = Common::shared_ptr<Core::Device>;
using SchemaTest::ByteMap;
using SchemaTest::make;

// Builds arrays that differ only in their logical-drive map, data-drive map and spare rebuild
// mode, and checks three things on them: when two arrays count as the same device, how the spare
// rebuild mode code is published, and the largest SSD-cached data volume. The identity and SSD
// checks are tables run through value-parameterized tests, and each generated test is named after
// its row. In the SSD checks the array is attached below a controller that sits under a root, and
// the controller carries the caching attributes, so the size can be asked of either device.
DevicePtr array(std::uint8_t logicalDrives, std::uint8_t dataDrives, std::int32_t spareRebuildMode = 0)
{
    return make<Schema::Array>(0, ByteMap(logicalDrives), ByteMap(dataDrives), ByteMap(0), ByteMap(0),
                               ByteMap(0), ByteMap(0), Common::list<Schema::LogicalDriveEntry>(),
                               spareRebuildMode, false);
}

// Each row builds two arrays from drive maps, and same is the expected result of comparing the
// first with the second.
struct SameArrayCase
{
    const char* name;
    std::uint8_t logicalDrives;
    std::uint8_t dataDrives;
    std::uint8_t otherLogicalDrives;
    std::uint8_t otherDataDrives;
    bool same;
};

// Gives gtest the row's name to print in place of a raw dump of the struct when a row fails.
void PrintTo(const SameArrayCase& param, std::ostream* os)
{
    *os << param.name;
}

class SameArray : public ::testing::TestWithParam<SameArrayCase>
{
};

TEST_P(SameArray, IsDecidedByTheDataDrivesAndTheLogicalDrives)
{
    const SameArrayCase& param = GetParam();
    // The table expects that equal data maps make two arrays the same whatever their logical maps.
    // Otherwise they are the same only when the logical maps are equal and the data maps share a
    // bit: 0x0F & 0x18 = 0x08 counts, but 0x0F & 0x30 = 0 does not. Two data maps of 0 count as
    // equal, so logical maps 0x00 and 0x02 still match.
    EXPECT_EQ(array(param.logicalDrives, param.dataDrives)
                  ->IsSameDevice(*array(param.otherLogicalDrives, param.otherDataDrives)),
              param.same);
}

// The last argument turns each row's name into the name of its generated test.
INSTANTIATE_TEST_SUITE_P(
    Array, SameArray,
    ::testing::Values(SameArrayCase{"SameLogicalDrivesOneCommonDataDrive", 0x01, 0x0F, 0x01, 0x18, true},
                      SameArrayCase{"SameLogicalDrivesNoCommonDataDrive", 0x01, 0x0F, 0x01, 0x30, false},
                      SameArrayCase{"EqualDataDrivesOtherLogicalDrives", 0x01, 0x0F, 0x06, 0x0F, true},
                      SameArrayCase{"OtherLogicalDrivesCommonDataDrive", 0x01, 0x0F, 0x02, 0x18, false},
                      SameArrayCase{"BothWithoutDataDrives", 0x00, 0x00, 0x02, 0x00, true}),
    [](const ::testing::TestParamInfo<SameArrayCase>& info) { return std::string(info.param.name); });

TEST(Array, PublishesTheSpareRebuildModeOnlyForTheTwoKnownCodes)
{
    // Code 0 publishes the dedicated value and code 1 the roaming value. Code 2 leaves the
    // attribute unset, yet the getter, reached by downcasting to Schema::Array, still returns the
    // raw code.
    EXPECT_EQ(array(1, 1, 0)->getAttributeString(ATTR_NAME_SPARE_REBUILD_MODE),
              ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED);
    EXPECT_EQ(array(1, 1, 1)->getAttributeString(ATTR_NAME_SPARE_REBUILD_MODE),
              ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING);
    const DevicePtr other = array(1, 1, 2);
    EXPECT_FALSE(other->hasAttribute(ATTR_NAME_SPARE_REBUILD_MODE));
    EXPECT_EQ(dynamic_cast<Schema::Array&>(*other).GetSpareRebuildMode(), 2);
}

// SSD caching parameters as the controller information reading publishes
// them, and the largest volume they allow, in blocks.
struct SsdCachingCase
{
    const char* name;
    std::map<std::string, std::string> attributes;
    std::uint64_t blocks;
};

// Builds the four attributes of caching algorithm slot n. Their names are the literal prefix plus
// n, and by default they give a header size of 100 and 4 bytes per cache line.
std::map<std::string, std::string> algorithm(const std::string& n, const std::string& type,
                                             const std::string& bits, const std::string& header = "100",
                                             const std::string& bytesPerLine = "4")
{
    const std::string prefix = "ATTR_NAME_SSD_CACHING_ALGO" + n + "_";
    return {{prefix + "TYPE", type},
            {prefix + "MAXDATAVOL_BITS", bits},
            {prefix + "FIXED_HEADER_SIZE", header},
            {prefix + "BYTES_PER_CACHE_LINE", bytesPerLine}};
}

// Merges with map::insert, which never overwrites a key that is already there, so on a clash the
// entry already in attributes wins over the one in more.
std::map<std::string, std::string> with(std::map<std::string, std::string> attributes,
                                        const std::map<std::string, std::string>& more)
{
    attributes.insert(more.begin(), more.end());
    return attributes;
}

// With memory 356, the default header 100 and 4 bytes per line, the rows built on this have (356 −
// 100) / 4 = 64 cache lines, as the first row's name says.
const std::map<std::string, std::string> Version2{{ATTR_NAME_SSD_CACHING_VERSION, "2"},
                                                  {ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE, "356"}};

void PrintTo(const SsdCachingCase& param, std::ostream* os)
{
    *os << param.name;
}

class SsdCaching : public ::testing::TestWithParam<SsdCachingCase>
{
};

TEST_P(SsdCaching, LargestVolumeComesFromTheAlgorithmInUse)
{
    const DevicePtr root = SchemaTest::root();
    const DevicePtr controller = SchemaTest::attach(root, SchemaTest::controller());
    for (const auto& [name, value] : GetParam().attributes)
    {
        controller->setAttribute(Core::Attribute(name, value));
    }
    // Both the array and its controller must report the same size, so the reading depends on the
    // owning controller and not on which device asks.
    const DevicePtr child = SchemaTest::attach(controller, array(1, 1));
    EXPECT_EQ(Schema::ssdCachingMaximumVolumeSize(child), GetParam().blocks);
    EXPECT_EQ(Schema::ssdCachingMaximumVolumeSize(controller), GetParam().blocks);
}

INSTANTIATE_TEST_SUITE_P(
    Array, SsdCaching,
    ::testing::Values(
        SsdCachingCase{"SixtyFourCacheLines", with(Version2, algorithm("1", "2", "20")), 134217728},
        SsdCachingCase{
            "SixtyThreeCacheLines",
            with({{ATTR_NAME_SSD_CACHING_VERSION, "2"}, {ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE, "355"}},
                 algorithm("1", "2", "20")),
            0},
        SsdCachingCase{"SixtyFourBits", with(Version2, algorithm("0", "2", "64")),
                       0x00FFFFFFFFFFFFFFULL * 128},
        SsdCachingCase{"TypeSevenTakesTheSlotOfTypeTwo", with(Version2, algorithm("3", "7", "10")), 131072},
        SsdCachingCase{"OtherVersionUsesTypeOne",
                       with(with({{ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE, "356"}}, algorithm("0", "1", "8")),
                            algorithm("1", "2", "20")),
                       32768},
        SsdCachingCase{"TypeZeroIsSkipped", with(Version2, algorithm("1", "0", "20")), 0},
        SsdCachingCase{"NoParameters", {}, 0}),
    [](const ::testing::TestParamInfo<SsdCachingCase>& info) { return std::string(info.param.name); });

// Only the first controller gets the parameters. The second controller and the root both report 0,
// so a caller never reads a sibling's values or values from above.
TEST(Array, SsdCachingReadsTheParametersOfEachCallsOwnController)
{
    const DevicePtr root = SchemaTest::root();
    const DevicePtr first = SchemaTest::attach(root, SchemaTest::controller("K1"));
    const DevicePtr second = SchemaTest::attach(root, SchemaTest::controller("K2"));
    for (const auto& [name, value] : with(Version2, algorithm("1", "2", "20")))
    {
        first->setAttribute(Core::Attribute(name, value));
    }
    EXPECT_EQ(Schema::ssdCachingMaximumVolumeSize(first), 134217728u);
    EXPECT_EQ(Schema::ssdCachingMaximumVolumeSize(second), 0u);
    EXPECT_EQ(Schema::ssdCachingMaximumVolumeSize(root), 0u);
}

} // namespace
