// The NVRAM write (with its read-back) and read behind the built-in
// machine's RAID controller, and the rules that offer them.
#include "ControllerFlash.h"

#include "operations/write/ReadNVRAM.h"
#include "operations/write/WriteFlashNVRAM.h"
#include "platform/sim/ControllerNvram.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using namespace ControllerFlashTest;
using AroundFlashTest::perform;
using Operations::ReadNVRAM;
using Operations::WriteFlashNVRAM;
namespace Bmic = Platform::Sim::Bmic;

// The built-in machine's controller has its boxes at indexes 1 and 2: bus 1
// has bays, bus 0 none.
class ControllerNvram : public ControllerFlashFixture
{
protected:
    // Uses the fixture's default topology, the built-in machine described above.
    ControllerNvram() = default;
    // Lets a subclass build the machine from a changed topology, as WriteProtectedNvram and
    // NvramBuses do.
    explicit ControllerNvram(const std::string& topology) : ControllerFlashFixture(topology) {}

    // Registers the image and passes its handle, its size as decimal text and the id text
    // unchanged, so a test can hand in an id such as "260" and see how the operation reduces it.
    Core::OperationReturn write(const std::vector<std::uint8_t>& image, const std::string& id)
    {
        return perform<WriteFlashNVRAM>(controller(), {{ATTR_NAME_BUFFER_ADDRESS, registerImage(image)},
                                                       {ATTR_NAME_BUFFER_SIZE, std::to_string(image.size())},
                                                       {ATTR_NAME_BMIC_I2C_ID, id}});
    }

    // Reads the NVRAM chosen by the id text into the named file.
    Core::OperationReturn read(const std::string& file, const std::string& id)
    {
        return perform<ReadNVRAM>(controller(),
                                  {{ATTR_NAME_OUTPUT_FILE_NAME, file}, {ATTR_NAME_BMIC_I2C_ID, id}});
    }

    // Reads the simulated NVRAM directly, without sending any command, so a test can compare what
    // the controller holds with what the operations sent or saved.
    std::vector<std::uint8_t> nvram(std::uint8_t id)
    {
        return machine().controllerNvram().contents(adapter(), id);
    }
};

TEST_F(ControllerNvram, AWholeImageWrittenVerifiedAndReadBackToAFile)
{
    // 256 bytes fill the NVRAM whole; the refusal table below rejects 257.
    const std::vector<std::uint8_t> image = patternImage(256, 9);
    ASSERT_TRUE(write(image, "5").isSuccess());
    EXPECT_TRUE(nvram(5) == image);

    // The write sends two commands: the write itself, then a read-back of the same id that the
    // operation uses to verify it.
    const std::vector<SentBmic> sent = sentBmic();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].opcode, Bmic::NvramPassThrough);
    EXPECT_TRUE(sent[0].write);
    // The id sits in the top byte of the index; the write sets the byte below it to 1, while the
    // read-back below leaves it 0.
    EXPECT_EQ(sent[0].index, 0x05010000u);
    EXPECT_EQ(sent[0].length, 256u);
    EXPECT_TRUE(sent[0].data == image);
    // The read-back differs from the write only in its direction and in that byte of the index.
    EXPECT_FALSE(sent[1].write);
    EXPECT_EQ(sent[1].index, 0x05000000u);

    const std::string file = temporaryPath("nvram");
    ASSERT_TRUE(read(file, "5").isSuccess());
    EXPECT_TRUE(readFile(file) == image);
    // sentBmic() still holds the write's two commands, so only the last entry is the read
    // operation's.
    const std::vector<SentBmic> reads = sentBmic();
    EXPECT_EQ(reads.back().index, 0x05000000u);
    // The read takes the whole NVRAM here, 256 bytes.
    EXPECT_EQ(reads.back().length, 256u);
}

