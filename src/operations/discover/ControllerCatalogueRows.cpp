/*
 * Holds fixed catalogue tables of controller and host bus adapter rows as constexpr arrays, and
 * hands each one out through an accessor as a read-only span. The arrays have static storage, so
 * the spans stay valid for the whole program, and callers cannot change or grow the tables.
 */
#include "operations/discover/ControllerCatalogueRows.h"

#include <array>

namespace Operations::CatalogueRows
{

namespace
{

// These are shared key strings, so rows of the same firmware family or OEM identifier carry the
// same text.
constexpr char Sephin[] = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SEPHIN";
constexpr char Quivel[] = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUIVEL";
constexpr char KtaOrbel[] = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KTA_ORBEL";
constexpr char Vuz[] = "ATTR_VALUE_CONTROLLER_OEM_ID_VUZ";
constexpr char Zke[] = "ATTR_VALUE_CONTROLLER_OEM_ID_ZKE";

// The size in each array's type must match its row count. If fewer rows were listed, the rest
// would be value-initialized and still handed out by the accessor.
constexpr std::array<ControllerIdentity, 4> identities = {{
    {0xEF10, 0x0A01, 0xEF10, 0x0000, true, "ATTR_VALUE_CONTROLLER_NAME_TORVANE", Sephin, Vuz},
    {0xEF10, 0x0A02, 0xEF10, 0x4002, false, "ATTR_VALUE_CONTROLLER_NAME_PLUVIAN", Sephin, Vuz},
    {0xEF10, 0x0A03, 0xEF10, 0x4003, false, "ATTR_VALUE_CONTROLLER_NAME_BRONT", Quivel, Zke},
    {0xEF10, 0x0A04, 0xEF10, 0x4004, false, "ATTR_VALUE_CONTROLLER_NAME_KESTRAL", KtaOrbel, Zke},
}};

constexpr std::array<ControllerSubsystem, 3> subsystems = {{
    {0xEF104101, "ATTR_VALUE_CONTROLLER_NAME_MARROW", Sephin, Zke},
    {0xEF104102, "ATTR_VALUE_CONTROLLER_NAME_BRONT", Quivel, Zke},
    {0xEF104101, "ATTR_VALUE_CONTROLLER_NAME_MARROW_2", Sephin, Zke},
}};

constexpr std::array<ControllerDisplayName, 3> displayNames = {{
    {"ATTR_VALUE_CONTROLLER_NAME_TORVANE", "Ostrel Array T-9300"},
    {"ATTR_VALUE_CONTROLLER_NAME_PLUVIAN", "Ostrel Array P-9400"},
    {"ATTR_VALUE_CONTROLLER_NAME_BRONT", "Ostrel Array B-7100"},
}};

constexpr std::array<HostBusAdapterName, 1> hostBusAdapters = {{
    {0xEF105001, "Ostrel SH-8E SAS Host Bus Adapter", "ATTR_VALUE_HBA_NAME_SH8E"},
}};

} // namespace

std::span<const ControllerIdentity> controllerIdentities()
{
    return identities;
}

std::span<const ControllerSubsystem> controllerSubsystems()
{
    return subsystems;
}

std::span<const ControllerDisplayName> controllerDisplayNames()
{
    return displayNames;
}

std::span<const HostBusAdapterName> hostBusAdapterNames()
{
    return hostBusAdapters;
}

} // namespace Operations::CatalogueRows
