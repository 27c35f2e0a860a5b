// The online firmware activation commands of the controller firmware flash,
// against the simulated controller's activation states.
#include "ControllerFlash.h"

#include "operations/write/WriteFlashArrayControllerFirmware.h"
#include "platform/sim/ControllerInfoHandlers.h"
#include "platform/sim/FirmwareActivation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using namespace ControllerFlashTest;
using Operations::WriteFlashArrayControllerFirmware;
namespace A = Platform::Sim::Bmic::Activation;

// Builds the built-in machine's topology with the first adapter's controller supporting online
// activation, enabled or not, starting in the given state and adding the given refusal reasons to
// its own.
std::string activationTopology(bool enabled, int state, int refusalReasons)
{
    return builtInWith(
        [&](nlohmann::json& machine)
        {
            machine["adapters"][0]["controller"]["activation"] = {{"supported", true},
                                                                  {"enabled", enabled},
                                                                  {"state", state},
                                                                  {"refusalReasons", refusalReasons}};
        });
}

// Returns a list attribute's values as text, or an empty vector when the attribute is absent;
// presence is checked on its own in the test.
std::vector<std::string> listed(const Core::OperationReturn& result, const char* name)
{
    std::vector<std::string> values;
    if (result.hasAttribute(name))
    {
        for (const Core::AttributeValue& value : result.getAttribute(name).asList())
        {
            values.push_back(value.toString());
        }
    }
    return values;
}

// One activation command against a controller set up by activationTopology: whether a new image is
// flashed first, the arguments, and the status, detail, reasons, BMIC command and controller state
// expected.
struct ActivationCase
{
    const char* name;
    // Written into the controller's activation as enabled; several refusals below follow from it
    // being false.
    bool enabled;
    int state;           // the controller's activation state at the start
    int refusalReasons;  // reasons the controller adds to its own
    bool imageFlashed;   // a new image was flashed before the command
    const char* command; // nullptr: no ATTR_NAME_CMD
    const char* delay;   // nullptr: no ATTR_NAME_OFA_INITIATE_DELAY
    const char* status;
    const char* detail; // the failure reason, abort reason or argument named; "" none
    // The validate failure reasons expected, in order; empty means the attribute must be absent.
    std::vector<std::string> reasons;
    int sent; // the activation index word sent; -1 nothing
    int stateAfter;
    int delayAfter; // the delay the controller took (its last initiation)
};

void PrintTo(const ActivationCase& c, std::ostream* out)
{
    *out << c.name;
}

class ActivationCommands : public ControllerFlashFixture, public ::testing::WithParamInterface<ActivationCase>
{
protected:
    // The topology depends on the case, so the parameter is read in the constructor, before the
    // fixture builds its machine.
    ActivationCommands()
        : ControllerFlashFixture(
              activationTopology(GetParam().enabled, GetParam().state, GetParam().refusalReasons))
    {
    }
};