TEST_F(ControllerNvram, AShortImageIsComparedOnlyAsFarAsItReaches)
{
    // Kept so the bytes past the short image can be expected unchanged.
    const std::vector<std::uint8_t> before = nvram(8);
    const std::vector<std::uint8_t> image = patternImage(100, 4);
    ASSERT_TRUE(write(image, "8").isSuccess());
    // The read-back covers 100 bytes, the image's length, not the NVRAM's 256, so the bytes past
    // the image play no part in the verification.
    EXPECT_EQ(sentBmic().back().length, 100u);

    std::vector<std::uint8_t> expected = image;
    // The NVRAM keeps its old tail from byte 100 on, so both its contents and a full read give the
    // image followed by that tail.
    expected.insert(expected.end(), before.begin() + 100, before.end());
    EXPECT_TRUE(nvram(8) == expected);
    const std::string file = temporaryPath("nvram");
    ASSERT_TRUE(read(file, "8").isSuccess());
    EXPECT_TRUE(readFile(file) == expected);
}

TEST_F(ControllerNvram, AnIdTextIsTakenModulo256)
{
    // 260 mod 256 = 4, so the top byte of the index is 0x04 while the write byte stays 1, as it
    // does with "5".
    ASSERT_TRUE(write(patternImage(16), "260").isSuccess());
    EXPECT_EQ(sentBmic().front().index, 0x04010000u);
}

// A controller whose NVRAM takes writes without keeping them: the read-back
// differs and the run fails.
class WriteProtectedNvram : public ControllerNvram
{
protected:
    // Marks id 5 write-protected in the topology's JSON before the base fixture builds the machine
    // from it.
    WriteProtectedNvram()
        : ControllerNvram(
              builtInWith([](nlohmann::json& machine)
                          { machine["adapters"][0]["controller"]["nvram"]["writeProtected"] = {5}; }))
    {
    }
};

TEST_F(WriteProtectedNvram, FailsTheWriteOnItsReadBack)
{
    // Taken before the write, to show afterwards that the write left no trace.
    const std::vector<std::uint8_t> before = nvram(5);
    const Core::OperationReturn result = write(patternImage(64), "5");
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_FAILURE);
    // The write and its read-back both go out: the failure comes from comparing the read-back, not
    // from the controller refusing the write.
    EXPECT_EQ(sentBmic().size(), 2u);
    // The simulator counted the write as received, yet the contents stayed as before.
    EXPECT_EQ(machine().controllerNvram().writes("raid1", 5), 1u);
    EXPECT_TRUE(nvram(5) == before);
}

TEST_F(ControllerNvram, AnIdWithoutNvramFailsWithTheControllersAnswerAndWritesNoFile)
{
    // Id 9 has no NVRAM on this machine; the controller's refusal is passed on as the status, not
    // turned into a plain failure.
    const Core::OperationReturn written = write(patternImage(16), "9");
    EXPECT_EQ(written.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB);
    EXPECT_EQ(sentBmic().size(), 1u); // no read-back after a failed write

    const std::string file = temporaryPath("nvram");
    // this-> is needed: from its own initializer on, the local variable named read hides the
    // fixture's read method.
    const Core::OperationReturn read = this->read(file, "9");
    EXPECT_EQ(read.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB);
    // A refused read leaves no file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(ControllerNvram, AnOutputFileThatCannotBeMadeFailsTheRead)
{
    // The folder does not exist, so the output file cannot be created.
    const Core::OperationReturn result = read("/nonexistent/folder/nvram.bin", "5");
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_FAILURE);
    // The errno is reported as decimal text.
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO), std::to_string(ENOENT));
    // One command went out: the NVRAM is read before the file is opened, and the failure comes
    // only at the file.
    EXPECT_EQ(sentBmic().size(), 1u);
}

// Arguments refused before anything is sent.
struct RefusalCase
{
    // Used both for the instance's test name and by PrintTo.
    const char* name;
    // When set, an image of this many bytes is registered and both buffer arguments are passed;
    // when empty, neither is.
    std::optional<std::size_t> imageLength; // none: no buffer arguments
    // Lets a case pass a size text that differs from the registered image's length.
    const char* size;                       // nullptr: the image's length
    const char* id;                         // nullptr: no id
    // Set on the controller before the write, replacing the topology's own family.
    const char* family;                     // nullptr: the controller's own
    const char* status;
    // The argument the result must name; an empty text means the result names none.
    const char* argumentName;
};

// gtest prints a parameter with PrintTo when one is found, so a failing case shows its name
// instead of its raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

