#pragma once

#include "common/List.h"
#include "common/Map.h"
#include "core/OperationReturn.h"
#include "sysmod/PhysicalDeviceAddressMap.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The device paths of the devices behind a controller, by device kind
// (Interface::SysMod::ChildKind) and by device index (field 19 of a path).
// Built for one discovery pass; the list of all devices and the index map
// are made when first asked for.
class PhysicalDeviceAddressMap
{
public:
    using Paths = Common::list<std::string>;

    // Reads the devices behind the controller through the read cache.
    explicit PhysicalDeviceAddressMap(const std::string& controllerPath);

    // Whether the controller's list of its devices could be read. When it
    // could not, the map is empty, which says nothing about the devices
    // behind the controller: a discovery keeps what it found before and
    // reports enumerationFailure().
    bool enumerated() const { return m_enumerated; }
    // ATTR_VALUE_STATUS_COMMUNICATION_FAILED with the reason.
    static Core::OperationReturn enumerationFailure();

    // The paths of one kind; a kind never seen gets an empty list.
    Paths::iterator begin(unsigned short kind);
    Paths::iterator end(unsigned short kind);
    std::size_t count(unsigned short kind) const { return m_byKind.count(kind); }

    // Every path, the kinds in ascending order.
    Paths::iterator allBegin();
    Paths::iterator allEnd();

    // The path of the device with this index; empty when there is none. Of
    // two paths with the same index the later one (of the higher kind) wins;
    // paths without an index are not entered.
    std::string addressOf(std::uint16_t deviceIndex);

    // Lets the operating system layer add the controller's own record with
    // this index to the kind's list (only an array controller has one), then
    // rebuilds the lookups and answers addressOf.
    std::string refreshAndFind(const std::string& controllerPath, std::uint16_t deviceIndex,
                               unsigned short kind);

    const Interface::SysMod::PhysicalDeviceAddressMap& byKind() const { return m_byKind; }

private:
    void buildAll();

    Interface::SysMod::PhysicalDeviceAddressMap m_byKind;
    bool m_enumerated = false;
    Paths m_all;
    Common::map<unsigned short, std::string> m_byNumber;
};
