#pragma once

#include "platform/Clock.h"
#include "platform/HostFiles.h"
#include "platform/SystemSetup.h"
#include "platform/sim/SimSystemSetup.h"
#include "support/TemporaryFolder.h"
#include "support/Variables.h"
#include "xml/CStr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

namespace InstallerTest
{

inline Platform::RegistryKeyName localKey(const std::u16string& path)
{
    return {Platform::RegistryRoot::LocalMachine, {}, path};
}

// The bytes of a UTF-16 file with its byte-order mark, as a UTF-16 INF is
// stored.
inline std::string utf16(const std::u16string& text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text)
    {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

inline Platform::RegistryValue dword(std::uint32_t number)
{
    Platform::RegistryValue value{Platform::RegistryType::Dword, {}};
    for (int i = 0; i < 4; ++i)
    {
        value.data.push_back(static_cast<std::uint8_t>(number >> (8 * i)));
    }
    return value;
}

// A simulated host for the installer code: its registry, services and
// devices (SimSystemSetup), drives below a fresh folder, the current folder
// "C:\package" among them (so that the full path the library makes of it is
// a path of the drives, on Windows too), "SystemRoot" C:\Windows, and a clock
// whose sleeps return at once.
class InstallerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = TestSupport::makeTemporaryFolder("installer-test");
        m_folder = m_root / "drives" / "C" / "package";
        std::filesystem::create_directories(m_folder);
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_folder);
        Platform::HostFiles::setDriveRoot((m_root / "drives").string());
        std::filesystem::create_directories(m_root / "drives" / "C" / "Windows" / "system32");
        TestSupport::setVariable("SystemRoot", "C:\\Windows");
        TestSupport::setVariable("SystemDrive", "C:");
        m_host = std::make_shared<Platform::Sim::SimSystemSetup>();
        Platform::SystemSetup::installBackend(m_host);
        m_previousScale = Platform::Clock::timeScale();
        Platform::Clock::setTimeScale(0);
    }

    void TearDown() override
    {
        Platform::Clock::setTimeScale(m_previousScale);
        Platform::SystemSetup::installBackend(nullptr);
        Platform::HostFiles::resetDriveRoot();
        std::filesystem::current_path(m_previousFolder);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // The file of drive C at the host path below its root ("Windows\x").
    std::filesystem::path driveC(const std::string& rest) const
    {
        return std::filesystem::path(Platform::HostFiles::localPath("C:\\" + rest));
    }

    void write(const std::filesystem::path& path, const std::string& text) const
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string read(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    Platform::Sim::SimSystemSetup& host() { return *m_host; }
    const std::filesystem::path& folder() const { return m_folder; }

private:
    std::filesystem::path m_root;
    std::filesystem::path m_folder;
    std::filesystem::path m_previousFolder;
    std::shared_ptr<Platform::Sim::SimSystemSetup> m_host;
    double m_previousScale = 1.0;
};

} // namespace InstallerTest
