#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Catalogue
{

// Drive and tape drive models: inquiry vendor and product, firmware
// revision, capacity in blocks and block size.
struct DriveModel
{
    std::string_view vendor;
    std::string_view product;
    std::string_view revision;
    std::uint64_t blocks;
    std::uint32_t blockSize;
    bool tape;
};

std::span<const DriveModel> driveModels();

} // namespace Catalogue
