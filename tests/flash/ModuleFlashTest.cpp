// The flashes a RAID controller programs into its modules: write-cache
// module, drive carrier and backplane microcontroller.
#include "ControllerFlash.h"

#include "catalogue/ControllerCatalogue.h"
#include "operations/write/WriteFlashBackplanePIC.h"
#include "operations/write/WriteFlashDriveOstrelCarrier.h"
#include "operations/write/WriteFlashFBWC.h"
#include "platform/sim/CatalogueText.h"
#include "platform/sim/ModuleFirmwareStore.h"
#include "schema/PhysicalDrive.h"
#include "schema/StorageEnclosure.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using namespace ControllerFlashTest;
using AroundFlashTest::perform;
using AroundFlashTest::reasonOf;
using AroundFlashTest::verdictOn;
using Operations::WriteFlashBackplanePIC;
using Operations::WriteFlashDriveOstrelCarrier;
using Operations::WriteFlashFBWC;
using Module = Platform::Sim::ModuleFirmwareStore::Module;
namespace Bmic = Platform::Sim::Bmic;

// The built-in machine with a controller of a family that programs its
// modules and a backplane microcontroller in its first enclosure.
std::string moduleTopology()
{
    // builtInWith hands the built-in machine description to the lambda as JSON and returns the
    // edited description as text. This edit gives the first adapter another PCI identity and a
    // backplane in its first enclosure. TheControllerIsOfAFamilyThatProgramsItsModules checks that
    // discovery then reports the QUIVEL family.
    return builtInWith(
        [](nlohmann::json& machine)
        {
            // A reference into the JSON, so every assignment below changes the description that
            // builtInWith returns.
            nlohmann::json& controller = machine["adapters"][0];
            controller["pci"] = {
                {"vendor", "EF10"}, {"device", "0A03"}, {"subsystemVendor", "EF10"}, {"subsystemId", "4003"}};
            // Only the first enclosure gets a backplane entry.
            // ABackplaneTheBoxDoesNotHaveIsRefusedByTheController needs some other enclosure below
            // the same controller to report no backplane microcontroller.
            controller["enclosures"][0]["backplane"] = {{"application", 12}, {"bootloader", 3}};
        });
}

// This fixture's helpers are public because the lambdas of the parameter cases are free functions
// that receive only a ModuleFlash reference.
class ModuleFlash : public ControllerFlashFixture
{
public:
    // A public way to reach the fixture's controller, for those lambdas.
    shared_ptr<Device> arrayController() const { return controller(); }

    // The first device of the type below the controller.
    shared_ptr<Device> firstBelow(const char* type) const
    {
        // devicesOfType covers the whole discovered tree, so devices of other adapters are dropped
        // below by their parent array controller.
        const std::vector<shared_ptr<Device>> devices = devicesOfType(type);
        for (const shared_ptr<Device>& device : devices)
        {
            // Shared pointers compare by identity, so this matches only the very device the
            // fixture holds as its controller.
            if (Core::findParentArrayController(device) == controller())
            {
                return device;
            }
        }
        // The failure is non-fatal. The caller gets an empty pointer and fails at its own next
        // check.
        ADD_FAILURE() << "no " << type << " below the controller";
        return shared_ptr<Device>();
    }

protected:
    // The default topology is built for each test. Derived fixtures may pass their own.
    explicit ModuleFlash(const std::string& topology = moduleTopology()) : ControllerFlashFixture(topology) {}

    // Registers the image and names it by the address text that registerImage returns, with its
    // size in decimal. A 512-byte image gives the size "512".
    Arguments imageArguments(const std::vector<std::uint8_t>& image)
    {
        return {{ATTR_NAME_BUFFER_ADDRESS, registerImage(image)},
                {ATTR_NAME_BUFFER_SIZE, std::to_string(image.size())}};
    }
};

// The family comes from discovery of the edited topology, not from any attribute the test sets.
TEST_F(ModuleFlash, TheControllerIsOfAFamilyThatProgramsItsModules)
{
    EXPECT_EQ(controller()->getAttributeString(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY),
              ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUIVEL);
}

// Each flash is one command with its module's index word.
struct ModuleCase
{
    // Used by PrintTo and by the test-name generator of the instantiation.
    const char* name;
    // Byte count of the patterned image sent to the module.
    std::size_t imageLength;
    // Expected both in the module store's record and in bits 16–23 of the command's index word.
    Module module;
    // Performs the flash with the arguments; answers the unit it addressed.
    std::function<std::uint16_t(ModuleFlash&, const Arguments&, Core::OperationReturn&)> flash;
};

// gtest finds this through argument-dependent lookup in the anonymous namespace. Failure messages
// then show the case name instead of the struct's raw bytes.
void PrintTo(const ModuleCase& c, std::ostream* out)
{
    *out << c.name;
}

// The using-declarations make controller and firstBelow public on the parameterized fixture.
class ModuleFlashes : public ModuleFlash, public ::testing::WithParamInterface<ModuleCase>
{
public:
    using ModuleFlash::controller;
    using ModuleFlash::firstBelow;
};

