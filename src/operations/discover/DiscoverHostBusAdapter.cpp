/*
 * Finds the storage adapters that are not array controllers and publishes each one below the root.
 * No command is sent to any adapter: every attribute comes from the operating system's device
 * record. visit walks the three lists of StorageAdapterIterator and builds a HostBusAdapter for
 * each device path. publishAdapterAttributes fills that adapter and says whether to publish it,
 * which depends on its PCI location. The marketing and code names come from one table for the
 * whole process, built from the adapter catalogue the first time it is needed and shared under a
 * mutex. Both name look-ups key on ATTR_NAME_SUBSYSTEM_ID, so that attribute must be set before
 * either of them runs.
 */
#include "operations/discover/DiscoverHostBusAdapter.h"

#include "catalogue/AdapterCatalogue.h"
#include "common/HexConversion.h"
#include "common/Map.h"
#include "common/NumberConversion.h"
#include "core/ModRoot.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/AttributeWriting.h"
#include "operations/RunFlags.h"
#include "operations/discover/PciLocation.h"
#include "operations/discover/StorageAdapterIterator.h"
#include "schema/HostBusAdapter.h"
#include "sysmod/SysModDeviceRecord.h"

#include <mutex>

namespace Operations
{

namespace
{

using Interface::SysMod::SysModDeviceRecord;
using TextMap = Common::map<std::string, std::string>;

// The marketing name when the table has no entry. publishAdapterAttributes compares against this
// exact text to decide whether to fall back to the record's description.
constexpr char DefaultHbaMarketingName[] = "Host Bus Adapter";

// The marketing and code names by subsystem id text, filled on first use.
// Look-ups change the maps' one-entry cache, so readers take the lock.
struct HbaNames
{
    // A single lock guards both maps, and it also covers the first fill.
    std::mutex m_mutex;
    TextMap m_marketingNames;
    TextMap m_codeNames;

    void fill()
    {
        // Every catalogue row adds to both maps at once, so an empty marketing map means the table
        // has not been filled yet.
        if (!m_marketingNames.empty())
        {
            return;
        }
        for (const Catalogue::AdapterModel& row : Catalogue::adapterModels())
        {
            const std::string key(row.subsystemKey);
            m_marketingNames.insert(TextMap::value_type(key, std::string(row.marketingName)));
            m_codeNames.insert(TextMap::value_type(key, std::string(row.codeName)));
        }
    }

