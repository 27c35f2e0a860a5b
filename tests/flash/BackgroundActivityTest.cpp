// Pausing and resuming background activity around a flash, on the built-in
// machine's RAID controller and behind its CSMI host bus adapter.
#include "FlashTestSupport.h"

#include "operations/write/WriteBackgroundActivity.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/ControllerActivity.h"
#include "platform/sim/Fault.h"
#include "schema/NonOstrelArrayPhysicalDrive.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace Platform::Sim
{
// Cases of a fault type print its name.
void PrintTo(FaultType type, std::ostream* out)
{
    *out << faultTypeName(type);
}
} // namespace Platform::Sim

namespace
{

using namespace AroundFlashTest;
using Operations::WriteBackgroundActivity;
using Platform::Sim::RequestKind;

// Pause is the state value that disables background activity and Resume the one that enables it;
// UnknownState is a text outside both, for the refusal cases.
constexpr const char* Pause = ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE;
constexpr const char* Resume = ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_ENABLE;
constexpr const char* UnknownState = "ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_PAUSED";

// Each argument is added only when given, state first; with neither the list is empty, which the
// missing-state cases rely on.
Arguments stateArguments(std::optional<std::string> state, std::optional<std::string> hotPlug = std::nullopt)
{
    Arguments arguments;
    if (state)
    {
        arguments.emplace_back(ATTR_NAME_BACKGROUND_ACTIVITY_STATE, *state);
    }
    if (hotPlug)
    {
        arguments.emplace_back(ATTR_NAME_DISABLE_HOTPLUG_EVENTS, *hotPlug);
    }
    return arguments;
}

// One controller run: its arguments, the status and argument name expected back, the one BMIC
// command expected, and the machine's state afterwards.
struct ControllerCase
{
    const char* name;
    std::optional<std::string> state;
    std::optional<std::string> hotPlug;
    const char* status;
    const char* argumentName; // "" when the result names none
    int opcode;               // -1: nothing sent
    // The 32-bit value expected big-endian in CDB bytes 2 to 5; in the cases it is 1 when hot-plug
    // events are to be held and 0 otherwise.
    std::uint32_t index;
    // Whether raid1's background activity is paused after the run; the next field says whether its
    // hot-plug events are held.
    bool paused;
    bool hotPlugEventsHeld;
};

void PrintTo(const ControllerCase& c, std::ostream* out)
{
    *out << c.name;
}

class BackgroundActivityOnController : public DiscoveredMachine,
                                       public ::testing::WithParamInterface<ControllerCase>
{
};

TEST_P(BackgroundActivityOnController, SendsTheCommandTheArgumentsAskFor)
{
    const ControllerCase& c = GetParam();
    const Core::OperationReturn result =
        perform<WriteBackgroundActivity>(controllerOf("raid1"), stateArguments(c.state, c.hotPlug));
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), c.status);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), c.argumentName);

    // Only BMIC requests recorded by the simulated machine count; a refused argument must leave
    // this list empty.
    const auto sent = requests(RequestKind::Bmic);
    if (c.opcode < 0)
    {
        EXPECT_TRUE(sent.empty());
    }
    else
    {
        ASSERT_EQ(sent.size(), 1u);
        const auto& cdb = sent.front().command;
        EXPECT_EQ(cdb.at(6), c.opcode);
        // Bytes 2 to 5 are joined most significant first, so index 1 is sent as 00 00 00 01.
        EXPECT_EQ(std::uint32_t{cdb.at(2)} << 24 | std::uint32_t{cdb.at(3)} << 16 |
                      std::uint32_t{cdb.at(4)} << 8 | cdb.at(5),
                  c.index);
    }
    EXPECT_EQ(machine().backgroundActivityPaused(m_machine.adapter("raid1")), c.paused);
    EXPECT_EQ(machine().controllerActivity().hotPlugEventsHeld("raid1"), c.hotPlugEventsHeld);
}

// Pause sends opcode 0x98 and resume 0x99. Without the hot-plug argument the flag is 1, and any
// hot-plug text other than the exact true value counts as false, as "TRUE" shows. A resume still
// carries the flag but leaves no events held. A missing state is reported as missing even when a
// hot-plug argument is given.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackgroundActivityOnController,
    ::testing::Values(ControllerCase{"PauseHoldsHotPlugEventsByDefault", Pause, std::nullopt,
                                     ATTR_VALUE_STATUS_SUCCESS, "", 0x98, 1, true, true},
                      ControllerCase{"PauseWithHotPlugFalse", Pause, ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_FALSE,
                                     ATTR_VALUE_STATUS_SUCCESS, "", 0x98, 0, true, false},
                      ControllerCase{"PauseWithAnyOtherHotPlugTextIsFalse", Pause, "TRUE",
                                     ATTR_VALUE_STATUS_SUCCESS, "", 0x98, 0, true, false},
                      ControllerCase{"PauseWithHotPlugTrue", Pause, ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE,
                                     ATTR_VALUE_STATUS_SUCCESS, "", 0x98, 1, true, true},
                      ControllerCase{"ResumeCarriesTheFlagToo", Resume, std::nullopt,
                                     ATTR_VALUE_STATUS_SUCCESS, "", 0x99, 1, false, false},
                      ControllerCase{"UnknownStateIsRefusedAndSendsNothing", UnknownState, std::nullopt,
                                     ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_BACKGROUND_ACTIVITY_STATE,
                                     -1, 0, false, false},
                      ControllerCase{"MissingStateSendsNothing", std::nullopt,
                                     ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE,
                                     ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_BACKGROUND_ACTIVITY_STATE,
                                     -1, 0, false, false}),
    [](const ::testing::TestParamInfo<ControllerCase>& info) { return std::string(info.param.name); });

