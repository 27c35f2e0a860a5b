// The flash parameters per enclosure model, the reset rule after a download,
// the firmware file reader and the registry of images handed to the flash
// operations by handle.

#include "operations/RootSettings.h"

#include "catalogue/EnclosureCatalogue.h"
#include "common/ImageBufferRegistry.h"
#include "core/CapabilityMaskFlags.h"
#include "core/OperationReturn.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/write/FirmwareFileReader.h"
#include "operations/write/FlashProductInfo.h"
#include "operations/write/FlashProductTable.h"
#include "schema/SEP.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using Operations::FlashProductInfo;

// Builds a bare SEP that carries only the attributes it is given. An empty product id or revision
// leaves that attribute off, which is how the cases below test a SEP with no revision at all.
Common::shared_ptr<Core::Device> makeSep(const std::string& productId, const std::string& revision)
{
    Common::shared_ptr<Core::Device> sep(new Schema::SEP(std::string(), false, std::string()));
    if (!productId.empty())
    {
        sep->setAttribute(Core::Attribute(ATTR_NAME_PRODUCT_ID, productId));
    }
    if (!revision.empty())
    {
        sep->setAttribute(Core::Attribute(ATTR_NAME_FIRMWARE_REVISION, revision));
    }
    return sep;
}

// Every model of the catalogue has the parameters of its group; the generic
// row those of group 5 without a minimum.
TEST(FlashProductTable, EveryCatalogueModelHasTheParametersOfItsGroup)
{
    // Expected flash parameters of one catalogue group. groups[g - 1] holds those of group g, so
    // the catalogue's group numbers must run from 1 to 9 for the lookup to stay inside the array.
    struct Group
    {
        std::uint8_t mode;
        std::uint32_t chunk;
        std::uint32_t waitMs;
        std::uint8_t resetOnError;
        std::uint8_t boxOrdering;
    };
    const Group groups[] = {{7, 0, 0, 0, 1},         {0xE, 4096, 0, 0, 1},       {0xE, 256, 0, 0, 0xFF},
                            {0xE, 4096, 0, 0, 0xFF}, {0xEF, 0, 135000, 0, 0xFF}, {0xEF, 0, 135000, 1, 1},
                            {0xEF, 0, 255000, 1, 1}, {0xEF, 0, 375000, 0, 0xFF}, {0xEF, 0, 135000, 1, 0xFF}};
    // Counts the models met in each group, so the closing check also pins how many models each
    // group has: 33 in all.
    int rows[9] = {};
    for (const Catalogue::FlashModel& model : Catalogue::flashModels())
    {
        const std::string id(model.productId);
        SCOPED_TRACE(id);
        const auto info = Operations::findFlashProductInfo(id);
        ASSERT_TRUE(info.has_value());
        const Group& g = groups[model.group - 1];
        EXPECT_EQ(info->m_mode, g.mode);
        EXPECT_EQ(info->m_chunkSize, g.chunk);
        EXPECT_EQ(info->m_waitMs, g.waitMs);
        EXPECT_EQ(info->m_resetOnFlashError, g.resetOnError);
        EXPECT_EQ(info->m_boxOrdering, g.boxOrdering);
        // The product table's minimum firmware must equal the catalogue's, including the case
        // where neither has one.
        EXPECT_EQ(Operations::findMinimumSEPFirmware(id), model.minimumFirmware);
        ++rows[model.group - 1];
    }
    // Group 5 has 14 models and group 9 has 8. Adding a catalogue model, or moving one to another
    // group, changes this vector.
    EXPECT_EQ(std::vector<int>(std::begin(rows), std::end(rows)),
              (std::vector<int>{1, 1, 1, 2, 14, 4, 1, 1, 8}));
    const auto generic = Operations::findFlashProductInfo(std::string(Catalogue::genericSepProductId()));
    ASSERT_TRUE(generic.has_value());
    EXPECT_EQ(generic->m_mode, 0xEF);
    EXPECT_EQ(generic->m_waitMs, 135000u);
    EXPECT_EQ(generic->m_resetOnFlashError, 0);
    EXPECT_FALSE(
        Operations::findMinimumSEPFirmware(std::string(Catalogue::genericSepProductId())).has_value());
    EXPECT_TRUE(Operations::isRawDownloadProductId(Catalogue::genericSepProductId()));
    // The generic id is one of the 24 product ids that the raw download accepts.
    EXPECT_EQ(Catalogue::rawDownloadProductIds().size(), 24u);
}