TEST_P(ModuleFlashes, SendTheWholeImageInOneCommandWithTheModulesIndexWord)
{
    const ModuleCase& c = GetParam();
    // The whole image is later compared byte for byte, both in the sent command and in the module
    // store.
    const std::vector<std::uint8_t> image = patternImage(c.imageLength, 2);
    Core::OperationReturn result;
    // The case's lambda picks the device, performs the flash and reports which unit the controller
    // should have been addressed with.
    const std::uint16_t unit = c.flash(*this, imageArguments(image), result);
    ASSERT_TRUE(result.isSuccess()) << result.getAttributeString(ATTR_NAME_STATUS);

    const std::vector<SentBmic> sent = sentBmic();
    // Exactly one BMIC command: images up to the tested lengths (49152 bytes at most) go out
    // whole, never in pieces.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].opcode, Bmic::FlashModule);
    EXPECT_TRUE(sent[0].write);
    // The low byte of the unit goes into bits 24–31 and the module code into bits 16–23. Unit
    // 0x0123 gives 0x23 in the top byte.
    EXPECT_EQ(sent[0].index,
              static_cast<std::uint32_t>(unit & 0xFF) << 24 | static_cast<std::uint32_t>(c.module) << 16);
    // The unit's high byte travels in the extension. For a unit below 256 it is 0.
    EXPECT_EQ(sent[0].extension, unit >> 8);
    EXPECT_EQ(sent[0].length, image.size());
    EXPECT_TRUE(sent[0].data == image);

    // The simulated module store keeps one record per image the controller "raid1" programmed, in
    // the order they were programmed.
    const auto flashes = machine().moduleFirmware().flashes("raid1");
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_EQ(flashes[0].module, c.module);
    EXPECT_EQ(flashes[0].unit, unit);
    EXPECT_TRUE(flashes[0].image == image);
}

