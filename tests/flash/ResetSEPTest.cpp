// Resetting a SEP so that it runs the firmware it received.
#include "FlashTestSupport.h"

#include "catalogue/ControllerCatalogue.h"
#include "catalogue/EnclosureCatalogue.h"
#include "commands/FlashSESFirmware.h"
#include "core/CapabilityMaskFlags.h"
#include "operations/write/FlashProductTable.h"
#include "operations/write/WriteResetSEP.h"
#include "platform/sim/FirmwareImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using namespace AroundFlashTest;
using Operations::WriteResetSEP;
using Platform::Sim::RequestKind;

using ResetSEP = DiscoveredMachine;

// Downloads an image in the defer mode straight through FlashSESFirmware, then checks that the
// reset operation sends only the activation and that the SEP then runs the new revision.
TEST_F(ResetSEP, ActivatesADeferredImageWithOneWriteBufferWithoutData)
{
    // The rest of the test dereferences the SEP, so a missing device stops it here.
    const shared_ptr<Device> sep = sepOf("raid1", "raid1.enc1.sepA");
    ASSERT_TRUE(sep);
    const auto& target = m_machine.target("raid1.enc1.sepA");
    // The header names the target's own product, so the SEP accepts the image; 2.20 is the
    // revision that should be running once the image is activated.
    const std::vector<std::uint8_t> image =
        Platform::Sim::FirmwareImage::build(target.product, "2.20", std::vector<std::uint8_t>(10000, 0x5A));
    // The download holds the image without running it and sends it in pieces of 4096 bytes, so the
    // reset is the only thing that can start it.
    FlashSESFirmware download(FlashSESFirmware::ModeOffsetsSaveDefer, image, 4096, 0);
    ASSERT_TRUE(download.execute(dynamic_cast<Interface::SysMod::SCSIDevice&>(*sep)));
    // Clearing the log leaves only what the reset itself sends in the requests checked below.
    machine().log().clear();

    const Core::OperationReturn result = perform<WriteResetSEP>(sep);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_SUCCESS);
    const auto sent = requests(RequestKind::Scsi);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].device, "raid1.enc1.sepA");
    // A ten-byte WRITE BUFFER (0x3B) in mode 0x0F, the SCSI mode that activates deferred
    // microcode, with every offset and length field zero and no data.
    EXPECT_EQ(sent[0].command, (std::vector<std::uint8_t>{0x3B, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(sent[0].dataOut.empty());
    // One restart, and the new revision afterwards, show that the activation ran the image
    // downloaded above.
    EXPECT_EQ(machine().sepFirmware().restarts("raid1.enc1.sepA"), 1u);
    EXPECT_EQ(machine().revision(target), "2.20");
}

// Nothing has been downloaded, so the SEP rejects the activation: status 2 is CHECK CONDITION and
// sense key 5 is ILLEGAL REQUEST, the run reports a flash error, and the SEP does not restart.
TEST_F(ResetSEP, ASepWithNothingToActivateRefusesAndTheRunFails)
{
    const Core::OperationReturn result = perform<WriteResetSEP>(sepOf("raid1", "raid1.enc1.sepA"));
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_STATUS), "2");
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_SENSE_KEY), "5");
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_ASC), "44");
    EXPECT_EQ(machine().sepFirmware().restarts("raid1.enc1.sepA"), 0u);
}

// The filter over small trees. The models come from the flash parameters.
struct Model
{
    // The model's product id and its minimum SEP firmware, as read from the catalogue row.
    std::string productId;
    float minimum;
};

// A model the SEP reports whose flash parameters satisfy the test.
std::optional<Model> model(const std::function<bool(const Operations::FlashProductInfo&, float)>& wanted)
{
    // Rows are tried in catalogue order and the first one that passes wins; a row with no flash
    // product info is skipped, and nullopt means no row passed.
    for (const Catalogue::FlashModel& row : Catalogue::flashModels())
    {
        const std::optional<Operations::FlashProductInfo> info =
            Operations::findFlashProductInfo(std::string(row.productId));
        if (info && wanted(*info, row.minimumFirmware))
        {
            return Model{std::string(row.productId), row.minimumFirmware};
        }
    }
    return std::nullopt;
}

// True when the model is flashed by a deferred download followed by a separate activation, the
// only kind of model these cases treat as resettable.
bool deferThenActivate(const Operations::FlashProductInfo& info)
{
    return info.m_mode == Operations::FlashProductInfo::ModeDeferThenActivate;
}

