/*
 * Gathers the version resource, size and last-write time of one file. The path constructor
 * resolves a path that has no drive letter against the module's folder, then reads the file. Size
 * and local write time come from the file system; version numbers, company name and internal name
 * come from the host's version resource. Each version is held as a high and a low 32-bit word, and
 * the comparison methods look only at the file version. The nine-value constructor sets fields
 * directly and reads no file, so the path and all texts except the company name stay empty.
 */
#include "installer/FileVersionInfo.h"

#include "platform/Clock.h"

#include "installer/InstallerSystem.h"

#include "common/UtfConversion.h"
#include "platform/HostFiles.h"
#include "platform/HostSystem.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

namespace
{

CStr versionText(std::uint32_t ms, std::uint32_t ls)
{
    char text[64] = {};
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u", ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF);
    return CStr(util::u8tou16(text, u'\uFFFD'));
}

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr std::uint64_t EpochDifference = 116444736000000000ULL;

} // namespace

FileVersionInfo::FileVersionInfo()
{
    clear();
}

FileVersionInfo::FileVersionInfo(const CStr& path)
{
    clear();
    m_path = path;
    // A path counts as having a drive only when its second unit is ':'. Anything else, including a
    // one-unit path, is joined to the module folder, or kept as given when that folder is unknown.
    if (path.size() < 2 || path[1] != u':')
    {
        CStr folder;
        getModulePath(&folder, 261);
        m_path = folder.empty() ? path : CStr(folder + u"\\" + path);
    }
    // The write time may be stored even when the version resource is missing, so hasVersion can be
    // true while every version word is 0.
    readVersionResource();
}

FileVersionInfo::FileVersionInfo(std::uint32_t productMs, std::uint32_t productLs, std::uint32_t fileMs,
                                 std::uint32_t fileLs, std::uint32_t timeHigh, std::uint32_t timeLow,
                                 const CStr& companyName, std::uint32_t spare, std::uint32_t size)
    : m_companyName(companyName), m_fileMs(fileMs), m_fileLs(fileLs), m_productMs(productMs),
      m_productLs(productLs), m_timeHigh(timeHigh), m_timeLow(timeLow), m_spare(spare), m_fileSize(size)
{
}

void FileVersionInfo::clear()
{
    m_path.clear();
    m_productVersionText.clear();
    m_fileVersionText.clear();
    m_companyName.clear();
    m_internalName.clear();
    m_dateText.clear();
    m_timeText.clear();
    m_fileMs = m_fileLs = m_productMs = m_productLs = 0;
    m_timeHigh = m_timeLow = m_spare = m_fileSize = 0;
    m_timeRead = false;
}

bool FileVersionInfo::hasVersion() const
{
    return m_fileMs != 0 || m_fileLs != 0 || m_productMs != 0 || m_productLs != 0 || m_timeHigh != 0 ||
           m_timeLow != 0;
}

CStr FileVersionInfo::getFileVersionText() const
{
    return hasVersion() ? versionText(m_fileMs, m_fileLs) : CStr();
}

CStr FileVersionInfo::getProductVersionText() const
{
    return hasVersion() ? versionText(m_productMs, m_productLs) : CStr();
}

bool FileVersionInfo::isSameVersion(const FileVersionInfo& other) const
{
    // Only the file version words are compared; product version, time and size play no part.
    return m_fileMs == other.m_fileMs && m_fileLs == other.m_fileLs;
}

bool FileVersionInfo::isNewerThan(const FileVersionInfo& other) const
{
    // The high word decides unless the two are equal, then the low word decides: ms 0x00010002 is
    // newer than 0x00010001 whatever the low words hold.
    return m_fileMs != other.m_fileMs ? m_fileMs > other.m_fileMs : m_fileLs > other.m_fileLs;
}

bool FileVersionInfo::isOlderThan(const FileVersionInfo& other) const
{
    // Equal versions are neither newer nor older.
    return m_fileMs != other.m_fileMs ? m_fileMs < other.m_fileMs : m_fileLs < other.m_fileLs;
}