class NvramWriteRefusals : public ControllerNvram, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(NvramWriteRefusals, SendNothing)
{
    const RefusalCase& c = GetParam();
    // Only a case that names a family changes the controller; the others keep the topology's own.
    if (c.family)
    {
        controller()->setAttribute(Core::Attribute(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, c.family));
    }
    Arguments arguments;
    if (c.imageLength)
    {
        arguments.emplace_back(ATTR_NAME_BUFFER_ADDRESS, registerImage(patternImage(*c.imageLength)));
        // Without a size text the image's true length is passed in decimal.
        arguments.emplace_back(ATTR_NAME_BUFFER_SIZE, c.size ? c.size : std::to_string(*c.imageLength));
    }
    if (c.id)
    {
        arguments.emplace_back(ATTR_NAME_BMIC_I2C_ID, c.id);
    }
    const Core::OperationReturn result = perform<WriteFlashNVRAM>(controller(), arguments);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), c.status);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), c.argumentName);
    // Every refusal must come before any command reaches the controller.
    EXPECT_TRUE(sentBmic().empty());
}

// With nothing given the missing argument reported is the id, so the id is checked before the
// buffer arguments. 257 bytes exceed the 256-byte NVRAM. 264 mod 256 = 8, so the last case refuses
// the same board id as the one before it, on another family.
INSTANTIATE_TEST_SUITE_P(
    Cases, NvramWriteRefusals,
    ::testing::Values(RefusalCase{"NothingGiven", std::nullopt, nullptr, nullptr, nullptr,
                                  ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_BMIC_I2C_ID},
                      RefusalCase{"NoImage", std::nullopt, nullptr, "5", nullptr,
                                  ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_BUFFER_SIZE},
                      // An empty image and an id the family lacks name no argument.
                      RefusalCase{"SizeZero", 16, "0", "5", nullptr, ATTR_VALUE_STATUS_ARGUMENT_INVALID, ""},
                      RefusalCase{"NegativeSize", 16, "-16", "5", nullptr, ATTR_VALUE_STATUS_ARGUMENT_INVALID,
                                  ATTR_NAME_BUFFER_SIZE},
                      RefusalCase{"LargerThanTheNvram", 257, nullptr, "5", nullptr,
                                  ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_BUFFER_SIZE},
                      RefusalCase{"ControllerBoardIdOnAnotherFamily", 16, nullptr, "8",
                                  ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GARVIST,
                                  ATTR_VALUE_STATUS_ARGUMENT_INVALID, ""},
                      RefusalCase{"ControllerBoardIdTakenModulo256OnAnotherFamily", 16, nullptr, "264",
                                  ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VELMORA,
                                  ATTR_VALUE_STATUS_ARGUMENT_INVALID, ""}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The write as a client finds it: allowed by name, offered on the
// discovered controller, its capability read from the offered operation.
class OfferedNvramWrite : public ControllerNvram
{
protected:
    void SetUp() override
    {
        // Called before the base SetUp, so the allowance is in place by the time the base fixture
        // sets up the controller.
        allowByName(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_WRITE_FLASH_NVRAM);
        ControllerNvram::SetUp();
    }
};

// The image size class carries no maximum; the ids are those of the bus with
// bays and the controller board's.
TEST_F(OfferedNvramWrite, TheCapabilitysSizeClassHasNoMaximum)
{
    // The size class is open with the single value '0' and no max; the id class is closed to 5,
    // the bus with bays, and 8.
    EXPECT_EQ(
        offeredCapability(controller(), OPERATION_WRITE_FLASH_NVRAM),
        "class ATTR_NAME_BUFFER_ADDRESS ATTR_VALUE_INSTANCE_TYPE_STRING ATTR_VALUE_INSTANCE_RANGE_OPEN\n"
        "  value ''\n"
        "class ATTR_NAME_BUFFER_SIZE ATTR_VALUE_INSTANCE_TYPE_NUMERIC ATTR_VALUE_INSTANCE_RANGE_OPEN\n"
        "  value '0'\n"
        "class ATTR_NAME_BMIC_I2C_ID ATTR_VALUE_INSTANCE_TYPE_STRING ATTR_VALUE_INSTANCE_RANGE_CLOSED\n"
        "  value '5'\n"
        "  value '8'\n");
}

TEST_F(ControllerNvram, ReadArgumentsMissingSendNothing)
{
    // With no arguments at all, the missing one reported is the id, so the id is checked before
    // the file name.
    const Core::OperationReturn none = perform<ReadNVRAM>(controller());
    EXPECT_EQ(none.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_ARGUMENT_MISSING);
    EXPECT_EQ(none.getAttributeString(ATTR_NAME_ARGUMENT_NAME), ATTR_NAME_BMIC_I2C_ID);
    // With the id given, the file name is the argument reported missing.
    const Core::OperationReturn noFile = perform<ReadNVRAM>(controller(), {{ATTR_NAME_BMIC_I2C_ID, "5"}});
    EXPECT_EQ(noFile.getAttributeString(ATTR_NAME_ARGUMENT_NAME), ATTR_NAME_OUTPUT_FILE_NAME);
    // Neither refusal sends a command.
    EXPECT_TRUE(sentBmic().empty());
}

// The I2C ids offered follow the bays on the controller's buses 0 and 1.
struct BusCase
{
    const char* name;
    // Box index given to each of the adapter's two enclosures; in the cases below only boxes 0 and
    // 1 lead to offered ids, 4 and 5.
    std::vector<int> boxIndexes; // of the two enclosures
    // Bay count of each enclosure, in the same order as boxIndexes.
    std::vector<int> bays;
    // Space-separated ids expected from the write's capability, or the filter's reason when the
    // write is refused.
    const char* writeIds; // the ids offered, or the reason the operation is not
    // The same for the read, which offers 8 in none of the cases.
    const char* readIds;
};

void PrintTo(const BusCase& c, std::ostream* out)
{
    *out << c.name;
}

// Rewrites both enclosures of the first adapter from the case; boxIndexes and bays must hold at
// least two entries each, since indexes 0 and 1 are read.
std::string busTopology(const BusCase& c)
{
    return builtInWith(
        [&c](nlohmann::json& machine)
        {
            for (std::size_t i = 0; i < 2; ++i)
            {
                machine["adapters"][0]["enclosures"][i]["boxIndex"] = c.boxIndexes[i];
                machine["adapters"][0]["enclosures"][i]["bays"] = c.bays[i];
                // An enclosure given no bays also loses its drives, since it has no bays left to
                // hold them.
                if (c.bays[i] == 0)
                {
                    machine["adapters"][0]["enclosures"][i]["drives"] = nlohmann::json::array();
                }
            }
        });
}

class NvramBuses : public ControllerNvram, public ::testing::WithParamInterface<BusCase>
{
protected:
    // The parameter is already set when the constructor runs, so the topology is chosen before the
    // base fixture builds the machine.
    NvramBuses() : ControllerNvram(busTopology(GetParam())) {}

    // Returns the filter's reason when the operation is refused; otherwise the values of its
    // capability's BMIC_I2C_ID instances joined by single spaces, e.g. "4 5 8".
    template <class Operation>
    std::string offered()
    {
        const Core::FilterReturn verdict = AroundFlashTest::verdictOn<Operation>(controller());
        if (!verdict.isAllowed())
        {
            return AroundFlashTest::reasonOf(verdict);
        }
        std::string ids;
        const Common::shared_ptr<Core::Capability> capability = Operation().capability(controller());
        // Only the id class is read; the buffer and file classes are skipped.
        for (auto it = capability->childrenBegin(); it != capability->childrenEnd(); ++it)
        {
            if ((*it)->getAttributeString(ATTR_NAME_ATTRIBUTE_NAME) != ATTR_NAME_BMIC_I2C_ID)
            {
                continue;
            }
            for (auto instance = (*it)->childrenBegin(); instance != (*it)->childrenEnd(); ++instance)
            {
                // Each instance carries its value under ATTR_NAME_BMIC_I2C_ID; the separating
                // space is added only once ids is no longer empty.
                ids += (ids.empty() ? "" : " ") + (*instance)->getAttributeString(ATTR_NAME_BMIC_I2C_ID);
            }
        }
        return ids;
    }
};

TEST_P(NvramBuses, OfferTheIdsOfTheBusesWithBays)
{
    EXPECT_EQ(offered<WriteFlashNVRAM>(), GetParam().writeIds);
    EXPECT_EQ(offered<ReadNVRAM>(), GetParam().readIds);
}

// With bays on boxes 0 and 1 the write offers ids 4 and 5, and always 8, the controller board's
// id; with no bay on either bus only 8 is left for the write, while the read finds no NVRAM at
// all. Boxes 2 and 3 count as no box on either bus.
INSTANTIATE_TEST_SUITE_P(
    Cases, NvramBuses,
    ::testing::Values(
        BusCase{"BothBuses", {0, 1}, {12, 24}, "4 5 8", "4 5"},
        BusCase{"BusOneOnly", {1, 2}, {24, 12}, "5 8", "5"},
        BusCase{"NoBays", {0, 1}, {0, 0}, "8", ATTR_VALUE_UNAVAILABLE_REASON_NVRAM_NOT_FOUND},
        BusCase{"NoBoxOnEitherBus", {2, 3}, {12, 12}, "8", ATTR_VALUE_UNAVAILABLE_REASON_NVRAM_NOT_FOUND}),
    [](const ::testing::TestParamInfo<BusCase>& info) { return std::string(info.param.name); });

// The rules before the buses are asked, over small trees.
struct RuleCase
{
    const char* name;
    // Set on the controller after the GARVIST family, so a case can overwrite the family too.
    std::vector<std::pair<const char*, const char*>> attributes;
    const char* writeVerdict;
    const char* readVerdict;
};

void PrintTo(const RuleCase& c, std::ostream* out)
{
    *out << c.name;
}

class NvramRules : public ::testing::TestWithParam<RuleCase>
{
};

// A controller in memory has no buses to ask: a rule that lets it pass ends
// at NVRAM_NOT_FOUND.
TEST_P(NvramRules, Verdicts)
{
    // A bare schema tree with a healthy controller; no simulated machine stands behind it.
    const shared_ptr<Device> root = SchemaTest::root();
    const shared_ptr<Device> controller = AroundFlashTest::healthyController(root);
    // The family is set first, so every other rule is judged for a family that passes, unless a
    // case replaces it.
    controller->setAttribute(
        Core::Attribute(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GARVIST));
    for (const auto& [name, value] : GetParam().attributes)
    {
        controller->setAttribute(Core::Attribute(name, value));
    }
    EXPECT_EQ(AroundFlashTest::reasonOf(AroundFlashTest::verdictOn<WriteFlashNVRAM>(controller)),
              GetParam().writeVerdict);
    EXPECT_EQ(AroundFlashTest::reasonOf(AroundFlashTest::verdictOn<ReadNVRAM>(controller)),
              GetParam().readVerdict);
}

// The verdict for a controller that passes every rule.
constexpr const char* NotFound = ATTR_VALUE_UNAVAILABLE_REASON_NVRAM_NOT_FOUND;

// Failed status with a locked controller gives the status reason to both, so status is judged
// before the lock. A pending activation refuses only the write; a running one refuses both. The
// firmware rules hold for the read only: "0.01" and a version without a number need an upgrade,
// "0.02" passes.
INSTANTIATE_TEST_SUITE_P(
    Cases, NvramRules,
    ::testing::Values(
        RuleCase{"Healthy", {}, NotFound, NotFound},
        RuleCase{"StatusNotOkAndLocked",
                 {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILED},
                  {ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE}},
                 ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK,
                 ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK},
        RuleCase{"ActivationPending",
                 {{ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_INITIATE_PENDING}},
                 ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE,
                 NotFound},
        RuleCase{"ActivationRunning",
                 {{ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_FLUSHING}},
                 ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE,
                 ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE},
        RuleCase{"AnotherFamily",
                 {{ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUIVEL}},
                 ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED,
                 ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED},
        RuleCase{"OldFirmware",
                 {{ATTR_NAME_FIRMWARE_VERSION, "0.01"}},
                 NotFound,
                 ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE},
        RuleCase{"FirmwareWithoutANumber",
                 {{ATTR_NAME_FIRMWARE_VERSION, "beta"}},
                 NotFound,
                 ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE},
        RuleCase{"FirmwareNeeded", {{ATTR_NAME_FIRMWARE_VERSION, "0.02"}}, NotFound, NotFound}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

} // namespace
