/*
 * Holds the five host bus adapter models and hands them out as a read-only span. Each model is
 * keyed by the decimal text of its subsystem vendor and id: 0xEF10 << 16 | 0x5001 gives
 * 4010823681.
 */
#include "catalogue/AdapterCatalogue.h"

#include <array>

namespace Catalogue
{

namespace
{

// Subsystem vendor 0xEF10, subsystem ids 0x5001 to 0x5005.
constexpr std::array<AdapterModel, 5> models{{
    {"4010823681", "Simulated SAS Host Bus Adapter SH-8E", "ATTR_VALUE_HBA_NAME_AURIGA"},
    {"4010823682", "Simulated SAS Host Bus Adapter SH-8I", "ATTR_VALUE_HBA_NAME_BOOTES"},
    {"4010823683", "Simulated SAS Host Bus Adapter SH-16E", "ATTR_VALUE_HBA_NAME_CARINA"},
    {"4010823684", "Simulated SAS Host Bus Adapter SH-16I", "ATTR_VALUE_HBA_NAME_DRACO"},
    {"4010823685", "Simulated SAS Host Bus Adapter SH-24I", "ATTR_VALUE_HBA_NAME_ERIDANUS"},
}};

} // namespace

// The span views static storage, so it stays valid for the whole run.
std::span<const AdapterModel> adapterModels()
{
    return models;
}

} // namespace Catalogue
