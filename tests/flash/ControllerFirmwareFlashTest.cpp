// The controller firmware flash: the image in pieces, from a file or a
// registered buffer, on the built-in machine's RAID controller.
#include "ControllerFlash.h"

#include "operations/write/WriteFlashArrayControllerFirmware.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/ControllerActivity.h"
#include "platform/sim/ControllerFirmwareStore.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using namespace ControllerFlashTest;
using Operations::WriteFlashArrayControllerFirmware;
namespace Bmic = Platform::Sim::Bmic;

// Size in bytes of one image piece as the operation cuts it; every length below is built from it
// so the tests follow any change to PieceSize.
constexpr std::size_t Piece = WriteFlashArrayControllerFirmware::PieceSize;

// The two ways an image reaches the operation: a path to a file on disk, or a handle to bytes held
// in the image buffer registry together with their size.
enum class Form
{
    File,
    Buffer,
};

// Lets googletest print the parameter by name in failure messages instead of as raw bytes.
void PrintTo(Form form, std::ostream* out)
{
    *out << (form == Form::File ? "File" : "Buffer");
}

class ControllerFirmwareFlash : public ControllerFlashFixture
{
protected:
    // The arguments that hand over the image in the form.
    Arguments imageArguments(Form form, const std::vector<std::uint8_t>& image)
    {
        // The file form needs only the path; writeFile stores the image in a per-test temporary
        // file that the fixture removes in TearDown.
        if (form == Form::File)
        {
            return {{ATTR_NAME_FIRMWARE_FILE_NAME, writeFile(image)}};
        }
        // The buffer form needs both arguments: the registry handle from registerImage and the
        // byte count as decimal text, since every argument value is a string.
        return {{ATTR_NAME_BUFFER_ADDRESS, registerImage(image)},
                {ATTR_NAME_BUFFER_SIZE, std::to_string(image.size())}};
    }

    Core::OperationReturn flash(const Arguments& arguments)
    {
        // Runs the operation against the raid1 controller; the command log was cleared in SetUp,
        // so sentBmic afterwards holds only this run's commands.
        return AroundFlashTest::perform<WriteFlashArrayControllerFirmware>(controller(), arguments);
    }

    // The index words of the CollectBuffer commands in send order, taken from bytes 2 to 5 of each
    // command block (big-endian), one word per piece.
    std::vector<std::uint32_t> collectIndexWords() const
    {
        std::vector<std::uint32_t> words;
        for (const SentBmic& command : sentBmic())
        {
            if (command.opcode == Bmic::CollectBuffer)
            {
                words.push_back(command.index);
            }
        }
        return words;
    }
};

// Runs each test below once per Form, so file and buffer input are held to the same command
// sequence apart from the file-only extra free.
class ControllerFirmwareFlashForms : public ControllerFirmwareFlash,
                                     public ::testing::WithParamInterface<Form>
{
};

TEST_P(ControllerFirmwareFlashForms, A301PieceImageReachesTheControllerWhole)
{
    // 300 full pieces plus 100 bytes gives 301 pieces, enough to push the piece number past 255
    // into its second byte.
    const std::vector<std::uint8_t> image = patternImage(300 * Piece + 100);
    const Core::OperationReturn result = flash(imageArguments(GetParam(), image));
    ASSERT_TRUE(result.isSuccess()) << result.getAttributeString(ATTR_NAME_STATUS);

    const Platform::Sim::ControllerFirmwareStore& store = machine().controllerFirmware();
    // The controller must hold exactly the bytes sent, with the default flash index 0, and the new
    // firmware waiting to be activated.
    EXPECT_TRUE(store.flashedImage("raid1") == image);
    EXPECT_EQ(store.flashIndex("raid1"), 0u);
    EXPECT_TRUE(store.activationPending("raid1"));

    // The expected words encode a 16-bit total and a 1-based piece number: 301 is 0x012D, so the
    // total's high byte 0x01 sits in the top byte and its low byte 0x2D in the third; the piece
    // number's high byte is second and its low byte last, so piece 1 is 0x01002D01 and piece 301
    // is 0x01012D2D.
    const std::vector<std::uint32_t> words = collectIndexWords();
    ASSERT_EQ(words.size(), 301u);
    EXPECT_EQ(words.front(), 0x01002D01u);
    EXPECT_EQ(words[254], 0x01002DFFu); // piece 255
    EXPECT_EQ(words[255], 0x01012D00u); // piece 256: its high byte is 1
    EXPECT_EQ(words[256], 0x01012D01u);
    EXPECT_EQ(words.back(), 0x01012D2Du);

    // Pause, free, the pieces, the flash, (the file form frees again), resume.
    std::vector<int> expected = {Bmic::PauseBackgroundActivity, Bmic::FreeCollectedBuffer};
    // One CollectBuffer per piece, all sent before the single FlashControllerFirmware.
    expected.insert(expected.end(), 301, Bmic::CollectBuffer);
    expected.push_back(Bmic::FlashControllerFirmware);
    if (GetParam() == Form::File)
    {
        expected.push_back(Bmic::FreeCollectedBuffer);
    }
    expected.push_back(Bmic::ResumeBackgroundActivity);
    EXPECT_EQ(sentOpcodes(), expected);
    // Background activity must be resumed once the flash ends, and only the file form leaves the
    // store's collected index words empty, as it frees the collected buffer again after the flash.
    EXPECT_FALSE(machine().backgroundActivityPaused(adapter()));
    EXPECT_EQ(store.collectedIndexWords("raid1").empty(), GetParam() == Form::File);
}

