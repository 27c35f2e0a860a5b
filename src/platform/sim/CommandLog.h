#pragma once

#include "platform/sim/RequestKind.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace Platform::Sim
{

// One request as the machine saw it.
struct CommandLogEntry
{
    std::uint64_t sequence = 0;
    std::uint64_t virtualTimeMs = 0; // Platform::Clock::monotonicMs when it ended
    RequestKind kind = RequestKind::Other;
    std::string device;    // id of the device that served it (or the adapter that refused it)
    std::string node;      // device node path it came through
    std::string transport; // how it came: "ZYRCISS", "CSMISAS 24", "AACAPI SRB", "BMIC 0x68 / ZYRCISS", ...
    std::vector<std::uint8_t> command; // CDB, SMP request frame, NVMe command; empty for other requests
    std::vector<std::uint8_t> dataOut; // data sent to the device
    std::size_t dataOutLength = 0;     // its length, also when the data is not kept
    std::uint32_t error = 0;           // host error code of the I/O control (0: it succeeded)
    std::uint32_t returnCode = 0;      // driver return code in the request, where it has one
    std::uint8_t scsiStatus = 0;
    bool faulted = false; // an injected fault answered it
};

// What the machine has served, oldest first. Bounded: past the limit of
// entries, or of command and data bytes held, the oldest entries are dropped.
//
// It can also write every entry to a file as a line, so that a run can be
// checked from outside the process (fileLine has the form).
class CommandLog
{
public:
    explicit CommandLog(std::size_t limit = 65536, std::size_t byteLimit = 256u << 20)
        : m_limit(limit), m_byteLimit(byteLimit)
    {
    }
    ~CommandLog();
    CommandLog(const CommandLog&) = delete;
    CommandLog& operator=(const CommandLog&) = delete;

    // Appends a line per entry recorded from now on to the file (created
    // when missing). Throws std::runtime_error when it cannot be opened.
    void writeTo(const std::string& path);
    // The line of an entry, tab-separated: virtual time in milliseconds,
    // device ("-" for none), request kind, how it came, the command bytes in
    // hexadecimal (CDB, controller index word, SMP frame; "-" for none), the
    // length of the data sent, the host error, the driver return code, the
    // SCSI status and "fault" when an injected fault answered ("-" else).
    static std::string fileLine(const CommandLogEntry& entry);

    void record(CommandLogEntry entry);
    // Whether entries keep the data sent to the device (on by default). A
    // long run that needs no data in its log (a benchmark) switches it off.
    bool keepsData() const;
    void setKeepsData(bool keep);
    // The most entries kept from now on (the oldest beyond it are dropped at
    // the next record).
    void setLimit(std::size_t limit);
    std::vector<CommandLogEntry> entries() const;
    // Entries of one kind, and (unless empty) for one device.
    std::vector<CommandLogEntry> entries(RequestKind kind, const std::string& device = std::string()) const;
    std::size_t size() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::deque<CommandLogEntry> m_entries;
    std::size_t m_limit;
    std::size_t m_byteLimit;
    std::size_t m_bytes = 0;
    std::uint64_t m_next = 1;
    bool m_keepsData = true;
    std::FILE* m_file = nullptr;
};

} // namespace Platform::Sim