TEST_P(ActivationCommands, RunAgainstTheControllersState)
{
    const ActivationCase& c = GetParam();
    // Flashed only when the case asks for it; the validate and refused-initiate cases without an
    // image get an invalid-header reason.
    const std::vector<std::uint8_t> image = patternImage(100);
    if (c.imageFlashed)
    {
        ASSERT_TRUE(AroundFlashTest::perform<WriteFlashArrayControllerFirmware>(
                        controller(), {{ATTR_NAME_BUFFER_ADDRESS, registerImage(image)},
                                       {ATTR_NAME_BUFFER_SIZE, std::to_string(image.size())}})
                        .isSuccess());
        // The flash's own requests are cleared from the log, so sentBmic sees only the command
        // under test.
        machine().log().clear();
    }
    // With no command argument the run is a simple flash, as SimpleFlashWhileRunningIsNotSent
    // shows.
    Arguments arguments;
    if (c.command)
    {
        arguments.emplace_back(ATTR_NAME_CMD, c.command);
    }
    if (c.delay)
    {
        arguments.emplace_back(ATTR_NAME_OFA_INITIATE_DELAY, c.delay);
    }
    const Core::OperationReturn result =
        AroundFlashTest::perform<WriteFlashArrayControllerFirmware>(controller(), arguments);

    // A command refused before anything is sent, while an activation runs, gives
    // ATTR_VALUE_STATUS_FAILED; a refusal from the controller gives ATTR_VALUE_STATUS_FAILURE.
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), c.status);
    // The three reason attributes are joined, so a case names its one expected detail without
    // saying which attribute carries it; at most one may hold text.
    const std::string detail = result.getAttributeString(ATTR_NAME_OPERATION_FAILURE_REASON) +
                               result.getAttributeString(ATTR_NAME_ABORT_FAILURE_REASON) +
                               result.getAttributeString(ATTR_NAME_ARGUMENT_NAME);
    EXPECT_EQ(detail, c.detail);
    EXPECT_EQ(listed(result, ATTR_NAME_VALIDATE_FAILURE_REASON), c.reasons);
    // No reasons means the attribute is left out, not given as an empty list.
    EXPECT_EQ(result.hasAttribute(ATTR_NAME_VALIDATE_FAILURE_REASON), !c.reasons.empty());

    const std::vector<SentBmic> sent = sentBmic();
    if (c.sent < 0)
    {
        EXPECT_TRUE(sent.empty());
    }
    else
    {
        // Exactly one online firmware activation command: the index word is the command, it is a
        // write for all but validate, and it moves 16 bytes.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].opcode, Platform::Sim::ControllerInfo::OnlineFirmwareActivation);
        EXPECT_EQ(sent[0].index, static_cast<std::uint32_t>(c.sent));
        EXPECT_EQ(sent[0].write, c.sent != static_cast<int>(A::Validate));
        EXPECT_EQ(sent[0].length, 16u);
    }
    // The controller's activation state after the run, read from the simulated machine.
    EXPECT_EQ(machine().firmwareActivation().status(adapter()).state, c.stateAfter);
    // lastDelay is the delay of the controller's last initiation, 0 when none was taken.
    EXPECT_EQ(machine().firmwareActivation().lastDelay("raid1"), c.delayAfter);
    // Only an initiate that succeeded and ended not running activated at once; then the flashed
    // image must be the running one.
    if (c.sent == static_cast<int>(A::Initiate) && c.stateAfter == A::NotRunning && result.isSuccess())
    {
        EXPECT_TRUE(machine().controllerFirmware().runningImage("raid1") == image);
    }
}

// Marks a case that sends nothing, in the sent field.
constexpr int None = -1;
const std::vector<std::string> NoReasons;

