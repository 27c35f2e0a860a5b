#include "installer/InstallerLibrary.h"

#include <mutex>

namespace
{

// The installer library of this build: present devices, INF files, services,
// version resources and system queries are not available here.
class UnavailableInstallerLibrary : public InstallerLibrary
{
public:
    std::optional<std::vector<std::vector<CStr>>> presentDeviceHardwareIds() override { return std::nullopt; }
    std::optional<CStr> infServiceName(const CStr&) override { return std::nullopt; }
    bool isServiceActive(const CStr&) override { return false; }
    bool isServicePendingDeletion(const CStr&) override { return false; }
    int installInf(const CStr&, const CStr&, std::vector<CStr>& errors) override
    {
        errors.emplace_back(u"INF installation is not available.");
        return 0;
    }
    int updatePnpDrivers(const CStr&, const std::vector<CStr>&, bool&) override { return 2; }
    std::optional<CStr> fileVersion(const CStr&) override { return std::nullopt; }
    std::optional<CStr> computerModel() override { return std::nullopt; }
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
        g_library = std::make_unique<UnavailableInstallerLibrary>();
    }
    return *g_library;
}

void setInstallerLibrary(std::unique_ptr<InstallerLibrary> library)
{
    const std::lock_guard<std::mutex> lock(g_libraryMutex);
    g_library = std::move(library);
}