// The write-cache module is always addressed as unit 0. The drive carrier is addressed by the
// drive's device number and the backplane by its enclosure's box index.
INSTANTIATE_TEST_SUITE_P(
    Modules, ModuleFlashes,
    ::testing::Values(
        ModuleCase{"WriteCacheModule", 49152, Module::WriteCache,
                   [](ModuleFlash& test, const Arguments& arguments, Core::OperationReturn& result)
                   {
                       // The write-cache flash is performed on the controller itself.
                       result = perform<WriteFlashFBWC>(test.arrayController(), arguments);
                       return std::uint16_t{0};
                   }},
        ModuleCase{"DriveCarrier", 32768, Module::DriveCarrier,
                   [](ModuleFlash& test, const Arguments& arguments, Core::OperationReturn& result)
                   {
                       // The first physical drive below this controller, as ordered by
                       // devicesOfType.
                       const shared_ptr<Device> drive = test.firstBelow(ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
                       result = perform<WriteFlashDriveOstrelCarrier>(drive, arguments);
                       // The device number attribute is decimal text. It is parsed to the 16-bit
                       // unit the index word and extension must carry.
                       return Common::stringToShort(drive->getAttributeString(ATTR_NAME_DEVICE_NUMBER));
                   }},
        ModuleCase{"Backplane", 512, Module::Backplane,
                   [](ModuleFlash& test, const Arguments& arguments, Core::OperationReturn& result)
                   {
                       const shared_ptr<Device> enclosure =
                           test.firstBelow(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
                       result = perform<WriteFlashBackplanePIC>(enclosure, arguments);
                       // The box index is parsed the same way as the drive number.
                       return Common::stringToShort(enclosure->getAttributeString(ATTR_NAME_BOX_INDEX));
                   }}),
    [](const ::testing::TestParamInfo<ModuleCase>& info) { return std::string(info.param.name); });

// A 16-bit drive number is split between the index word and the extension
// byte; a controller without that drive refuses the flash.
TEST_F(ModuleFlash, ADriveNumberAboveOneByteGoesOutInTwoPartsAndAnUnknownDriveIsRefused)
{
    // Only the discovered device's attribute changes. The simulated controller has no drive with
    // that number.
    const shared_ptr<Device> drive = firstBelow(ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
    // 291 is 0x0123: low byte 0x23, high byte 0x01.
    drive->setAttribute(Core::Attribute(ATTR_NAME_DEVICE_NUMBER, "291")); // 0x0123
    const Core::OperationReturn result =
        perform<WriteFlashDriveOstrelCarrier>(drive, imageArguments(patternImage(8)));
    // The command is still sent. The refusal comes back from the controller as an invalid CDB
    // field, not from a check before sending.
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB);
    const std::vector<SentBmic> sent = sentBmic();
    ASSERT_EQ(sent.size(), 1u);
    // 0x23 in bits 24–31 and the DriveCarrier module code, here 0x01, in bits 16–23.
    EXPECT_EQ(sent[0].index, 0x23010000u);
    EXPECT_EQ(sent[0].extension, 0x01);
    // The refused flash leaves no record in the module store.
    EXPECT_TRUE(machine().moduleFirmware().flashes("raid1").empty());
}

TEST_F(ModuleFlash, ABackplaneTheBoxDoesNotHaveIsRefusedByTheController)
{
    // Searches every enclosure of the tree for one below this controller that reports no backplane
    // microcontroller. If several match, the last one is kept.
    const std::vector<shared_ptr<Device>> enclosures = devicesOfType(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
    shared_ptr<Device> without;
    for (const shared_ptr<Device>& enclosure : enclosures)
    {
        if (enclosure->attributeEquals(ATTR_NAME_BACKPLANE_PIC_PRESENT,
                                       ATTR_VALUE_BACKPLANE_PIC_PRESENT_FALSE) &&
            Core::findParentArrayController(enclosure) == controller())
        {
            without = enclosure;
        }
    }
    // Fatal, since without such an enclosure the rest of the test has nothing to act on.
    ASSERT_TRUE(without);
    // The filter already rules the flash out on that enclosure.
    EXPECT_EQ(reasonOf(verdictOn<WriteFlashBackplanePIC>(without)),
              ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE);
    // Performing directly skips the filter. The command then reaches the controller, which rejects
    // the unknown backplane as an invalid CDB field.
    const Core::OperationReturn result =
        perform<WriteFlashBackplanePIC>(without, imageArguments(patternImage(8)));
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB);
    // The enclosure that has the backplane passes the same filter, so the refusal above depends on
    // the enclosure and not on the operation.
    EXPECT_EQ(reasonOf(verdictOn<WriteFlashBackplanePIC>(firstBelow(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE))),
              "allowed");
}

// Arguments refused before anything is sent, the same for all three.
struct RefusalCase
{
    const char* name;
    // Pairs of argument name and text, set in this order on each of the three operations.
    std::vector<std::pair<const char*, const char*>>
        arguments; // "<image>": a registered image of 65536 bytes
    // The expected status and the argument the result must name, identical for all three flashes.
    const char* status;
    const char* argumentName;
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

class ModuleFlashRefusals : public ModuleFlash, public ::testing::WithParamInterface<RefusalCase>
{
};

// If any of these argument faults reached the controller, a BMIC would be logged, so the final
// empty check proves that every refusal happens before sending.
TEST_P(ModuleFlashRefusals, SendNothing)
{
    const RefusalCase& c = GetParam();
    Arguments arguments;
    for (const auto& [name, value] : c.arguments)
    {
        // Each "<image>" is replaced by a freshly registered 65536-byte image. The size argument
        // alone decides whether the flash is refused.
        arguments.emplace_back(name,
                               std::string(value) == "<image>" ? registerImage(patternImage(65536)) : value);
    }
    // The three operations are performed in turn on the same arguments, and their results are
    // checked only afterwards.
    const std::vector<Core::OperationReturn> results = {
        perform<WriteFlashFBWC>(controller(), arguments),
        perform<WriteFlashDriveOstrelCarrier>(firstBelow(ATTR_VALUE_TYPE_PHYSICAL_DRIVE), arguments),
        perform<WriteFlashBackplanePIC>(firstBelow(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE), arguments)};
    for (const Core::OperationReturn& result : results)
    {
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), c.status);
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), c.argumentName);
    }
    EXPECT_TRUE(sentBmic().empty());
}

