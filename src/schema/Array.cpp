/*
 * Works out the largest volume an SSD cache can serve from the caching attributes its array
 * controller publishes, and gives Array its identity, refresh and dispatch.
 * ssdCachingMaximumVolumeSize reads up to four algorithm groups into slots chosen by each group's
 * type, picks the slot the caching version runs, and returns that algorithm's volume size only if
 * the available memory holds enough cache lines. An Array keeps its drive maps and logical drives
 * as fields and only its type, number and rebuild mode as attributes; UpdateFrom replaces every
 * field from a fresh scan.
 */
#include "schema/Array.h"

#include "commands/DriveMapSets.h"
#include "common/NumberConversion.h"
#include "core/AcceptAs.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/UniqueIdAnchor.h"
#include "schema/VisitorArray.h"

#include <algorithm>
#include <array>

namespace Schema
{

namespace
{

// std::ranges::equal also compares lengths, so maps of different sizes never match even if one is
// a prefix of the other.
bool sameBytes(const DriveMap& map, const DriveMap& other)
{
    return std::ranges::equal(map.bytes(), other.bytes());
}

// One caching algorithm's parameters as the controller publishes them.
struct CachingAlgorithm
{
    // Zero by default, so a slot that no group fills yields no cache lines and a volume size of 0.
    std::uint16_t fixedHeaderSize = 0;
    std::uint8_t bytesPerCacheLine = 0;
    std::uint8_t maxDataVolumeBits = 0;
};

struct CachingAlgorithmNames
{
    const char* type;
    const char* fixedHeaderSize;
    const char* bytesPerCacheLine;
    const char* maxDataVolumeBits;
};

// A group's position here does not choose its slot; the value of its type attribute does.
constexpr std::array<CachingAlgorithmNames, 4> AlgorithmNames{{
    {ATTR_NAME_SSD_CACHING_ALGO0_TYPE, ATTR_NAME_SSD_CACHING_ALGO0_FIXED_HEADER_SIZE,
     ATTR_NAME_SSD_CACHING_ALGO0_BYTES_PER_CACHE_LINE, ATTR_NAME_SSD_CACHING_ALGO0_MAXDATAVOL_BITS},
    {ATTR_NAME_SSD_CACHING_ALGO1_TYPE, ATTR_NAME_SSD_CACHING_ALGO1_FIXED_HEADER_SIZE,
     ATTR_NAME_SSD_CACHING_ALGO1_BYTES_PER_CACHE_LINE, ATTR_NAME_SSD_CACHING_ALGO1_MAXDATAVOL_BITS},
    {ATTR_NAME_SSD_CACHING_ALGO2_TYPE, ATTR_NAME_SSD_CACHING_ALGO2_FIXED_HEADER_SIZE,
     ATTR_NAME_SSD_CACHING_ALGO2_BYTES_PER_CACHE_LINE, ATTR_NAME_SSD_CACHING_ALGO2_MAXDATAVOL_BITS},
    {ATTR_NAME_SSD_CACHING_ALGO3_TYPE, ATTR_NAME_SSD_CACHING_ALGO3_FIXED_HEADER_SIZE,
     ATTR_NAME_SSD_CACHING_ALGO3_BYTES_PER_CACHE_LINE, ATTR_NAME_SSD_CACHING_ALGO3_MAXDATAVOL_BITS},
}};

// The parameter slot of an algorithm type: types 1 to 4 have their own, any
// other shares the slot of type 2.
std::size_t algorithmSlot(unsigned type)
{
    // Type 3 gives slot 2; type 2 and type 9 both give slot 1, so an unknown type overwrites type
    // 2's parameters.
    return type >= 1 && type <= 4 ? type - 1 : 1;
}

// Largest data volume, in blocks, one algorithm addresses: 2^bits cache
// units of 128 blocks (64 bits stand for 2^56 - 1 units).
std::uint64_t algorithmVolumeSize(std::uint8_t bits)
{
    // Bits 0 leaves 0 units, so the volume size is 0.
    std::uint64_t units = 0;
    if (bits == 64)
    {
        units = 0x00FFFFFFFFFFFFFFULL;
    }
    else if (bits != 0)
    {
        // The modulo keeps the shift below 64: bits 10 gives 1024 units, that is 131072 blocks,
        // and bits 65 gives 2 units.
        units = std::uint64_t{1} << (bits % 64);
    }
    return units * 128;
}

} // namespace

std::uint64_t ssdCachingMaximumVolumeSize(Common::shared_ptr<Core::Device> device)
{
    const Common::shared_ptr<Core::Device> controller = Core::findParentArrayController(device);
    if (!controller)
    {
        return 0;
    }
    std::array<CachingAlgorithm, 4> algorithms{};
    // Groups are read in order, so a later group whose type maps to an already filled slot
    // overwrites it.
    for (const CachingAlgorithmNames& names : AlgorithmNames)
    {
        if (!controller->hasAttribute(names.type))
        {
            continue;
        }
        const std::uint8_t type = Common::stringToUInt8(controller->getAttributeString(names.type));
        // Type 0 marks an unused group: it fills no slot.
        if (type == 0)
        {
            continue;
        }
        CachingAlgorithm& algorithm = algorithms[algorithmSlot(type)];
        algorithm.fixedHeaderSize =
            Common::stringToShort(controller->getAttributeString(names.fixedHeaderSize));
        algorithm.bytesPerCacheLine =
            Common::stringToUInt8(controller->getAttributeString(names.bytesPerCacheLine));
        algorithm.maxDataVolumeBits =
            Common::stringToUInt8(controller->getAttributeString(names.maxDataVolumeBits));
    }
    const auto memoryAvailable = static_cast<std::uint32_t>(
        parseInteger(controller->getAttributeString(ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE)));
    // The version 2 caching runs the algorithm of type 2, any other version
    // that of type 1.
    const unsigned typeInUse = controller->attributeEquals(ATTR_NAME_SSD_CACHING_VERSION, "2") ? 2 : 1;

    const CachingAlgorithm& algorithm = algorithms[algorithmSlot(typeInUse)];
    const std::uint64_t size = algorithmVolumeSize(algorithm.maxDataVolumeBits);
    std::uint64_t cacheLines = 0;
    // The checks rule out a division by zero and the wrap of the unsigned subtraction when the
    // header takes all the memory.
    if (algorithm.bytesPerCacheLine != 0 && memoryAvailable > algorithm.fixedHeaderSize)
    {
        cacheLines = (memoryAvailable - algorithm.fixedHeaderSize) / algorithm.bytesPerCacheLine;
    }
    // Memory 10000, header 1000 and 100 bytes per line give 90 lines, so the size is returned;
    // with a header of 4000 only 60 lines remain, giving 0.
    return cacheLines >= 64 ? size : 0;
}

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
    setAttribute(Core::Attribute(ATTR_NAME_ARRAY_NUMBER, Common::uintToString(arrayNumber)));
    // Only modes 0 and 1 are named; any other value sets no rebuild mode attribute.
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
    // Equal data drive maps decide at once; otherwise the logical drive maps must match byte for
    // byte and shareADrive on the data maps decides.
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
    // Every field is replaced from the fresh array; the attributes set by the constructor are left
    // as they are.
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
    // The array number is the only part of the array's own state in its unique id, so two arrays
    // with the same number below one controller get the same id.
    return idBelowController(*this, "A", Common::uintToString(m_arrayNumber));
}

Core::OperationReturn Array::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorArray>(*this, visitor);
}

} // namespace Schema
