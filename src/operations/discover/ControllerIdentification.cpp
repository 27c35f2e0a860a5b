/*
 * Names RAID controllers from their PCI identity texts. A name is looked for first in the static
 * identification table, then in maps built from the catalogue's subsystem rows, then as the
 * generic name. The three maps live in one function-local static object behind a mutex.
 * lookupControllerName builds them on its first call, and the family and map-copy functions call
 * it with two empty texts only to force that build. getControllerOemId does not build the maps
 * itself. The family and OEM id of a name also come from the static table first, then from the
 * name-keyed maps.
 */
#include "operations/discover/ControllerIdentification.h"

#include "catalogue/ControllerCatalogue.h"
#include "common/Log.h"
#include "common/NumberConversion.h"
#include "core/CapabilityMaskFlags.h"
#include "core/vocabulary/AttributeValues.h"
#include "operations/discover/StaticControllerTable.h"

#include <cstdint>
#include <mutex>

namespace Operations
{

namespace
{

using TextMap = Common::map<std::string, std::string>;

// The maps built from the catalogue's subsystem rows. Discovery runs one
// operation at a time, but the maps' look-ups change their one-entry cache,
// so every reader takes the lock.
struct SubsystemMaps
{
    std::mutex m_mutex;
    TextMap m_nameBySubsystemId;
    TextMap m_familyByName;
    TextMap m_oemIdByName;

    // An empty name map means "not built", so with no catalogue rows build runs again on each
    // lookup.
    bool built() const { return !m_nameBySubsystemId.empty(); }

    void build()
    {
        m_familyByName.clear();
        for (const Catalogue::SubsystemControllerModel& row : Catalogue::subsystemControllerModels())
        {
            const std::string key(row.subsystemKey);
            const std::string name(row.name);
            // insert keeps the first row for a repeated subsystem key, while the operator[] writes
            // below keep the last row's family and OEM id for a repeated name.
            m_nameBySubsystemId.insert(TextMap::value_type(key, name));
            m_familyByName[name] = std::string(row.family);
            m_oemIdByName[name] = std::string(row.oemId);
        }
        // Written after the rows, so the generic name always maps to the unknown family even if a
        // catalogue row carries that name.
        m_familyByName[ATTR_VALUE_CONTROLLER_NAME_GENERIC] = ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN;
    }

    // The mapped text of the key; false when the map has none.
    static bool find(TextMap& map, const std::string& key, std::string& value)
    {
        auto it = map.find(key);
        if (it == map.end())
        {
            return false;
        }
        value = it->second;
        return true;
    }
};

SubsystemMaps& maps()
{
    static SubsystemMaps instance;
    return instance;
}

} // namespace

std::string lookupControllerName(const std::string& subsystemText, const std::string& deviceText)
{
    SubsystemMaps& m = maps();
    std::lock_guard lock(m.m_mutex);
    // Two empty texts are the build trigger used by the other functions; once the maps exist they
    // answer "" without touching the static table.
    if (subsystemText.empty() && deviceText.empty() && m.built())
    {
        return "";
    }
    if (!m.built())
    {
        m.build();
    }
    std::string name;
    if (lookupStaticControllerName(subsystemText, deviceText, name))
    {
        return name;
    }
    // The key must match the text exactly; the texts are decimal, so 0x10000001 is looked up as
    // "268435457". The log converts both texts back to numbers to print them in hex.
    if (SubsystemMaps::find(m.m_nameBySubsystemId, subsystemText, name))
    {
        Common::Log::printf(
            Common::Log::Discovery,
            "Controller (%s) with DeviceID/SSdeviceID: 0x%08x/0x%08x not found in static table.",
            name.c_str(), static_cast<std::uint32_t>(Common::stringToInt(deviceText)),
            static_cast<std::uint32_t>(Common::stringToInt(subsystemText)));
        return name;
    }
    // Without the capability an unknown controller gets "", which the controller discovery treats
    // as "leave out".
    if (Core::isCapabilityEnabled(Core::CapabilityMaskWord::GenericController))
    {
        return ATTR_VALUE_CONTROLLER_NAME_GENERIC;
    }
    return "";
}

std::string getControllerFirmwareFamily(const std::string& name)
{
    // Called before taking the lock: lookupControllerName locks the same std::mutex itself, and a
    // second lock from this thread would deadlock.
    lookupControllerName("", "");
    std::string family;
    if (lookupStaticControllerFamily(name, family))
    {
        return family;
    }
    SubsystemMaps& m = maps();
    std::lock_guard lock(m.m_mutex);
    if (SubsystemMaps::find(m.m_familyByName, name, family))
    {
        return family;
    }
    // The generic Sephin name has no map row, so its family is given here rather than falling to
    // UNKNOWN.
    if (name == ATTR_VALUE_CONTROLLER_NAME_GENERIC_SEPHIN)
    {
        return ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SEPHIN;
    }
    return ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN;
}

std::string getControllerOemId(const std::string& name)
{
    std::string oemId;
    if (lookupStaticControllerOemId(name, oemId))
    {
        return oemId;
    }
    // The maps are read as they stand: the family of the same controller was
    // looked up before, which built them.
    SubsystemMaps& m = maps();
    std::lock_guard lock(m.m_mutex);
    if (SubsystemMaps::find(m.m_oemIdByName, name, oemId))
    {
        return oemId;
    }
    return ATTR_VALUE_CONTROLLER_OEM_ID_VUZ;
}

bool isSephinFamilyOnType2Adapter(const std::string& name,
                                  const Interface::SysMod::Discovery::EnStorageAdapterType& type)
{
    return getControllerFirmwareFamily(name) == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SEPHIN &&
           type == Interface::SysMod::Discovery::ADAPTER_ARCHBA;
}

Common::map<std::string, std::string> controllerNamesBySubsystemId()
{
    lookupControllerName("", "");
    SubsystemMaps& m = maps();
    std::lock_guard lock(m.m_mutex);
    // The copy is made while the lock is held, so the caller's map is independent of later
    // look-ups.
    return m.m_nameBySubsystemId;
}

} // namespace Operations
