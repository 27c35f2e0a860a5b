// The helpers that turn drive and enclosure attributes into published values
// and table keys: nominal capacity, enclosure product-id normalisation and
// the drive location hint.

#include "SchemaTestSupport.h"

#include "catalogue/ControllerCatalogue.h"
#include "catalogue/EnclosureCatalogue.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "schema/DriveCapacity.h"
#include "schema/DriveLocationHint.h"
#include "schema/EnclosureProductId.h"
#include "schema/PhysicalDrive.h"
#include "schema/SEP.h"
#include "schema/StorageEnclosure.h"

#include <gtest/gtest.h>

namespace
{

using DevicePtr = Common::shared_ptr<Core::Device>;
using SchemaTest::attach;
using SchemaTest::devicePath;
using SchemaTest::make;

struct CapacityCase
{
    const char* name;
    const char* blocks; // nullptr: no block count
    const char* blockSize;
    std::string nominal;
};

// Lets gtest print a failing case by its name instead of dumping the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const CapacityCase& c)
{
    return out << c.name;
}

// Each row sets only its non-null attributes and expects nominal as the restated size.
// ThousandSmallBlocks and ZeroBlockSizeCountsAs512 both expect 1030 from 1000 blocks, so a block
// size of 0 is read as 512. An absent block count, or one too large to restate, gives an empty
// text.
const CapacityCase capacityCases[] = {
    {"KnownSize", "3907029168", nullptr, "4294967296"},
    {"KnownSizeWhateverTheBlockSize", "644700", "4096", "675840"},
    {"NextToAKnownSizeIsComputed", "3907029169", nullptr, "4294967300"},
    {"ThousandSmallBlocks", "1000", "512", "1030"},
    {"MillionLargeBlocks", "1000000", "4096", "1048580"},
    {"CutNotRounded", "998460", "1000", "1046900"}, // 998.46 MB is cut to 998.4 MiB
    {"ExactMultipleStillGoesUp", "20", "512", "30"},
    {"NoBlockCount", nullptr, nullptr, ""},
    {"ZeroBlockSizeCountsAs512", "1000", "0", "1030"},
    {"TooLargeToRestate", "1e30", "512", ""},
};

class NominalCapacity : public ::testing::TestWithParam<CapacityCase>
{
};

TEST_P(NominalCapacity, RestatesTheDriveSize)
{
    const CapacityCase& c = GetParam();
    Schema::PhysicalDrive drive(devicePath("PD", 1, "A"), 1, 0);
    // Null fields leave the attribute unset rather than set to an empty text, so the helper sees
    // it as missing.
    if (c.blocks)
    {
        drive.setAttribute(Core::Attribute(ATTR_NAME_TOTAL_BLOCKS, c.blocks));
    }
    if (c.blockSize)
    {
        drive.setAttribute(Core::Attribute(ATTR_NAME_BLOCK_SIZE, c.blockSize));
    }
    EXPECT_EQ(Schema::normalizeDriveCapacity(drive), c.nominal);
}

// Test names come from the case names, which gtest requires to be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, NominalCapacity, ::testing::ValuesIn(capacityCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A SEP with the product id in an enclosure below a controller of the given
// firmware family.
class ProductIdNormalisation : public ::testing::Test
{
protected:
    std::string normalised(const char* productId,
                           const char* family = ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KTA_ORBEL)
    {
        // The SEP is placed under an enclosure under a controller because the result depends on
        // that controller's firmware family, as the prefix test below shows.
        DevicePtr root = SchemaTest::root();
        DevicePtr controller = attach(root, SchemaTest::controller());
        controller->setAttribute(
            Core::Attribute(ATTR_NAME_CONTROLLER_NAME, "ATTR_VALUE_CONTROLLER_NAME_QUINCE"));
        controller->setAttribute(Core::Attribute(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, family));
        DevicePtr enclosure = attach(controller, make<Schema::StorageEnclosure>(1, "SN", "SN10"));
        DevicePtr sep = attach(enclosure, make<Schema::SEP>(devicePath("SEP", 1, "S"), false, ""));
        if (productId)
        {
            sep->setAttribute(Core::Attribute(ATTR_NAME_PRODUCT_ID, productId));
        }
        return Schema::normalizeEnclosureProductId(sep);
    }
};

TEST_F(ProductIdNormalisation, ListedIdsBecomeTheirFamily)
{
    // Every catalogue row must map its listed product id to its family id.
    for (const Catalogue::ProductFamily& row : Catalogue::productFamilies())
    {
        EXPECT_EQ(normalised(std::string(row.productId).c_str()), row.familyId) << row.productId;
    }
    EXPECT_EQ(normalised("DE-24 SEP"), "DE-24 SEP") << "the padding belongs to the id";
    EXPECT_EQ(normalised("UNLISTED        "), "UNLISTED        ");
    EXPECT_EQ(normalised(nullptr), "");
}

TEST_F(ProductIdNormalisation, InternalAndExternalPrefixesCountOnlyBelowTheStorageArrayFamily)
{
    // With the default family, an id starting with IE or EE followed by a space maps to the
    // internal or external family id. The SEPHIN family, an extra leading letter or a missing
    // space each leave the id unchanged.
    EXPECT_EQ(normalised("IE 4-BAY        "), Catalogue::internalFamilyId());
    EXPECT_EQ(normalised("EE 12-BAY       "), Catalogue::externalFamilyId());
    EXPECT_EQ(normalised("IE 4-BAY        ", ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SEPHIN),
              "IE 4-BAY        ");
    EXPECT_EQ(normalised("XIE 4-BAY       "), "XIE 4-BAY       ");
    EXPECT_EQ(normalised("IE4-BAY         "), "IE4-BAY         ");
}

struct HintCase
{
    const char* name;
    bool hintModel;
    const char* box;
    const char* bay;
    const char* hint;
};

std::ostream& operator<<(std::ostream& out, const HintCase& c)
{
    return out << c.name;
}

class DriveLocationHint : public ::testing::TestWithParam<HintCase>
{
};

TEST_P(DriveLocationHint, OnlyBays6And7OfBox0OfOneModel)
{
    const HintCase& c = GetParam();
    DevicePtr controller = SchemaTest::controller();
    // Only the catalogue's hint controller name enables hints; the other name used here must give
    // no hint at all.
    controller->setAttribute(Core::Attribute(
        ATTR_NAME_CONTROLLER_NAME, c.hintModel ? std::string(Catalogue::locationHintControllerName())
                                               : std::string(ATTR_VALUE_CONTROLLER_NAME_TORVANE)));
    Schema::PhysicalDrive drive(devicePath("PD", 1, "A"), 1, 0);
    if (c.box)
    {
        drive.setAttribute(Core::Attribute(ATTR_NAME_BOX, c.box));
    }
    if (c.bay)
    {
        drive.setAttribute(Core::Attribute(ATTR_NAME_BAY, c.bay));
    }
    EXPECT_EQ(Schema::driveLocationHint(controller, drive), c.hint);
}

// Bay 6 of box 0 is farthest from memory and bay 7 is closest. Any other bay, box 1, a missing box
// or another controller model yields no hint.
INSTANTIATE_TEST_SUITE_P(
    Bays, DriveLocationHint,
    ::testing::Values(HintCase{"Bay6", true, "0", "6", ATTR_VALUE_LOCATION_HINT_FARTHEST_FROM_MEMORY},
                      HintCase{"Bay7", true, "0", "7", ATTR_VALUE_LOCATION_HINT_CLOSEST_TO_MEMORY},
                      HintCase{"Bay5", true, "0", "5", ATTR_VALUE_LOCATION_HINT_NONE},
                      HintCase{"Box1", true, "1", "6", ATTR_VALUE_LOCATION_HINT_NONE},
                      HintCase{"NoBox", true, nullptr, "6", ATTR_VALUE_LOCATION_HINT_NONE},
                      HintCase{"OtherModel", false, "0", "6", ATTR_VALUE_LOCATION_HINT_NONE}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
