/*
 * Makes a private folder with a unique name under the system's temporary folder by trying random
 * names.
 */
#include "support/TemporaryFolder.h"

#include <cstdio>
#include <random>
#include <system_error>

namespace TestSupport
{

std::filesystem::path makeTemporaryFolder(const std::string& prefix)
{
    namespace fs = std::filesystem;
    const fs::path parent = fs::temp_directory_path();
    std::random_device seed;
    // Two 32-bit draws from the random device seed a 64-bit generator; each of its outputs becomes
    // a 16-digit hexadecimal suffix.
    std::mt19937_64 random(static_cast<std::uint64_t>(seed()) << 32 | seed());
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        char suffix[17];
        std::snprintf(suffix, sizeof(suffix), "%016llx", static_cast<unsigned long long>(random()));
        const fs::path folder = parent / (prefix + "-" + suffix);
        std::error_code error;
        // False when the name is taken: another attempt with another name.
        if (fs::create_directory(folder, error))
        {
            // Permissions are tightened after the folder is made; an error here is ignored and the
            // folder is still returned.
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
            return folder;
        }
        // Any error other than a taken name stops the attempts at once.
        if (error)
        {
            throw fs::filesystem_error("cannot make a temporary folder", folder, error);
        }
    }
    // After 100 taken names the call gives up and reports file_exists.
    throw fs::filesystem_error("cannot make a temporary folder", parent,
                               std::make_error_code(std::errc::file_exists));
}

} // namespace TestSupport
