#include "installer/CWin2000PnPDriver.h"

#include "installer/CBaseComponent.h"
#include "installer/InfFile.h"
#include "installer/InstallerSystem.h"

#include "common/UtfConversion.h"
#include "platform/HostFiles.h"
#include "platform/HostSystem.h"
#include "platform/SystemSetup.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace
{

// A name whose every surrogate is paired converts whole; any other is
// refused before it is used (usableName), so its stand-in character never
// names a file.
std::string host(const CStr& text)
{
    return narrowText(text);
}

// The compressed-file name the system's cabinet tools give a file.
CStr compressedName(const CStr& name)
{
    const std::size_t dot = name.find_last_of(u'.');
    if (dot == std::u16string::npos)
    {
        return CStr(name + u"._");
    }
    CStr compressed = name;
    if (name.size() - dot > 3)
    {
        compressed.back() = u'_';
    }
    else
    {
        compressed += u'_';
    }
    return compressed;
}

// A staged name stays in the staging folder and can be named on this system:
// one or more plain names joined by separators, none of them "." or "..", no
// drive and no root, and no unpaired surrogate (a UTF-16 INF may hold one,
// which no file name of the system can).
bool usableName(const CStr& name)
{
    if (name.empty() || name.find(u':') != std::u16string::npos || !pairedSurrogates(name))
    {
        return false;
    }
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t end = name.find_first_of(u"\\/", start);
        const std::u16string part = name.substr(start, end == std::u16string::npos ? end : end - start);
        if (part.empty() || part == u"." || part == u"..")
        {
            return false;
        }
        if (end == std::u16string::npos)
        {
            return true;
        }
        start = end + 1;
    }
}

} // namespace

CWin2000PnPDriver::CWin2000PnPDriver(const CStr& infFile, bool force) : m_infFile(infFile), m_force(force) {}

void CWin2000PnPDriver::addHardwareId(const CStr& id)
{
    if (std::find(m_hardwareIds.begin(), m_hardwareIds.end(), id) == m_hardwareIds.end())
    {
        m_hardwareIds.push_back(id);
    }
}

void CWin2000PnPDriver::addSupportedDevice(const CStr& deviceText)
{
    addHardwareId(pciHardwareId(deviceText));
}

CStr CWin2000PnPDriver::stagingFolder()
{
    const std::string windows = Platform::HostSystem::windowsDirectory();
    return CStr(util::u8tou16(windows.substr(0, 2) + "\\ZYRSYSTEM\\pnpdrvs", u'\uFFFD'));
}

int CWin2000PnPDriver::updateDriver()
{
    if (m_hardwareIds.empty())
    {
        return NoHardwareIds;
    }
    const CStr folder = stagingFolder();
    // Files that could not be copied leave the update to fail on its own;
    // a refused staging installs nothing from the folder.
    if (stageInfFiles(folder) == StagingRefusedResult)
    {
        return StagingRefused;
    }
    const std::string stagedInf = host(folder) + "\\" + host(m_infFile);
    bool allUpdated = true;
    for (const CStr& id : m_hardwareIds)
    {
        bool reboot = false;
        const std::uint32_t error =
            Platform::SystemSetup::backend()->updateDriverForDevices(id, stagedInf, m_force, reboot);
        m_rebootRequired |= reboot ? 1 : 0;
        allUpdated = allUpdated && error == 0;
    }
    return allUpdated ? Updated : UpdateFailed;
}

int CWin2000PnPDriver::addStagedFile(const CStr& name)
{
    if (name.empty() || std::find(m_stagedFiles.begin(), m_stagedFiles.end(), name) != m_stagedFiles.end())
    {
        return 1;
    }
    m_stagedFiles.push_back(name);
    m_stagedFiles.push_back(compressedName(name));
    return 1;
}

int CWin2000PnPDriver::stageInfFiles(const CStr& folder)
{
    addStagedFile(m_infFile);
    CStr libraryFolder;
    getModulePath(&libraryFolder, CBaseComponent::MaxPathLength + 1);
    // A library whose folder is not known reads the INF from the current
    // folder.
    const std::optional<InfFile> inf =
        InfFile::read(libraryFolder.empty() ? host(m_infFile) : host(libraryFolder) + "\\" + host(m_infFile));
    if (inf)
    {
        for (const char16_t* key : {u"CatalogFile", u"CatalogFile.nt", u"CatalogFile.ntx86",
                                    u"CatalogFile.ntia64", u"CatalogFile.ntamd64"})
        {
            const InfFile::Line* line = inf->line(CStr(u"Version"), CStr(key));
            if (line != nullptr && line->field(1))
            {
                addStagedFile(*line->field(1));
            }
        }
        std::vector<CStr> fileLists;
        for (const InfFile::Section& section : inf->sections())
        {
            for (const InfFile::Line* line : inf->lines(section.name, CStr(u"CopyFiles")))
            {
                for (std::size_t field = 1; field < line->fields.size(); ++field)
                {
                    const CStr& value = line->fields[field];
                    if (!value.empty() && value.front() == u'@')
                    {
                        addStagedFile(CStr(value.substr(1)));
                    }
                    else if (const InfFile::Section* list = inf->section(value); list && !list->lines.empty())
                    {
                        fileLists.push_back(value);
                    }
                }
            }
        }
        for (const CStr& listName : fileLists)
        {
            for (const InfFile::Line& line : inf->section(listName)->lines)
            {
                const std::optional<CStr> source = line.field(2);
                addStagedFile(source && !source->empty() ? *source : line.field(1).value_or(CStr()));
            }
        }
    }
    // Only the installing user may write where the drivers wait to be
    // installed.
    const std::size_t parent = folder.find_last_of(u'\\');
    if (parent != std::u16string::npos && parent > 2)
    {
        Platform::HostFiles::createDirectory(host(CStr(folder.substr(0, parent))));
    }
    if (!Platform::HostFiles::createPrivateDirectory(host(folder)))
    {
        return StagingRefusedResult;
    }
    if (!std::all_of(m_stagedFiles.begin(), m_stagedFiles.end(), usableName))
    {
        return StagingRefusedResult;
    }
    int result = 1;
    for (const CStr& name : m_stagedFiles)
    {
        const std::filesystem::path target = Platform::HostFiles::localPath(host(folder) + "\\" + host(name));
        std::error_code error;
        if (std::filesystem::is_symlink(target, error))
        {
            return StagingRefusedResult;
        }
        std::filesystem::permissions(target, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, error);
        error.clear();
        std::filesystem::copy_file(Platform::HostFiles::localPath(host(name)), target,
                                   std::filesystem::copy_options::overwrite_existing, error);
        result = error ? 0 : result;
    }
    return result;
}