// One case of the filter: the tree it builds, and the unavailable reason expected for the reset,
// or Allowed.
struct FilterCase
{
    const char* name;
    // The SEP's parent (built below the root) and the SEP below it.
    std::function<shared_ptr<Device>(const shared_ptr<Device>& root)> build;
    const char* reason;
};

// Prints only the name, so gtest reports a failing case by name instead of by its bytes.
void PrintTo(const FilterCase& c, std::ostream* out)
{
    *out << c.name;
}

// Restoring the root settings on both sides of each case keeps a global change, such as the
// AnySepFlash capability turned off below, from leaking into the next case.
class ResetSEPFilter : public ::testing::TestWithParam<FilterCase>
{
protected:
    void SetUp() override { OperationsTest::restoreRootSettings(); }
    void TearDown() override { OperationsTest::restoreRootSettings(); }
};

TEST_P(ResetSEPFilter, Verdict)
{
    // Asks the reset operation for its verdict on the SEP the case built and compares the
    // verdict's reason with the one the case expects.
    EXPECT_EQ(reasonOf(verdictOn<WriteResetSEP>(GetParam().build(SchemaTest::root()))), GetParam().reason);
}

// A model reset after a flash, with no firmware minimum.
std::string resettableModel()
{
    // A minimum of 0 means that the SEP's revision 1.00 can never be the reason for a refusal; if
    // the catalogue has no such model the test fails and an empty product id is used.
    const std::optional<Model> found = model([](const Operations::FlashProductInfo& info, float minimum)
                                             { return deferThenActivate(info) && minimum == 0; });
    EXPECT_TRUE(found);
    return found ? found->productId : std::string();
}

// The version attribute is set only when a version is given, so a null version tests a family rule
// on a controller that reports no firmware version.
shared_ptr<Device> controllerRunning(const shared_ptr<Device>& root, const char* attribute,
                                     std::string_view value, const char* version)
{
    const shared_ptr<Device> controller = healthyController(root);
    controller->setAttribute(Core::Attribute(attribute, std::string(value)));
    if (version)
    {
        controller->setAttribute(Core::Attribute(ATTR_NAME_FIRMWARE_VERSION, version));
    }
    return controller;
}

// Every controller and SEP-side case puts the same resettable SEP at 3 with revision 1.00, so only
// the parent decides the verdict.
shared_ptr<Device> resettableSepBelow(const shared_ptr<Device>& parent)
{
    return sep(parent, 3, resettableModel(), "1.00");
}

// The lambda captures by value because it runs only when the case runs, after firmwareCase has
// returned.
FilterCase firmwareCase(const char* name, const char* attribute, std::string_view value, const char* version,
                        const char* reason)
{
    return FilterCase{name,
                      [=](const shared_ptr<Device>& root)
                      { return resettableSepBelow(controllerRunning(root, attribute, value, version)); },
                      reason};
}

// The reason the cases expect when the reset is offered.
constexpr const char* Allowed = "allowed";
constexpr const char* NeedsUpgrade = ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE;
constexpr const char* CannotBeReset = ATTR_VALUE_UNAVAILABLE_REASON_SEP_CANNOT_BE_RESET;