// A file name alone is not enough: the size is reported missing. A size of 0 or -1 is invalid. A
// size of 65536 exceeds the maximum of 65535 that the backplane capability offers. A plain number
// as the address is refused as the address, not the size.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleFlashRefusals,
    ::testing::Values(RefusalCase{"OnlyAFileName",
                                  {{ATTR_NAME_FIRMWARE_FILE_NAME, "/tmp/module.bin"}},
                                  ATTR_VALUE_STATUS_ARGUMENT_MISSING,
                                  ATTR_NAME_BUFFER_SIZE},
                      RefusalCase{"SizeZero",
                                  {{ATTR_NAME_BUFFER_ADDRESS, "<image>"}, {ATTR_NAME_BUFFER_SIZE, "0"}},
                                  ATTR_VALUE_STATUS_ARGUMENT_INVALID,
                                  ATTR_NAME_BUFFER_SIZE},
                      RefusalCase{"BeyondTheTransferLength",
                                  {{ATTR_NAME_BUFFER_ADDRESS, "<image>"}, {ATTR_NAME_BUFFER_SIZE, "65536"}},
                                  ATTR_VALUE_STATUS_ARGUMENT_INVALID,
                                  ATTR_NAME_BUFFER_SIZE},
                      RefusalCase{"NegativeSize",
                                  {{ATTR_NAME_BUFFER_ADDRESS, "<image>"}, {ATTR_NAME_BUFFER_SIZE, "-1"}},
                                  ATTR_VALUE_STATUS_ARGUMENT_INVALID,
                                  ATTR_NAME_BUFFER_SIZE},
                      RefusalCase{"AnAddressAsText",
                                  {{ATTR_NAME_BUFFER_ADDRESS, "4096"}, {ATTR_NAME_BUFFER_SIZE, "16"}},
                                  ATTR_VALUE_STATUS_ARGUMENT_INVALID,
                                  ATTR_NAME_BUFFER_ADDRESS}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The rules, over small trees.
struct RuleCase
{
    const char* name;
    // Applied after the ready defaults, so a pair here replaces the default of the same name.
    std::vector<std::pair<const char*, const char*>> controllerAttributes;
    std::vector<std::pair<const char*, const char*>> driveAttributes;
    // The expected reason for each flash, or "allowed". The carrier comment is the text the
    // carrier verdict must carry, and it is empty when the carrier is allowed.
    const char* cacheVerdict;
    const char* carrierVerdict;
    const char* carrierComment;
    const char* backplaneVerdict;
};

void PrintTo(const RuleCase& c, std::ostream* out)
{
    *out << c.name;
}

class ModuleFlashRules : public ::testing::TestWithParam<RuleCase>
{
};

// Only filters are consulted and nothing is performed. The tree is root, then a healthy ROSSEK
// controller with its cache supported and installed, then a drive with its carrier authenticated
// and an enclosure with a backplane microcontroller.
TEST_P(ModuleFlashRules, Verdicts)
{
    const RuleCase& c = GetParam();
    const shared_ptr<Device> root = SchemaTest::root();
    const shared_ptr<Device> controller = AroundFlashTest::healthyController(root);
    controller->setAttribute(
        Core::Attribute(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ROSSEK));
    controller->setAttribute(
        Core::Attribute(ATTR_NAME_ROSSEK_CACHE_SUPPORTED, "ATTR_VALUE_ROSSEK_CACHE_SUPPORTED_TRUE"));
    controller->setAttribute(
        Core::Attribute(ATTR_NAME_ROSSEK_CACHE_INSTALLED, ATTR_VALUE_ROSSEK_CACHE_INSTALLED_TRUE));
    // Comes after the defaults so a case can override any of them, e.g. the status or the family.
    for (const auto& [name, value] : c.controllerAttributes)
    {
        controller->setAttribute(Core::Attribute(name, value));
    }
    const shared_ptr<Device> drive = SchemaTest::attach(
        controller, SchemaTest::make<Schema::PhysicalDrive>(SchemaTest::devicePath("PD", 5, "D"), 5, 0));
    drive->setAttribute(Core::Attribute(ATTR_NAME_CARRIER_AUTHENTICATION_STATUS,
                                        ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK));
    for (const auto& [name, value] : c.driveAttributes)
    {
        drive->setAttribute(Core::Attribute(name, value));
    }
    const shared_ptr<Device> enclosure =
        SchemaTest::attach(controller, SchemaTest::make<Schema::StorageEnclosure>(1, "SN", "SN10"));
    enclosure->setAttribute(
        Core::Attribute(ATTR_NAME_BACKPLANE_PIC_PRESENT, ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE));
    EXPECT_EQ(reasonOf(verdictOn<WriteFlashFBWC>(controller)), c.cacheVerdict);
    const Core::FilterReturn carrier = verdictOn<WriteFlashDriveOstrelCarrier>(drive);
    EXPECT_EQ(reasonOf(carrier), c.carrierVerdict);
    // An allowed verdict has no comment, and getAttributeString then gives the empty text.
    EXPECT_EQ(carrier.getAttributeString(ATTR_NAME_UNAVAILABLE_REASON_COMMENT), c.carrierComment);
    EXPECT_EQ(reasonOf(verdictOn<WriteFlashBackplanePIC>(enclosure)), c.backplaneVerdict);
}

// Compared verbatim with the filters' comment attribute, so any change to a filter's wording must
// be copied here.
constexpr const char* FamilyComment = "The operation is only supported for FW families ROSSEK and QUIVEL";
constexpr const char* CarrierComment =
    "The carrier authentication status is not OK - pPhysicalDriveStatus->bDriveAuthenticati";
constexpr const char* OfaComment = "The controller is performing Online Firmware Activation or delay <= 1 "
                                   "minute, config changes are disabled.";

// StatusNotOkWhileActivationPending shows the order of the write-cache rules: the status rule is
// checked before the activation rule. The carrier and backplane have no status rule, so they
// report the pending activation. CarrierOnlyNotApplicableOk shows that only an OK authentication
// status allows the carrier flash.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleFlashRules,
    ::testing::Values(
        RuleCase{"Ready", {}, {}, "allowed", "allowed", "", "allowed"},
        // The carrier and backplane flashes have no controller-status rule.
        RuleCase{"StatusNotOk",
                 {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILED}},
                 {},
                 ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK,
                 "allowed",
                 "",
                 "allowed"},
        RuleCase{"EncryptionLocked",
                 {{ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE}},
                 {},
                 ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED,
                 "allowed",
                 "",
                 "allowed"},
        RuleCase{"StatusNotOkWhileActivationPending",
                 {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILED},
                  {ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_INITIATE_PENDING}},
                 {},
                 ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK,
                 ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE,
                 OfaComment,
                 ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE},
        RuleCase{"ActivationPending",
                 {{ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_INITIATE_PENDING}},
                 {},
                 ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE,
                 ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE,
                 OfaComment,
                 ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE},
        // The backplane flash has no family rule.
        RuleCase{"AnotherFamily",
                 {{ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GARVIST}},
                 {},
                 ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED,
                 ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED,
                 FamilyComment,
                 "allowed"},
        RuleCase{"CacheNotSupported",
                 {{ATTR_NAME_ROSSEK_CACHE_SUPPORTED, "ATTR_VALUE_ROSSEK_CACHE_SUPPORTED_FALSE"}},
                 {},
                 ATTR_VALUE_UNAVAILABLE_REASON_WRITE_CACHE_NOT_SUPPORTED,
                 "allowed",
                 "",
                 "allowed"},
        RuleCase{"CacheNotInstalled",
                 {{ATTR_NAME_ROSSEK_CACHE_INSTALLED, "ATTR_VALUE_ROSSEK_CACHE_INSTALLED_FALSE"}},
                 {},
                 ATTR_VALUE_UNAVAILABLE_REASON_WRITE_CACHE_NOT_INSTALLED,
                 "allowed",
                 "",
                 "allowed"},
        RuleCase{"CarrierOnlyNotApplicableOk",
                 {},
                 {{ATTR_NAME_CARRIER_AUTHENTICATION_STATUS,
                   "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK"}},
                 "allowed",
                 ATTR_VALUE_UNAVAILABLE_REASON_CARRIER_AUTHENTICATION_STATUS_NOT_OK,
                 CarrierComment,
                 "allowed"}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// Below a host bus adapter there is no parent array controller. Both filters say not applicable,
