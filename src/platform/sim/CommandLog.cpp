/*
 * Keeps a bounded in-memory history of served requests and can also append each one to a file as a
 * tab-separated line. record does all its work under one mutex: it writes the file line, stamps a
 * rising sequence number, adds the entry's bytes to a running total, and then drops the oldest
 * entries until both limits hold. The queries copy entries out under the same lock, so callers
 * never hold references into the deque.
 */
#include "platform/sim/CommandLog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace Platform::Sim
{

namespace
{

// Only the command and the kept data count toward the byte limit. dataOutLength is not counted, so
// an entry whose data was not kept weighs just its command.
std::size_t bytesOf(const CommandLogEntry& entry)
{
    return entry.command.size() + entry.dataOut.size();
}

// An empty byte list gives "-" so the field is never blank. Otherwise each byte becomes two
// lower-case digits: {0x12, 0xAB} gives "12ab".
std::string hex(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty())
    {
        return "-";
    }
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes)
    {
        text += Digits[byte >> 4];
        text += Digits[byte & 0x0F];
    }
    return text;
}

} // namespace

CommandLog::~CommandLog()
{
    if (m_file != nullptr)
    {
        std::fclose(m_file);
    }
}

void CommandLog::writeTo(const std::string& path)
{
    // The file is opened before the lock is taken. If opening fails, the exception leaves the
    // current file in use; if it succeeds, the new file replaces the old one, which is closed.
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr)
    {
        throw std::runtime_error("cannot open the command log " + path + ": " + std::strerror(errno));
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file != nullptr)
    {
        std::fclose(m_file);
    }
    m_file = file;
}

std::string CommandLog::fileLine(const CommandLogEntry& entry)
{
    char status[64];
    // Here the data length is decimal, while the error and the return code are hexadecimal with a
    // 0x prefix and the SCSI status has two digits.
    std::snprintf(status, sizeof(status), "%zu\t0x%X\t0x%X\t0x%02X\t%s", entry.dataOutLength,
                  static_cast<unsigned>(entry.error), static_cast<unsigned>(entry.returnCode),
                  static_cast<unsigned>(entry.scsiStatus), entry.faulted ? "fault" : "-");
    std::string line = std::to_string(entry.virtualTimeMs);
    line += '\t';
    line += entry.device.empty() ? std::string("-") : entry.device;
    line += '\t';
    line += requestKindName(entry.kind);
    line += '\t';
    line += entry.transport.empty() ? std::string("-") : entry.transport;
    line += '\t';
    line += hex(entry.command);
    line += '\t';
    line += status;
    line += '\n';
    return line;
}

void CommandLog::record(CommandLogEntry entry)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file != nullptr)
    {
        // The file line is written before the sequence is assigned, and the line does not include
        // it.
        const std::string line = fileLine(entry);
        std::fwrite(line.data(), 1, line.size(), m_file);
        std::fflush(m_file);
    }
    // Sequence numbers start at 1, and neither trimming nor clear resets them.
    entry.sequence = m_next++;
    m_bytes += bytesOf(entry);
    m_entries.push_back(std::move(entry));
    // The byte limit never drops the newest entry, so a single entry larger than the limit is kept
    // on its own. Example: with a limit of 3 entries, the fourth record drops the first.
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
    // A limit of 0 becomes 1, so the newest entry always stays.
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
    // The sequence counter keeps counting, and an open log file stays open.
    m_entries.clear();
    m_bytes = 0;
}

} // namespace Platform::Sim
