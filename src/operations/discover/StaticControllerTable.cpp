/*
 * Builds once, on first use, a table of controller identities from the catalogue and answers three
 * lookups by linear search in table order. Each search stops at the first row with vendor id 0,
 * the default row that buildTable appends. The first match therefore wins, and later duplicates
 * are never seen.
 */
#include "operations/discover/StaticControllerTable.h"

#include "catalogue/ControllerCatalogue.h"
#include "common/NumberConversion.h"

#include <vector>

namespace Operations
{

namespace
{

constexpr std::uint16_t SpareValue = 7;

std::vector<StaticControllerEntry> buildTable()
{
    std::vector<StaticControllerEntry> table;
    for (const Catalogue::ControllerModel& row : Catalogue::controllerModels())
    {
        StaticControllerEntry entry;
        entry.m_vendorId = row.vendorId;
        entry.m_subsystemVendorId = row.subsystemVendorId;
        entry.m_deviceId = row.deviceId;
        entry.m_subsystemId = row.subsystemId;
        entry.m_spare = SpareValue;
        entry.m_anySubsystem = row.anySubsystem ? 1 : 0;
        entry.m_controllerName = std::string(row.name);
        entry.m_firmwareFamily = std::string(row.family);
        entry.m_oemId = std::string(row.oemId);
        table.push_back(std::move(entry));
    }
    // A default-constructed entry with vendor id 0 closes the table; the lookups stop on it.
    table.emplace_back();
    return table;
}

// Filled on the first reading, from constant rows; never changed afterwards.
const std::vector<StaticControllerEntry>& rows()
{
    // The table is a function-local static, so it is built once even when several threads make the
    // first call.
    static const std::vector<StaticControllerEntry> table = buildTable();
    return table;
}

// The first filled row whose name equals the name; null when none.
const StaticControllerEntry* rowNamed(const std::string& name)
{
    for (const StaticControllerEntry& row : rows())
    {
        if (row.m_vendorId == 0)
        {
            break;
        }
        if (row.m_controllerName == name)
        {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

std::span<const StaticControllerEntry> staticControllerTable()
{
    return rows();
}

bool lookupStaticControllerName(const std::string& subsystemText, const std::string& deviceText,
                                std::string& name)
{
    if (subsystemText.empty())
    {
        return false;
    }
    // Each number is split into halves: device text 65538 (1 << 16 | 2) gives vendor id 1 and
    // device id 2.
    const auto device = static_cast<std::uint32_t>(Common::stringToInt(deviceText));
    const auto subsystem = static_cast<std::uint32_t>(Common::stringToInt(subsystemText));
    const auto vendorId = static_cast<std::uint16_t>(device >> 16);
    const auto deviceId = static_cast<std::uint16_t>(device);
    const auto subsystemVendorId = static_cast<std::uint16_t>(subsystem >> 16);
    const auto subsystemId = static_cast<std::uint16_t>(subsystem);
    // Rows are scanned in catalogue order, so a specific row placed after an any-subsystem row of
    // the same identity is never reached.
    for (const StaticControllerEntry& row : rows())
    {
        if (row.m_vendorId == 0)
        {
            break;
        }
        if (row.m_vendorId == vendorId && row.m_deviceId == deviceId &&
            row.m_subsystemVendorId == subsystemVendorId &&
            (row.m_anySubsystem == 1 || row.m_subsystemId == subsystemId))
        {
            name = row.m_controllerName;
            return true;
        }
    }
    return false;
}

bool lookupStaticControllerFamily(const std::string& name, std::string& family)
{
    if (name.empty())
    {
        return false;
    }
    // An empty name is refused before the search here; the OEM id lookup below searches with
    // whatever name it is given.
    const StaticControllerEntry* row = rowNamed(name);
    if (row)
    {
        // family is left untouched when no row matches.
        family = row->m_firmwareFamily;
    }
    return row != nullptr;
}

bool lookupStaticControllerOemId(const std::string& name, std::string& oemId)
{
    const StaticControllerEntry* row = rowNamed(name);
    if (row)
    {
        oemId = row->m_oemId;
    }
    return row != nullptr;
}

} // namespace Operations