// Delay texts are read as the number they begin with: " 30x" gives 30, and "soon" gives no delay
// and activates at once. 65534 passes as given, while 70000 and -5 both become 65535, the most the
// field holds. A validate's reasons come back in table order, so refusal reasons 0x1082 give the
// three listed. Validate succeeds even when refused; initiate and abort refusals fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActivationCommands,
    ::testing::Values(
        ActivationCase{"ValidateReady", true, A::NotRunning, 0, true, ATTR_VALUE_CMD_OFA_VALIDATE, nullptr,
                       ATTR_VALUE_STATUS_SUCCESS, "", NoReasons, A::Validate, A::NotRunning, 0},
        // A validate's answer is its reason list: a refusal is a successful run.
        ActivationCase{"ValidateWithoutANewImage",
                       true,
                       A::NotRunning,
                       0,
                       false,
                       ATTR_VALUE_CMD_OFA_VALIDATE,
                       nullptr,
                       ATTR_VALUE_STATUS_SUCCESS,
                       "",
                       {ATTR_VALUE_VALIDATE_FAILURE_REASON_INVALID_HEADER},
                       A::Validate,
                       A::NotRunning,
                       0},
        ActivationCase{"ValidateNotEnabled",
                       false,
                       A::NotRunning,
                       0,
                       true,
                       ATTR_VALUE_CMD_OFA_VALIDATE,
                       nullptr,
                       ATTR_VALUE_STATUS_SUCCESS,
                       "",
                       {ATTR_VALUE_VALIDATE_FAILURE_REASON_OFA_NOT_ENABLED},
                       A::Validate,
                       A::NotRunning,
                       0},
        ActivationCase{"ValidateReasonsInTableOrder",
                       true,
                       A::NotRunning,
                       0x1082,
                       true,
                       ATTR_VALUE_CMD_OFA_VALIDATE,
                       nullptr,
                       ATTR_VALUE_STATUS_SUCCESS,
                       "",
                       {ATTR_VALUE_VALIDATE_FAILURE_REASON_UNSUPPORTED_PHYSICAL_CONFIG,
                        ATTR_VALUE_VALIDATE_FAILURE_REASON_COMPONENT_REQUIRES_REBOOT,
                        ATTR_VALUE_VALIDATE_FAILURE_REASON_NOT_CAPABLE},
                       A::Validate,
                       A::NotRunning,
                       0},
        ActivationCase{"ValidateWhileRunningIsNotSent", true, A::Flushing, 0, false,
                       ATTR_VALUE_CMD_OFA_VALIDATE, nullptr, ATTR_VALUE_STATUS_FAILED,
                       ATTR_VALUE_OPERATION_FAILURE_REASON_OFA_RUNNING, NoReasons, None, A::Flushing, 0},
        ActivationCase{"SimpleFlashWhileRunningIsNotSent", true, A::InitiatePending, 0, false, nullptr,
                       nullptr, ATTR_VALUE_STATUS_FAILED, ATTR_VALUE_OPERATION_FAILURE_REASON_OFA_RUNNING,
                       NoReasons, None, A::InitiatePending, 0},
        ActivationCase{"InitiateAtOnceActivatesTheImage", true, A::NotRunning, 0, true,
                       ATTR_VALUE_CMD_OFA_INITIATE, nullptr, ATTR_VALUE_STATUS_SUCCESS, "", NoReasons,
                       A::Initiate, A::NotRunning, 0},
        ActivationCase{"InitiateWithADelayIsPending", true, A::NotRunning, 0, true,
                       ATTR_VALUE_CMD_OFA_INITIATE, "30", ATTR_VALUE_STATUS_SUCCESS, "", NoReasons,
                       A::Initiate, A::InitiatePending, 30},
        ActivationCase{"InitiateDelayBelowTheLimitAsGiven", true, A::NotRunning, 0, true,
                       ATTR_VALUE_CMD_OFA_INITIATE, "65534", ATTR_VALUE_STATUS_SUCCESS, "", NoReasons,
                       A::Initiate, A::InitiatePending, 65534},
        ActivationCase{"InitiateDelayBeyondTheFieldIsCut", true, A::NotRunning, 0, true,
                       ATTR_VALUE_CMD_OFA_INITIATE, "70000", ATTR_VALUE_STATUS_SUCCESS, "", NoReasons,
                       A::Initiate, A::InitiatePending, 65535},
        ActivationCase{"InitiateNegativeDelaySendsTheMostTheFieldHolds", true, A::NotRunning, 0, true,
                       ATTR_VALUE_CMD_OFA_INITIATE, "-5", ATTR_VALUE_STATUS_SUCCESS, "", NoReasons,
                       A::Initiate, A::InitiatePending, 65535},
        ActivationCase{"InitiateDelayIsTheNumberItsTextBeginsWith", true, A::NotRunning, 0, true,
                       ATTR_VALUE_CMD_OFA_INITIATE, " 30x", ATTR_VALUE_STATUS_SUCCESS, "", NoReasons,
                       A::Initiate, A::InitiatePending, 30},
        ActivationCase{"InitiateDelayWithoutADigitIsNone", true, A::NotRunning, 0, true,
                       ATTR_VALUE_CMD_OFA_INITIATE, "soon", ATTR_VALUE_STATUS_SUCCESS, "", NoReasons,
                       A::Initiate, A::NotRunning, 0},
        // Unlike a validate, a refused initiate fails: it starts nothing.
        ActivationCase{"InitiateRefusedWithItsReasons",
                       false,
                       A::NotRunning,
                       0,
                       false,
                       ATTR_VALUE_CMD_OFA_INITIATE,
                       nullptr,
                       ATTR_VALUE_STATUS_FAILURE,
                       "",
                       {ATTR_VALUE_VALIDATE_FAILURE_REASON_OFA_NOT_ENABLED,
                        ATTR_VALUE_VALIDATE_FAILURE_REASON_INVALID_HEADER},
                       A::Initiate,
                       A::NotRunning,
                       0},
        ActivationCase{"AbortPending", true, A::InitiatePending, 0, false, ATTR_VALUE_CMD_OFA_ABORT, nullptr,
                       ATTR_VALUE_STATUS_SUCCESS, "", NoReasons, A::Abort, A::LastAttemptAborted, 0},
        ActivationCase{"AbortTooLate", true, A::FinalCheck, 0, false, ATTR_VALUE_CMD_OFA_ABORT, nullptr,
                       ATTR_VALUE_STATUS_FAILURE, ATTR_VALUE_ABORT_FAILURE_REASON_CANNOT_ABORT, NoReasons,
                       A::Abort, A::FinalCheck, 0},
        ActivationCase{"AbortNothingRunning", true, A::NotRunning, 0, false, ATTR_VALUE_CMD_OFA_ABORT,
                       nullptr, ATTR_VALUE_STATUS_FAILURE, ATTR_VALUE_ABORT_FAILURE_REASON_OFA_NOT_RUNNING,
                       NoReasons, A::Abort, A::NotRunning, 0},
        ActivationCase{"AbortNotEnabled", false, A::NotRunning, 0, false, ATTR_VALUE_CMD_OFA_ABORT, nullptr,
                       ATTR_VALUE_STATUS_FAILURE, ATTR_VALUE_ABORT_FAILURE_REASON_OFA_NOT_ENABLED, NoReasons,
                       A::Abort, A::NotRunning, 0}),
    [](const ::testing::TestParamInfo<ActivationCase>& info) { return std::string(info.param.name); });

