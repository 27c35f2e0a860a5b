/*
 * Maps each RequestKind to its text name and back, by linear search of one table, so both
 * directions agree. A kind missing from the table is named "other", while an unknown name yields
 * no kind at all rather than Other.
 */
#include "platform/sim/RequestKind.h"

#include <array>
#include <utility>

namespace Platform::Sim
{
namespace
{

// A new enumerator needs an entry here and a larger size; without an entry it is named "other".
constexpr std::array<std::pair<RequestKind, std::string_view>, 14> names{{
    {RequestKind::Open, "open"},
    {RequestKind::CsmiDriverInfo, "csmiDriverInfo"},
    {RequestKind::CsmiControllerConfig, "csmiControllerConfig"},
    {RequestKind::CsmiControllerStatus, "csmiControllerStatus"},
    {RequestKind::CsmiPhyInfo, "csmiPhyInfo"},
    {RequestKind::Scsi, "scsi"},
    {RequestKind::Bmic, "bmic"},
    {RequestKind::Smp, "smp"},
    {RequestKind::Activity, "activity"},
    {RequestKind::AdapterControl, "adapterControl"},
    {RequestKind::Nvme, "nvme"},
    {RequestKind::Ata, "ata"},
    {RequestKind::Rescan, "rescan"},
    {RequestKind::Other, "other"},
}};

} // namespace

std::string_view requestKindName(RequestKind kind)
{
    for (const auto& [value, name] : names)
    {
        if (value == kind)
        {
            return name;
        }
    }
    return "other";
}

std::optional<RequestKind> requestKindFromName(std::string_view name)
{
    for (const auto& [value, text] : names)
    {
        if (text == name)
        {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace Platform::Sim