// One row of the SEP table: the ANY_SEP_FLASH setting to apply, and the three verdicts expected
// for a SEP that makeSep builds from the id and revision.
struct SepCase
{
    const char* name;
    std::string productId;
    std::string revision;
    bool anySepFlash;
    bool flashable;
    bool meetsMinimum;
    bool resettable;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const SepCase& c, std::ostream* out)
{
    *out << c.name;
}

class SepTests : public OperationsTest::RootSettingsTest, public ::testing::WithParamInterface<SepCase>
{
};

// Flashable, at the minimum firmware and resettable, by model, revision
// and the ANY_SEP_FLASH word.
TEST_P(SepTests, JudgeTheSepByItsModelAndRevision)
{
    const SepCase& c = GetParam();
    // The capability word is set before the SEP is judged. In the rows below, the unlisted XQ-9
    // model is flashable and resettable only while it is on, yet it meets its minimum either way,
    // since the generic row has none.
    Core::setCapabilityEnabled(Core::CapabilityMaskWord::AnySepFlash, c.anySepFlash);
    const auto sep = makeSep(c.productId, c.revision);
    EXPECT_EQ(Operations::isSEPFlashable(sep), c.flashable);
    EXPECT_EQ(Operations::meetsMinimumSEPFirmware(sep), c.meetsMinimum);
    EXPECT_EQ(Operations::isSEPResettable(sep), c.resettable);
}

// "1.2" meets the DR-4 minimum while "1.19" falls below it, so revisions compare as decimal
// numbers (1.19 < 1.20) and not part by part (19 > 2). "0x1F", "inf" and "nan" never meet it, and
// DZ-1 meets its minimum with no revision. In these rows a SEP below its minimum is never
// resettable, and DM-1 and DM-2 meet theirs yet are still not resettable.
INSTANTIATE_TEST_SUITE_P(
    FlashProductTable, SepTests,
    ::testing::Values(
        SepCase{"FamilyMemberAboveMinimum", "DE-24 SEP       ", "2.10", true, true, true, true},
        SepCase{"NoRevisionIsBelowMinimum", "DE-24 SEP       ", "", true, true, false, false},
        SepCase{"RevisionEqualToMinimum", "DR-4 SEP        ", "1.2", true, true, true, true},
        SepCase{"RevisionBelowMinimum", "DR-4 SEP        ", "1.19", true, true, false, false},
        SepCase{"HexadecimalRevisionIsNotANumber", "DR-4 SEP        ", "0x1F", true, true, false, false},
        SepCase{"InfiniteRevisionIsNotANumber", "DR-4 SEP        ", "inf", true, true, false, false},
        SepCase{"NotANumberRevision", "DR-4 SEP        ", "nan", true, true, false, false},
        SepCase{"MinimumZeroAlwaysMet", "DZ-1 SEP  ", "", true, true, true, true},
        SepCase{"ModeSevenNotResettable", "DM-1 SEP        ", "1.40", true, true, true, false},
        SepCase{"ModeENotResettable", "DM-2 SEP        ", "1.40", true, true, true, false},
        SepCase{"UnlistedModelTakesTheGenericRow", "XQ-9 SEP        ", "", true, true, true, true},
        SepCase{"UnlistedModelWithoutAnySepFlash", "XQ-9 SEP        ", "", false, false, true, false}),
    [](const ::testing::TestParamInfo<SepCase>& info) { return std::string(info.param.name); });