// A delayed activation counts its minutes down on the controller's clock and
// then activates the waiting image; the controller reports it all along.
class DelayedActivation : public ControllerFlashFixture
{
protected:
    // Activation enabled, not running, with no extra refusal reasons.
    DelayedActivation() : ControllerFlashFixture(activationTopology(true, A::NotRunning, 0)) {}
};

TEST_F(DelayedActivation, CountsDownThenActivates)
{
    const AroundFlashTest::ClockScale frozen(0);
    // A 40000-byte image, larger than the 100 bytes of the command cases.
    const std::vector<std::uint8_t> image = patternImage(40000, 5);
    ASSERT_TRUE(AroundFlashTest::perform<WriteFlashArrayControllerFirmware>(
                    controller(), {{ATTR_NAME_BUFFER_ADDRESS, registerImage(image)},
                                   {ATTR_NAME_BUFFER_SIZE, std::to_string(image.size())}})
                    .isSuccess());
    // Initiate with a delay of two minutes; the image flashed above waits until the delay runs
    // out.
    ASSERT_TRUE(
        AroundFlashTest::perform<WriteFlashArrayControllerFirmware>(
            controller(), {{ATTR_NAME_CMD, ATTR_VALUE_CMD_OFA_INITIATE}, {ATTR_NAME_OFA_INITIATE_DELAY, "2"}})
            .isSuccess());

    Platform::Clock::sleep(std::chrono::seconds(30));
    reenumerate();
    // 30 seconds in, 90 remain, which the controller reports as 2 whole minutes.
    EXPECT_EQ(controller()->getAttributeString(ATTR_NAME_OFA_STATUS), ATTR_VALUE_OFA_STATUS_INITIATE_PENDING);
    EXPECT_EQ(controller()->getAttributeString(ATTR_NAME_OFA_DELAY_TIME_SET), "2");
    EXPECT_EQ(controller()->getAttributeString(ATTR_NAME_OFA_DELAY_TIME_REMAINING), "2");
    // Pending counts as running: only the abort is offered and sent.
    const Core::OperationReturn refused = AroundFlashTest::perform<WriteFlashArrayControllerFirmware>(
        controller(), {{ATTR_NAME_CMD, ATTR_VALUE_CMD_OFA_VALIDATE}});
    EXPECT_EQ(refused.getAttributeString(ATTR_NAME_OPERATION_FAILURE_REASON),
              ATTR_VALUE_OPERATION_FAILURE_REASON_OFA_RUNNING);

    Platform::Clock::sleep(std::chrono::seconds(60));
    reenumerate();
    // At 90 seconds, 30 remain and the report drops to 1 minute; the image is still not running.
    EXPECT_EQ(controller()->getAttributeString(ATTR_NAME_OFA_DELAY_TIME_REMAINING), "1");
    EXPECT_TRUE(machine().controllerFirmware().runningImage("raid1").empty());

    Platform::Clock::sleep(std::chrono::seconds(30));
    reenumerate();
    // At 120 seconds the delay is over: the activation is no longer running and the flashed image
    // runs.
    EXPECT_EQ(controller()->getAttributeString(ATTR_NAME_OFA_STATUS), ATTR_VALUE_OFA_STATUS_NOT_RUNNING);
    EXPECT_TRUE(machine().controllerFirmware().runningImage("raid1") == image);
    // After activating, the controller no longer marks an image as waiting.
    EXPECT_FALSE(machine().controllerFirmware().activationPending("raid1"));
}