using BackgroundActivity = DiscoveredMachine;

TEST_F(BackgroundActivity, AControllerThatRefusesThePauseFailsTheRunWithItsStatus)
{
    // raid1 answers the pause with a check condition carrying sense key 0x05 and ASC 0x24.
    machine().faults().add(Platform::Sim::Bmic::checkCondition(
        "raid1", Platform::Sim::Bmic::PauseBackgroundActivity, 0x05, 0x24, 0, 1));
    const Core::OperationReturn result =
        perform<WriteBackgroundActivity>(controllerOf("raid1"), stateArguments(Pause));
    EXPECT_FALSE(result.isSuccess());
    // The status and sense fields come back as decimal text: status 2 is the SCSI check-condition
    // status, and 0x24 comes back as "36".
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_STATUS), "2");
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_SENSE_KEY), "5");
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_ASC), "36");
    // A refused pause leaves the activity running.
    EXPECT_FALSE(machine().backgroundActivityPaused(m_machine.adapter("raid1")));
}

TEST_F(BackgroundActivity, ACsmiSepPausesAndResumesItsAdapterAndAnUnknownStateSendsNothing)
{
    const shared_ptr<Device> sep = sepOf("hba1", "hba1.enc1.sepA");
    const auto& target = m_machine.target("hba1.enc1.sepA");
    ASSERT_TRUE(sep);

    // Pause and resume each reach the machine as one Activity request, the only two recorded
    // below.
    ASSERT_TRUE(perform<WriteBackgroundActivity>(sep, stateArguments(Pause)).isSuccess());
    EXPECT_TRUE(machine().backgroundActivityPaused(target));
    ASSERT_TRUE(
        perform<WriteBackgroundActivity>(sep, stateArguments(Resume, ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_FALSE))
            .isSuccess());
    EXPECT_FALSE(machine().backgroundActivityPaused(target));

    // The unknown state and the call with no arguments at all are refused before anything is sent,
    // hence exactly two requests.
    const Core::OperationReturn unknown = perform<WriteBackgroundActivity>(sep, stateArguments(UnknownState));
    EXPECT_EQ(unknown.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    EXPECT_EQ(unknown.getAttributeString(ATTR_NAME_ARGUMENT_NAME), ATTR_NAME_BACKGROUND_ACTIVITY_STATE);
    EXPECT_EQ(perform<WriteBackgroundActivity>(sep).getAttributeString(ATTR_NAME_STATUS),
              ATTR_VALUE_STATUS_ARGUMENT_MISSING);

    const auto sent = requests(RequestKind::Activity);
    ASSERT_EQ(sent.size(), 2u);
    // The first request is the pause and the second the resume; each names its own transport text
    // and the sep as its device.
    EXPECT_EQ(sent[0].transport, "CSMISAS 37");
    EXPECT_EQ(sent[1].transport, "CSMISAS 38");
    EXPECT_EQ(sent[0].device, "hba1.enc1.sepA");
}

// A CSMI request the driver refuses (a non-zero return code) or that never
// reaches the adapter fails the run and leaves the activity as it was.
class CsmiActivityRefusal : public DiscoveredMachine,
                            public ::testing::WithParamInterface<Platform::Sim::FaultType>
{
};

TEST_P(CsmiActivityRefusal, FailsTheRun)
{
    // The fault hits the sep's activity requests in the chosen way, and the pause must end in
    // failure.
    Platform::Sim::Fault fault;
    fault.type = GetParam();
    fault.device = "hba1.enc1.sepA";
    fault.request = RequestKind::Activity;
    // A return-code fault uses a non-zero code of 1; the transport failure uses its own error
    // value.
    fault.error = GetParam() == Platform::Sim::FaultType::ReturnCode ? 1 : 1117;
    fault.count = -1;
    machine().faults().add(fault);
    const Core::OperationReturn result =
        perform<WriteBackgroundActivity>(sepOf("hba1", "hba1.enc1.sepA"), stateArguments(Pause));
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_FAILURE);
    // The failed pause leaves the sep's activity unpaused.
    EXPECT_FALSE(machine().backgroundActivityPaused(m_machine.target("hba1.enc1.sepA")));
}