// Each pair sits on one side of a firmware boundary, for example Pluvian refused at 2.48 and
// allowed at 2.49; the first and last names of the 1.94 list cover both of its ends.
INSTANTIATE_TEST_SUITE_P(
    ControllerFirmware, ResetSEPFilter,
    ::testing::Values(firmwareCase("Pluvian248", ATTR_NAME_CONTROLLER_NAME,
                                   ATTR_VALUE_CONTROLLER_NAME_PLUVIAN, "2.48", NeedsUpgrade),
                      firmwareCase("Pluvian249", ATTR_NAME_CONTROLLER_NAME,
                                   ATTR_VALUE_CONTROLLER_NAME_PLUVIAN, "2.49", Allowed),
                      firmwareCase("Torvane172", ATTR_NAME_CONTROLLER_NAME,
                                   ATTR_VALUE_CONTROLLER_NAME_TORVANE, "1.72", Allowed),
                      firmwareCase("ListedFrom194At193", ATTR_NAME_CONTROLLER_NAME,
                                   Catalogue::sepResetControllerNamesFrom194().front(), "1.93", NeedsUpgrade),
                      firmwareCase("ListedFrom194At194", ATTR_NAME_CONTROLLER_NAME,
                                   Catalogue::sepResetControllerNamesFrom194().back(), "1.94", Allowed),
                      firmwareCase("ListedFrom154At154", ATTR_NAME_CONTROLLER_NAME,
                                   Catalogue::sepResetControllerNamesFrom154().back(), "1.54", Allowed),
                      // The download rule's families with those minimums do not let a SEP be reset.
                      firmwareCase("MantiroFamilyNotListed", ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                   ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MANTIRO, "9.99", NeedsUpgrade),
                      firmwareCase("KtaOrbelWithoutVersion", ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                   ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KTA_ORBEL, nullptr, NeedsUpgrade),
                      firmwareCase("ProntisWithoutVersion", ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                   ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRONTIS, nullptr, Allowed),
                      firmwareCase("Garvist002", ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                   ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GARVIST, "0.02", Allowed)),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

// A Prontis controller without a version is allowed in the cases above, so the cases built on it
// are decided only by the SEP, the controller's status or the pending activation.
shared_ptr<Device> prontisController(const shared_ptr<Device>& root)
{
    return controllerRunning(root, ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                             ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRONTIS, nullptr);
}

// Below a host bus adapter no controller firmware rule applies, and a SEP placed straight under
// the root has no controller, so the reset does not apply to it.
INSTANTIATE_TEST_SUITE_P(
    SepAndController, ResetSEPFilter,
    ::testing::Values(
        FilterCase{"UnlistedModelWithoutAnySepFlash",
                   [](const shared_ptr<Device>& root)
                   {
                       // With the capability off, a product missing from the flash table cannot be
                       // reset; the same product with the capability on is allowed in the next
                       // case.
                       Core::setCapabilityEnabled(Core::CapabilityMaskWord::AnySepFlash, false);
                       return sep(prontisController(root), 3, "NOT A KNOWN SEP ", "1.00");
                   },
                   CannotBeReset},
        FilterCase{"UnlistedModelWithAnySepFlash",
                   [](const shared_ptr<Device>& root)
                   { return sep(prontisController(root), 3, "NOT A KNOWN SEP ", "1.00"); },
                   Allowed},
        FilterCase{"ModelFlashedInAnotherMode",
                   [](const shared_ptr<Device>& root)
                   {
                       // Revision 9.99 keeps the firmware minimum from being the reason, so only
                       // the flash mode refuses the reset.
                       const std::optional<Model> other =
                           model([](const Operations::FlashProductInfo& info, float)
                                 { return !deferThenActivate(info); });
                       EXPECT_TRUE(other);
                       return sep(prontisController(root), 3, other ? other->productId : "", "9.99");
                   },
                   CannotBeReset},
        FilterCase{"BelowTheModelsMinimumFirmware",
                   [](const shared_ptr<Device>& root)
                   {
                       // Requiring more than 0.01 keeps minimum - 0.01 above zero; for example, a
                       // minimum of 1.5 gives the revision "1.490000" through std::to_string.
                       const std::optional<Model> withMinimum =
                           model([](const Operations::FlashProductInfo& info, float minimum)
                                 { return deferThenActivate(info) && minimum > 0.01f; });
                       EXPECT_TRUE(withMinimum);
                       return sep(prontisController(root), 3, withMinimum ? withMinimum->productId : "",
                                  withMinimum ? std::to_string(withMinimum->minimum - 0.01f) : "");
                   },
                   CannotBeReset},
        FilterCase{"ActivationPending",
                   [](const shared_ptr<Device>& root)
                   {
                       const shared_ptr<Device> controller = prontisController(root);
                       // A pending online firmware activation on the controller refuses the reset
                       // even though the SEP itself is resettable.
                       controller->setAttribute(
                           Core::Attribute(ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_INITIATE_PENDING));
                       return resettableSepBelow(controller);
                   },
                   ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE},
        FilterCase{"ControllerStatusNotOk",
                   [](const shared_ptr<Device>& root)
                   {
                       const shared_ptr<Device> controller = prontisController(root);
                       // A failed controller status refuses the reset under an otherwise allowed
                       // Prontis controller.
                       controller->setAttribute(Core::Attribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILED));
                       return resettableSepBelow(controller);
                   },
                   ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK},
        FilterCase{"BelowAHostBusAdapterOnlyTheSepCounts",
                   [](const shared_ptr<Device>& root)
                   { return resettableSepBelow(hostBusAdapter(root, ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA)); },
                   Allowed},
        FilterCase{"WithoutController",
                   [](const shared_ptr<Device>& root) { return resettableSepBelow(root); },
                   ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

} // namespace
