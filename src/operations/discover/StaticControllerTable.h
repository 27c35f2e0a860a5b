#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace Operations
{

// One row of the controller identification table: a PCI identity and the
// controller it names, with the controller's firmware family and OEM id.
struct StaticControllerEntry
{
    std::uint16_t m_vendorId = 0; // 0 only in the end row
    std::uint16_t m_subsystemVendorId = 0;
    std::uint16_t m_deviceId = 0;
    std::uint16_t m_subsystemId = 0; // ignored when m_anySubsystem is 1
    std::uint16_t m_spare = 0;       // 7 in every filled row; nothing reads it
    // 1: the row stands for every subsystem id of its vendor, subsystem
    // vendor and device.
    std::uint8_t m_anySubsystem = 0;
    std::string m_controllerName;
    std::string m_firmwareFamily;
    std::string m_oemId;
};

// The table: the product catalogue's controller rows in their order, then
// the all-zero end row. Complete before its first reader and constant
// afterwards.
std::span<const StaticControllerEntry> staticControllerTable();

// The first row (table order) whose vendor, device and subsystem vendor equal
// the identity's and whose subsystem id does too, unless the row takes any
// subsystem: its controller name goes to `name`. The identity texts are the
// unsigned decimal texts of (vendor << 16 | device) and (subsystem vendor <<
// 16 | subsystem id), read as numbers; an empty subsystem text matches
// nothing.
bool lookupStaticControllerName(const std::string& subsystemText, const std::string& deviceText,
                                std::string& name);
// The first row whose controller name equals the name: its family goes to
// `family`. An empty name matches nothing.
bool lookupStaticControllerFamily(const std::string& name, std::string& family);
// The same for the OEM id.
bool lookupStaticControllerOemId(const std::string& name, std::string& oemId);

} // namespace Operations
