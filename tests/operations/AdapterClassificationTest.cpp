/*
 * Tests how the storage adapter iterator's discovery predicate sorts a device record, built from
 * PCI ids, subsystem ids and a driver service name, into an adapter kind. The ids come from the
 * controller catalogue, one row of the Sephin firmware family and one of another family, and are
 * formatted as eight hex digits. Before classifying, each case can put a controller name in the
 * disabled mask, enable the generic controller capability, or both, as its Setting says. Every
 * case expects classify to succeed and to leave the kind it names.
 */
#include "RootSettings.h"

#include "catalogue/ControllerCatalogue.h"
#include "common/HexConversion.h"
#include "operations/discover/ControllerIdentification.h"
#include "operations/discover/StorageAdapterIterator.h"
#include "platform/DriverServiceNames.h"
#include "sysmod/DriverKindMap.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <string>

namespace
{

using Interface::SysMod::SysModDeviceRecord;
using namespace Interface::SysMod::Discovery;
using ControllerIdentity = Catalogue::ControllerModel;
namespace Services = Platform::DriverServiceNames;

// Writes both values as four uppercase hex digits each, high first: 0x1234 and 0xABCD give
// "1234ABCD"; nine bytes hold the eight digits and the terminator.
std::string hex8(std::uint16_t high, std::uint16_t low)
{
    char text[9];
    std::snprintf(text, sizeof(text), "%04X%04X", high, low);
    return text;
}

// Returns the first catalogue row, skipping rows with anySubsystem set, whose family equals the
// given one when wanted is true or differs from it when false; throws when no row qualifies.
const ControllerIdentity& rowOfFamily(const std::string& family, bool wanted)
{
    for (const auto& row : Catalogue::controllerModels())
    {
        if (!row.anySubsystem && (row.family == family) == wanted)
        {
            return row;
        }
    }
    throw std::logic_error("no such catalogue row");
}

const ControllerIdentity& sephinRow()
{
    return rowOfFamily(ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SEPHIN, true);
}

const ControllerIdentity& otherFamilyRow()
{
    return rowOfFamily(ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SEPHIN, false);
}

// What the mask and flags are before the classification.
enum class Setting
{
    // Mask and capability flags as the fixture loads them.
    AtLoad,
    // The disabled mask holds refusedName.
    NameRefused,
    // The generic controller capability is switched on.
    GenericEnabled,
    // Both: refusedName in the disabled mask and the generic capability on.
    GenericRefused,
};

struct ClassifyCase
{
    const char* name;
    std::string pciIds;
    std::string subsystemIds;
    std::string_view service;
    Setting setting;
    EnStorageAdapterType expected;
    // The controller name the setting refuses.
    std::string refusedName;
};

std::ostream& operator<<(std::ostream& out, const ClassifyCase& c)
{
    return out << c.name;
}

class AdapterClassification : public OperationsTest::RootSettingsTest,
                              public ::testing::WithParamInterface<ClassifyCase>
{
};

TEST_P(AdapterClassification, ListsEveryAdapterUnderTheKindItEarns)
{
    const ClassifyCase& c = GetParam();
    fillDriverKindMap();
    if (c.setting == Setting::NameRefused || c.setting == Setting::GenericRefused)
    {
        Common::StringList refused(false);
        refused.add(c.refusedName);
        Operations::AllowedControllerMask::replace(ATTR_VALUE_MASK_TYPE_DISABLED, refused);
    }
    if (c.setting == Setting::GenericEnabled || c.setting == Setting::GenericRefused)
    {
        Core::setCapabilityEnabled(Core::CapabilityMaskWord::GenericController, true);
    }
    SysModDeviceRecord::Fields fields;
    fields[SysModDeviceRecord::PciIds] = c.pciIds;
    fields[SysModDeviceRecord::PciSubsystemIds] = c.subsystemIds;
    fields[SysModDeviceRecord::DriverService] = std::string(c.service);

    Operations::StorageAdapterIterator::IteratorDiscoveryPredicate predicate;
    // Starting at ADAPTER_CISS, a case expecting another kind shows that classify assigned it;
    // cases expecting ADAPTER_CISS cannot tell an assignment from an untouched value.
    EnStorageAdapterType kind = ADAPTER_CISS;
    // Expected to succeed even for unknown drivers and malformed ids, which are to land in
    // ADAPTER_OTHER.
    EXPECT_TRUE(predicate.classify(fields, kind));
    EXPECT_EQ(kind, c.expected);
}

std::string lower(std::string text)
{
    for (char& c : text)
    {
        // The unsigned char cast keeps tolower away from negative char values, which it does not
        // accept.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::vector<ClassifyCase> classifyCases()
{
    const auto& sephin = sephinRow();
    const auto& other = otherFamilyRow();
    const std::string sephinIds = hex8(sephin.vendorId, sephin.deviceId);
    const std::string sephinSubsystem = hex8(sephin.subsystemVendorId, sephin.subsystemId);
    const std::string otherIds = hex8(other.vendorId, other.deviceId);
    const std::string otherSubsystem = hex8(other.subsystemVendorId, other.subsystemId);
    const std::string sephinName(sephin.name);
    const std::string generic = ATTR_VALUE_CONTROLLER_NAME_GENERIC;
    // The Sephin ids under the array controller service give CISS, in either letter case, and
    // OTHER once the name is refused; unnamed PQI ids give PQI only with the generic flag, unless
    // the generic name is refused. Under the adapter API service Sephin gives BAD_DRIVER and the
    // other family ARCHBA; CSMI ignores the mask. Empty ids, nine digits or non-hex text give
    // OTHER.
    return {
        {"NamedControllerUnderACissDriver", sephinIds, sephinSubsystem, Services::ArrayController,
         Setting::AtLoad, ADAPTER_CISS, ""},
        {"LowerCaseHexReadsTheSame", lower(sephinIds), lower(sephinSubsystem), Services::ArrayController,
         Setting::AtLoad, ADAPTER_CISS, ""},
        {"RefusedNameGoesToTheOthers", sephinIds, sephinSubsystem, Services::ArrayController,
         Setting::NameRefused, ADAPTER_OTHER, sephinName},
        {"UnnamedPqiControllerWithoutTheGenericFlag", "12345678", "9ABCDEF0", Services::SmartPqi,
         Setting::AtLoad, ADAPTER_OTHER, ""},
        {"UnnamedPqiControllerWithTheGenericFlag", "12345678", "9ABCDEF0", Services::SmartPqi,
         Setting::GenericEnabled, ADAPTER_PQI, ""},
        {"GenericNameRefused", "12345678", "9ABCDEF0", Services::SmartPqi, Setting::GenericRefused,
         ADAPTER_OTHER, generic},
        {"SephinUnderTheAdapterApiDriver", sephinIds, sephinSubsystem, Services::AdapterApi, Setting::AtLoad,
         ADAPTER_BAD_DRIVER, ""},
        {"SephinUnderTheAdapterApiDriverRefused", sephinIds, sephinSubsystem, Services::AdapterApi,
         Setting::NameRefused, ADAPTER_OTHER, sephinName},
        {"OtherFamilyUnderTheAdapterApiDriver", otherIds, otherSubsystem, Services::AdapterApi,
         Setting::AtLoad, ADAPTER_ARCHBA, ""},
        {"CsmiHostBusAdapterWhateverTheMask", sephinIds, sephinSubsystem, Services::CsmiHba,
         Setting::NameRefused, ADAPTER_CSMI_HBA, sephinName},
        {"NvmeDevice", "12345678", "9ABCDEF0", Services::StorNvme, Setting::AtLoad, ADAPTER_NVME, ""},
        {"UnknownDriver", sephinIds, sephinSubsystem, "NOSUCHDRV", Setting::AtLoad, ADAPTER_OTHER, ""},
        {"EmptyPciIds", "", sephinSubsystem, Services::ArrayController, Setting::AtLoad, ADAPTER_OTHER, ""},
        {"EmptySubsystemIds", sephinIds, "", Services::ArrayController, Setting::AtLoad, ADAPTER_OTHER, ""},
        {"PciIdsTooLong", "0" + sephinIds, sephinSubsystem, Services::ArrayController, Setting::AtLoad,
         ADAPTER_OTHER, ""},
        {"PciIdsNotHexadecimal", "XYZ", sephinSubsystem, Services::ArrayController, Setting::AtLoad,
         ADAPTER_OTHER, ""},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, AdapterClassification, ::testing::ValuesIn(classifyCases()),
                         [](const ::testing::TestParamInfo<ClassifyCase>& info)
                         { return std::string(info.param.name); });

} // namespace
