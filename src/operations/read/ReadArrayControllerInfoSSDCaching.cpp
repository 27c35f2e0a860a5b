// SSD caching: support, version, cacheable RAID levels, memory, caching
// algorithms, cache-line sizes and strip and stripe limits.
#include "operations/AttributeWriting.h"
#include "operations/read/ReadArrayControllerInfo.h"

#include "commands/ControllerCommandClasses.h"
#include "commands/ExecuteAndReport.h"
#include "core/CapabilityMaskFlags.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "operations/read/ControllerAttributes.h"
#include "operations/read/ControllerInfoDecoding.h"
#include "operations/read/FeaturePageView.h"
#include "schema/ArrayController.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace Operations
{

namespace
{

// The six attribute names of one algorithm descriptor, in the order of its
// fields.
using DescriptorNames = std::array<const char*, 6>;
// Row i names the fields of the i-th algorithm descriptor in the RAM info reply; publishRamInfo
// stops at the first descriptor the reply does not fully hold.
constexpr std::array<DescriptorNames, 4> descriptorNames{{
    {ATTR_NAME_SSD_CACHING_ALGO0_TYPE, ATTR_NAME_SSD_CACHING_ALGO0_BYTES_PER_CACHE_LINE,
     ATTR_NAME_SSD_CACHING_ALGO0_FIXED_HEADER_SIZE, ATTR_NAME_SSD_CACHING_ALGO0_DATAVOLS_PER_CACHEVOL,
     ATTR_NAME_SSD_CACHING_ALGO0_MAXCACHEVOL_BITS, ATTR_NAME_SSD_CACHING_ALGO0_MAXDATAVOL_BITS},
    {ATTR_NAME_SSD_CACHING_ALGO1_TYPE, ATTR_NAME_SSD_CACHING_ALGO1_BYTES_PER_CACHE_LINE,
     ATTR_NAME_SSD_CACHING_ALGO1_FIXED_HEADER_SIZE, ATTR_NAME_SSD_CACHING_ALGO1_DATAVOLS_PER_CACHEVOL,
     ATTR_NAME_SSD_CACHING_ALGO1_MAXCACHEVOL_BITS, ATTR_NAME_SSD_CACHING_ALGO1_MAXDATAVOL_BITS},
    {ATTR_NAME_SSD_CACHING_ALGO2_TYPE, ATTR_NAME_SSD_CACHING_ALGO2_BYTES_PER_CACHE_LINE,
     ATTR_NAME_SSD_CACHING_ALGO2_FIXED_HEADER_SIZE, ATTR_NAME_SSD_CACHING_ALGO2_DATAVOLS_PER_CACHEVOL,
     ATTR_NAME_SSD_CACHING_ALGO2_MAXCACHEVOL_BITS, ATTR_NAME_SSD_CACHING_ALGO2_MAXDATAVOL_BITS},
    {ATTR_NAME_SSD_CACHING_ALGO3_TYPE, ATTR_NAME_SSD_CACHING_ALGO3_BYTES_PER_CACHE_LINE,
     ATTR_NAME_SSD_CACHING_ALGO3_FIXED_HEADER_SIZE, ATTR_NAME_SSD_CACHING_ALGO3_DATAVOLS_PER_CACHEVOL,
     ATTR_NAME_SSD_CACHING_ALGO3_MAXCACHEVOL_BITS, ATTR_NAME_SSD_CACHING_ALGO3_MAXDATAVOL_BITS},
}};

// SSD caching support gathered from the feature page or the identify data; the identify path
// always leaves line sizes and strip limits unreported.
struct SsdCaching
{
    bool supported = false;
    std::uint8_t version = 0;
    bool raid1 = false;
    bool raid5 = false;
    bool raid6 = false;
    bool raid5WriteBack = false;
    bool lineSizesReported = false;
    // Unless the page reports line sizes, only the 64 KB line is assumed.
    std::array<bool, 3> lineSizes{true, false, false}; // 64, 128, 256 KB
    bool stripLimitsReported = false;
    std::uint32_t maxStrip = 0;
    std::uint32_t minStrip = 0;
    std::uint32_t maxStripe = 0;
    std::uint32_t minStripe = 0;
};

SsdCaching fromPage(ReadArrayControllerInfo::Pages pages)
{
    SsdCaching s;
    const FeaturePageView page(pages, 1, 2);
    const std::uint8_t flags = page.byte(4);
    // A missing page, or one without bit 5, means unsupported and leaves every other field at its
    // default.
    s.supported = page.present() && isBitSet(flags, 5);
    if (!s.supported)
    {
        return s;
    }
    s.raid1 = isBitSet(flags, 1);
    s.raid5WriteBack = isBitSet(flags, 4);
    s.raid5 = isBitSet(flags, 2);
    s.raid6 = isBitSet(flags, 3);
    s.version = page.byte(6);
    // Strip and stripe limits are taken only when page.covers(16) holds; otherwise
    // readSSDCachingInfo publishes fixed values instead.
    if (page.covers(16))
    {
        s.stripLimitsReported = true;
        s.maxStrip = page.dword(7);
        s.minStrip = page.dword(11);
        s.maxStripe = page.dword(15);
        s.minStripe = page.dword(19);
    }
    // When bit 7 is set, byte 23 replaces the default line sizes entirely, including the 64 KB
    // entry.
    if (isBitSet(flags, 7))
    {
        s.lineSizesReported = true;
        const std::uint8_t lines = page.byte(23);
        s.lineSizes = {isBitSet(lines, 0), isBitSet(lines, 1), isBitSet(lines, 2)};
    }
    return s;
}

SsdCaching fromIdentify(const ReadArrayControllerInfo::Identify& identify)
{
    SsdCaching s;
    const std::uint8_t flags = identify->pbFeaturesSupported[6];
    s.supported = isBitSet(flags, 0);
    if (!s.supported)
    {
        return s;
    }
    s.version = identify->pbFeaturesSupported[7];
    // A version-1 controller reports no cacheable level.
    const bool levels = s.version > 1;
    s.raid1 = levels && isBitSet(flags, 1);
    s.raid5WriteBack = levels && isBitSet(flags, 4);
    s.raid5 = levels && isBitSet(flags, 2);
    s.raid6 = levels && isBitSet(flags, 3);
    return s;
}

void publishRamInfo(Schema::ArrayController& controller)
{
    Core::OperationReturn own;
    SenseControllerCacheRamInfo ramInfo;
    executeAndReport(ramInfo, controller, own);
    if (!own.isSuccess())
    {
        return;
    }
    // The cache command's reply holds the page asked for: the RAM report.
    const std::span<const std::uint8_t> bytes = ramInfo.reply().bytes();
    // The reply is copied into a zeroed structure, up to the smaller of the two sizes, so any
    // field past a short reply reads 0.
    LU_CACHE_RAM_INFO reply{};
    std::memcpy(static_cast<void*>(&reply), bytes.data(), std::min(bytes.size(), sizeof(reply)));
    set(controller, ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE,
        static_cast<unsigned int>(reply.dwMemoryAvailableForLUCacheBytes));
    set(controller, ATTR_NAME_SSD_CACHING_MEMORY_USED,
        static_cast<unsigned int>(reply.dwMemoryUsedForLUCacheBytes));
    // The valid length counts the bytes after itself; descriptor i needs it
    // to reach the end of that descriptor.
    constexpr std::size_t FirstDescriptor = offsetof(LU_CACHE_RAM_INFO, bAlgo0Type);
    constexpr std::size_t DescriptorSize = 7;
    const std::size_t valid = reply.wValidDataLength;
    for (std::size_t i = 0; i < descriptorNames.size(); ++i)
    {
        // Descriptors are read from the raw bytes, not the structure, and each must fit both the
        // valid length and the bytes received; the valid length needed is 16, 23, 30 and 37, so a
        // valid length of 29 yields descriptors 0 and 1 only.
        const std::size_t at = FirstDescriptor + DescriptorSize * i;
        if (valid < 16 + DescriptorSize * i || at + DescriptorSize > bytes.size())
        {
            break;
        }
        // Every field is one byte except the third, a 16-bit value built from two bytes with the
        // low byte first.
        const DescriptorNames& names = descriptorNames[i];
        set(controller, names[0], static_cast<unsigned char>(bytes[at]));
        set(controller, names[1], static_cast<unsigned char>(bytes[at + 1]));
        set(controller, names[2], static_cast<unsigned short>(bytes[at + 2] | (bytes[at + 3] << 8)));
        set(controller, names[3], static_cast<unsigned char>(bytes[at + 4]));
        set(controller, names[4], static_cast<unsigned char>(bytes[at + 5]));
        set(controller, names[5], static_cast<unsigned char>(bytes[at + 6]));
    }
}

} // namespace

void ReadArrayControllerInfo::readSSDCachingInfo(Schema::ArrayController& controller,
                                                 const Identify& identify, Pages pages,
                                                 bool featurePagesSupported)
{
    // SSD caching is read only in RAID mode; outside it, none of these attributes are touched.
    if (!controller.IsRaidMode())
    {
        return;
    }
    const SsdCaching s = featurePagesSupported ? fromPage(pages) : fromIdentify(identify);
    // Support also needs the capability mask to enable it; when it is off, only the false support
    // flag is published.
    const bool supported =
        s.supported && Core::isCapabilityEnabled(Core::CapabilityMaskWord::OstrelCacheSupport);
    publishBoolean(controller, ATTR_NAME_SSD_CACHING_SUPPORTED, supported);
    if (!supported)
    {
        return;
    }
    set(controller, ATTR_NAME_SSD_CACHING_VERSION, static_cast<unsigned char>(s.version));
    publishBoolean(controller, ATTR_NAME_SSD_CACHING_RAID1_RAID10_ENABLED, s.raid1);
    publishBoolean(controller, ATTR_NAME_SSD_CACHING_RAID5_RAID50_ENABLED, s.raid5);
    publishBoolean(controller, ATTR_NAME_SSD_CACHING_RAID6_RAID60_ENABLED, s.raid6);
    publishBoolean(controller, ATTR_NAME_SSD_CACHING_RAID5_WRITEBACK_ENABLED, s.raid5WriteBack);
    // 4K data and cache volumes are always reported as unsupported.
    publishBoolean(controller, ATTR_NAME_SSD_CACHING_4K_DATA_VOLS_SUPPORTED, false);
    publishBoolean(controller, ATTR_NAME_SSD_CACHING_4K_CACHE_VOLS_SUPPORTED, false);

    publishRamInfo(controller);

    // Publishes the line-size flags; it is called once more at the end, so when no sizes are
    // reported the SsdCaching defaults, 64 KB only with configuration unsupported, are still
    // published.
    const auto lineSizes = [&]
    {
        publishBoolean(controller, ATTR_NAME_SSD_CACHING_CONFIG_CACHE_LINE_SUPPORTED, s.lineSizesReported);
        publishBoolean(controller, ATTR_NAME_SSD_CACHING_64KB_CACHE_LINE_SUPPORTED, s.lineSizes[0]);
        publishBoolean(controller, ATTR_NAME_SSD_CACHING_128KB_CACHE_LINE_SUPPORTED, s.lineSizes[1]);
        publishBoolean(controller, ATTR_NAME_SSD_CACHING_256KB_CACHE_LINE_SUPPORTED, s.lineSizes[2]);
    };
    if (s.lineSizesReported)
    {
        lineSizes();
    }
    // Reported stripe limits are published only when line sizes are not reported; without reported
    // limits, fixed values are set: strip size 8 to 64 KB and stripe size 64 KB at both ends.
    if (s.stripLimitsReported)
    {
        set(controller, ATTR_NAME_SSD_CACHING_MAX_STRIP_SIZE_KB, static_cast<unsigned int>(s.maxStrip));
        set(controller, ATTR_NAME_SSD_CACHING_MIN_STRIP_SIZE_KB, static_cast<unsigned int>(s.minStrip));
        if (!s.lineSizesReported)
        {
            set(controller, ATTR_NAME_SSD_CACHING_MAX_STRIPE_SIZE_KB, static_cast<unsigned int>(s.maxStripe));
            set(controller, ATTR_NAME_SSD_CACHING_MIN_STRIPE_SIZE_KB, static_cast<unsigned int>(s.minStripe));
        }
    }
    else
    {
        set(controller, ATTR_NAME_SSD_CACHING_MAX_STRIP_SIZE_KB, 64);
        set(controller, ATTR_NAME_SSD_CACHING_MIN_STRIP_SIZE_KB, 8);
        set(controller, ATTR_NAME_SSD_CACHING_MAX_STRIPE_SIZE_KB, 64);
        set(controller, ATTR_NAME_SSD_CACHING_MIN_STRIPE_SIZE_KB, 64);
    }
    lineSizes();
}

} // namespace Operations
