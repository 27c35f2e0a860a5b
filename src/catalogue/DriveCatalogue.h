#pragma once

#include <array>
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

// The drive models cleared for sanitize erasing: the product part of the
// model text of the maker's drives, whose model text begins "ZK ".
std::span<const std::string_view> sanitizeDriveModels();

// A drive model (its model text trimmed) whose controller reports no minimum
// good firmware although three of its revisions need an update: the
// revision to hold them up to.
struct MinimumFirmwareCorrection
{
    std::string_view model;
    std::array<std::string_view, 3> revisions;
    std::string_view minimum;
};

const MinimumFirmwareCorrection& minimumFirmwareCorrection();

} // namespace Catalogue