// One reset-rule case: the model's mode and reset-after-error byte, and the statuses that make up
// the flash result.
struct ResetCase
{
    const char* name;
    std::uint8_t mode;
    std::uint8_t resetOnFlashError;
    std::vector<const char*> statuses; // one: the result's status; more: a failure list
    bool allowed;
};

void PrintTo(const ResetCase& c, std::ostream* out)
{
    *out << c.name;
}

class ResetAllowed : public ::testing::TestWithParam<ResetCase>
{
};

TEST_P(ResetAllowed, FollowsTheModeTheModelAndTheFailures)
{
    const ResetCase& c = GetParam();
    FlashProductInfo info;
    info.m_mode = c.mode;
    info.m_resetOnFlashError = c.resetOnFlashError;
    // The first status becomes the result's own. With more than one, the rest are attached as its
    // failure list under ATTR_NAME_OPERATION_RETURN_LIST.
    Core::OperationReturn result(c.statuses.front());
    if (c.statuses.size() > 1)
    {
        Common::list<Core::OperationReturn> failures;
        for (std::size_t i = 1; i < c.statuses.size(); ++i)
        {
            failures.push_back(Core::OperationReturn(c.statuses[i]));
        }
        result.setAttribute(Core::Attribute(ATTR_NAME_OPERATION_RETURN_LIST, Core::AttributeValue(failures)));
    }
    // Success allows a reset only in mode 0xEF. A single flash error allows one only with
    // m_resetOnFlashError set. In these rows a list allows one only when the flag is set and every
    // entry is a flash error, so one communication error in the list refuses the reset.
    EXPECT_EQ(info.resetAllowed(result), c.allowed);
}

INSTANTIATE_TEST_SUITE_P(
    FlashProductInfo, ResetAllowed,
    ::testing::Values(
        ResetCase{"SuccessInModeEF", 0xEF, 0, {ATTR_VALUE_STATUS_SUCCESS}, true},
        ResetCase{"SuccessInModeSeven", 0x07, 1, {ATTR_VALUE_STATUS_SUCCESS}, false},
        ResetCase{"SuccessInModeE", 0x0E, 1, {ATTR_VALUE_STATUS_SUCCESS}, false},
        ResetCase{"FlashErrorWithoutResetAfterError", 0xEF, 0, {ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR}, false},
        ResetCase{"FlashErrorWithResetAfterError", 0xEF, 1, {ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR}, true},
        ResetCase{"OtherFailure", 0xEF, 1, {ATTR_VALUE_STATUS_FAILURE}, false},
        ResetCase{"ListOfFlashErrors",
                  0xEF,
                  1,
                  {ATTR_VALUE_STATUS_OPERATION_RETURN_LIST, ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR,
                   ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR},
                  true},
        ResetCase{"ListWithAnotherFailure",
                  0xEF,
                  1,
                  {ATTR_VALUE_STATUS_OPERATION_RETURN_LIST, ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR,
                   ATTR_VALUE_STATUS_COMMUNICATION_ERROR},
                  false},
        ResetCase{"ListOfFlashErrorsWithoutResetAfterError",
                  0xEF,
                  0,
                  {ATTR_VALUE_STATUS_OPERATION_RETURN_LIST, ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR},
                  false}),
    [](const ::testing::TestParamInfo<ResetCase>& info) { return std::string(info.param.name); });

// Fixture that writes a scratch firmware file. The path mixes the run's random seed with the
// test's name so that tests and runs do not share a file, and TearDown deletes it.
class FirmwareFileReader : public ::testing::Test
{
protected:
    void TearDown() override { std::filesystem::remove(m_path); }

    // Writes size bytes where byte i is i * 7 truncated to 8 bits; a size of 0 leaves an empty
    // file.
    std::string write(std::size_t size)
    {
        std::ofstream out(m_path, std::ios::binary);
        for (std::size_t i = 0; i < size; ++i)
        {
            out.put(static_cast<char>(i * 7));
        }
        return m_path.string();
    }

