/*
 * Holds the fixed tables of enclosure, SEP, switch and module models, keyed by 16-character
 * blank-padded product ids, and hands each out as a view over static data. Product ids map to
 * family ids through families. The name and flash tables take either kind of key, so a listed
 * product finds its rows under its family id. For example, DE-24 SEP REV B maps to DE-24 FAMILY,
 * which has an enclosure name and flash group 5 with minimum firmware 0.02.
 */
#include "catalogue/EnclosureCatalogue.h"

#include <array>

namespace Catalogue
{

namespace
{

// Family ids: the keys under which the name and flash parameter tables know
// every product id of a family.
constexpr std::string_view internalFamily = "DE-INTERNAL     ";
// Padded to 16 characters like product ids, so family ids can stand in the same key columns.
constexpr std::string_view externalFamily = "DE-EXTERNAL     ";
constexpr std::string_view de12Family = "DE-12 FAMILY    ";
constexpr std::string_view de24Family = "DE-24 FAMILY    ";
constexpr std::string_view switchFamily = "SX FAMILY       ";
constexpr std::string_view de60Family = "DE-60 FAMILY    ";
constexpr std::string_view bladeFamily = "BX FAMILY       ";

// Twenty product ids, grouped family by family; the family ids appear as keys in the name and
// flash tables below.
constexpr std::array<ProductFamily, 20> families{{
    {"DI-08 BACKPLANE ", internalFamily}, {"DI-16 BACKPLANE ", internalFamily},
    {"DX-02 EXPANDER  ", externalFamily}, {"DE-12 SEP       ", de12Family},
    {"DE-12 SEP REV B ", de12Family},     {"DE-12L SEP      ", de12Family},
    {"DE-24 SEP       ", de24Family},     {"DE-24 SEP REV B ", de24Family},
    {"DE-24L SEP      ", de24Family},     {"SX-6 SWITCH     ", switchFamily},
    {"SX-12 SWITCH    ", switchFamily},   {"SX-24 SWITCH    ", switchFamily},
    {"SX-48 SWITCH    ", switchFamily},   {"SX-96 SWITCH    ", switchFamily},
    {"DE-60 SEP A     ", de60Family},     {"DE-60 SEP B     ", de60Family},
    {"BX-2 MODULE     ", bladeFamily},    {"BX-4 MODULE     ", bladeFamily},
    {"BX-8 MODULE     ", bladeFamily},    {"BX-16 MODULE    ", bladeFamily},
}};

// Keys mix family ids (the first seven rows) with bare product ids such as DE-12, so both a family
// and a product outside any family can carry a name.
constexpr std::array<NamePair, 20> enclosureNames{{
    {internalFamily, "Simulated Internal Backplane"},
    {externalFamily, "Simulated External Expander"},
    {de12Family, "Simulated DE-12 Drive Enclosure"},
    {de24Family, "Simulated DE-24 Drive Enclosure"},
    {switchFamily, "Simulated SX SAS Switch"},
    {de60Family, "Simulated DE-60 Drive Enclosure"},
    {bladeFamily, "Simulated BX Blade Storage Module"},
    {"DE-12           ", "Simulated DE-12 Drive Enclosure"},
    {"DE-24           ", "Simulated DE-24 Drive Enclosure"},
    {"DE-60           ", "Simulated DE-60 Drive Enclosure"},
    {"DM-1            ", "Simulated DM-1 Drive Enclosure"},
    {"DM-2            ", "Simulated DM-2 Drive Enclosure"},
    {"DM-3            ", "Simulated DM-3 Drive Enclosure"},
    {"DM-4            ", "Simulated DM-4 Drive Enclosure"},
    {"DR-1            ", "Simulated DR-1 Drive Enclosure"},
    {"DT-1            ", "Simulated DT-1 Drive Enclosure"},
    {"DW-1            ", "Simulated DW-1 Drive Enclosure"},
    {"DL-1            ", "Simulated DL-1 Drive Enclosure"},
    {"DN-1            ", "Simulated DN-1 Drive Enclosure"},
    {"DZ-1 ENCL ", "Simulated DZ-1 Drive Enclosure"},
}};

// Keyed by product id only, so DE-12 SEP REV B, a member of the DE-12 family, has no row here.
constexpr std::array<NamePair, 13> sepNames{{
    {"DE-12 SEP       ", "Simulated DE-12 SEP"},
    {"DE-24 SEP       ", "Simulated DE-24 SEP"},
    {"DE-60 SEP A     ", "Simulated DE-60 SEP"},
    {"DM-1 SEP        ", "Simulated DM-1 SEP"},
    {"DM-2 SEP        ", "Simulated DM-2 SEP"},
    {"DM-3 SEP        ", "Simulated DM-3 SEP"},
    {"DM-4 SEP        ", "Simulated DM-4 SEP"},
    {"SX-6 SWITCH     ", "Simulated SX-6 SAS Switch"},
    {"SX-12 SWITCH    ", "Simulated SX-12 SAS Switch"},
    {"BX-2 MODULE     ", "Simulated BX-2 Blade Module"},
    {"BX-4 MODULE     ", "Simulated BX-4 Blade Module"},
    {"DI-08 BACKPLANE ", "Simulated DI-08 Backplane"},
    {"DX-02 EXPANDER  ", "Simulated DX-02 Expander"},
}};

// Compared with the trimmed normalised product id.
constexpr std::array<std::string_view, 3> singleCommandVersionIds{"DO-1 SEP", "DO-2 SEP", "DO-3 SEP"};
// Trimmed form of the DE-60 family id, matching the trimmed normalised comparison that these
// version-read ids serve.
constexpr std::string_view twoCommandVersionId = "DE-60 FAMILY";

// Groups run from 1 to 9; DZ-1 carries minimum 0.0 (none), DE-INTERNAL, DE-EXTERNAL and DR-4 need
// 1.2, and DM-1 needs 1.0.
constexpr std::array<FlashModel, 33> flashModelRows{{
    {"DM-1 SEP        ", 1, 1.0f},  {"DM-2 SEP        ", 2, 0.02f}, {"DM-3 SEP        ", 3, 0.02f},
    {"SX FAMILY       ", 4, 0.02f}, {"DM-4 SEP        ", 4, 0.02f}, {"DE-24 FAMILY    ", 5, 0.02f},
    {"DE-60 FAMILY    ", 5, 0.02f}, {"DE-INTERNAL     ", 5, 1.2f},  {"DE-EXTERNAL     ", 5, 1.2f},
    {"DE-36 SEP       ", 5, 0.02f}, {"DE-48 SEP       ", 5, 0.02f}, {"DE-72 SEP       ", 5, 0.02f},
    {"DE-96 SEP       ", 5, 0.02f}, {"BX FAMILY       ", 5, 0.02f}, {"DN-1 SEP        ", 5, 0.01f},
    {"DN-2 SEP        ", 5, 0.01f}, {"DN-3 SEP        ", 5, 0.01f}, {"DN-4 SEP        ", 5, 0.01f},
    {"DZ-1 SEP  ", 5, 0.0f},        {"DR-1 SEP        ", 6, 0.02f}, {"DR-2 SEP        ", 6, 0.02f},
    {"DR-3 SEP        ", 6, 0.02f}, {"DR-4 SEP        ", 6, 1.2f},  {"DW-1 SEP        ", 7, 0.02f},
    {"DL-1 SEP        ", 8, 0.02f}, {"DE-12 FAMILY    ", 9, 0.02f}, {"DT-1 SEP        ", 9, 0.02f},
    {"DT-2 SEP        ", 9, 0.02f}, {"DT-3 SEP        ", 9, 0.02f}, {"DT-4 SEP        ", 9, 0.02f},
    {"DT-5 SEP        ", 9, 0.02f}, {"DT-6 SEP        ", 9, 0.02f}, {"DT-7 SEP        ", 9, 0.01f},
}};

// All four are group 5 rows of flashModels.
constexpr std::array<std::string_view, 4> resetCapable{"DE-36 SEP       ", "DE-48 SEP       ",
                                                       "DE-72 SEP       ", "DN-1 SEP        "};
// Two family ids (BX, SX) and one product id (DM-4 SEP).
constexpr std::array<std::string_view, 3> bladeSwitch{"BX FAMILY       ", "SX FAMILY       ",
                                                      "DM-4 SEP        "};

// Appears in no other table of this file.
constexpr std::string_view sasSwitch = "SW-6G SAS SWITCH";

// Kept out of flashModels but listed in rawDownload.
constexpr std::string_view genericSep = "GENERIC SEP     ";

// Twenty-three flash rows of groups 5 to 9, plus the generic SEP row.
constexpr std::array<std::string_view, 24> rawDownload{
    "DE-24 FAMILY    ", "DE-60 FAMILY    ", "DE-INTERNAL     ", "DE-EXTERNAL     ", "DE-36 SEP       ",
    "DE-48 SEP       ", "DE-72 SEP       ", "DE-96 SEP       ", "BX FAMILY       ", "DN-1 SEP        ",
    "DN-2 SEP        ", "DN-3 SEP        ", "DZ-1 SEP  ",       "DR-1 SEP        ", "DR-2 SEP        ",
    "DR-3 SEP        ", "DR-4 SEP        ", "DW-1 SEP        ", "DL-1 SEP        ", "DT-1 SEP        ",
    "DT-2 SEP        ", "DT-3 SEP        ", "DT-4 SEP        ", genericSep};
// DN-2 and DN-3 are both group 5 rows with minimum 0.01.
constexpr std::array<std::string_view, 2> sameModelRediscovery{"DN-2 SEP        ", "DN-3 SEP        "};
// DT-5 SEP is a group 9 flash row and is not in rawDownload.
constexpr std::string_view addressShift = "DT-5 SEP        ";

} // namespace

// Each accessor returns a view over one of the constants above, valid for the whole run.
std::string_view genericSepProductId()
{
    return genericSep;
}

std::span<const std::string_view> rawDownloadProductIds()
{
    return rawDownload;
}

std::span<const std::string_view> sameModelRediscoveryProductIds()
{
    return sameModelRediscovery;
}

std::string_view addressShiftProductId()
{
    return addressShift;
}

std::string_view internalFamilyId()
{
    return internalFamily;
}

std::string_view externalFamilyId()
{
    return externalFamily;
}

std::span<const ProductFamily> productFamilies()
{
    return families;
}

std::span<const NamePair> enclosureDisplayNames()
{
    return enclosureNames;
}

std::span<const NamePair> sepDisplayNames()
{
    return sepNames;
}

std::span<const std::string_view> singleCommandVersionReadIds()
{
    return singleCommandVersionIds;
}

std::string_view twoCommandVersionReadId()
{
    return twoCommandVersionId;
}

// A row keyed by a family id serves the products that families maps to that family.
std::span<const FlashModel> flashModels()
{
    return flashModelRows;
}

std::span<const std::string_view> resetCapableProductIds()
{
    return resetCapable;
}

std::span<const std::string_view> bladeSwitchProductIds()
{
    return bladeSwitch;
}

std::string_view sasSwitchProductId()
{
    return sasSwitch;
}

} // namespace Catalogue
