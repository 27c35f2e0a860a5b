#pragma once

#include "catalogue/ControllerCatalogue.h"

#include <span>
#include <string_view>

namespace Catalogue
{

// The enclosure, SEP, switch and module models the system knows. Product ids
// are inquiry product identification texts: 16 characters, padded with
// blanks.

// A product id and the family id it is known by.
struct ProductFamily
{
    std::string_view productId;
    std::string_view familyId;
};

// A model whose SEP firmware the system can update: its product id (or
// family id), its flash parameter group (1 to 9) and the lowest SEP firmware
// revision that must run before an update (0: none).
struct FlashModel
{
    std::string_view productId;
    int group;
    float minimumFirmware;
};

// The family of the internal and external products a controller of the
// storage-array family reports with the prefixes "IE " and "EE ".
std::string_view internalFamilyId();
std::string_view externalFamilyId();
// The listed product ids with their family ids, family by family.
std::span<const ProductFamily> productFamilies();

// Display names of enclosures by product id or family id.
std::span<const NamePair> enclosureDisplayNames();
// Display names of SEPs by product id.
std::span<const NamePair> sepDisplayNames();

// The older models whose component versions are read with one command, and
// the family whose versions are read with two (trimmed normalised ids).
std::span<const std::string_view> singleCommandVersionReadIds();
std::string_view twoCommandVersionReadId();

// The flashable models; the generic SEP row is not among them.
std::span<const FlashModel> flashModels();
// Models that may be reset after a flash.
std::span<const std::string_view> resetCapableProductIds();
// Blade switch models, whose SEPs are ordered by device number.
std::span<const std::string_view> bladeSwitchProductIds();
// The SAS switch whose new SEP firmware takes effect only when the switch is
// reset.
std::string_view sasSwitchProductId();
// The generic SEP row of the flash parameters: every SEP of an unlisted model
// while any SEP may be flashed.
std::string_view genericSepProductId();
// Models of the deferred-activation group whose images go out as raw pieces
// rather than S-record text (the generic row among them).
std::span<const std::string_view> rawDownloadProductIds();
// Models found again after a restart by their model alone.
std::span<const std::string_view> sameModelRediscoveryProductIds();
// The model whose SAS address moves by 8 in its last byte when its firmware
// crosses revision 1.42 (up when it was at or below, down when above).
std::string_view addressShiftProductId();

} // namespace Catalogue