INSTANTIATE_TEST_SUITE_P(Faults, CsmiActivityRefusal,
                         ::testing::Values(Platform::Sim::FaultType::ReturnCode,
                                           Platform::Sim::FaultType::TransportFailure),
                         [](const ::testing::TestParamInfo<Platform::Sim::FaultType>& info)
                         {
                             // The two fault types get readable case names for the test list.
                             return info.param == Platform::Sim::FaultType::ReturnCode
                                        ? std::string("DriverRefusal")
                                        : std::string("NeverArrived");
                         });

// The filter over small trees.
struct FilterCase
{
    const char* name;
    // Builds the tree below the root and answers the device judged.
    shared_ptr<Device> (*build)(const shared_ptr<Device>& root);
    // The text reasonOf gives for the verdict: "allowed" or the unavailable reason expected.
    const char* reason;
};

void PrintTo(const FilterCase& c, std::ostream* out)
{
    *out << c.name;
}

// No discovered machine: each case judges a small tree built directly from a schema root.
class BackgroundActivityFilter : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(BackgroundActivityFilter, Verdict)
{
    // A fresh root per case keeps the trees of different cases apart.
    const shared_ptr<Device> root = SchemaTest::root();
    EXPECT_EQ(reasonOf(verdictOn<WriteBackgroundActivity>(GetParam().build(root))), GetParam().reason);
}

// Sets the attribute and returns the same device, so a case can adjust a healthy controller in one
// expression.
shared_ptr<Device> withAttribute(shared_ptr<Device> device, const char* name, const char* value)
{
    device->setAttribute(Core::Attribute(name, value));
    return device;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackgroundActivityFilter,
    ::testing::Values(
        FilterCase{"HealthyController",
                   [](const shared_ptr<Device>& root) { return healthyController(root); }, "allowed"},
        FilterCase{"ControllerStatusNotOk",
                   [](const shared_ptr<Device>& root) {
                       // One attribute spoils an otherwise healthy controller: failed status,
                       // locked encryption or a pending activation each give their own reason.
                       return withAttribute(healthyController(root), ATTR_NAME_STATUS,
                                            ATTR_VALUE_STATUS_FAILED);
                   },
                   ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK},
        FilterCase{"ControllerLocked",
                   [](const shared_ptr<Device>& root)
                   {
                       return withAttribute(healthyController(root), ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED,
                                            ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE);
                   },
                   ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED},
        FilterCase{"ControllerActivationPending",
                   [](const shared_ptr<Device>& root)
                   {
                       return withAttribute(healthyController(root), ATTR_NAME_OFA_STATUS,
                                            ATTR_VALUE_OFA_STATUS_INITIATE_PENDING);
                   },
                   ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE},
        FilterCase{"SepBelowController",
                   [](const shared_ptr<Device>& root) { return sep(healthyController(root), 3); },
                   ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE},
        FilterCase{"SepBelowCsmiAdapter",
                   [](const shared_ptr<Device>& root)
                   { return sep(hostBusAdapter(root, ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA), 3); },
                   "allowed"},
        FilterCase{"SepBelowOtherAdapter",
                   [](const shared_ptr<Device>& root)
                   { return sep(hostBusAdapter(root, "ATTR_VALUE_ADAPTER_TYPE_OTHER"), 3); },
                   ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE},
        FilterCase{"DriveBelowCsmiAdapter",
                   [](const shared_ptr<Device>& root)
                   {
                       // A physical drive, not a sep, below a CSMI adapter is also allowed; a sep
                       // is allowed only below a CSMI adapter, not below a controller, another
                       // adapter type or the root.
                       return SchemaTest::attach(
                           hostBusAdapter(root, ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA),
                           SchemaTest::make<Schema::NonOstrelArrayPhysicalDrive>(
                               SchemaTest::devicePath("PCI\\HBA", 4, ""), std::string()));
                   },
                   "allowed"},
        FilterCase{"SepWithoutController", [](const shared_ptr<Device>& root) { return sep(root, 3); },
                   ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST(BackgroundActivityCapability, AControllerOffersTheHotPlugClassASepOnlyTheState)
{
    const shared_ptr<Device> root = SchemaTest::root();
    const shared_ptr<Device> controller = healthyController(root);
    // The state class is closed, with the enable and disable values and no default.
    const std::string state = "class ATTR_NAME_BACKGROUND_ACTIVITY_STATE ATTR_VALUE_INSTANCE_TYPE_STRING "
                              "ATTR_VALUE_INSTANCE_RANGE_CLOSED\n"
                              "  value 'ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_ENABLE'\n"
                              "  value 'ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE'\n";
    // A controller adds the hot-plug class after the state, with true as its default, matching the
    // flag 1 sent when the argument is absent.
    EXPECT_EQ(capabilityOutline<WriteBackgroundActivity>(controller),
              state + "class ATTR_NAME_DISABLE_HOTPLUG_EVENTS ATTR_VALUE_INSTANCE_TYPE_STRING "
                      "ATTR_VALUE_INSTANCE_RANGE_CLOSED\n"
                      "  value 'ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE' default\n"
                      "  value 'ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_FALSE'\n");
    // A sep below the controller gets only the state class, although the filter judges such a sep
    // not applicable.
    EXPECT_EQ(capabilityOutline<WriteBackgroundActivity>(sep(controller, 3)), state);
}

} // namespace
