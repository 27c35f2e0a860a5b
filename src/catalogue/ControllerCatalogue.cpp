/*
 * Holds the fixed tables of RAID controller models, their display names, and the named lists of
 * controller names and OEM ids that other code compares with. Models are found either by PCI ids
 * (models) or by subsystem key text (subsystemModels). Each table is a constexpr array in an
 * unnamed namespace, and each accessor returns a span or view over it. A result therefore needs no
 * copy and stays valid for the whole run. One name constant is shared by every table that mentions
 * the model, so a model keeps a single name text everywhere.
 */
#include "catalogue/ControllerCatalogue.h"

#include <array>

namespace Catalogue
{

namespace
{

// Vendor ids of the simulated products.
constexpr std::uint16_t chipVendor = 0xEF10;
// Subsystem vendor of the board-level rows; every subsystem key below starts from it: 0xEF20 << 16
// gives 4011851776, and adding 0x4200 gives 4011868672.
constexpr std::uint16_t boardVendor = 0xEF20;

// Family and OEM texts of the vocabulary, shared by both model tables so each is spelled once.
constexpr std::string_view sephin = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SEPHIN";
constexpr std::string_view prontis = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRONTIS";
constexpr std::string_view quivel = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUIVEL";
constexpr std::string_view rossek = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ROSSEK";
constexpr std::string_view garvist = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GARVIST";
constexpr std::string_view mantiro = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MANTIRO";
constexpr std::string_view tulven = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TULVEN";
constexpr std::string_view ktaOrbel = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KTA_ORBEL";
constexpr std::string_view velmora = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VELMORA";
constexpr std::string_view oemZke = "ATTR_VALUE_CONTROLLER_OEM_ID_ZKE";
constexpr std::string_view oemVuz = "ATTR_VALUE_CONTROLLER_OEM_ID_VUZ";

// Name texts, reused as keys of the display name table and as members of the named lists below.
constexpr std::string_view bront24 = "ATTR_VALUE_CONTROLLER_NAME_BRONT_P24";
constexpr std::string_view alder = "ATTR_VALUE_CONTROLLER_NAME_ALDER";
constexpr std::string_view cedar = "ATTR_VALUE_CONTROLLER_NAME_CEDAR";
constexpr std::string_view dogwood = "ATTR_VALUE_CONTROLLER_NAME_DOGWOOD";
constexpr std::string_view elm = "ATTR_VALUE_CONTROLLER_NAME_ELM";
constexpr std::string_view fir = "ATTR_VALUE_CONTROLLER_NAME_FIR";
constexpr std::string_view ginkgo = "ATTR_VALUE_CONTROLLER_NAME_GINKGO";
constexpr std::string_view hazel = "ATTR_VALUE_CONTROLLER_NAME_HAZEL";
constexpr std::string_view ivy = "ATTR_VALUE_CONTROLLER_NAME_IVY";
constexpr std::string_view juniper = "ATTR_VALUE_CONTROLLER_NAME_JUNIPER";
constexpr std::string_view kapok = "ATTR_VALUE_CONTROLLER_NAME_KAPOK";
constexpr std::string_view larch = "ATTR_VALUE_CONTROLLER_NAME_LARCH";
constexpr std::string_view maple = "ATTR_VALUE_CONTROLLER_NAME_MAPLE";
constexpr std::string_view nutmeg = "ATTR_VALUE_CONTROLLER_NAME_NUTMEG";
constexpr std::string_view oak = "ATTR_VALUE_CONTROLLER_NAME_OAK";
constexpr std::string_view poplar = "ATTR_VALUE_CONTROLLER_NAME_POPLAR";
constexpr std::string_view quince = "ATTR_VALUE_CONTROLLER_NAME_QUINCE";
constexpr std::string_view rowan = "ATTR_VALUE_CONTROLLER_NAME_ROWAN";
constexpr std::string_view spruce = "ATTR_VALUE_CONTROLLER_NAME_SPRUCE";
constexpr std::string_view torvane = "ATTR_VALUE_CONTROLLER_NAME_TORVANE";
constexpr std::string_view pluvian = "ATTR_VALUE_CONTROLLER_NAME_PLUVIAN";
constexpr std::string_view bront = "ATTR_VALUE_CONTROLLER_NAME_BRONT";
constexpr std::string_view sequoia = "ATTR_VALUE_CONTROLLER_NAME_SEQUOIA";
constexpr std::string_view teak = "ATTR_VALUE_CONTROLLER_NAME_TEAK";
constexpr std::string_view willow = "ATTR_VALUE_CONTROLLER_NAME_WILLOW";

// Built in PciIds order (vendor, device, subsystem vendor, subsystem), which differs from
// ControllerModel's order, so model rows built from these copy them member by member rather than
// by position.
constexpr PciIds simRaid{chipVendor, 0x0A01, chipVendor, 0x4001};
constexpr PciIds simHba{chipVendor, 0x0B01, chipVendor, 0x5001};
constexpr PciIds simModules{chipVendor, 0x0A08, chipVendor, 0x4008};

// The first row, with anySubsystem set and subsystem id 0, stands for every board of device 0x0A10
// under subsystem vendor 0xEF20; every other row names one exact id set. BRONT has two rows,
// devices 0x0A05 and 0x0A07, both with subsystem 0x4105.
constexpr std::array<ControllerModel, 10> models{{
    {chipVendor, boardVendor, 0x0A10, 0x0000, true, alder, sephin, oemZke},
    {simRaid.vendorId, simRaid.subsystemVendorId, simRaid.deviceId, simRaid.subsystemId, false, bront24,
     sephin, oemZke},
    {chipVendor, chipVendor, 0x0A02, 0x4002, false, cedar, prontis, oemZke},
    {chipVendor, chipVendor, 0x0A03, 0x4003, false, dogwood, quivel, oemVuz},
    {chipVendor, chipVendor, 0x0A04, 0x4004, false, elm, garvist, oemZke},
    {chipVendor, boardVendor, 0x0A05, 0x4105, false, bront, sephin, oemZke},
    {chipVendor, boardVendor, 0x0A05, 0x4106, false, torvane, sephin, oemZke},
    {chipVendor, boardVendor, 0x0A06, 0x4107, false, pluvian, prontis, oemZke},
    // A second id combination of one model.
    {chipVendor, boardVendor, 0x0A07, 0x4105, false, bront, sephin, oemZke},
    {simModules.vendorId, simModules.subsystemVendorId, simModules.deviceId, simModules.subsystemId, false,
     willow, rossek, oemZke},
}};

// Keys: 0xEF20 << 16 | subsystem id, as decimal text.
// A key listed twice names its later row's model.
constexpr std::array<SubsystemControllerModel, 16> subsystemModels{{
    {"4011868672", fir, mantiro, oemZke},     // EF20:4200
    {"4011868673", ginkgo, mantiro, oemZke},  // EF20:4201
    {"4011868674", hazel, mantiro, oemZke},   // EF20:4202
    {"4011868675", ivy, mantiro, oemZke},     // EF20:4203
    {"4011868676", juniper, mantiro, oemZke}, // EF20:4204
    {"4011868928", kapok, tulven, oemZke},    // EF20:4300
    {"4011868929", larch, tulven, oemZke},    // EF20:4301
    {"4011868930", maple, tulven, oemZke},    // EF20:4302
    {"4011868931", nutmeg, tulven, oemZke},   // EF20:4303
    {"4011868932", oak, tulven, oemZke},      // EF20:4304
    {"4011868933", poplar, tulven, oemZke},   // EF20:4305
    {"4011869184", quince, ktaOrbel, oemVuz}, // EF20:4400
    {"4011869185", rowan, velmora, oemVuz},   // EF20:4401
    {"4011869186", cedar, prontis, oemZke},   // EF20:4402, also in the PCI id table
    {"4011869187", sequoia, tulven, oemZke},  // EF20:4403
    {"4011869187", teak, tulven, oemZke},     // EF20:4403 again: the board's later name
}};

// Shown names keyed by name text; the two GENERIC keys appear in no model row, and names such as
// FIR or KAPOK have no row here.
constexpr std::array<NamePair, 13> displayNames{{
    {bront24, "Simulated Array SR-9300"},
    {alder, "Simulated Array SR-1100"},
    {cedar, "Simulated Array SR-9400"},
    {dogwood, "Simulated Array SR-7100"},
    {elm, "Simulated Array SR-5100"},
    {bront, "Simulated Array SR-8000"},
    {torvane, "Simulated Array SR-8100"},
    {pluvian, "Simulated Array SR-8200"},
    {quince, "Simulated Storage Array SA-200"},
    {spruce, "Simulated Array SR-3000"},
    {willow, "Simulated Array SR-7200"},
    {"ATTR_VALUE_CONTROLLER_NAME_GENERIC", "Ostrel RAID/HBA Controller"},
    {"ATTR_VALUE_CONTROLLER_NAME_GENERIC_SEPHIN", ""},
}};

// The spruce constant is in neither model table; it is used only here, in the display names and by
// locationHintControllerName.
constexpr std::array<std::string_view, 2> brontGroup{spruce, elm};
// The two reset lists split the MANTIRO rows (EF20:4200 to 4204) from the TULVEN rows (EF20:4300
// to 4305); SEQUOIA and TEAK, also TULVEN, are in neither list.
constexpr std::array<std::string_view, 5> resetFrom194{fir, ginkgo, hazel, ivy, juniper};
constexpr std::array<std::string_view, 6> resetFrom154{kapok, larch, maple, nutmeg, oak, poplar};

constexpr std::array<std::string_view, 1> prontisHbas{pluvian};
constexpr std::array<std::string_view, 1> sephinHbas{torvane};
// FIR, GINKGO and HAZEL are the first three MANTIRO rows; IVY and JUNIPER are left out.
constexpr std::array<std::string_view, 3> firmware204{fir, ginkgo, hazel};
// Each name comes with a float version below which its firmware must be updated first: KAPOK and
// LARCH at 1.74, the other TULVEN rows here at 5.18, and TORVANE, a SEPHIN model, at 2.02.
constexpr std::array<FirmwareThreshold, 7> surfaceAnalysisThresholds{{
    {kapok, 1.74f},
    {larch, 1.74f},
    {maple, 5.18f},
    {nutmeg, 5.18f},
    {oak, 5.18f},
    {torvane, 2.02f},
    {poplar, 5.18f},
}};
// ROWAN (VELMORA) and SEQUOIA (TULVEN) are both subsystem-keyed models.
constexpr std::array<std::string_view, 2> cacheRatioSkipped{rowan, sequoia};
// DOGWOOD and WILLOW are the PCI id rows with subsystems 0x4003 and 0x4008.
constexpr std::array<std::string_view, 2> writeCacheModules{dogwood, willow};

} // namespace

// Each accessor returns a view over one of the constants above, so the result never dangles and
// needs no copy.
std::span<const std::string_view> prontisHostBusAdapterNames()
{
    return prontisHbas;
}

std::span<const std::string_view> sephinHostBusAdapterNames()
{
    return sephinHbas;
}

std::span<const std::string_view> firmware204UpgradeControllerNames()
{
    return firmware204;
}

// BRONT is the name of the two PCI id rows with subsystem 0x4105.
std::string_view encryptionLockoutControllerName()
{
    return bront;
}

std::string_view videoOnDemandControllerName()
{
    return dogwood;
}

// QUINCE is the subsystem-keyed row EF20:4400, of family KTA_ORBEL and OEM id VUZ.
std::string_view requeryControllerName()
{
    return quince;
}

// VUZ is the OEM id of DOGWOOD, QUINCE and ROWAN; every other row carries ZKE.
std::string_view allRaidRapidParityOemId()
{
    return oemVuz;
}

std::string_view ownStripeDefaultsControllerName()
{
    return alder;
}

// CEDAR, a PRONTIS model, is found both by PCI ids (device 0x0A02, subsystem 0x4002) and by key
// EF20:4402.
std::string_view mantiroStripeDefaultsControllerName()
{
    return cedar;
}

std::span<const FirmwareThreshold> surfaceAnalysisFirmwareThresholds()
{
    return surfaceAnalysisThresholds;
}

std::span<const std::string_view> cacheRatioSkippedControllerNames()
{
    return cacheRatioSkipped;
}

std::string_view oneButtonEncryptionMarker()
{
    static constexpr std::string_view line = "SIMSTOR one-button encryption setup marker; this text stands "
                                             "in the recovery question of a controller "
                                             "whose encryption was set up with one button and is never asked "
                                             "of a user. 0123456789 ABCDEFGHIJKLMNOPQRST "
                                             "UVWXYZ abcdefghijklmnopqrstuvwxyz. End of the marker line.";
    // The literal must hold at least 255 characters, checked at compile time, so the cut below
    // always yields exactly 255 and never a shorter line.
    static_assert(line.size() >= 255);
    return line.substr(0, 255);
}

std::span<const ControllerModel> controllerModels()
{
    return models;
}

std::span<const SubsystemControllerModel> subsystemControllerModels()
{
    return subsystemModels;
}

std::span<const NamePair> controllerDisplayNames()
{
    return displayNames;
}

std::string_view locationHintControllerName()
{
    return spruce;
}

std::span<const std::string_view> brontGroupControllerNames()
{
    return brontGroup;
}

std::span<const std::string_view> sepResetControllerNamesFrom194()
{
    return resetFrom194;
}

std::span<const std::string_view> sepResetControllerNamesFrom154()
{
    return resetFrom154;
}

// These ids form the BRONT_P24 row of models (SEPHIN, OEM ZKE); the struct is returned by value.
PciIds simulatedRaidController()
{
    return simRaid;
}

// These ids match no row of models; their subsystem vendor and id give 0xEF10 << 16 | 0x5001 =
// 4010823681, the SH-8E key of the adapter table.
PciIds simulatedHostBusAdapter()
{
    return simHba;
}

// These ids form the WILLOW row of models (ROSSEK), and WILLOW is also one of writeCacheModules.
PciIds simulatedModuleController()
{
    return simModules;
}

std::span<const std::string_view> writeCacheModuleControllerNames()
{
    return writeCacheModules;
}

} // namespace Catalogue
