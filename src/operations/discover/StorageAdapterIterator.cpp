/*
 * Builds the per-run adapter lists by handing the command cache a predicate that sorts each device
 * record into an adapter kind. RAID controllers are named through the controller identification
 * and checked against the allowed-controller mask.
 */
#include "operations/discover/StorageAdapterIterator.h"

#include "common/HexConversion.h"
#include "common/NumberConversion.h"
#include "operations/discover/ControllerIdentification.h"
#include "operations/write/AllowedControllerMask.h"
#include "sysmod/CommandCache.h"
#include "sysmod/DriverKindMap.h"

namespace Operations
{

namespace
{

using Interface::SysMod::SysModDeviceRecord;
using namespace Interface::SysMod::Discovery;

bool readHex32(const std::string& text, std::uint32_t& value)
{
    return Common::parseHex32(text, value) == Common::ParseHex32Ok;
}

} // namespace

bool StorageAdapterIterator::IteratorDiscoveryPredicate::classify(const SysModDeviceRecord::Fields& fields,
                                                                  EnStorageAdapterType& kind)
{
    std::uint32_t subsystem = 0;
    std::uint32_t device = 0;
    // Both PCI id fields must be 32-bit hex texts; if either is not, the adapter is listed as
    // other.
    if (readHex32(fields[SysModDeviceRecord::PciSubsystemIds], subsystem) &&
        readHex32(fields[SysModDeviceRecord::PciIds], device))
    {
        DriverKindMap& kinds = driverKindMap();
        auto found = kinds.find(fields[SysModDeviceRecord::DriverService]);
        if (found != kinds.end())
        {
            kind = found->second;
            if (kind != ADAPTER_CISS && kind != ADAPTER_ARCHBA && kind != ADAPTER_PQI)
            {
                return true;
            }
            // The ids go to the name lookup as unsigned decimal texts.
            const std::string name =
                lookupControllerName(Common::uintToString(subsystem), Common::uintToString(device));
            if (!name.empty())
            {
                // Admission is decided before the kind can become ADAPTER_BAD_DRIVER. An admitted
                // SEPHIN controller under that driver is therefore listed as bad-driver, while an
                // unadmitted one ends up as other.
                const bool admitted = isControllerDiscoveryAllowed(name);
                if (isSephinFamilyOnType2Adapter(name, kind))
                {
                    kind = ADAPTER_BAD_DRIVER;
                }
                if (admitted)
                {
                    return true;
                }
            }
        }
    }
    // Reached on an unparsable id, an unknown driver, or a RAID controller that is unnamed or not
    // admitted.
    kind = ADAPTER_OTHER;
    return true;
}

StorageAdapterIterator::StorageAdapterIterator()
{
    IteratorDiscoveryPredicate predicate;
    Interface::SysMod::CommandCache::enumerateAdapters(m_arrayControllers, m_csmiHbas, m_nvmeDevices,
                                                       m_otherAdapters, predicate);
}

} // namespace Operations