int FileVersionInfo::readVersionResource()
{
    // Without a path nothing is read, and the object stays cleared.
    if (m_path.empty())
    {
        return 0;
    }
    const std::string hostPath = util::u16tou8(m_path, '\x1A');
    const std::filesystem::path local = Platform::HostFiles::localPath(hostPath);
    std::error_code error;
    if (std::filesystem::is_regular_file(local, error))
    {
        const std::uintmax_t size = std::filesystem::file_size(local, error);
        // Only the low 32 bits of the size are kept; a size error gives 0.
        m_fileSize = error ? 0 : static_cast<std::uint32_t>(size & 0xFFFFFFFFu);
        const auto written = std::filesystem::last_write_time(local, error);
        if (!error)
        {
            // The write time goes through the system clock to a time_t and then through the host's
            // local-time breakdown.
            const auto system = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                std::chrono::file_clock::to_sys(written));
            const std::time_t seconds = std::chrono::system_clock::to_time_t(system);
            const Platform::Clock::LocalTime local = Platform::Clock::localTimeOf(seconds);
            // The local time as the host counts file times: 100-nanosecond
            // intervals since 1601.
            const std::chrono::sys_days localDay{std::chrono::year(local.year) /
                                                 std::chrono::month(static_cast<unsigned>(local.month)) /
                                                 std::chrono::day(static_cast<unsigned>(local.day))};
            // Seconds since 1970, counting the local wall-clock fields as if they were on a UTC
            // calendar: days times 86400 plus the time of day.
            const std::int64_t localSeconds =
                static_cast<std::int64_t>(localDay.time_since_epoch().count()) * 86400 + local.hour * 3600 +
                local.minute * 60 + local.second;
            // For example, local 1970-01-02 00:00:00 gives 86400 seconds, so ticks is
            // EpochDifference plus 864000000000.
            const std::uint64_t ticks =
                EpochDifference + static_cast<std::uint64_t>(localSeconds) * 10000000ULL;
            m_timeHigh = static_cast<std::uint32_t>(ticks >> 32);
            m_timeLow = static_cast<std::uint32_t>(ticks & 0xFFFFFFFFu);
            m_timeRead = true;
            char date[32] = {};
            char time[32] = {};
            // The date is month/day/four-digit year without padding, such as 3/7/2004. The time
            // uses a 12-hour clock, so hour 0 shows as 12 AM and hour 13 as 01 PM.
            std::snprintf(date, sizeof(date), "%d/%d/%04d", local.month, local.day, local.year);
            const int hour12 = local.hour % 12 == 0 ? 12 : local.hour % 12;
            std::snprintf(time, sizeof(time), "%02d:%02d %s", hour12, local.minute,
                          local.hour < 12 ? "AM" : "PM");
            m_dateText = CStr(util::u8tou16(date, u'\uFFFD'));
            m_timeText = CStr(util::u8tou16(time, u'\uFFFD'));
        }
    }
    // The resource is read even when the file-system steps failed. Without a resource the method
    // returns 0 and keeps any size and time already stored.
    const auto resource = Platform::HostSystem::fileVersionResource(hostPath);
    if (!resource)
    {
        return 0;
    }
    // A missing string entry gives an empty name; only a value that wideText cannot convert gives
    // nothing.
    auto text = [&](const char* name)
    {
        auto it = resource->strings.find(std::string("\\StringFileInfo\\040904B0\\") + name);
        return it == resource->strings.end() ? std::optional<CStr>(CStr()) : wideText(it->second);
    };
    const std::optional<CStr> companyName = text("CompanyName");
    const std::optional<CStr> internalName = text("InternalName");
    // If either string fails to convert, the whole resource is discarded: the version words stay 0
    // and 0 is returned.
    if (!companyName || !internalName)
    {
        return 0;
    }
    m_fileMs = resource->fileVersionMs;
    m_fileLs = resource->fileVersionLs;
    m_productMs = resource->productVersionMs;
    m_productLs = resource->productVersionLs;
    m_companyName = *companyName;
    m_internalName = *internalName;
    // Only a successful read fills the stored version texts.
    formatVersion();
    return 1;
}

void FileVersionInfo::formatVersion()
{
    m_productVersionText = versionText(m_productMs, m_productLs);
    m_fileVersionText = versionText(m_fileMs, m_fileLs);
}
