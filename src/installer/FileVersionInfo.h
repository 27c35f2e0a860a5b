#pragma once

#include "xml/CStr.h"

#include <cstdint>

// The version resource, size and last-write time of one file, with the
// comparison of file versions. A path without a drive letter is taken in
// the library's folder.
class FileVersionInfo
{
public:
    FileVersionInfo();
    explicit FileVersionInfo(const CStr& path);
    FileVersionInfo(std::uint32_t productMs, std::uint32_t productLs, std::uint32_t fileMs,
                    std::uint32_t fileLs, std::uint32_t timeHigh, std::uint32_t timeLow,
                    const CStr& companyName, std::uint32_t spare, std::uint32_t size);

    void clear();
    // Any of the file version, product version or last-write time words is
    // not 0.
    bool hasVersion() const;

    const CStr& getCompanyName() const { return m_companyName; }
    const CStr& getInternalName() const { return m_internalName; }
    const CStr& getDateText() const { return m_dateText; }
    const CStr& getTimeText() const { return m_timeText; }
    std::uint32_t getSpareValue() const { return m_spare; }
    std::uint32_t getFileSize() const { return m_fileSize; }
    // "%d.%d.%d.%d" of the version; empty without a version.
    CStr getFileVersionText() const;
    CStr getProductVersionText() const;
    std::uint32_t fileVersionMs() const { return m_fileMs; }
    std::uint32_t fileVersionLs() const { return m_fileLs; }

    bool isSameVersion(const FileVersionInfo& other) const;
    bool isNewerThan(const FileVersionInfo& other) const;
    bool isOlderThan(const FileVersionInfo& other) const;

private:
    int readVersionResource();
    void formatVersion();

    CStr m_path;
    CStr m_productVersionText;
    CStr m_fileVersionText;
    CStr m_companyName;
    CStr m_internalName;
    CStr m_dateText;
    CStr m_timeText;
    std::uint32_t m_fileMs = 0;
    std::uint32_t m_fileLs = 0;
    std::uint32_t m_productMs = 0;
    std::uint32_t m_productLs = 0;
    std::uint32_t m_timeHigh = 0;
    std::uint32_t m_timeLow = 0;
    std::uint32_t m_spare = 0;
    std::uint32_t m_fileSize = 0;
    bool m_timeRead = false;
};
