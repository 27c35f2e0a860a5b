#pragma once

#include "platform/sim/HandlerTable.h"

#include <map>
#include <mutex>
#include <string>

namespace Platform::Sim
{

// Commands any device answers as a test scripts it, for the clients that
// send their own commands: a vendor-specific CDB every device knows, a
// controller command every RAID controller knows and an SMP function every
// expander knows. Each device answers from its script (SCSI status, sense,
// data in, controller command status; SMP function result and response);
// a device without a script answers GOOD without data (SMP: accepted, no
// response). A script stays until it is replaced.
namespace Scripted
{
constexpr std::uint8_t Cdb = 0xC9;
constexpr std::uint8_t Bmic = 0xE9;
constexpr std::uint8_t SmpFunction = 0xC9;
} // namespace Scripted

class ScriptedAnswers
{
public:
    void script(const std::string& deviceId, CdbResult answer);
    void scriptSmp(const std::string& deviceId, SmpResult answer);

    CdbResult answer(const std::string& deviceId) const;
    SmpResult smpAnswer(const std::string& deviceId) const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, CdbResult, std::less<>> m_answers;
    std::map<std::string, SmpResult, std::less<>> m_smpAnswers;
};

void installScriptedAnswerHandlers(HandlerTable& table);

} // namespace Platform::Sim
