#pragma once

#include "common/List.h"
#include "sysmod/PhysicalDeviceAddressMap.h"

#include <cstdint>
#include <string>

// A controller's logical drives by number, with the name the operating
// system layer gives each (the device path text of its disk), and the
// controller's external logical devices. Built for one discovery pass.
class LogicalDriveNameMap
{
public:
    using Names = Interface::SysMod::LocalLogicalDriveMap;

    // Reads the controller's logical devices through the read cache.
    explicit LogicalDriveNameMap(const std::string& controllerPath);

    // The entry of the logical drive. On a miss the operating system layer
    // is asked for that one drive, which adds it when it knows it; end() when
    // it is still unknown.
    Names::iterator find(std::uint16_t logicalDriveNumber);
    Names::iterator end() { return m_names.end(); }

    const Names& names() const { return m_names; }
    const Common::list<std::string>& cissLogicalDevices() const { return m_cissLogicalDevices; }
    const std::string& controllerPath() const { return m_controllerPath; }

private:
    Common::list<std::string> m_cissLogicalDevices;
    Names m_names;
    std::string m_controllerPath;
};