TEST_P(ControllerFirmwareFlashForms, AThirdPieceRefusedEndsTheDownloadAndStillResumes)
{
    // The simulated store refuses the third piece, so the download has to stop there and the flash
    // command must not be sent.
    machine().controllerFirmware().refusePiece("raid1", 3);
    const Core::OperationReturn result = flash(imageArguments(GetParam(), patternImage(5 * Piece)));
    // The refusal surfaces as an invalid-field status carrying the sense key and additional sense
    // code that the controller reported.
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_INVALID_FIELD_IN_PARAMETER_LIST);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_SENSE_KEY), "5");
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_ASC), "38");

    // Pause, free and the three pieces up to the refused one; pieces four and five are never sent
    // and no flash command follows.
    std::vector<int> expected = {Bmic::PauseBackgroundActivity, Bmic::FreeCollectedBuffer,
                                 Bmic::CollectBuffer, Bmic::CollectBuffer, Bmic::CollectBuffer};
    if (GetParam() == Form::File)
    {
        expected.push_back(Bmic::FreeCollectedBuffer);
    }
    expected.push_back(Bmic::ResumeBackgroundActivity);
    EXPECT_EQ(sentOpcodes(), expected);
    // No flash is counted, and the pause is still undone despite the failure.
    EXPECT_EQ(machine().controllerFirmware().flashes("raid1"), 0u);
    EXPECT_FALSE(machine().backgroundActivityPaused(adapter()));
}

TEST_P(ControllerFirmwareFlashForms, ARefusedFlashCommandFailsTheRunAfterEveryPieceAndStillResumes)
{
    // Injects a check condition on the flash command only, so every piece is collected first and
    // the failure comes at the last step.
    machine().faults().add(Bmic::checkCondition("raid1", Bmic::FlashControllerFirmware, 0x04, 0x44, 0, 1));
    const Core::OperationReturn result = flash(imageArguments(GetParam(), patternImage(Piece + 1)));
    EXPECT_FALSE(result.isSuccess());
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_SENSE_KEY), "4");
    const std::vector<int> opcodes = sentOpcodes();
    ASSERT_FALSE(opcodes.empty());
    EXPECT_EQ(opcodes.back(), Bmic::ResumeBackgroundActivity);
    // Piece + 1 bytes is two pieces, total 2 in the third byte and pieces 1 and 2 in the last, and
    // both go out before the flash command fails.
    EXPECT_EQ(collectIndexWords(), (std::vector<std::uint32_t>{0x00000201, 0x00000202}));
}

// The name generator turns each parameter into a readable test name suffix such as File or Buffer.
INSTANTIATE_TEST_SUITE_P(Forms, ControllerFirmwareFlashForms, ::testing::Values(Form::File, Form::Buffer),
                         [](const ::testing::TestParamInfo<Form>& info)
                         { return std::string(info.param == Form::File ? "File" : "Buffer"); });

// Images at the piece boundaries.
struct PieceCase
{
    // Suffix for the generated test name.
    const char* name;
    // Image length in bytes.
    std::size_t length;
    // The index words expected for the CollectBuffer commands, in order.
    std::vector<std::uint32_t> indexWords;
    // The data length each CollectBuffer command is expected to carry.
    std::vector<std::size_t> pieceLengths;
};

void PrintTo(const PieceCase& c, std::ostream* out)
{
    *out << c.name;
}

class ControllerFirmwarePieces : public ControllerFirmwareFlash,
                                 public ::testing::WithParamInterface<PieceCase>
{
};

