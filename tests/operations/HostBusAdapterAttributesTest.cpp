/*
 * Checks that DiscoverHostBusAdapter::publishAdapterAttributes reads a device path made by
 * SysModDeviceRecord::format and sets the matching attributes on a Schema::HostBusAdapter built
 * from that same path. Each case starts from a base record of a CSMI adapter in slot "S:4" at PCI
 * location "0000030000" and overrides some fields by number. It then checks the returned flag and
 * each expected attribute, where an expected "" means the attribute must be absent.
 */
#include "catalogue/AdapterCatalogue.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/discover/DiscoverHostBusAdapter.h"
#include "schema/HostBusAdapter.h"
#include "sysmod/SysModDeviceRecord.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using Interface::SysMod::SysModDeviceRecord;
using Fields = std::map<std::size_t, std::string>;
using Attributes = std::map<std::string, std::string>;

struct AdapterCase
{
    const char* name;
    // Record fields by SysModDeviceRecord field number; each one replaces the base record's value
    // set in the test body.
    Fields fields;
    // What publishAdapterAttributes is expected to return for this record.
    bool published;
    // Attributes expected; "" for one that must be absent.
    Attributes expected;
};

std::ostream& operator<<(std::ostream& out, const AdapterCase& c)
{
    return out << c.name;
}

class HostBusAdapterAttributes : public ::testing::TestWithParam<AdapterCase>
{
};

TEST_P(HostBusAdapterAttributes, ComeFromTheDevicePath)
{
    // The base record every case starts from, so a case lists only the fields it changes.
    SysModDeviceRecord::Fields fields;
    fields[SysModDeviceRecord::PciIds] = "EF100B01";
    fields[SysModDeviceRecord::PciSubsystemIds] = "00EF0001";
    fields[SysModDeviceRecord::Slot] = "S:4";
    fields[SysModDeviceRecord::PciLocation] = "0000030000";
    fields[SysModDeviceRecord::Type] = "CSMI_HBA";
    for (const auto& [number, text] : GetParam().fields)
    {
        fields[number] = text;
    }
    const std::string path = SysModDeviceRecord::format(fields);
    Schema::HostBusAdapter adapter(path);
    EXPECT_EQ(Operations::DiscoverHostBusAdapter::publishAdapterAttributes(adapter, path),
              GetParam().published);
    for (const auto& [name, value] : GetParam().expected)
    {
        // Both checks run for each expected attribute, so an absent one must also read back as ""
        // and a present one must hold a non-empty value.
        EXPECT_EQ(adapter.hasAttribute(name), !value.empty()) << name;
        EXPECT_EQ(adapter.getAttributeString(name), value) << name;
    }
}

std::vector<AdapterCase> adapterCases()
{
    // The first catalogue model's decimal subsystemKey becomes eight upper-case hex digits, the
    // form the record holds; for example 15663105 gives "00EF0001", the base record's value.
    // std::stoul throws if the key is not a number.
    const Catalogue::AdapterModel& model = Catalogue::adapterModels().front();
    // Eight digits plus the terminating NUL; snprintf truncates a longer value instead of
    // overrunning.
    char subsystemHex[9];
    std::snprintf(subsystemHex, sizeof(subsystemHex), "%08lX", std::stoul(std::string(model.subsystemKey)));
    // The cases pin down these outcomes: "S:4" publishes slot 4, while "UNKNOWN" or another kind
    // such as "T:1:2" publishes the unknown slot value; "FFFF030000" leaves the domain absent but
    // still gives bus 3 and function 0; a nine-character location makes the call return false with
    // no domain or bus; a catalogue model's names win over the description, which otherwise
    // becomes the marketing name.
    return {
        {"UnnamedCsmiAdapter",
         {},
         true,
         {{ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA},
          {ATTR_NAME_BUS_TYPE, ATTR_VALUE_BUS_TYPE_PCI},
          {ATTR_NAME_SLOT, "4"},
          {ATTR_NAME_PCI_DOMAIN, "0"},
          {ATTR_NAME_PCI_BUS, "3"},
          {ATTR_NAME_SUBSYSTEM_ID, "15663105"},
          {ATTR_NAME_SUBSYSTEM_ID_HEX, "00EF0001"},
          {ATTR_NAME_DEVICE_ID_HEX, "EF100B01"},
          {ATTR_NAME_HBA_NAME, ""},
          {ATTR_NAME_MARKETING_NAME, "Host Bus Adapter"},
          {ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK},
          {ATTR_NAME_FIRMWARE_VERSION, ""}}},
        {"CatalogueModel",
         {{SysModDeviceRecord::PciSubsystemIds, subsystemHex}, {SysModDeviceRecord::Description, "OS text"}},
         true,
         {{ATTR_NAME_HBA_NAME, std::string(model.codeName)},
          {ATTR_NAME_MARKETING_NAME, std::string(model.marketingName)}}},
        {"DescriptionStandsInForAMarketingName",
         {{SysModDeviceRecord::Description, "OS text"}},
         true,
         {{ATTR_NAME_MARKETING_NAME, "OS text"}}},
        {"NvmeDevice",
         {{SysModDeviceRecord::Type, "NVME_DEVICE"}},
         true,
         {{ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_NVME}}},
        {"PlainAdapter",
         {{SysModDeviceRecord::Type, "DUMB_HBA"}},
         true,
         {{ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA}}},
        {"NoLocation",
         {{SysModDeviceRecord::Slot, "UNKNOWN"}},
         true,
         {{ATTR_NAME_SLOT, ATTR_VALUE_SLOT_UNKNOWN}}},
        {"OtherLocationKind",
         {{SysModDeviceRecord::Slot, "T:1:2"}},
         true,
         {{ATTR_NAME_SLOT, ATTR_VALUE_SLOT_UNKNOWN}}},
        {"DomainUnknown",
         {{SysModDeviceRecord::PciLocation, "FFFF030000"}},
         true,
         {{ATTR_NAME_PCI_DOMAIN, ""}, {ATTR_NAME_PCI_BUS, "3"}, {ATTR_NAME_PCI_FUNCTION, "0"}}},
        {"PciLocationOfNineCharactersIsNotPublished",
         {{SysModDeviceRecord::PciLocation, "000003000"}},
         false,
         {{ATTR_NAME_PCI_DOMAIN, ""}, {ATTR_NAME_PCI_BUS, ""}}},
        {"CsmiVersionsAndIdentity",
         {{SysModDeviceRecord::FirmwareVersion, "4.11-0.0"},
          {SysModDeviceRecord::OptionRomVersion, "1.2-0.0"},
          {SysModDeviceRecord::SerialNumber, "SN1"},
          {SysModDeviceRecord::DeviceNodePath, "node"},
          {SysModDeviceRecord::IdeChannel, "Channel 0"}},
         true,
         {{ATTR_NAME_FIRMWARE_VERSION, "4.11-0.0"},
          {ATTR_NAME_OPTION_ROM_VERSION, "1.2-0.0"},
          {ATTR_NAME_SERIAL_NUMBER, "SN1"},
          {ATTR_NAME_DEVICE_NODE_NAME, "node"},
          {ATTR_NAME_DEVICE_IDE_CHANNEL, "Channel 0"}}},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, HostBusAdapterAttributes, ::testing::ValuesIn(adapterCases()),
                         [](const ::testing::TestParamInfo<AdapterCase>& info)
                         { return std::string(info.param.name); });

} // namespace
