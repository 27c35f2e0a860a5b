// Scripted answers to the commands of raw command clients.
#include "platform/sim/ScriptedAnswers.h"

#include "platform/sim/Device.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Target.h"

namespace Platform::Sim
{

// Replaces any earlier script for the device. The vendor CDB handler and the controller command
// handler both read this map, so a RAID controller answers both from one script.
void ScriptedAnswers::script(const std::string& deviceId, CdbResult answer)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_answers[deviceId] = std::move(answer);
}

void ScriptedAnswers::scriptSmp(const std::string& deviceId, SmpResult answer)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_smpAnswers[deviceId] = std::move(answer);
}

// Returns a copy taken under the lock; an unscripted device gets GOOD without data.
CdbResult ScriptedAnswers::answer(const std::string& deviceId) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_answers.find(deviceId);
    return found != m_answers.end() ? found->second : CdbResult::good();
}

// An unscripted expander gets a default-constructed SmpResult.
SmpResult ScriptedAnswers::smpAnswer(const std::string& deviceId) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_smpAnswers.find(deviceId);
    return found != m_smpAnswers.end() ? found->second : SmpResult{};
}

void installScriptedAnswerHandlers(HandlerTable& table)
{
    const auto cdb = [](const CdbCall& call)
    { return call.machine.scriptedAnswers().answer(call.device.id); };
    // The vendor CDB is registered for eight device kinds, each answering from its own device id.
    for (const DeviceKind kind : {DeviceKind::RaidController, DeviceKind::PqiController,
                                  DeviceKind::AdapterApiController, DeviceKind::Sep, DeviceKind::Expander,
                                  DeviceKind::Drive, DeviceKind::TapeDrive, DeviceKind::LogicalDrive})
    {
        table.addCdb(kind, Scripted::Cdb, cdb);
    }
    table.addBmic(DeviceKind::RaidController, Scripted::Bmic,
                  [](const BmicCall& call)
                  { return call.cdb.machine.scriptedAnswers().answer(call.cdb.device.id); });
    // SMP scripts live in a separate map, so an expander can hold a CDB script and an SMP script
    // at once.
    table.addSmp(DeviceKind::Expander, Scripted::SmpFunction,
                 [](const SmpCall& call)
                 { return call.machine.scriptedAnswers().smpAnswer(call.expander.id); });
}

} // namespace Platform::Sim
