#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Catalogue
{

// The RAID controller models the system knows.

// A model known by its PCI ids. With anySubsystem set the row stands for
// every subsystem id of its vendor, device and subsystem vendor. Name,
// family and OEM id are texts of the vocabulary
// ("ATTR_VALUE_CONTROLLER_NAME_...", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_...",
// "ATTR_VALUE_CONTROLLER_OEM_ID_...").
struct ControllerModel
{
    std::uint16_t vendorId;
    std::uint16_t subsystemVendorId;
    std::uint16_t deviceId;
    std::uint16_t subsystemId;
    bool anySubsystem;
    std::string_view name;
    std::string_view family;
    std::string_view oemId;
};

// A model known only by its subsystem: the key is the unsigned decimal text
// of subsystem vendor id << 16 | subsystem id. A later row with a key seen
// before replaces the earlier row's name.
struct SubsystemControllerModel
{
    std::string_view subsystemKey;
    std::string_view name;
    std::string_view family;
    std::string_view oemId;
};

struct NamePair
{
    std::string_view key;
    std::string_view value;
};

// The models by PCI ids, in lookup order (the first row sets anySubsystem).
std::span<const ControllerModel> controllerModels();
// The models by subsystem key, in insertion order.
std::span<const SubsystemControllerModel> subsystemControllerModels();
// Display names by controller name.
std::span<const NamePair> controllerDisplayNames();

// Named lists of controller names.
//
// The model whose drives in box 0, bays 6 and 7, sit farthest from and
// closest to the controller's memory.
std::string_view locationHintControllerName();
// The two models that belong to the BRONT group without carrying its name.
std::span<const std::string_view> brontGroupControllerNames();
// The models whose firmware from 1.94 on may reset enclosure processors.
std::span<const std::string_view> sepResetControllerNamesFrom194();
// The models whose firmware from 1.54 on may reset enclosure processors.
std::span<const std::string_view> sepResetControllerNamesFrom154();

// Named lists the controller information reading compares the controller
// name with, each as a whole text.
//
// Models of the PRONTIS and of the SEPHIN firmware family that are host bus
// adapters rather than array controllers.
std::span<const std::string_view> prontisHostBusAdapterNames();
std::span<const std::string_view> sephinHostBusAdapterNames();
// The models whose firmware 2.04 must be upgraded.
std::span<const std::string_view> firmware204UpgradeControllerNames();
// The model whose encryption configuration lockout the identify reply tells.
std::string_view encryptionLockoutControllerName();
// The model that has video on demand without reporting it.
std::string_view videoOnDemandControllerName();
// The model whose name, contained in a controller name, tells that the
// re-query command is supported.
std::string_view requeryControllerName();
// The OEM id whose controllers may offer rapid parity initialisation on all
// RAID levels.
std::string_view allRaidRapidParityOemId();

// The model with stripe size defaults of its own, and the model that shares
// the defaults of the MANTIRO family.
std::string_view ownStripeDefaultsControllerName();
std::string_view mantiroStripeDefaultsControllerName();
// The models whose firmware below a version must be updated before surface
// analysis, each with that version.
struct FirmwareThreshold
{
    std::string_view name;
    float below;
};
std::span<const FirmwareThreshold> surfaceAnalysisFirmwareThresholds();
// The models whose read/write cache ratio is not published.
std::span<const std::string_view> cacheRatioSkippedControllerNames();

// The recovery question that marks a controller's encryption as set up in
// one-button mode: one line of 255 printable characters, compared byte for
// byte and never shown.
std::string_view oneButtonEncryptionMarker();

// The PCI ids of the simulated machine's adapters, one model of each kind.
struct PciIds
{
    std::uint16_t vendorId;
    std::uint16_t deviceId;
    std::uint16_t subsystemVendorId;
    std::uint16_t subsystemId;
};
PciIds simulatedRaidController();
PciIds simulatedHostBusAdapter();
// The model that programs its modules (write-cache module, drive carriers,
// backplane) and, for its OEM, authenticates drive carriers.
PciIds simulatedModuleController();

// The models whose board carries a write-cache module that the controller
// programs; such a controller's Identify Controller reports the module as
// supported, and as installed while its cache board is present.
std::span<const std::string_view> writeCacheModuleControllerNames();

} // namespace Catalogue
