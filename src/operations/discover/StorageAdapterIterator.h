#pragma once

#include "common/List.h"
#include "sysmod/StorageAdapterDiscoveryPredicate.h"

#include <string>

namespace Operations
{

// The machine's storage adapters sorted by kind, as device path texts, for
// one discovery run: constructing one enumerates the adapters (through the
// command cache) and classifies each with IteratorDiscoveryPredicate.
class StorageAdapterIterator
{
public:
    // Names RAID controllers and applies the allowed-controller mask: a RAID
    // adapter is listed as an array controller only when the identification
    // names it and the mask lets the name pass; a SEPHIN-family controller
    // under the adapter API driver is listed as one with a bad driver. Every
    // other adapter is listed under the kind its driver gives it, or among
    // the other adapters. Never refuses an adapter.
    class IteratorDiscoveryPredicate : public Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate
    {
    public:
        bool classify(const Interface::SysMod::SysModDeviceRecord::Fields& fields,
                      Interface::SysMod::Discovery::EnStorageAdapterType& kind) override;
    };

    // Enumerates; an exception of the enumeration passes to the caller.
    StorageAdapterIterator();

    const Common::list<std::string>& arrayControllers() const { return m_arrayControllers; }
    const Common::list<std::string>& csmiHbas() const { return m_csmiHbas; }
    const Common::list<std::string>& nvmeDevices() const { return m_nvmeDevices; }
    const Common::list<std::string>& otherAdapters() const { return m_otherAdapters; }

private:
    Common::list<std::string> m_arrayControllers;
    Common::list<std::string> m_csmiHbas;
    Common::list<std::string> m_nvmeDevices;
    Common::list<std::string> m_otherAdapters;
};

} // namespace Operations
