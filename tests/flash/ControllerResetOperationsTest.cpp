// The active ROM toggle and the soft reset of an array controller.
#include "FlashTestSupport.h"

#include "operations/write/WriteSoftResetArrayController.h"
#include "operations/write/WriteToggleActiveRomImage.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/ControllerActivity.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace
{

using namespace AroundFlashTest;
using Operations::WriteSoftResetArrayController;
using Operations::WriteToggleActiveRomImage;
using Platform::Sim::RequestKind;
namespace Bmic = Platform::Sim::Bmic;

using ControllerResets = DiscoveredMachine;

// Each operation sends one BMIC with no data out and moves its own counter in the simulated
// controller.
TEST_F(ControllerResets, TheToggleAndTheResetEachSendTheirCommandWithoutData)
{
    const shared_ptr<Device> controller = controllerOf("raid1");
    ASSERT_TRUE(perform<WriteToggleActiveRomImage>(controller).isSuccess());
    ASSERT_TRUE(perform<WriteSoftResetArrayController>(controller).isSuccess());

    // Only BMIC requests are kept, in the order they were sent.
    const auto sent = requests(RequestKind::Bmic);
    ASSERT_EQ(sent.size(), 2u);
    // Byte 6 of the command carries the BMIC opcode.
    EXPECT_EQ(sent[0].command.at(6), Bmic::ToggleActiveRom);
    EXPECT_EQ(sent[1].command.at(6), Bmic::SoftReset);
    for (const auto& request : sent)
    {
        EXPECT_TRUE(request.dataOut.empty());
    }
    // After one toggle the active ROM image reads 1, and one soft reset was counted.
    EXPECT_EQ(machine().controllerActivity().activeRomImage("raid1"), 1u);
    EXPECT_EQ(machine().controllerActivity().softResets("raid1"), 1u);
}

struct RefusalCase
{
    const char* name;
    std::uint8_t opcode;
    // A plain function pointer; the captureless lambdas in the instantiation convert to it.
    Core::OperationReturn (*perform)(const shared_ptr<Device>&);
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

class ControllerResetRefusals : public DiscoveredMachine, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(ControllerResetRefusals, AreReportedAsFailuresWithTheControllersAnswer)
{
    // The simulated controller answers the case's opcode with a check condition carrying sense key
    // 0x05 and ASC 0x20.
    machine().faults().add(Bmic::checkCondition("raid1", GetParam().opcode, 0x05, 0x20, 0x00, -1));
    const Core::OperationReturn result = GetParam().perform(controllerOf("raid1"));
    EXPECT_FALSE(result.isSuccess());
    // The answer comes back as decimal text: ASC 0x20 is reported as "32".
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_STATUS), "2");
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_SENSE_KEY), "5");
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_ASC), "32");
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_ASCQ), "0");
    // A refused command moves neither counter.
    EXPECT_EQ(machine().controllerActivity().romToggles("raid1"), 0u);
    EXPECT_EQ(machine().controllerActivity().softResets("raid1"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Operations, ControllerResetRefusals,
                         ::testing::Values(RefusalCase{"RomToggle", Bmic::ToggleActiveRom,
                                                       [](const shared_ptr<Device>& c)
                                                       { return perform<WriteToggleActiveRomImage>(c); }},
                                           RefusalCase{"SoftReset", Bmic::SoftReset,
                                                       [](const shared_ptr<Device>& c) {
                                                           return perform<WriteSoftResetArrayController>(c);
                                                       }}),
                         [](const ::testing::TestParamInfo<RefusalCase>& info)
                         { return std::string(info.param.name); });

// The two filters over one controller in various states.
struct StateCase
{
    const char* name;
    // When null, the controller stays as healthyController made it and value is not read.
    const char* attribute; // nullptr: a healthy controller
    const char* value;
    // The filter's reason, or "allowed".
    const char* toggleVerdict;
    const char* resetVerdict;
};

void PrintTo(const StateCase& c, std::ostream* out)
{
    *out << c.name;
}

class ControllerResetFilters : public ::testing::TestWithParam<StateCase>
{
};

TEST_P(ControllerResetFilters, Verdicts)
{
    const shared_ptr<Device> root = SchemaTest::root();
    // An in-memory controller that passes both filters until the case changes one attribute.
    const shared_ptr<Device> controller = healthyController(root);
    if (GetParam().attribute)
    {
        controller->setAttribute(Core::Attribute(GetParam().attribute, GetParam().value));
    }
    EXPECT_EQ(reasonOf(verdictOn<WriteToggleActiveRomImage>(controller)), GetParam().toggleVerdict);
    EXPECT_EQ(reasonOf(verdictOn<WriteSoftResetArrayController>(controller)), GetParam().resetVerdict);
}

// Only a pending activation refuses the reset; the toggle is refused as well for a failed status,
// a locked controller and a controller without recovery ROM support.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerResetFilters,
    ::testing::Values(
        StateCase{"Healthy", nullptr, nullptr, "allowed", "allowed"},
        StateCase{"NoRecoveryRom", ATTR_NAME_RECOVERY_ROM_SUPPORTED, ATTR_VALUE_RECOVERY_ROM_SUPPORTED_FALSE,
                  ATTR_VALUE_UNAVAILABLE_REASON_RECOVERY_ROM_NOT_SUPPORTED, "allowed"},
        StateCase{"RecoveryRom", ATTR_NAME_RECOVERY_ROM_SUPPORTED, "ATTR_VALUE_RECOVERY_ROM_SUPPORTED_TRUE",
                  "allowed", "allowed"},
        StateCase{"StatusNotOk", ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILED,
                  ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK, "allowed"},
        StateCase{"Locked", ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED,
                  ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE,
                  ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED, "allowed"},
        StateCase{"ActivationPending", ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_INITIATE_PENDING,
                  ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE, ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE},
        StateCase{"ActivationNotRunning", ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_NOT_RUNNING, "allowed",
                  "allowed"}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

} // namespace