// and performing with no arguments at all fails outright rather than reporting a missing buffer
// argument.
TEST(ModuleFlashRules, WithoutAnArrayControllerTheCarrierAndBackplaneFlashesDoNotApply)
{
    const shared_ptr<Device> root = SchemaTest::root();
    const shared_ptr<Device> adapter =
        AroundFlashTest::hostBusAdapter(root, ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA);
    const shared_ptr<Device> drive = SchemaTest::attach(
        adapter, SchemaTest::make<Schema::PhysicalDrive>(SchemaTest::devicePath("PD", 5, "D"), 5, 0));
    const shared_ptr<Device> enclosure =
        SchemaTest::attach(adapter, SchemaTest::make<Schema::StorageEnclosure>(1, "SN", "SN10"));
    enclosure->setAttribute(
        Core::Attribute(ATTR_NAME_BACKPLANE_PIC_PRESENT, ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE));
    EXPECT_EQ(reasonOf(verdictOn<WriteFlashDriveOstrelCarrier>(drive)),
              ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE);
    EXPECT_EQ(reasonOf(verdictOn<WriteFlashBackplanePIC>(enclosure)),
              ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE);
    EXPECT_EQ(perform<WriteFlashDriveOstrelCarrier>(drive).getAttributeString(ATTR_NAME_STATUS),
              ATTR_VALUE_STATUS_FAILURE);
    EXPECT_EQ(perform<WriteFlashBackplanePIC>(enclosure).getAttributeString(ATTR_NAME_STATUS),
              ATTR_VALUE_STATUS_FAILURE);
}

// How the controller of the module model is set up.
struct ModuleModel
{
    // The defaults describe a controller fit for all three flashes.
    bool cacheBoard = true;
    bool encryptionLocked = false;
};

// A controller of the catalogue model that programs its modules, carries a
// write-cache module and authenticates drive carriers: an authenticated
// carrier in the first bay, a backplane microcontroller in the first box.
std::string moduleModelTopology(const ModuleModel& model)
{
    // The PCI identity is taken from the catalogue entry of the simulated module controller, so
    // discovery sees that model rather than a fixed identity.
    return builtInWith(
        [model](nlohmann::json& machine)
        {
            using Platform::Sim::pciIdText;
            const Catalogue::PciIds ids = Catalogue::simulatedModuleController();
            nlohmann::json& controller = machine["adapters"][0];
            controller["pci"] = {{"vendor", pciIdText(ids.vendorId)},
                                 {"device", pciIdText(ids.deviceId)},
                                 {"subsystemVendor", pciIdText(ids.subsystemVendorId)},
                                 {"subsystemId", pciIdText(ids.subsystemId)}};
            // Assigning replaces the whole "controller" object. The encryption entry is therefore
            // added afterwards, so this assignment cannot erase it.
            controller["controller"] = {{"driveFeatures", {{"authentication", true}}},
                                        {"cache", {{"boardPresent", model.cacheBoard}}}};
            if (model.encryptionLocked)
            {
                controller["controller"]["encryption"] = {
                    {"supported", true}, {"enabled", true}, {"locked", true}};
            }
            nlohmann::json& enclosure = controller["enclosures"][0];
            enclosure["backplane"] = {{"application", 12}, {"bootloader", 3}};
            // The first drive of the first enclosure gets the carrier authentication record that
            // carrierDrive's drive reports as OK.
            enclosure["drives"][0]["authentication"] = {
                {"carrier", 1}, {"application", 4}, {"bootloader", 2}};
        });
}

