#include "platform/sim/CommandLog.h"

#include <algorithm>
#include <utility>

namespace Platform::Sim
{

namespace
{

std::size_t bytesOf(const CommandLogEntry& entry)
{
    return entry.command.size() + entry.dataOut.size();
}

} // namespace

void CommandLog::record(CommandLogEntry entry)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    entry.sequence = m_next++;
    m_bytes += bytesOf(entry);
    m_entries.push_back(std::move(entry));
    while (m_entries.size() > m_limit || (m_bytes > m_byteLimit && m_entries.size() > 1))
    {
        m_bytes -= bytesOf(m_entries.front());
        m_entries.pop_front();
    }
}

bool CommandLog::keepsData() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_keepsData;
}

void CommandLog::setKeepsData(bool keep)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_keepsData = keep;
}

void CommandLog::setLimit(std::size_t limit)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_limit = std::max<std::size_t>(limit, 1);
}

std::vector<CommandLogEntry> CommandLog::entries() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::vector<CommandLogEntry>(m_entries.begin(), m_entries.end());
}

std::vector<CommandLogEntry> CommandLog::entries(RequestKind kind, const std::string& device) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<CommandLogEntry> found;
    for (const auto& entry : m_entries)
    {
        if (entry.kind == kind && (device.empty() || entry.device == device))
        {
            found.push_back(entry);
        }
    }
    return found;
}

std::size_t CommandLog::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.size();
}

void CommandLog::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
    m_bytes = 0;
}

} // namespace Platform::Sim
