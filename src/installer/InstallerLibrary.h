#pragma once

#include "xml/CStr.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// What the component base class asks of the installer library: present
// devices, INF files, services, driver updates, version resources and the
// running system. Each answer may be "not available"
// (an empty optional, a failed result), and the base class's checks then
// report "not met". The built-in library works over the system setup
// functions (platform/SystemSetup.h).
class InstallerLibrary
{
public:
    // The running system, as the platform check compares it.
    struct OperatingSystem
    {
        CStr platform; // "nt", "nt64", "nt_x86-64" or empty
        bool nt = true;
        // The native processor architecture (Platform::ProcessorArchitecture).
        std::uint16_t architecture = 0;
        std::int32_t major = 0;
        std::int32_t minor = 0;
        std::int32_t servicePack = 0;
        std::uint16_t editionMask = 0;
    };

    virtual ~InstallerLibrary() = default;

    // The hardware-id list of every present device, ids in the system's
    // order.
    virtual std::optional<std::vector<std::vector<CStr>>> presentDeviceHardwareIds() = 0;
    // The service the INF file installs (empty when it names none); nothing
    // when the INF file cannot be opened.
    virtual std::optional<CStr> infServiceName(const CStr& infFile) = 0;
    // The INF file names a setup class and its class identifier.
    virtual bool infHasDeviceClass(const CStr& infFile) = 0;
    // The service is installed, neither disabled nor marked for deletion.
    virtual bool isServiceActive(const CStr& serviceName) = 0;
    virtual bool isServicePendingDeletion(const CStr& serviceName) = 0;
    // Installs the INF file (or its section): 1 installed, 2 installed and a
    // restart is needed, 0 failed with the file-queue errors appended.
    virtual int installInf(const CStr& infFile, const CStr& section, std::vector<CStr>& errors) = 0;
    // Updates the drivers of the devices with the ids from the INF file: 0
    // updated (reboot set when a restart is needed), 1 no devices, 2 or 3 an
    // installation error, 4 failed on a device, 5 the staging of the driver
    // files was refused (nothing installed).
    virtual int updatePnpDrivers(const CStr& infFile, const std::vector<CStr>& hardwareIds, bool& reboot) = 0;
    // The version text of the file's version resource.
    virtual std::optional<CStr> fileVersion(const CStr& path) = 0;
    virtual std::optional<OperatingSystem> operatingSystem() = 0;
};

// The library the component base class uses: the built-in one unless a test
// or a later build has put another in its place.
InstallerLibrary& installerLibrary();
// Puts a library in place; none restores the built-in one.
void setInstallerLibrary(std::unique_ptr<InstallerLibrary> library);
