#pragma once

#include "xml/CStr.h"

#include <cstdint>
#include <vector>

// Installs a Plug and Play driver package for listed hardware ids through
// the system's driver-update entry point, after staging the INF and the
// files it names in a folder that only the installing user can write.
class CWin2000PnPDriver
{
public:
    enum Result
    {
        Updated = 0,
        NoHardwareIds = 1,
        LibraryNotLoaded = 2,
        EntryPointMissing = 3,
        UpdateFailed = 4,
        // The staging folder, or a file or name to be staged in it, was
        // refused: nothing was installed.
        StagingRefused = 5,
    };

    CWin2000PnPDriver(const CStr& infFile, bool force);
    virtual ~CWin2000PnPDriver() = default;

    void addHardwareId(const CStr& id);
    // The hardware id of a package's supported-device text.
    void addSupportedDevice(const CStr& deviceText);
    int updateDriver();
    int rebootRequired() const { return m_rebootRequired; }
    // 1 when the INF and every file it names (each with its compressed name)
    // were copied into the folder, 0 when a file was not; StagingRefusedResult
    // when the folder is not private to this user or is a link, a staged
    // name (the INF's own included) leads out of the folder, names a link in
    // it or holds an unpaired surrogate: nothing may be installed from that
    // folder.
    int stageInfFiles(const CStr& stagingFolder);
    static constexpr int StagingRefusedResult = -1;
    // Adds the name and its compressed-file name; an empty or listed name
    // changes nothing. 1.
    int addStagedFile(const CStr& name);

    // The folder drivers are staged in: the system drive's "\ZYRSYSTEM\pnpdrvs".
    static CStr stagingFolder();
    const std::vector<CStr>& hardwareIds() const { return m_hardwareIds; }
    const std::vector<CStr>& stagedFiles() const { return m_stagedFiles; }

private:
    std::vector<CStr> m_hardwareIds;
    std::vector<CStr> m_stagedFiles;
    CStr m_infFile;
    int m_rebootRequired = 0;
    bool m_force = false;
};