    // The table's text for the adapter's subsystem id; false when there is
    // none.
    bool find(TextMap& table, const Core::AttributeSource& adapter, std::string& text)
    {
        // This check comes before the lock, so an adapter without a subsystem id never triggers
        // the fill.
        if (!adapter.hasAttribute(ATTR_NAME_SUBSYSTEM_ID))
        {
            return false;
        }
        // The lock is taken before fill, so two first callers cannot fill the maps at the same
        // time.
        std::lock_guard lock(m_mutex);
        fill();
        auto it = table.find(adapter.getAttributeString(ATTR_NAME_SUBSYSTEM_ID));
        if (it == table.end())
        {
            return false;
        }
        text = it->second;
        return true;
    }
};

HbaNames& hbaNames()
{
    // A function-local static, so it is constructed once, on the first call, and C++ makes that
    // first construction thread-safe.
    static HbaNames instance;
    return instance;
}

// Any other type text, including an empty one, becomes the generic HBA value.
std::string adapterTypeValue(const std::string& type)
{
    if (type == "CSMI_HBA")
    {
        return ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA;
    }
    if (type == "NVME_DEVICE")
    {
        return ATTR_VALUE_ADAPTER_TYPE_NVME;
    }
    return ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA;
}

} // namespace

void getHbaCodeName(Schema::HostBusAdapter& adapter)
{
    HbaNames& names = hbaNames();
    std::string codeName;
    // When the table has no entry, no attribute is added, so the adapter has no HBA name at all.
    if (names.find(names.m_codeNames, adapter, codeName))
    {
        adapter.addAttribute(Core::Attribute(ATTR_NAME_HBA_NAME, codeName));
    }
}

std::string getHbaMarketingName(const Schema::HostBusAdapter& adapter)
{
    HbaNames& names = hbaNames();
    std::string marketingName;
    if (names.find(names.m_marketingNames, adapter, marketingName))
    {
        return marketingName;
    }
    return DefaultHbaMarketingName;
}

DiscoverHostBusAdapter::DiscoverHostBusAdapter() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverHostBusAdapter::name() const
{
    return OPERATION_DISCOVER_HOST_BUS_ADAPTERS;
}

Core::DeviceOperation::EnAction DiscoverHostBusAdapter::action() const
{
    return ACTION_DISCOVER;
}

bool DiscoverHostBusAdapter::publishAdapterAttributes(Schema::HostBusAdapter& adapter,
                                                      const std::string& devicePath)
{
    const SysModDeviceRecord::Fields fields = SysModDeviceRecord::parse(devicePath);
    add(adapter, ATTR_NAME_ADAPTER_TYPE, adapterTypeValue(fields[SysModDeviceRecord::Type]));
    std::uint32_t subsystem = 0;
    std::uint32_t device = 0;
    // Both ids start at 0 and are read from hex fields of the record. They are published below in
    // both decimal and hex form.
    Common::parseHex32(fields[SysModDeviceRecord::PciSubsystemIds], subsystem);
    Common::parseHex32(fields[SysModDeviceRecord::PciIds], device);
    add(adapter, ATTR_NAME_BUS_TYPE, ATTR_VALUE_BUS_TYPE_PCI);

    // The location attributes are added even to an adapter that will not be published. isKnown at
    // the end decides that.
    const PciLocation location(fields[SysModDeviceRecord::PciLocation]);
    location.publish(adapter);

    const std::string& slotText = fields[SysModDeviceRecord::Slot];
    // Example: "S:3" has "S" before the colon, so the slot is "3". "UNKNOWN", text with no colon,
    // or another prefix such as "X:3" leaves "UNKNOWN", which is published as
    // ATTR_VALUE_SLOT_UNKNOWN. So is "S:UNKNOWN".
    std::string slot = "UNKNOWN";
    const std::size_t colon = slotText.find(':');
    if (slotText != "UNKNOWN" && colon != std::string::npos && slotText.compare(0, colon, "S") == 0)
    {
        slot = slotText.substr(colon + 1);
    }
    add(adapter, ATTR_NAME_SLOT, slot == "UNKNOWN" ? std::string(ATTR_VALUE_SLOT_UNKNOWN) : slot);

    // This must come before the name look-ups, which read this decimal text back from the adapter
    // as their key.
    add(adapter, ATTR_NAME_SUBSYSTEM_ID, Common::uintToString(subsystem));
    add(adapter, ATTR_NAME_SUBSYSTEM_ID_HEX, uint32ToHexString(subsystem));
    add(adapter, ATTR_NAME_DEVICE_ID, Common::uintToString(device));
    add(adapter, ATTR_NAME_DEVICE_ID_HEX, uint32ToHexString(device));
    getHbaCodeName(adapter);
    std::string marketingName = getHbaMarketingName(adapter);
    // A table entry whose text equals the default also falls back to the description. An empty
    // description keeps "Host Bus Adapter".
    if (marketingName == DefaultHbaMarketingName && !fields[SysModDeviceRecord::Description].empty())
    {
        marketingName = fields[SysModDeviceRecord::Description];
    }
    add(adapter, ATTR_NAME_MARKETING_NAME, marketingName);
    add(adapter, ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK);
    add(adapter, ATTR_NAME_FIRMWARE_VERSION, fields[SysModDeviceRecord::FirmwareVersion]);
    add(adapter, ATTR_NAME_OPTION_ROM_VERSION, fields[SysModDeviceRecord::OptionRomVersion]);
    add(adapter, ATTR_NAME_SERIAL_NUMBER, fields[SysModDeviceRecord::SerialNumber]);
    add(adapter, ATTR_NAME_DEVICE_NODE_NAME, fields[SysModDeviceRecord::DeviceNodePath]);
    add(adapter, ATTR_NAME_DEVICE_IDE_CHANNEL, fields[SysModDeviceRecord::IdeChannel]);
    return location.isKnown();
}

Core::OperationReturn DiscoverHostBusAdapter::visit(Schema::ModRoot& root)
{
    Core::OperationReturn result;
    const StorageAdapterIterator adapters;
    for (const Common::list<std::string>* list :
         {&adapters.csmiHbas(), &adapters.nvmeDevices(), &adapters.otherAdapters()})
    {
        for (const std::string& devicePath : *list)
        {
            auto* adapter = new Schema::HostBusAdapter(devicePath);
            // The shared_ptr owns the adapter from here on, so an adapter that is not published is
            // freed at the end of the iteration.
            Common::shared_ptr<Core::Device> owner(adapter);
            if (publishAdapterAttributes(*adapter, devicePath))
            {
                publish(root, owner);
            }
        }
    }
    // The result is returned as it was constructed. No failure is ever recorded here.
    return result;
}

} // namespace Operations
