#include "catalogue/DriveCatalogue.h"

#include <array>

namespace Catalogue
{

namespace
{

constexpr std::array<DriveModel, 4> models{{
    {"SIMSTOR", "SD-1200", "0103", 2344225968, 512, false},
    {"SIMSTOR", "SD-600", "0211", 1172123568, 512, false},
    {"SIMSTOR", "SD-4K-8000", "0301", 1953506646, 4096, false},
    {"SIMSTOR", "ST-700", "A120", 0, 0, true},
}};

} // namespace

std::span<const DriveModel> driveModels()
{
    return models;
}

} // namespace Catalogue
