/*
 * Holds the fixed drive model table, the drive products cleared for sanitize, and one firmware
 * minimum correction, each handed out as a view over static data.
 */
#include "catalogue/DriveCatalogue.h"

#include <array>

namespace Catalogue
{

namespace
{

// For SD-1200, 2344225968 blocks of 512 bytes come to 1200243695616 bytes; the tape row leaves
// both blocks and block size at 0.
constexpr std::array<DriveModel, 4> models{{
    {"SIMSTOR", "SD-1200", "0103", 2344225968, 512, false},
    {"SIMSTOR", "SD-600", "0211", 1172123568, 512, false},
    {"SIMSTOR", "SD-4K-8000", "0301", 1953506646, 4096, false},
    {"SIMSTOR", "ST-700", "A120", 0, 0, true},
}};

constexpr std::array<std::string_view, 19> sanitizeModels{{
    "SD-1200",    "SD-600",  "SD-4K-8000", "SS-480",  "SS-960",  "SS-1920", "SS-3840",
    "SS-4K-1920", "SN-1600", "SN-3200",    "SD-2400", "SD-1800", "SD-900",  "SD-300",
    "SS-240",     "SS-400",  "SS-800",     "SS-1600", "SS-7680",
}};

// The minimum 0211 equals the revision of the SD-600 row above.
constexpr MinimumFirmwareCorrection correction{"SIMSTOR SD-600", {"0201", "0205", "0209"}, "0211"};

} // namespace

std::span<const DriveModel> driveModels()
{
    return models;
}

std::span<const std::string_view> sanitizeDriveModels()
{
    return sanitizeModels;
}

const MinimumFirmwareCorrection& minimumFirmwareCorrection()
{
    return correction;
}

} // namespace Catalogue