// The commands the capability offers, by the controller's activation.
struct CapabilityCase
{
    const char* name;
    // Attribute name and value pairs set on a healthy controller before its capability is
    // outlined.
    std::vector<std::pair<const char*, const char*>> attributes;
    // The expected outline: one line per class or value, with nested values and classes indented
    // two spaces per level.
    std::string outline;
};

void PrintTo(const CapabilityCase& c, std::ostream* out)
{
    *out << c.name;
}

class ControllerFirmwareCapability : public ::testing::TestWithParam<CapabilityCase>
{
};

TEST_P(ControllerFirmwareCapability, OffersTheCommandsTheActivationAllows)
{
    const shared_ptr<Device> root = SchemaTest::root();
    // Each case starts from a healthy controller on a fresh root and only adds its attributes.
    const shared_ptr<Device> controller = AroundFlashTest::healthyController(root);
    for (const auto& [name, value] : GetParam().attributes)
    {
        controller->setAttribute(Core::Attribute(name, value));
    }
    EXPECT_EQ(AroundFlashTest::capabilityOutline<WriteFlashArrayControllerFirmware>(controller),
              GetParam().outline);
}

// The image classes: a buffer address with its size nested below, and the firmware file name,
// whose empty value is the default.
const std::string ImageClasses = "class ATTR_NAME_BUFFER_ADDRESS ATTR_VALUE_INSTANCE_TYPE_STRING "
                                 "ATTR_VALUE_INSTANCE_RANGE_OPEN\n"
                                 "  value ''\n"
                                 "    class ATTR_NAME_BUFFER_SIZE ATTR_VALUE_INSTANCE_TYPE_NUMERIC "
                                 "ATTR_VALUE_INSTANCE_RANGE_OPEN max 1073709056\n"
                                 "      value '0'\n"
                                 "class ATTR_NAME_FIRMWARE_FILE_NAME ATTR_VALUE_INSTANCE_TYPE_FILE "
                                 "ATTR_VALUE_INSTANCE_RANGE_OPEN\n"
                                 "  value '' default\n";