TEST_P(ControllerFirmwarePieces, AreNumberedAndCutAtTheirSize)
{
    const PieceCase& c = GetParam();
    // Seed 3 makes this image differ from the seed-0 images of the same length used elsewhere.
    const std::vector<std::uint8_t> image = patternImage(c.length, 3);
    ASSERT_TRUE(flash(imageArguments(Form::Buffer, image)).isSuccess());
    std::vector<std::size_t> lengths;
    for (const SentBmic& command : sentBmic())
    {
        if (command.opcode == Bmic::CollectBuffer)
        {
            lengths.push_back(command.data.size());
            // The length field in the command block must match the data actually sent, including
            // the short final piece.
            EXPECT_EQ(command.length, command.data.size());
        }
    }
    EXPECT_EQ(collectIndexWords(), c.indexWords);
    EXPECT_EQ(lengths, c.pieceLengths);
    EXPECT_TRUE(machine().controllerFirmware().flashedImage("raid1") == image);
}

// One byte and exactly one piece both give a single piece numbered 1 of 1; one byte more than a
// piece gives a full piece and then a one-byte piece.
INSTANTIATE_TEST_SUITE_P(
    Lengths, ControllerFirmwarePieces,
    ::testing::Values(PieceCase{"OneByte", 1, {0x00000101}, {1}},
                      PieceCase{"OnePiece", Piece, {0x00000101}, {Piece}},
                      PieceCase{"OneByteMore", Piece + 1, {0x00000201, 0x00000202}, {Piece, 1}}),
    [](const ::testing::TestParamInfo<PieceCase>& info) { return std::string(info.param.name); });

// Arguments refused before anything is sent.
struct RefusalCase
{
    // Suffix for the generated test name.
    const char* name;
    // The arguments; "<image>" stands for the handle of a registered image
    // of 100 bytes, "<file>" for a file of that image, "<empty file>" for an
    // empty one.
    Arguments arguments;
    const char* status;
    const char* argumentName; // "" when none is named
    const char* failureReason;
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

class ControllerFirmwareRefusals : public ControllerFirmwareFlash,
                                   public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(ControllerFirmwareRefusals, SendNothing)
{
    const RefusalCase& c = GetParam();
    // Rebuilds the argument list in order, swapping each placeholder for a freshly registered
    // image or written file so the case table can stay static.
    Arguments arguments;
    for (const auto& [name, value] : c.arguments)
    {
        std::string text = value;
        if (value == "<image>")
        {
            text = registerImage(patternImage(100));
        }
        else if (value == "<file>")
        {
            text = writeFile(patternImage(100));
        }
        else if (value == "<empty file>")
        {
            text = writeFile({});
        }
        arguments.emplace_back(name, text);
    }
    const Core::OperationReturn result = flash(arguments);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), c.status);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), c.argumentName);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_OPERATION_FAILURE_REASON), c.failureReason);
    // Every refusal must come before any controller command, so the log stays empty and nothing
    // needs resuming.
    EXPECT_TRUE(sentBmic().empty());
}