    std::filesystem::path m_path =
        std::filesystem::temp_directory_path() /
        ("ef-firmware-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(FirmwareFileReader, ReadsTheWholeFile)
{
    const std::string name = write(70000);
    std::uint32_t length = 0;
    std::vector<std::uint8_t> buffer;
    Core::OperationReturn result;
    Operations::readFirmwareFile(name, length, buffer, result);
    EXPECT_TRUE(result.isSuccess());
    ASSERT_EQ(length, 70000u);
    ASSERT_EQ(buffer.size(), 70000u);
    // 69999 * 7 = 489993, which is 9 modulo 256, so the last byte must read 9.
    EXPECT_EQ(buffer[69999], static_cast<std::uint8_t>(69999 * 7));
}

TEST_F(FirmwareFileReader, AnEmptyOrMissingFileIsAReadErrorWithItsErrno)
{
    struct Case
    {
        std::string name;
        std::string errnoText;
    };
    // Leaves an empty file at m_path. The second case appends ".missing" so that it names a file
    // that does not exist.
    write(0);
    for (const Case& c :
         {Case{m_path.string(), ""}, Case{m_path.string() + ".missing", std::to_string(ENOENT)}})
    {
        SCOPED_TRACE(c.name);
        // Length, buffer and result are preset. This shows that a failed read leaves length and
        // buffer as they were, and replaces the earlier status together with its argument name.
        std::uint32_t length = 5;
        std::vector<std::uint8_t> buffer{1, 2};
        Core::OperationReturn result(ATTR_VALUE_STATUS_ARGUMENT_MISSING);
        result.setAttribute(Core::Attribute(ATTR_NAME_ARGUMENT_NAME, "earlier"));
        Operations::readFirmwareFile(c.name, length, buffer, result);
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_FAILURE);
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_OPERATION_FAILURE_REASON),
                  ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR);
        EXPECT_TRUE(result.hasAttribute(ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO));
        // Only the missing file has a known errno, ENOENT. For the empty file, only the presence
        // of the errno attribute is checked.
        if (!c.errnoText.empty())
        {
            EXPECT_EQ(result.getAttributeString(ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO), c.errnoText);
        }
        EXPECT_FALSE(result.hasAttribute(ATTR_NAME_ARGUMENT_NAME));
        EXPECT_EQ(length, 5u);
        EXPECT_EQ(buffer, (std::vector<std::uint8_t>{1, 2}));
    }
}

// A registered image is found by its handle only, stays whole while held
// after its handle is removed, and no other text names an image.
TEST(ImageBufferRegistry, HandlesNameRegisteredImagesOnly)
{
    // The same bytes added twice still get two different handles.
    const std::string first = Common::ImageBufferRegistry::add({1, 2, 3});
    const std::string second = Common::ImageBufferRegistry::add({1, 2, 3});
    EXPECT_NE(first, second);
    // held keeps its own reference, so removing the handle below takes the image out of the
    // registry but not out of held.
    const Common::ImageBufferRegistry::Image held = Common::ImageBufferRegistry::find(first);
    ASSERT_TRUE(held);
    EXPECT_EQ(*held, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(Common::ImageBufferRegistry::remove(first));
    // A second remove of the same handle finds nothing and reports false.
    EXPECT_FALSE(Common::ImageBufferRegistry::remove(first));
    EXPECT_FALSE(Common::ImageBufferRegistry::find(first));
    EXPECT_EQ(*held, (std::vector<std::uint8_t>{1, 2, 3}));
    // Empty text, a bare number, a large number, a prefixed form and a real handle with a trailing
    // space all fail, so only the handle text exactly as add returned it names an image.
    for (const std::string& text :
         std::vector<std::string>{"", "0", "140737488355328", "IMAGE:0", first + " "})
    {
        EXPECT_FALSE(Common::ImageBufferRegistry::find(text)) << text;
    }
    // The registry outlives the test, so the second image is removed here.
    EXPECT_TRUE(Common::ImageBufferRegistry::remove(second));
}

} // namespace