// The module flashes allowed by name, as a client allows them, on a machine
// discovered after that.
class ModuleModelFlash : public ControllerFlashFixture
{
protected:
    // An empty model means the cache board is present and encryption is not locked.
    explicit ModuleModelFlash(const ModuleModel& model = {})
        : ControllerFlashFixture(moduleModelTopology(model))
    {
    }

    // The operations are allowed by name before the base SetUp discovers the machine. Only then
    // does the registry offer them on the discovered devices.
    void SetUp() override
    {
        allowByName(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_WRITE_FLASH_FBWC);
        allowByName(ATTR_VALUE_TYPE_PHYSICAL_DRIVE, OPERATION_WRITE_FLASH_DRIVE_OSTREL_CARRIER);
        allowByName(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, OPERATION_WRITE_FLASH_BACKPLANE_PIC);
        ControllerFlashFixture::SetUp();
    }

public:
    // The discovered device of the simulated one: the controller, the drive
    // of a bay (by device number) or the box (by box index).
    shared_ptr<Device> discovered(const char* type, const char* attribute, const std::string& value) const
    {
        // Like firstBelow, but it matches an attribute's text and returns an empty pointer without
        // failing. Callers check the result themselves.
        for (const shared_ptr<Device>& device : devicesOfType(type))
        {
            if (Core::findParentArrayController(device) == controller() &&
                device->getAttributeString(attribute) == value)
            {
                return device;
            }
        }
        return shared_ptr<Device>();
    }

    shared_ptr<Device> arrayController() const { return controller(); }

    // The simulated target's device index, which is the number the discovered drive reports and
    // the unit its carrier flash is addressed with.
    std::uint16_t carrierDriveNumber() const { return m_machine.target("raid1.enc1.bay1").deviceIndex; }

    shared_ptr<Device> carrierDrive() const
    {
        // The device number attribute is decimal text, so the index is rendered the same way
        // before comparing.
        return discovered(ATTR_VALUE_TYPE_PHYSICAL_DRIVE, ATTR_NAME_DEVICE_NUMBER,
                          std::to_string(carrierDriveNumber()));
    }

    shared_ptr<Device> firstBox() const
    {
        // Box index "1", the enclosure whose backplane the topology set up.
        return discovered(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, ATTR_NAME_BOX_INDEX, "1");
    }

    // Performs the operation the device offers by that name.
    Core::OperationReturn performByName(const shared_ptr<Device>& device, const char* name,
                                        const std::vector<std::uint8_t>& image)
    {
        // An empty pointer means the registry does not offer the operation on this device.
        const shared_ptr<Core::DeviceOperation> operation = device->getOperation(name);
        if (!operation)
        {
            ADD_FAILURE() << name << " is not offered on " << device->GetUniqueId();
            // Nothing is performed, and the FAILURE result then also fails the caller's success
            // check.
            return Core::OperationReturn(ATTR_VALUE_STATUS_FAILURE);
        }
        operation->setArgument(ATTR_NAME_BUFFER_ADDRESS, Core::AttributeValue(registerImage(image)));
        operation->setArgument(ATTR_NAME_BUFFER_SIZE, Core::AttributeValue(std::to_string(image.size())));
        // The offered operation goes through the device's own PerformOperation, as a client's
        // would.
        return device->PerformOperation(operation);
    }
};

TEST_F(ModuleModelFlash, TheDiscoveredControllerReportsItsWriteCacheModuleAndTheCarrierItsAuthentication)
{
    // Discovery classifies the catalogue model as ROSSEK, which the module rules below require.
    EXPECT_EQ(controller()->getAttributeString(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY),
              ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ROSSEK);
    EXPECT_EQ(controller()->getAttributeString(ATTR_NAME_ROSSEK_CACHE_SUPPORTED),
              "ATTR_VALUE_ROSSEK_CACHE_SUPPORTED_TRUE");
    EXPECT_EQ(controller()->getAttributeString(ATTR_NAME_ROSSEK_CACHE_INSTALLED),
              ATTR_VALUE_ROSSEK_CACHE_INSTALLED_TRUE);
    const shared_ptr<Device> drive = carrierDrive();
    ASSERT_TRUE(drive);
    EXPECT_EQ(drive->getAttributeString(ATTR_NAME_CARRIER_AUTHENTICATION_STATUS),
              ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK);
}

// Each flash as a client reaches it: offered on its device after discovery,
// performed by name, the image programmed into the simulated module.
struct ReachedModuleCase
{
    const char* name;
    const char* operation;
    std::size_t imageLength;
    Module module;
    std::function<shared_ptr<Device>(const ModuleModelFlash&)> device;
    std::function<std::uint16_t(const ModuleModelFlash&)> unit;
    const char* capability; // the outline of the offered operation's capability
};

