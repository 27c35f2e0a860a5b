/*
 * Decides which armed fault, if any, a device request gets instead of its normal answer, and keeps
 * the list of armed faults behind one mutex. A request passes its device, kind and opcode to take,
 * which walks the faults in the order they were added. The first one that matches is returned as a
 * copy, and a limited count goes down by one. The name table maps fault types to and from the
 * names the topology uses.
 */
#include "platform/sim/FaultInjector.h"

#include <array>
#include <utility>

namespace Platform::Sim
{
namespace
{

// One table serves both directions: faultTypeFromName gives nullopt for an unknown name, and
// faultTypeName falls back to "busy" for a value that is not listed.
constexpr std::array<std::pair<FaultType, std::string_view>, 6> names{{
    {FaultType::Busy, "busy"},
    {FaultType::AccessDenied, "accessDenied"},
    {FaultType::ScsiStatus, "scsiStatus"},
    {FaultType::TransportFailure, "transportFailure"},
    {FaultType::Timeout, "timeout"},
    {FaultType::ReturnCode, "returnCode"},
}};

bool matches(const Fault& fault, const std::string& device, RequestKind kind,
             std::optional<std::uint8_t> opcode)
{
    if (fault.device != "*" && fault.device != device)
    {
        return false;
    }
    if (fault.request && *fault.request != kind)
    {
        return false;
    }
    if (fault.opcode && (!opcode || *fault.opcode != *opcode))
    {
        return false;
    }
    // A SCSI status only means something to requests that carry a CDB.
    if (fault.type == FaultType::ScsiStatus && kind != RequestKind::Scsi && kind != RequestKind::Bmic)
    {
        return false;
    }
    // A driver return code of its own only the background-activity control
    // answers with.
    if (fault.type == FaultType::ReturnCode && kind != RequestKind::Activity)
    {
        return false;
    }
    // A fault whose count has reached 0 stays in the list but no longer matches; a count of -1
    // matches without end.
    return fault.count != 0;
}

} // namespace

std::string_view faultTypeName(FaultType type)
{
    for (const auto& [value, name] : names)
    {
        if (value == type)
        {
            return name;
        }
    }
    return "busy";
}

std::optional<FaultType> faultTypeFromName(std::string_view name)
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

void FaultInjector::add(Fault fault)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.push_back(std::move(fault));
}

void FaultInjector::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.clear();
}

std::vector<Fault> FaultInjector::armed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_faults;
}

std::optional<Fault> FaultInjector::take(const std::string& device, RequestKind kind,
                                         std::optional<std::uint8_t> opcode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it)
    {
        if (!matches(*it, device, kind, opcode))
        {
            continue;
        }
        // The copy is taken before the count drops, so a fault armed with count 1 is returned with
        // count 1 and then erased.
        Fault hit = *it;
        // Only positive counts go down, so -1 stays armed. The return right after the erase keeps
        // the invalidated iterator from being used again.
        if (it->count > 0 && --it->count == 0)
        {
            m_faults.erase(it);
        }
        return hit;
    }
    return std::nullopt;
}

} // namespace Platform::Sim
