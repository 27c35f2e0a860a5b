#pragma once

#include <optional>
#include <string_view>

namespace Platform::Sim
{

// The kinds of request a device of the simulated machine serves. Faults,
// per-request costs and the command log are keyed by them. A request that
// travels wrapped (an SMP frame inside a controller command, say) counts as
// what it carries.
enum class RequestKind
{
    Open,                 // opening the device node
    CsmiDriverInfo,       // CSMI driver information probe
    CsmiControllerConfig, // CSMI controller configuration probe
    CsmiControllerStatus, // CSMI controller status probe
    CsmiPhyInfo,          // CSMI phy information
    Scsi,                 // a CDB for a device (any transport)
    Bmic,                 // a controller command (BMIC CDB) for a controller
    Smp,                  // an SMP frame for an expander
    Activity,             // CSMI background-activity pause or resume
    AdapterControl,       // adapter API control, query, information and request blocks
    Nvme,                 // NVMe pass-through
    Ata,                  // ATA pass-through
    Rescan,               // bus rescan
    Other,                // anything the driver refuses before it reaches a device
};

std::string_view requestKindName(RequestKind kind);
std::optional<RequestKind> requestKindFromName(std::string_view name);

} // namespace Platform::Sim