// Prefixes every line with two spaces per depth level and keeps each line's newline; e.g. depth 2
// turns "a\nb\n" into four spaces before a and four before b. Each line must end in a newline, as
// all inputs here do.
std::string indented(const std::string& lines, int depth)
{
    std::string text;
    std::size_t start = 0;
    while (start < lines.size())
    {
        const std::size_t end = lines.find('\n', start);
        text += std::string(2 * depth, ' ') + lines.substr(start, end - start + 1);
        start = end + 1;
    }
    return text;
}

// The simple-flash command value, the default, with the file name class and the buffer classes
// (ImageClasses cut before its file name class) nested two levels below it.
const std::string SimpleFlash =
    "  value 'ATTR_VALUE_CMD_SIMPLE_FLASH' default\n" +
    indented(
        "class ATTR_NAME_FIRMWARE_FILE_NAME ATTR_VALUE_INSTANCE_TYPE_FILE ATTR_VALUE_INSTANCE_RANGE_OPEN\n"
        "  value '' default\n",
        2) +
    indented(ImageClasses.substr(0, ImageClasses.find("class ATTR_NAME_FIRMWARE_FILE_NAME")), 2);
// The closed command class; its values follow it in each outline.
const std::string CommandClass =
    "class ATTR_NAME_CMD ATTR_VALUE_INSTANCE_TYPE_STRING ATTR_VALUE_INSTANCE_RANGE_CLOSED\n";

// Without activation only the simple flash is offered. A ready activation adds validate and an
// initiate with a delay class capped at 65535 and defaulting to 0. A pending activation offers
// only the command class with abort, without the image classes. VAMO support on that firmware
// family puts a VAMO class, with disable as default and current, between the image classes and the
// command class.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerFirmwareCapability,
    ::testing::Values(
        CapabilityCase{"NoActivation", {}, ImageClasses + CommandClass + SimpleFlash},
        CapabilityCase{"ActivationReady",
                       {{ATTR_NAME_CONTROLLER_OFA_SUPPORTED, "ATTR_VALUE_CONTROLLER_OFA_SUPPORTED_TRUE"},
                        {ATTR_NAME_CONTROLLER_OFA_ENABLED, "ATTR_VALUE_CONTROLLER_OFA_ENABLED_TRUE"},
                        {ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_NOT_RUNNING}},
                       ImageClasses + CommandClass + SimpleFlash +
                           "  value 'ATTR_VALUE_CMD_OFA_VALIDATE'\n"
                           "  value 'ATTR_VALUE_CMD_OFA_INITIATE'\n"
                           "    class ATTR_NAME_OFA_INITIATE_DELAY ATTR_VALUE_INSTANCE_TYPE_BLOCK "
                           "ATTR_VALUE_INSTANCE_RANGE_OPEN max 65535\n"
                           "      value '0' default\n"},
        CapabilityCase{"ActivationRunning",
                       {{ATTR_NAME_CONTROLLER_OFA_SUPPORTED, "ATTR_VALUE_CONTROLLER_OFA_SUPPORTED_TRUE"},
                        {ATTR_NAME_CONTROLLER_OFA_ENABLED, "ATTR_VALUE_CONTROLLER_OFA_ENABLED_TRUE"},
                        {ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_INITIATE_PENDING}},
                       CommandClass + "  value 'ATTR_VALUE_CMD_OFA_ABORT'\n"},
        CapabilityCase{
            "VamoOnTheStorageArrayFamily",
            {{ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KTA_ORBEL},
             {ATTR_NAME_IS_VAMO_SUPPORTED, "ATTR_VALUE_IS_VAMO_SUPPORTED_TRUE"}},
            ImageClasses +
                "class ATTR_NAME_VAMO ATTR_VALUE_INSTANCE_TYPE_STRING ATTR_VALUE_INSTANCE_RANGE_CLOSED\n"
                "  value 'ATTR_VALUE_VAMO_ENABLE'\n"
                "  value 'ATTR_VALUE_VAMO_DISABLE' default current\n" +
                CommandClass + SimpleFlash}),
    [](const ::testing::TestParamInfo<CapabilityCase>& info) { return std::string(info.param.name); });

} // namespace
