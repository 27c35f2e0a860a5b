#include "schema/Array.h"

#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/UniqueIdAnchor.h"
#include "schema/VisitorArray.h"
#include <algorithm>

namespace Schema
{

namespace
{

bool sameBytes(const DriveMap& map, const DriveMap& other)
{
    return std::ranges::equal(map.bytes(), other.bytes());
}

// Some drive is set in both maps (over the shorter of the two).
bool shareADrive(const DriveMap& map, const DriveMap& other)
{
    const auto bytes = map.bytes();
    const auto otherBytes = other.bytes();
    const std::size_t length = std::min(bytes.size(), otherBytes.size());
    for (std::size_t i = 0; i < length; ++i)
    {
        if ((bytes[i] & otherBytes[i]) != 0)
        {
            return true;
        }
    }
    return false;
}

} // namespace

Array::Array(std::uint16_t arrayNumber, const DriveMap& logicalDriveMap, const DriveMap& dataDriveMap,
             const DriveMap& transientDataDriveMap, const DriveMap& spareDriveMap,
             const DriveMap& activeSpareDriveMap, const DriveMap& failedDriveMap,
             const Common::list<LogicalDriveEntry>& logicalDrives, std::int32_t spareRebuildMode,
             bool ioBypassEnabled)
    : m_logicalDrives(logicalDrives), m_arrayNumber(arrayNumber), m_logicalDriveMap(logicalDriveMap),
      m_dataDriveMap(dataDriveMap), m_transientDataDriveMap(transientDataDriveMap),
      m_spareDriveMap(spareDriveMap), m_activeSpareDriveMap(activeSpareDriveMap),
      m_failedDriveMap(failedDriveMap), m_spareRebuildMode(spareRebuildMode),
      m_ioBypassEnabled(ioBypassEnabled)
{
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY));
    setAttribute(Core::Attribute(ATTR_NAME_ARRAY_NUMBER, std::to_string(arrayNumber)));
    if (spareRebuildMode == 0)
    {
        setAttribute(Core::Attribute(ATTR_NAME_SPARE_REBUILD_MODE, ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED));
    }
    else if (spareRebuildMode == 1)
    {
        setAttribute(Core::Attribute(ATTR_NAME_SPARE_REBUILD_MODE, ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING));
    }
}

bool Array::IsSameDevice(const Core::Device& other) const
{
    const auto* array = dynamic_cast<const Array*>(&other);
    if (array == nullptr)
    {
        return false;
    }
    if (sameBytes(m_dataDriveMap, array->m_dataDriveMap))
    {
        return true;
    }
    if (!sameBytes(m_logicalDriveMap, array->m_logicalDriveMap))
    {
        return false;
    }
    return shareADrive(m_dataDriveMap, array->m_dataDriveMap);
}

void Array::UpdateFrom(Common::shared_ptr<Core::Device> fresh)
{
    const auto* array = dynamic_cast<const Array*>(fresh.get());
    if (array == nullptr)
    {
        return;
    }
    m_arrayNumber = array->m_arrayNumber;
    m_logicalDriveMap = array->m_logicalDriveMap;
    m_dataDriveMap = array->m_dataDriveMap;
    m_transientDataDriveMap = array->m_transientDataDriveMap;
    m_spareDriveMap = array->m_spareDriveMap;
    m_activeSpareDriveMap = array->m_activeSpareDriveMap;
    m_failedDriveMap = array->m_failedDriveMap;
    m_spareRebuildMode = array->m_spareRebuildMode;
    m_logicalDrives = array->m_logicalDrives;
    m_ioBypassEnabled = array->m_ioBypassEnabled;
}

std::string Array::BuildUniqueId() const
{
    return idBelowController(*this, "A", std::to_string(m_arrayNumber));
}

Core::OperationReturn Array::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorArray>(*this, visitor);
}

} // namespace Schema