// Without an image the missing argument is reported as the file name, even when only the buffer
// address is given; sizes of zero, negative, or past the registered 100 bytes are refused on the
// size; a bare number is refused as an address; an empty or missing file fails as a file read
// error.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerFirmwareRefusals,
    ::testing::Values(
        RefusalCase{"NoImage", {}, ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_FIRMWARE_FILE_NAME, ""},
        RefusalCase{"OnlyTheAddressAndNoFile",
                    {{ATTR_NAME_BUFFER_ADDRESS, "<image>"}},
                    ATTR_VALUE_STATUS_ARGUMENT_MISSING,
                    ATTR_NAME_FIRMWARE_FILE_NAME,
                    ""},
        RefusalCase{"SizeZero",
                    {{ATTR_NAME_BUFFER_ADDRESS, "<image>"}, {ATTR_NAME_BUFFER_SIZE, "0"}},
                    ATTR_VALUE_STATUS_ARGUMENT_INVALID,
                    ATTR_NAME_BUFFER_SIZE,
                    ""},
        RefusalCase{"NegativeSize",
                    {{ATTR_NAME_BUFFER_ADDRESS, "<image>"}, {ATTR_NAME_BUFFER_SIZE, "-1"}},
                    ATTR_VALUE_STATUS_ARGUMENT_INVALID,
                    ATTR_NAME_BUFFER_SIZE,
                    ""},
        RefusalCase{"SizeBeyondTheImage",
                    {{ATTR_NAME_BUFFER_ADDRESS, "<image>"}, {ATTR_NAME_BUFFER_SIZE, "101"}},
                    ATTR_VALUE_STATUS_ARGUMENT_INVALID,
                    ATTR_NAME_BUFFER_SIZE,
                    ""},
        RefusalCase{"AnAddressAsText",
                    {{ATTR_NAME_BUFFER_ADDRESS, "140737488355328"}, {ATTR_NAME_BUFFER_SIZE, "16"}},
                    ATTR_VALUE_STATUS_ARGUMENT_INVALID,
                    ATTR_NAME_BUFFER_ADDRESS,
                    ""},
        RefusalCase{"EmptyFile",
                    {{ATTR_NAME_FIRMWARE_FILE_NAME, "<empty file>"}},
                    ATTR_VALUE_STATUS_FAILURE,
                    "",
                    ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR},
        RefusalCase{"MissingFile",
                    {{ATTR_NAME_FIRMWARE_FILE_NAME, "/nonexistent/folder/image.bin"}},
                    ATTR_VALUE_STATUS_FAILURE,
                    "",
                    ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR},
        RefusalCase{"UnknownCommand",
                    {{ATTR_NAME_CMD, "ATTR_VALUE_CMD_OFA_PAUSE"}, {ATTR_NAME_FIRMWARE_FILE_NAME, "<file>"}},
                    ATTR_VALUE_STATUS_ARGUMENT_INVALID,
                    ATTR_NAME_CMD,
                    ""}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The VAMO option selects flash index 2, while the capability outline of this operation does not
// list it.
TEST_F(ControllerFirmwareFlash, TheVamoOptionAsksForFlashIndexTwoWhateverTheCapabilityOffers)
{
    Arguments arguments = imageArguments(Form::Buffer, patternImage(10));
    // Added after the image arguments; the test expects it to change only the flash index used.
    arguments.emplace_back(ATTR_NAME_VAMO, ATTR_VALUE_VAMO_ENABLE);
    ASSERT_TRUE(flash(arguments).isSuccess());
    EXPECT_EQ(machine().controllerFirmware().flashIndex("raid1"), 2u);
    // The outline text must not mention the VAMO argument name at all.
    EXPECT_EQ(AroundFlashTest::capabilityOutline<WriteFlashArrayControllerFirmware>(controller())
                  .find(ATTR_NAME_VAMO),
              std::string::npos);
}

// A CMD argument holding the simple-flash value is accepted and runs the same single flash as no
// CMD at all.
TEST_F(ControllerFirmwareFlash, ASimpleFlashCommandTextIsTheFlash)
{
    Arguments arguments = imageArguments(Form::File, patternImage(10));
    arguments.emplace_back(ATTR_NAME_CMD, ATTR_VALUE_CMD_SIMPLE_FLASH);
    ASSERT_TRUE(flash(arguments).isSuccess());
    // Exactly one flash reaches the controller.
    EXPECT_EQ(machine().controllerFirmware().flashes("raid1"), 1u);
}

// The filter, over small trees.
struct FilterCase
{
    const char* name;
    const char* attribute; // nullptr: a healthy controller
    const char* value;
    const char* verdict;
};

void PrintTo(const FilterCase& c, std::ostream* out)
{
    *out << c.name;
}

class ControllerFirmwareFilter : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(ControllerFirmwareFilter, Verdicts)
{
    // Each case builds a fresh device tree with a healthy controller, so one case's attribute
    // change cannot carry over to the next.
    const shared_ptr<Device> root = SchemaTest::root();
    const shared_ptr<Device> controller = AroundFlashTest::healthyController(root);
    if (GetParam().attribute)
    {
        // Overrides one attribute of the healthy controller before asking for the verdict.
        controller->setAttribute(Core::Attribute(GetParam().attribute, GetParam().value));
    }
    EXPECT_EQ(
        AroundFlashTest::reasonOf(AroundFlashTest::verdictOn<WriteFlashArrayControllerFirmware>(controller)),
        GetParam().verdict);
}

// Only a firmware lock or a non-array controller type blocks the operation at filter time; a
// failed status and a running activation are still allowed here.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerFirmwareFilter,
    ::testing::Values(
        FilterCase{"Healthy", nullptr, nullptr, "allowed"},
        FilterCase{"FirmwareLocked", ATTR_NAME_ENCRYPTION_FW_LOCKED, ATTR_VALUE_ENCRYPTION_FW_LOCKED_TRUE,
                   ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_FW_LOCKED},
        // The controller's state and its activation are judged when the flash runs.
        FilterCase{"StatusNotOk", ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILED, "allowed"},
        FilterCase{"ActivationRunning", ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_FLUSHING, "allowed"},
        FilterCase{"NotAnArrayController", ATTR_NAME_TYPE, ATTR_VALUE_TYPE_HBA,
                   ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

} // namespace
