// Where the SEP firmware flash is offered (controller firmware rule, SEP
// minimums, models, controller state), how it checks its arguments, and the
// capability it publishes.

#include "flash/SEPFlash.h"

#include "core/CapabilityMaskFlags.h"
#include "operations/write/WriteFlashSEPFirmware.h"
#include "operations/write/WriteFlashSEPFirmwareFilter.h"

#include <map>
#include <optional>

namespace FlashTest
{
namespace
{

// Attribute changes: a value, or nullopt to remove the attribute.
using Changes = std::map<std::string, std::optional<std::string>>;

// Checks the SEP firmware flash operation from four sides: the filter's verdict on where the flash
// is offered, its refusal of bad arguments, the rescan wait after a reset, and the capability tree
// it publishes. Each parameterized suite reads a table of cases and names each test after its
// case. Every case first edits device attributes on the SEPFlashTest simulated machine, mostly
// through apply, and only then runs the filter, the flash or the capability call. Filter cases
// also set the global AnySepFlash capability switch, and argument cases swap placeholders for a
// freshly registered image, its size or a written file. Results are judged by the returned status
// and reason attributes and by the machine's command log.
struct FilterCase
{
    const char* name;
    const char* device; // "raid1", "hba1", "enclosure" or a simulated SEP
    // Attribute changes applied to the raid1 controller in every case, whichever device is judged.
    Changes controller;
    // Attribute changes for the judged SEP, or for every SEP of raid1 in the "all SEPs of raid1"
    // case; unused when raid1, hba1 or the enclosure is judged.
    Changes sep;
    // Written to the global AnySepFlash capability switch before the filter runs; only the
    // UnlistedSep case turns it off.
    bool anySepFlash;
    const char* reason; // empty: allowed
};

// Lets googletest print a failing parameter by its name alone instead of its raw contents.
void PrintTo(const FilterCase& c, std::ostream* out)
{
    *out << c.name;
}

// Applies the changes in the map's key order: a value overwrites the attribute and a nullopt
// removes it, so a case can model both a changed and an absent attribute.
void apply(Device& device, const Changes& changes)
{
    for (const auto& [name, value] : changes)
    {
        if (value)
        {
            device.setAttribute(Core::Attribute(name, *value));
        }
        else
        {
            device.removeAttribute(name);
        }
    }
}

// A controller judged by the firmware rule alone: named and of a family as
// the case says, at the case's version.
Changes firmware(const char* name, const char* family, const char* version)
{
    // Starts with all three attributes marked for removal, so any argument left empty takes that
    // attribute off the controller instead of keeping the fixture's default.
    Changes changes{{ATTR_NAME_CONTROLLER_NAME, std::nullopt},
                    {ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, std::nullopt},
                    {ATTR_NAME_FIRMWARE_VERSION, std::nullopt}};
    // An empty argument keeps its removal; e.g. firmware("", family, "") leaves the controller
    // with a family but no name and no version.
    if (*name != '\0')
    {
        changes[ATTR_NAME_CONTROLLER_NAME] = name;
    }
    if (*family != '\0')
    {
        changes[ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY] = family;
    }
    if (*version != '\0')
    {
        changes[ATTR_NAME_FIRMWARE_VERSION] = version;
    }
    return changes;
}

// A Prontis-family controller with no name and no version, which the ProntisWithoutVersion case
// expects the filter to allow; cases that test something else start from it.
const Changes anyFirmware = firmware("", ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRONTIS, "");

// Takes the map by value, so anyFirmware itself stays unchanged while one attribute is added,
// replaced or, with nullopt, marked for removal.
Changes with(Changes changes, const std::string& name, std::optional<std::string> value)
{
    changes[name] = std::move(value);
    return changes;
}

class FilterVerdicts : public SEPFlashTest, public ::testing::WithParamInterface<FilterCase>
{
};

TEST_P(FilterVerdicts, JudgeTheDevice)
{
    const FilterCase& c = GetParam();
    // Set before any attribute edit, so the filter sees the case's setting whichever device it
    // judges.
    Core::setCapabilityEnabled(Core::CapabilityMaskWord::AnySepFlash, c.anySepFlash);
    // Runs in every case, also when an adapter, the enclosure or a SEP is judged, so a SEP's
    // verdict can carry its controller's reason, as in SepBelowAControllerThatNeedsAnUpgrade.
    apply(*controller(), c.controller);
    shared_ptr<Device> device;
    // Copied into a string so the device names below compare by value, not by pointer.
    const std::string which = c.device;
    if (which == "raid1")
    {
        device = controller();
    }
    else if (which == "hba1")
    {
        device = adapter();
    }
    else if (which == "enclosure")
    {
        // Judges the first storage enclosure the fixture lists.
        device = devicesOfType(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE).front();
    }
    else if (which == "all SEPs of raid1")
    {
        for (const shared_ptr<Device>& sepDevice : devicesOfType(ATTR_VALUE_TYPE_SEP))
        {
            // rfind at position 0 is a prefix test: only SEPs whose unique id begins with raid1's
            // controller id are edited, and SEPs below hba1 keep their values.
            if (sepDevice->GetUniqueId().rfind(controllerId("raid1"), 0) == 0)
            {
                apply(*sepDevice, c.sep);
            }
        }
        // The controller, not a SEP, is judged here, so the case shows how the SEPs below it
        // decide the controller's own verdict.
        device = controller();
    }
    else
    {
        // Any other name is taken as a simulated SEP path, such as raid1.enc1.sepA.
        device = sep(which);
        apply(*device, c.sep);
    }
    ASSERT_TRUE(device);
    const Core::FilterReturn verdict = Operations::WriteFlashSEPFirmwareFilter().apply(device);
    // Allowed exactly when the case expects no reason, and the reason attribute must equal the
    // case's text, which is empty for allowed cases.
    EXPECT_EQ(verdict.isAllowed(), *c.reason == '\0');
    EXPECT_EQ(verdict.getAttributeString(ATTR_NAME_UNAVAILABLE_REASON), c.reason);
}

// Reason expected whenever the controller's firmware rule fails, e.g. Torvane at 1.71 against its
// 1.72, or for a SEP below such a controller.
constexpr const char* Upgrade = ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE;
constexpr const char* BelowMinimum = ATTR_VALUE_UNAVAILABLE_REASON_SEP_FIRMWARE_BELOW_MINIMUM_REVISION;

INSTANTIATE_TEST_SUITE_P(
    SEPFlash, FilterVerdicts,
    ::testing::Values(
        FilterCase{"TorvaneAtItsMinimum",
                   "raid1",
                   firmware(ATTR_VALUE_CONTROLLER_NAME_TORVANE, "", "1.72"),
                   {},
                   true,
                   ""},
        FilterCase{"TorvaneBelowItsMinimum",
                   "raid1",
                   firmware(ATTR_VALUE_CONTROLLER_NAME_TORVANE, "", "1.71"),
                   {},
                   true,
                   Upgrade},
        FilterCase{"TorvaneBelowButOfAFamilyItPasses",
                   "raid1",
                   firmware(ATTR_VALUE_CONTROLLER_NAME_TORVANE, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TULVEN,
                            "1.60"),
                   {},
                   true,
                   ""},
        // Versions that are not decimal numbers read as 0.
        FilterCase{"TorvaneWithAHexadecimalVersion",
                   "raid1",
                   firmware(ATTR_VALUE_CONTROLLER_NAME_TORVANE, "", "0x1F"),
                   {},
                   true,
                   Upgrade},
        FilterCase{"TorvaneWithAnInfiniteVersion",
                   "raid1",
                   firmware(ATTR_VALUE_CONTROLLER_NAME_TORVANE, "", "inf"),
                   {},
                   true,
                   Upgrade},
        FilterCase{"MantiroAtItsMinimum",
                   "raid1",
                   firmware("", ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MANTIRO, "1.94"),
                   {},
                   true,
                   ""},
        FilterCase{"MantiroBelowItsMinimum",
                   "raid1",
                   firmware("", ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MANTIRO, "1.93"),
                   {},
                   true,
                   Upgrade},
        FilterCase{"PluvianAtItsMinimum",
                   "raid1",
                   firmware(ATTR_VALUE_CONTROLLER_NAME_PLUVIAN, "", "2.49"),
                   {},
                   true,
                   ""},
        FilterCase{"KtaOrbelBelowItsMinimum",
                   "raid1",
                   firmware("", ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KTA_ORBEL, "1.53"),
                   {},
                   true,
                   Upgrade},
        FilterCase{"GarvistAtItsMinimum",
                   "raid1",
                   firmware("", ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GARVIST, "0.02"),
                   {},
                   true,
                   ""},
        FilterCase{"VelmoraAtItsMinimum",
                   "raid1",
                   firmware("", ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VELMORA, "0.01"),
                   {},
                   true,
                   ""},
        FilterCase{"VelmoraBelowItsMinimum",
                   "raid1",
                   firmware("", ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VELMORA, "0.009"),
                   {},
                   true,
                   Upgrade},
        FilterCase{"ProntisWithoutVersion", "raid1", anyFirmware, {}, true, ""},
        FilterCase{"SephinWithoutVersion",
                   "raid1",
                   firmware("", ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SEPHIN, ""),
                   {},
                   true,
                   ""},
        FilterCase{"OtherFamilyWithoutVersion",
                   "raid1",
                   firmware("", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OTHER", ""),
                   {},
                   true,
                   Upgrade},
        FilterCase{"ActivationPending",
                   "raid1",
                   with(anyFirmware, ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_INITIATE_PENDING),
                   {},
                   true,
                   ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE},
        FilterCase{"ActivationNotRunning",
                   "raid1",
                   with(anyFirmware, ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_NOT_RUNNING),
                   {},
                   true,
                   ""},
        FilterCase{"ControllerNotOk",
                   "raid1",
                   with(anyFirmware, ATTR_NAME_STATUS, "ATTR_VALUE_STATUS_FAILED"),
                   {},
                   true,
                   ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK},
        FilterCase{"NoSepAtItsMinimum",
                   "all SEPs of raid1",
                   anyFirmware,
                   {{ATTR_NAME_FIRMWARE_REVISION, "0.00"}},
                   true,
                   BelowMinimum},
        FilterCase{"SepAboveItsMinimum", "raid1.enc1.sepA", anyFirmware, {}, true, ""},
        FilterCase{"SepAtItsMinimum",
                   "raid1.enc1.sepA",
                   anyFirmware,
                   {{ATTR_NAME_PRODUCT_ID, "DR-4 SEP        "}, {ATTR_NAME_FIRMWARE_REVISION, "1.2"}},
                   true,
                   ""},
        FilterCase{"SepBelowItsMinimum",
                   "raid1.enc1.sepA",
                   anyFirmware,
                   {{ATTR_NAME_PRODUCT_ID, "DR-4 SEP        "}, {ATTR_NAME_FIRMWARE_REVISION, "1.19"}},
                   true,
                   BelowMinimum},
        FilterCase{"SepWithoutRevision",
                   "raid1.enc1.sepA",
                   anyFirmware,
                   {{ATTR_NAME_FIRMWARE_REVISION, std::nullopt}},
                   true,
                   BelowMinimum},
        FilterCase{"SepOfAModelWithoutMinimum",
                   "raid1.enc1.sepA",
                   anyFirmware,
                   {{ATTR_NAME_PRODUCT_ID, "DZ-1 SEP  "}, {ATTR_NAME_FIRMWARE_REVISION, std::nullopt}},
                   true,
                   ""},
        FilterCase{"UnlistedSepWhileAnySepMayBeFlashed",
                   "raid1.enc1.sepA",
                   anyFirmware,
                   {{ATTR_NAME_PRODUCT_ID, "XQ-9 SEP        "}},
                   true,
                   ""},
        FilterCase{"UnlistedSep",
                   "raid1.enc1.sepA",
                   anyFirmware,
                   {{ATTR_NAME_PRODUCT_ID, "XQ-9 SEP        "}},
                   false,
                   ATTR_VALUE_UNAVAILABLE_REASON_SEP_NOT_FLASHABLE},
        FilterCase{"SepBelowAControllerThatNeedsAnUpgrade",
                   "raid1.enc1.sepA",
                   firmware("", ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MANTIRO, "1.0"),
                   {},
                   true,
                   Upgrade},
        FilterCase{"CsmiAdapterWithoutFirmwareRule", "hba1", firmware("", "", ""), {}, true, ""},
        FilterCase{"SepOfACsmiAdapter", "hba1.enc1.sepA", {}, {}, true, ""},
        FilterCase{
            "Enclosure", "enclosure", anyFirmware, {}, true, ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

// An adapter that is not a CSMI host bus adapter offers the flash neither
// on itself nor on its SEPs.
TEST_F(SEPFlashTest, OnlyCsmiAdaptersAreApplicable)
{
    // A generic HBA type replaces the fixture's adapter type, after which both the adapter and its
    // SEP must be refused as not applicable.
    adapter()->setAttribute(Core::Attribute(ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA));
    // The same filter judges both, so the adapter's type decides for the SEPs below it too.
    for (const shared_ptr<Device>& device : {adapter(), sep("hba1.enc1.sepA")})
    {
        const Core::FilterReturn verdict = Operations::WriteFlashSEPFirmwareFilter().apply(device);
        EXPECT_FALSE(verdict.isAllowed());
        EXPECT_EQ(verdict.getAttributeString(ATTR_NAME_UNAVAILABLE_REASON),
                  ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    }
}

struct ArgumentCase
{
    const char* name;
    const char* device; // "raid1" or a simulated SEP
    // Arguments; "<image>" stands for a registered image's handle, "<size>"
    // for its size, "<file>" for a file holding it.
    std::vector<std::pair<std::string, std::string>> arguments;
    // Expected ATTR_NAME_STATUS of the result: argument missing, argument invalid, or a general
    // failure.
    const char* status;
    const char* argumentName; // empty: none expected
    // Expected failure reason; the table sets one only together with the general failure status
    // and no argument name.
    const char* failureReason;
};

void PrintTo(const ArgumentCase& c, std::ostream* out)
{
    *out << c.name;
}

class ArgumentValidation : public SEPFlashTest, public ::testing::WithParamInterface<ArgumentCase>
{
};

TEST_P(ArgumentValidation, RefusesBadArgumentsBeforeAnyDownload)
{
    const ArgumentCase& c = GetParam();
    // Each case has a real registered DE-24 SEP image at 3.00 at hand, so only the argument under
    // test can make the call fail.
    const std::vector<std::uint8_t> image = imageFor("DE-24 SEP", "3.00");
    const std::string handle = registerImage(image);
    std::vector<std::pair<std::string, std::string>> arguments;
    // The pairs are copied, so placeholders are swapped without touching the shared table; pair
    // order and repeated names, as in SepsOfTwoModels, are kept.
    for (auto [name, value] : c.arguments)
    {
        if (value == "<image>")
        {
            value = handle;
        }
        else if (value == "<size>")
        {
            value = std::to_string(image.size());
        }
        else if (value == "<size+1>")
        {
            // One byte past the registered image, for the size check.
            value = std::to_string(image.size() + 1);
        }
        else if (value == "<file>")
        {
            value = writeFile(image);
        }
        else if (value == "<empty file>")
        {
            // An existing file of zero bytes, which the EmptyFile case expects to fail as a read
            // error, just as a missing file does.
            value = writeFile({});
        }
        else if (value.rfind("<sep:", 0) == 0)
        {
            // Strips the five-character "<sep:" prefix and the closing ">":
            // "<sep:raid1.enc1.sepA>" has 21 characters, so substr(5, 15) gives "raid1.enc1.sepA",
            // which is then turned into that SEP's unique id below raid1.
            value = sepId("raid1", value.substr(5, value.size() - 6));
        }
        arguments.emplace_back(name, value);
    }
    const std::string which = c.device;
    // Only "raid1" selects the controller; every other name is looked up as a SEP path.
    const shared_ptr<Device> device = which == "raid1" ? controller() : sep(which);
    const Core::OperationReturn result = flash(device, arguments);
    // All three attributes are compared, so a case that names an argument also expects no failure
    // reason, and the reverse.
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), c.status);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), c.argumentName);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_OPERATION_FAILURE_REASON), c.failureReason);
    // Nothing may reach the hardware: no write-buffer mode is logged for sepA and no controller
    // command of that code, so every refusal happens before any download starts.
    EXPECT_TRUE(writeBufferModes("raid1.enc1.sepA").empty());
    EXPECT_TRUE(controllerCommands(0x98).empty());
}

constexpr const char* Missing = ATTR_VALUE_STATUS_ARGUMENT_MISSING;
constexpr const char* Invalid = ATTR_VALUE_STATUS_ARGUMENT_INVALID;
// A fixed unique-id text, used only in cases whose expected failure names another argument or the
// argument combination.
const std::string someSep = "AC:0,S:1";

// With no arguments the unique id is reported, while the buffer address or size is named when only
// that one is missing. A product id together with unique ids is refused as a combination even
// without a buffer. On a SEP the file name is required unless both address and size are given.
// 4294968 s is 4294968000 ms, past 4294967295, and 4294967296 is past 32 bits even as seconds.
INSTANTIATE_TEST_SUITE_P(
    SEPFlash, ArgumentValidation,
    ::testing::Values(
        ArgumentCase{"NothingNamesTheLastMissing", "raid1", {}, Missing, ATTR_NAME_UNIQUE_ID, ""},
        ArgumentCase{"NoBufferAddress",
                     "raid1",
                     {{ATTR_NAME_BUFFER_SIZE, "<size>"}, {ATTR_NAME_UNIQUE_ID, someSep}},
                     Missing,
                     ATTR_NAME_BUFFER_ADDRESS,
                     ""},
        ArgumentCase{"NoBufferSize",
                     "raid1",
                     {{ATTR_NAME_BUFFER_ADDRESS, "<image>"}, {ATTR_NAME_UNIQUE_ID, someSep}},
                     Missing,
                     ATTR_NAME_BUFFER_SIZE,
                     ""},
        ArgumentCase{"UnknownProductIdWithoutUniqueIds",
                     "raid1",
                     {{ATTR_NAME_BUFFER_ADDRESS, "<image>"},
                      {ATTR_NAME_BUFFER_SIZE, "<size>"},
                      {ATTR_NAME_PRODUCT_ID, "UNKNOWN"}},
                     Missing,
                     ATTR_NAME_UNIQUE_ID,
                     ""},
        ArgumentCase{"ProductIdAndUniqueIds",
                     "raid1",
                     {{ATTR_NAME_BUFFER_ADDRESS, "<image>"},
                      {ATTR_NAME_BUFFER_SIZE, "<size>"},
                      {ATTR_NAME_PRODUCT_ID, "DE-24 FAMILY    "},
                      {ATTR_NAME_UNIQUE_ID, someSep}},
                     ATTR_VALUE_STATUS_FAILURE,
                     "",
                     ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT_COMBINATION},
        ArgumentCase{"ProductIdAndUniqueIdsWithoutBuffer",
                     "raid1",
                     {{ATTR_NAME_PRODUCT_ID, "DE-24 FAMILY    "}, {ATTR_NAME_UNIQUE_ID, someSep}},
                     ATTR_VALUE_STATUS_FAILURE,
                     "",
                     ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT_COMBINATION},
        ArgumentCase{"UnknownHandleOnAController",
                     "raid1",
                     {{ATTR_NAME_BUFFER_ADDRESS, "140737488355328"},
                      {ATTR_NAME_BUFFER_SIZE, "16"},
                      {ATTR_NAME_UNIQUE_ID, someSep}},
                     Invalid,
                     ATTR_NAME_BUFFER_ADDRESS,
                     ""},
        // One run downloads in one model's mode.
        ArgumentCase{"SepsOfTwoModels",
                     "raid1",
                     {{ATTR_NAME_BUFFER_ADDRESS, "<image>"},
                      {ATTR_NAME_BUFFER_SIZE, "<size>"},
                      {ATTR_NAME_UNIQUE_ID, "<sep:raid1.enc1.sepA>"},
                      {ATTR_NAME_UNIQUE_ID, "<sep:raid1.enc4.sepA>"}},
                     Invalid,
                     ATTR_NAME_UNIQUE_ID,
                     ""},
        // A delay whose milliseconds do not fit 32 bits, or a negative one,
        // would wrap into some other wait.
        ArgumentCase{"NegativeRescanDelay",
                     "raid1",
                     {{ATTR_NAME_BUFFER_ADDRESS, "<image>"},
                      {ATTR_NAME_BUFFER_SIZE, "<size>"},
                      {ATTR_NAME_UNIQUE_ID, "<sep:raid1.enc1.sepA>"},
                      {ATTR_NAME_RESCAN_DELAY, "-1"}},
                     Invalid,
                     ATTR_NAME_RESCAN_DELAY,
                     ""},
        ArgumentCase{"RescanDelayBeyond32BitsOfMilliseconds",
                     "raid1",
                     {{ATTR_NAME_BUFFER_ADDRESS, "<image>"},
                      {ATTR_NAME_BUFFER_SIZE, "<size>"},
                      {ATTR_NAME_UNIQUE_ID, "<sep:raid1.enc1.sepA>"},
                      {ATTR_NAME_RESCAN_DELAY, "4294968"}},
                     Invalid,
                     ATTR_NAME_RESCAN_DELAY,
                     ""},
        ArgumentCase{"RescanDelayBeyond32Bits",
                     "raid1",
                     {{ATTR_NAME_BUFFER_ADDRESS, "<image>"},
                      {ATTR_NAME_BUFFER_SIZE, "<size>"},
                      {ATTR_NAME_UNIQUE_ID, "<sep:raid1.enc1.sepA>"},
                      {ATTR_NAME_RESCAN_DELAY, "4294967296"}},
                     Invalid,
                     ATTR_NAME_RESCAN_DELAY,
                     ""},
        ArgumentCase{"NoFileOnASep", "raid1.enc1.sepA", {}, Missing, ATTR_NAME_FIRMWARE_FILE_NAME, ""},
        ArgumentCase{"AddressWithoutSizeReadsTheFile",
                     "raid1.enc1.sepA",
                     {{ATTR_NAME_BUFFER_ADDRESS, "<image>"}},
                     Missing,
                     ATTR_NAME_FIRMWARE_FILE_NAME,
                     ""},
        ArgumentCase{"MissingFile",
                     "raid1.enc1.sepA",
                     {{ATTR_NAME_FIRMWARE_FILE_NAME, "no-such-firmware-file.bin"}},
                     ATTR_VALUE_STATUS_FAILURE,
                     "",
                     ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR},
        ArgumentCase{"EmptyFile",
                     "raid1.enc1.sepA",
                     {{ATTR_NAME_FIRMWARE_FILE_NAME, "<empty file>"}},
                     ATTR_VALUE_STATUS_FAILURE,
                     "",
                     ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR},
        ArgumentCase{"UnknownHandle",
                     "raid1.enc1.sepA",
                     {{ATTR_NAME_BUFFER_ADDRESS, "140737488355328"}, {ATTR_NAME_BUFFER_SIZE, "16"}},
                     Invalid,
                     ATTR_NAME_BUFFER_ADDRESS,
                     ""},
        ArgumentCase{"SizeBeyondTheImage",
                     "raid1.enc1.sepA",
                     {{ATTR_NAME_BUFFER_ADDRESS, "<image>"}, {ATTR_NAME_BUFFER_SIZE, "<size+1>"}},
                     Invalid,
                     ATTR_NAME_BUFFER_SIZE,
                     ""},
        ArgumentCase{"SizeNotANumber",
                     "raid1.enc1.sepA",
                     {{ATTR_NAME_BUFFER_ADDRESS, "<image>"}, {ATTR_NAME_BUFFER_SIZE, "-1"}},
                     Invalid,
                     ATTR_NAME_BUFFER_SIZE,
                     ""}),
    [](const ::testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

struct RescanDelayCase
{
    const char* name;
    // The text passed as the rescan-delay argument.
    const char* delay;
    // Least wait in milliseconds expected between the activation and the next logged request; the
    // test allows up to 999 ms more.
    std::uint64_t waitMs;
};

void PrintTo(const RescanDelayCase& c, std::ostream* out)
{
    *out << c.name;
}

class RescanDelay : public SEPFlashTest, public ::testing::WithParamInterface<RescanDelayCase>
{
};

// The delay is read as decimal seconds and waited for, in milliseconds, after
// the SEP's reset, before the controller is asked for it again.
TEST_P(RescanDelay, IsTheWaitAfterTheReset)
{
    // The current scale is saved so it can be restored right after the flash; the flash itself
    // runs with the scale at 0, and the wait is measured in the log's virtual time.
    const double scale = Platform::Clock::timeScale();
    Platform::Clock::setTimeScale(0);
    // The simulated SEP takes one second to restart; the measured wait is allowed to exceed the
    // delay by less than one second.
    machine().sepFirmware().setRestartTime(std::chrono::seconds(1));
    const std::string target = "raid1.enc1.sepA";
    const std::vector<std::uint8_t> image = imageFor("DE-24 SEP", "3.00");
    const Core::OperationReturn result =
        flash(controller(), {{ATTR_NAME_BUFFER_ADDRESS, registerImage(image)},
                             {ATTR_NAME_BUFFER_SIZE, std::to_string(image.size())},
                             {ATTR_NAME_UNIQUE_ID, sepId("raid1", target)},
                             {ATTR_NAME_RESCAN_DELAY, GetParam().delay}});
    Platform::Clock::setTimeScale(scale);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_SUCCESS);

    // From the activation to the next request of the run.
    const std::vector<CommandLogEntry> entries = machine().log().entries();
    // Finds the first log entry for the target whose command starts with bytes 0x3B and 0x0F,
    // taken as the activation; the size check keeps both reads inside the command.
    const auto activation = std::find_if(entries.begin(), entries.end(),
                                         [&](const CommandLogEntry& entry)
                                         {
                                             return entry.device == target && entry.command.size() > 1 &&
                                                    entry.command[0] == 0x3B && entry.command[1] == 0x0F;
                                         });
    ASSERT_NE(activation, entries.end());
    // The entry after the activation must exist, since the wait is measured up to it.
    ASSERT_NE(std::next(activation), entries.end());
    // Virtual timestamps, so e.g. a delay of "3601" must show a gap of at least 3601000 ms and
    // below 3602000 ms.
    const std::uint64_t waited = std::next(activation)->virtualTimeMs - activation->virtualTimeMs;
    EXPECT_GE(waited, GetParam().waitMs);
    EXPECT_LT(waited, GetParam().waitMs + 1000);
}

// 4294967 s is 4294967000 ms, which still fits under 4294967295, the 32-bit limit, while one
// second more is the value the argument cases refuse. " 10s" is expected to read as 10 s, the
// number the text begins with after its leading space.
INSTANTIATE_TEST_SUITE_P(SEPFlash, RescanDelay,
                         ::testing::Values(RescanDelayCase{"OverAnHour", "3601", 3601000},
                                           RescanDelayCase{"AllThat32BitsOfMillisecondsHold", "4294967",
                                                           4294967000u},
                                           RescanDelayCase{"TheNumberATextBeginsWith", " 10s", 10000}),
                         [](const ::testing::TestParamInfo<RescanDelayCase>& info)
                         { return std::string(info.param.name); });

// The capability's child classes by attribute name, in order.
std::vector<std::string> classes(const Core::Capability& capability)
{
    std::vector<std::string> names;
    for (auto it = capability.childrenBegin(); it != capability.childrenEnd(); ++it)
    {
        // Each direct child stands for one argument class, named by its attribute-name attribute;
        // grandchildren are not visited.
        names.push_back((*it)->getAttributeString(ATTR_NAME_ATTRIBUTE_NAME));
    }
    return names;
}

// The values a class offers.
std::vector<std::string> values(const Core::Capability& capability, const std::string& attribute)
{
    std::vector<std::string> found;
    for (auto it = capability.childrenBegin(); it != capability.childrenEnd(); ++it)
    {
        // Only children of the requested class are read; if several share the name, their values
        // are appended in the order they are met.
        if ((*it)->getAttributeString(ATTR_NAME_ATTRIBUTE_NAME) != attribute)
        {
            continue;
        }
        for (auto value = (*it)->childrenBegin(); value != (*it)->childrenEnd(); ++value)
        {
            // Each value child holds its value under the class's own attribute name.
            found.push_back((*value)->getAttributeString(attribute));
        }
    }
    return found;
}

// Below a controller: the qualifying SEPs and the product ids all of whose
// SEPs qualify; one SEP below its minimum keeps its product id out but not
// the other SEPs.
TEST_F(SEPFlashTest, TheCapabilityListsTheQualifyingSepsAndProductIds)
{
    // Puts enc6's SEP below its minimum before the capability is built.
    sep("raid1.enc6.sepA")->setAttribute(Core::Attribute(ATTR_NAME_FIRMWARE_REVISION, "0.00"));
    Operations::WriteFlashSEPFirmware operation;
    const shared_ptr<Core::Capability> root = operation.capability(controller());
    // The capability is compared class by class, order included.
    EXPECT_EQ(classes(*root), (std::vector<std::string>{
                                  ATTR_NAME_PRODUCT_ID, ATTR_NAME_UNIQUE_ID, ATTR_NAME_FIRMWARE_FILE_NAME,
                                  ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE, ATTR_NAME_FLASH_TYPE}));
    const std::vector<std::string> products = values(*root, ATTR_NAME_PRODUCT_ID);
    // Expected absent once enc6's SEP is below its minimum; DE-24 FAMILY appears exactly once, and
    // UNKNOWN is the last product id offered.
    EXPECT_EQ(std::count(products.begin(), products.end(), "DN-2 SEP        "), 0);
    EXPECT_EQ(std::count(products.begin(), products.end(), "DE-24 FAMILY    "), 1);
    EXPECT_EQ(products.back(), "UNKNOWN");
    const std::vector<std::string> seps = values(*root, ATTR_NAME_UNIQUE_ID);
    // enc6's SEP is left out while enc7's stays, so one failing SEP does not remove the others.
    EXPECT_EQ(std::count(seps.begin(), seps.end(), sep("raid1.enc6.sepA")->GetUniqueId()), 0);
    EXPECT_EQ(std::count(seps.begin(), seps.end(), sep("raid1.enc7.sepA")->GetUniqueId()), 1);
    for (auto it = root->childrenBegin(); it != root->childrenEnd(); ++it)
    {
        if ((*it)->getAttributeString(ATTR_NAME_ATTRIBUTE_NAME) == ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE)
        {
            // The parallel-flash maximum equals the number of unique ids offered, and its minimum
            // is 0.
            EXPECT_EQ((*it)->getAttributeString(ATTR_NAME_MAXIMUM_VALUE), std::to_string(seps.size()));
            EXPECT_EQ((*it)->getAttributeString(ATTR_NAME_MINIMUM_VALUE), "0");
        }
    }

    // With every SEP below its minimum, none qualifies.
    for (const shared_ptr<Device>& device : devicesOfType(ATTR_VALUE_TYPE_SEP))
    {
        device->setAttribute(Core::Attribute(ATTR_NAME_FIRMWARE_REVISION, "0.00"));
    }
    // The controller then offers no class at all, while a single SEP still offers the firmware
    // file name.
    EXPECT_TRUE(classes(*operation.capability(controller())).empty());
    EXPECT_EQ(classes(*operation.capability(sep("raid1.enc1.sepA"))),
              (std::vector<std::string>{ATTR_NAME_FIRMWARE_FILE_NAME}));
}

// A reset-capable model offers the reset switch, and below an array
// controller the hot-plug switch; below an adapter only the reset.
TEST_F(SEPFlashTest, ResetCapableModelsOfferTheResetSwitches)
{
    Operations::WriteFlashSEPFirmware operation;
    const shared_ptr<Device> raidSep = sep("raid1.enc1.sepA");
    // A DE-36 product id, padded to 16 characters, makes this SEP a reset-capable model.
    raidSep->setAttribute(Core::Attribute(ATTR_NAME_PRODUCT_ID, "DE-36 SEP       "));
    // Below the array controller the switches follow the file name: reset first, then the hot-plug
    // switch.
    EXPECT_EQ(classes(*operation.capability(raidSep)),
              (std::vector<std::string>{ATTR_NAME_FIRMWARE_FILE_NAME, ATTR_NAME_RESET_SEP,
                                        ATTR_NAME_DISABLE_HOTPLUG_EVENTS}));
    const shared_ptr<Device> adapterSep = sep("hba1.enc1.sepA");
    adapterSep->setAttribute(Core::Attribute(ATTR_NAME_PRODUCT_ID, "DE-36 SEP       "));
    // The same model below hba1 gets only the reset switch.
    EXPECT_EQ(classes(*operation.capability(adapterSep)),
              (std::vector<std::string>{ATTR_NAME_FIRMWARE_FILE_NAME, ATTR_NAME_RESET_SEP}));
}

} // namespace
} // namespace FlashTest
