/*
 * Provides the process-wide installer library. The default implementation forwards each question
 * to the device list, INF reader, service control, driver installer and version-resource classes,
 * and a mutex-guarded slot holds the library in use. installerLibrary creates the default on first
 * use. setInstallerLibrary swaps in another implementation, or empties the slot so that the next
 * call creates a fresh default. A returned reference stays valid only until the slot is replaced.
 */
#include "installer/InstallerLibrary.h"

#include "installer/CBaseComponent.h"
#include "installer/CInf.h"
#include "installer/CWin2000DeviceList.h"
#include "installer/CWin2000PnPDriver.h"
#include "installer/FileVersionInfo.h"
#include "installer/InstallerSystem.h"
#include "installer/ServiceControl.h"

#include "platform/HostSystem.h"

#include <mutex>

namespace
{

// The service pack's number: the first run of digits in its text, read as
// a decimal number; 0 without one.
std::int32_t servicePackNumber(const std::string& text)
{
    std::int32_t number = 0;
    bool inDigits = false;
    for (char c : text)
    {
        if (c >= '0' && c <= '9')
        {
            inDigits = true;
            // Digits stop being added once the number reaches 100000, so it stays below 1000000
            // and cannot overflow. "Service Pack 2" gives 2, and "12a3" gives 12.
            number = number < 100000 ? number * 10 + (c - '0') : number;
        }
        else if (inDigits)
        {
            // Digits after the first run, as in "SP2 v3", are ignored.
            break;
        }
    }
    return number;
}

// The installer library over the system setup functions: present devices,
// INF files, services, driver updates, version resources and the running
// system.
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
            // The first call only asks for the size needed in bytes; the buffer gets one spare
            // unit beyond it.
            list.getHardwareIds(index, nullptr, &size);
            std::vector<char16_t> buffer(size / sizeof(char16_t) + 1);
            // A device with no ids, or whose second read fails, is left out, so the result can
            // hold fewer entries than the list.
            if (size == 0 || list.getHardwareIds(index, buffer.data(), &size) == 0)
            {
                continue;
            }
            std::vector<CStr> ids;
            const std::size_t units = size / sizeof(char16_t);
            // Splits the list at zero units. An empty id (two zeros in a row) or the end of the
            // byte count stops the walk, so "A\0B\0\0" gives {"A","B"}.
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

    bool infHasDeviceClass(const CStr& infFile) override
    {
        const CInf inf(infFile);
        // The INF must give both a class name and a class identifier.
        return inf.getClass() != nullptr && inf.getClassGuid() != nullptr;
    }

    bool isServiceActive(const CStr& serviceName) override
    {
        ServiceControl service(serviceName);
        // Active means installed, not disabled and not marked for deletion.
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
        // An empty section name installs the INF as a whole; otherwise only the named sections are
        // installed.
        const int installed =
            section.empty() ? inf.install(&reboot) : inf.installSections(section, &reboot, true);
        if (installed == 0)
        {
            // On failure the messages collected by CInf are appended to the caller's list, after
            // its earlier entries.
            errors.insert(errors.end(), CInf::errorMessages().begin(), CInf::errorMessages().end());
            return 0;
        }
        // 2 tells the caller to reboot; 1 is a plain success.
        return reboot != 0 ? 2 : 1;
    }

    int updatePnpDrivers(const CStr& infFile, const std::vector<CStr>& hardwareIds, bool& reboot) override
    {
        // Force is always set, and addHardwareId merges repeated ids.
        CWin2000PnPDriver driver(infFile, true);
        for (const CStr& id : hardwareIds)
        {
            driver.addHardwareId(id);
        }
        const int result = driver.updateDriver();
        // The reboot flag is reported even when the update failed.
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

    std::optional<OperatingSystem> operatingSystem() override
    {
        const std::optional<Platform::OperatingSystemVersion> system =
            Platform::HostSystem::operatingSystemVersion();
        if (!system)
        {
            return std::nullopt;
        }
        OperatingSystem os;
        os.nt = system->ntPlatform;
        os.architecture = system->processorArchitecture;
        // Only NT systems on the three listed architectures get a platform name; any other system
        // leaves platform as constructed.
        if (system->ntPlatform)
        {
            switch (system->processorArchitecture)
            {
            case Platform::ProcessorArchitecture::X86:
                os.platform = CStr(u"nt");
                break;
            case Platform::ProcessorArchitecture::Ia64:
                os.platform = CStr(u"nt64");
                break;
            case Platform::ProcessorArchitecture::X64:
                os.platform = CStr(u"nt_x86-64");
                break;
            default:
                break;
            }
        }
        os.major = static_cast<std::int32_t>(system->major);
        os.minor = static_cast<std::int32_t>(system->minor);
        os.servicePack = servicePackNumber(system->servicePack);
        // The product type is asked from the system from version 6 on.
        os.editionMask =
            getSystemEditionMask(system->major >= 6 ? system->productType : 0, system->secondServerRelease);
        return os;
    }
};

std::mutex g_libraryMutex;
std::unique_ptr<InstallerLibrary> g_library;

} // namespace

InstallerLibrary& installerLibrary()
{
    const std::lock_guard<std::mutex> lock(g_libraryMutex);
    if (!g_library)
    {
        // The library is created under the lock, so concurrent first calls build only one
        // instance.
        g_library = std::make_unique<SystemInstallerLibrary>();
    }
    return *g_library;
}

void setInstallerLibrary(std::unique_ptr<InstallerLibrary> library)
{
    const std::lock_guard<std::mutex> lock(g_libraryMutex);
    // Passing null empties the slot. The previous library is destroyed here, so references from
    // earlier installerLibrary calls must not be used afterwards.
    g_library = std::move(library);
}