void PrintTo(const ReachedModuleCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReachedModuleFlashes : public ModuleModelFlash, public ::testing::WithParamInterface<ReachedModuleCase>
{
};

// Goes from discovery to programming: the operation must be offered, and its image must reach the
// module store under the expected module and unit.
TEST_P(ReachedModuleFlashes, AreOfferedOnTheirDeviceAndProgramTheModule)
{
    const ReachedModuleCase& c = GetParam();
    const shared_ptr<Device> device = c.device(*this);
    ASSERT_TRUE(device);
    const std::vector<std::uint8_t> image = patternImage(c.imageLength, 5);
    const Core::OperationReturn result = performByName(device, c.operation, image);
    ASSERT_TRUE(result.isSuccess()) << result.getAttributeString(ATTR_NAME_STATUS);

    const auto flashes = machine().moduleFirmware().flashes("raid1");
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_EQ(flashes[0].module, c.module);
    // The unit is asked from the fixture, so the carrier's expectation follows the simulated
    // drive's device index.
    EXPECT_EQ(flashes[0].unit, c.unit(*this));
    EXPECT_TRUE(flashes[0].image == image);
}

// The write-cache and carrier capabilities offer the firmware file name
// (which their visits do not read), the backplane's the buffer arguments.
TEST_P(ReachedModuleFlashes, OfferTheirCapability)
{
    const ReachedModuleCase& c = GetParam();
    const shared_ptr<Device> device = c.device(*this);
    ASSERT_TRUE(device);
    // offeredCapability is compared with the outline text of the case, where two spaces of indent
    // mark a value under its class.
    EXPECT_EQ(offeredCapability(device, c.operation), c.capability);
}

// One open-range file class whose single empty value is the default.
constexpr const char* FileCapability =
    "class ATTR_NAME_FIRMWARE_FILE_NAME ATTR_VALUE_INSTANCE_TYPE_FILE ATTR_VALUE_INSTANCE_RANGE_OPEN\n"
    "  value '' default\n";
// Address and size classes, each with one empty value and no default. The size has a maximum of
// 65535.
constexpr const char* BufferCapability =
    "class ATTR_NAME_BUFFER_ADDRESS ATTR_VALUE_INSTANCE_TYPE_STRING ATTR_VALUE_INSTANCE_RANGE_OPEN\n"
    "  value ''\n"
    "class ATTR_NAME_BUFFER_SIZE ATTR_VALUE_INSTANCE_TYPE_NUMERIC ATTR_VALUE_INSTANCE_RANGE_OPEN max "
    "65535\n"
    "  value ''\n";

// The backplane's unit is 1, matching the box index that firstBox looks for.
INSTANTIATE_TEST_SUITE_P(
    Modules, ReachedModuleFlashes,
    ::testing::Values(
        ReachedModuleCase{"WriteCacheModule", OPERATION_WRITE_FLASH_FBWC, 49152, Module::WriteCache,
                          [](const ModuleModelFlash& test) { return test.arrayController(); },
                          [](const ModuleModelFlash&) { return std::uint16_t{0}; }, FileCapability},
        ReachedModuleCase{
            "DriveCarrier", OPERATION_WRITE_FLASH_DRIVE_OSTREL_CARRIER, 32768, Module::DriveCarrier,
            [](const ModuleModelFlash& test) { return test.carrierDrive(); },
            [](const ModuleModelFlash& test) { return test.carrierDriveNumber(); }, FileCapability},
        ReachedModuleCase{"Backplane", OPERATION_WRITE_FLASH_BACKPLANE_PIC, 512, Module::Backplane,
                          [](const ModuleModelFlash& test) { return test.firstBox(); },
                          [](const ModuleModelFlash&) { return std::uint16_t{1}; }, BufferCapability}),
    [](const ::testing::TestParamInfo<ReachedModuleCase>& info) { return std::string(info.param.name); });

// Without its cache board the controller reports the module as not
// installed, and the write-cache flash is not offered; the carrier and
// backplane flashes still are.
class ModuleModelWithoutCacheBoard : public ModuleModelFlash
{
protected:
    // The designated initializer sets only cacheBoard. Encryption stays unlocked.
    ModuleModelWithoutCacheBoard() : ModuleModelFlash({.cacheBoard = false}) {}
};

// Only the installed flag follows the board. Support is still reported, and the missing board
// alone is enough for the registry to withhold the write-cache flash.
TEST_F(ModuleModelWithoutCacheBoard, OffersNoWriteCacheFlash)
{
    EXPECT_EQ(controller()->getAttributeString(ATTR_NAME_ROSSEK_CACHE_SUPPORTED),
              "ATTR_VALUE_ROSSEK_CACHE_SUPPORTED_TRUE");
    EXPECT_EQ(controller()->getAttributeString(ATTR_NAME_ROSSEK_CACHE_INSTALLED),
              "ATTR_VALUE_ROSSEK_CACHE_INSTALLED_FALSE");
    EXPECT_FALSE(controller()->getOperation(OPERATION_WRITE_FLASH_FBWC));
    EXPECT_TRUE(carrierDrive()->getOperation(OPERATION_WRITE_FLASH_DRIVE_OSTREL_CARRIER));
    EXPECT_TRUE(firstBox()->getOperation(OPERATION_WRITE_FLASH_BACKPLANE_PIC));
}

// The module model's controller made unfit for the controller-status rule:
// its encryption locked from the start, or its cache failed after the first
// discovery (the controller is then not OK, and what was found below it
// stays).
struct UnfitCase
{
    const char* name;
    ModuleModel model;
    // True for the case that fails the cache after discovery and re-enumerates. False for the case
    // that locks encryption in the topology.
    bool cacheFailsAfterDiscovery;
    // The reason the write-cache filter must give on the unfit controller.
    const char* writeCacheReason;
};

void PrintTo(const UnfitCase& c, std::ostream* out)
{
    *out << c.name;
}

class UnfitControllerModuleFlash : public ModuleModelFlash, public ::testing::WithParamInterface<UnfitCase>
{
protected:
    // gtest makes the parameter available in the fixture's constructor, so the topology is built
    // from the case's model before SetUp discovers it.
    UnfitControllerModuleFlash() : ModuleModelFlash(GetParam().model) {}
};

// The carrier and backplane flashes have no controller-status rule: on such
// a controller the registry offers the flash of an authenticated carrier and
// of the backplane's PIC, and not the write-cache module flash.
TEST_P(UnfitControllerModuleFlash, TheCarrierAndBackplaneAreFlashedWhileTheWriteCacheModuleIsRefused)
{
    const UnfitCase& c = GetParam();
    if (c.cacheFailsAfterDiscovery)
    {
        // The simulated controller's state is edited in place, and it takes effect at the next
        // re-enumeration.
        Platform::Sim::ControllerState::Cache& cache = machine().adapter("raid1")->controllerState.cache;
        cache.status = 4;       // permanently disabled
        cache.disableCode = 17; // a cache problem
        // Re-enumeration keeps the devices found below the controller while the controller's
        // status turns NOT_OK.
        reenumerate();
        machine().log().clear();
        // Fatal, because the rest of the test only means something once the controller is unfit.
        ASSERT_EQ(controller()->getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_NOT_OK);
    }
    else
    {
        ASSERT_EQ(controller()->getAttributeString(ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED),
                  ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE);
    }
    // The registry withholds the flash, and the filter asked directly gives the case's reason.
    EXPECT_FALSE(controller()->getOperation(OPERATION_WRITE_FLASH_FBWC));
    EXPECT_EQ(reasonOf(verdictOn<WriteFlashFBWC>(controller())), c.writeCacheReason);

    const shared_ptr<Device> carrier = carrierDrive();
    const shared_ptr<Device> box = firstBox();
    ASSERT_TRUE(carrier);
    ASSERT_TRUE(box);
    // The carrier stays authenticated, so the carrier rule cannot be what is refusing the
    // write-cache flash.
    EXPECT_EQ(carrier->getAttributeString(ATTR_NAME_CARRIER_AUTHENTICATION_STATUS),
              ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK);
    const std::vector<std::uint8_t> carrierImage = patternImage(4096, 3);
    const Core::OperationReturn carrierResult =
        performByName(carrier, OPERATION_WRITE_FLASH_DRIVE_OSTREL_CARRIER, carrierImage);
    ASSERT_TRUE(carrierResult.isSuccess()) << carrierResult.getAttributeString(ATTR_NAME_STATUS);
    const std::vector<std::uint8_t> backplaneImage = patternImage(512, 4);
    const Core::OperationReturn backplaneResult =
        performByName(box, OPERATION_WRITE_FLASH_BACKPLANE_PIC, backplaneImage);
    ASSERT_TRUE(backplaneResult.isSuccess()) << backplaneResult.getAttributeString(ATTR_NAME_STATUS);

    const auto flashes = machine().moduleFirmware().flashes("raid1");
    // The records keep the order performed: carrier first, then backplane. There is no write-cache
    // record.
    ASSERT_EQ(flashes.size(), 2u);
    EXPECT_EQ(flashes[0].module, Module::DriveCarrier);
    EXPECT_EQ(flashes[0].unit, carrierDriveNumber());
    EXPECT_TRUE(flashes[0].image == carrierImage);
    EXPECT_EQ(flashes[1].module, Module::Backplane);
    // The first box's index, the unit its backplane flash is addressed with.
    EXPECT_EQ(flashes[1].unit, 1);
    EXPECT_TRUE(flashes[1].image == backplaneImage);
}

// Each case makes the controller unfit in a different way, but both expect the same outcome for
// the carrier and backplane flashes.
INSTANTIATE_TEST_SUITE_P(
    States, UnfitControllerModuleFlash,
    ::testing::Values(UnfitCase{"EncryptionLocked",
                                {.encryptionLocked = true},
                                false,
                                ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED},
                      UnfitCase{
                          "StatusNotOk", {}, true, ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK}),
    [](const ::testing::TestParamInfo<UnfitCase>& info) { return std::string(info.param.name); });

} // namespace
