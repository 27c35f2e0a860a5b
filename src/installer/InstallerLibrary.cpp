#include "installer/InstallerLibrary.h"

#include "installer/CBaseComponent.h"
#include "installer/CInf.h"
#include "installer/CWin2000DeviceList.h"
#include "installer/CWin2000PnPDriver.h"
#include "installer/FileVersionInfo.h"
#include "installer/ServiceControl.h"
#include "installer/WmiQuery.h"

#include <mutex>

namespace
{

// The installer library over the system setup functions: present devices,
// INF files, services, driver updates, version resources and the computer
// model. The running system's version and edition are not among what the
// host tells here: no operating system is reported.
class SystemInstallerLibrary : public InstallerLibrary
{
public:
    std::optional<std::vector<std::vector<CStr>>> presentDeviceHardwareIds() override
    {
        CWin2000DeviceList list;
        list.enumerate();
        std::vector<std::vector<CStr>> devices;
        for (std::size_t index = 0; index < list.count(); ++index)
        {
            std::uint32_t size = 0;
            list.getHardwareIds(index, nullptr, &size);
            std::vector<char16_t> buffer(size / sizeof(char16_t) + 1);
            if (size == 0 || list.getHardwareIds(index, buffer.data(), &size) == 0)
            {
                continue;
            }
            std::vector<CStr> ids;
            const std::size_t units = size / sizeof(char16_t);
            for (std::size_t at = 0; at < units && buffer[at] != u'\0';)
            {
                std::size_t end = at;
                while (end < units && buffer[end] != u'\0')
                {
                    ++end;
                }
                ids.emplace_back(std::u16string(buffer.data() + at, end - at));
                at = end + 1;
            }
            devices.push_back(std::move(ids));
        }
        return devices;
    }

    std::optional<CStr> infServiceName(const CStr& infFile) override
    {
        const CInf inf(infFile);
        if (!inf.isOpen())
        {
            return std::nullopt;
        }
        CStr name;
        inf.getServiceName(nullptr, name, CBaseComponent::MaxPathLength);
        return name;
    }

    bool isServiceActive(const CStr& serviceName) override
    {
        ServiceControl service(serviceName);
        return service.isInstalled() && !service.isDisabled() && !service.isPendingDeletion();
    }

    bool isServicePendingDeletion(const CStr& serviceName) override
    {
        return ServiceControl(serviceName).isPendingDeletion();
    }

    int installInf(const CStr& infFile, const CStr& section, std::vector<CStr>& errors) override
    {
        CInf inf(infFile);
        if (!inf.isOpen())
        {
            return 0;
        }
        int reboot = 0;
        const int installed =
            section.empty() ? inf.install(&reboot) : inf.installSections(section, &reboot, true);
        if (installed == 0)
        {
            errors.insert(errors.end(), CInf::errorMessages().begin(), CInf::errorMessages().end());
            return 0;
        }
        return reboot != 0 ? 2 : 1;
    }

    int updatePnpDrivers(const CStr& infFile, const std::vector<CStr>& hardwareIds, bool& reboot) override
    {
        CWin2000PnPDriver driver(infFile, true);
        for (const CStr& id : hardwareIds)
        {
            driver.addHardwareId(id);
        }
        const int result = driver.updateDriver();
        reboot = driver.rebootRequired() != 0;
        return result;
    }

    std::optional<CStr> fileVersion(const CStr& path) override
    {
        const FileVersionInfo version(path);
        const CStr text = version.getFileVersionText();
        return version.fileVersionMs() == 0 && version.fileVersionLs() == 0 ? std::nullopt
                                                                            : std::optional<CStr>(text);
    }

    std::optional<CStr> computerModel() override
    {
        WmiQuery query;
        if (!query.connected() || query.readComputerSystem() == 0 || query.entries().empty())
        {
            return std::nullopt;
        }
        return query.entries().front().model;
    }

    std::optional<OperatingSystem> operatingSystem() override { return std::nullopt; }
};

std::mutex g_libraryMutex;
std::unique_ptr<InstallerLibrary> g_library;

} // namespace

InstallerLibrary& installerLibrary()
{
    const std::lock_guard<std::mutex> lock(g_libraryMutex);
    if (!g_library)
    {
        g_library = std::make_unique<SystemInstallerLibrary>();
    }
    return *g_library;
}

void setInstallerLibrary(std::unique_ptr<InstallerLibrary> library)
{
    const std::lock_guard<std::mutex> lock(g_libraryMutex);
    g_library = std::move(library);
}
