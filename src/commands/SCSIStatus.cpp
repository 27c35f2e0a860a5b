/*
 * Turns a command's completion into a status text through two process-wide tables, one for
 * completed commands and one for transport failures. Each table is created with its built-in rows
 * on first use and guarded by its own mutex. recordCompletion and the protected setters fill the
 * record during a run; isKnownStatus and statusText then search the matching table from the front.
 * The static add and remove calls change the shared tables for every later lookup.
 */
#include "commands/SCSIStatus.h"

#include "commands/SenseData.h"
#include "core/vocabulary/StatusValues.h"

#include <cassert>
#include <mutex>
#include <optional>

namespace
{

using StatusTextEntry = SCSIStatus::StatusTextEntry;
using LowLevelStatusTextEntry = SCSIStatus::LowLevelStatusTextEntry;

// Two rows have the same key only when all five fields are equal as plain values. Wildcards count
// as ordinary values here, so a row for Any never replaces a row for one specific value.
bool sameKey(const StatusTextEntry& a, const StatusTextEntry& b)
{
    return a.commandStatus == b.commandStatus && a.scsiStatus == b.scsiStatus && a.senseKey == b.senseKey &&
           a.asc == b.asc && a.ascq == b.ascq;
}

// The low-level table is keyed by the status word alone.
bool sameKey(const LowLevelStatusTextEntry& a, const LowLevelStatusTextEntry& b)
{
    return a.lowLevelStatus == b.lowLevelStatus;
}

bool matchesByte(std::uint8_t keyField, std::uint8_t value)
{
    return keyField == SCSIStatus::AnyValue || keyField == value;
}

// Each field matches when the row holds its wildcard or the exact value. For example, the row {2,
// Any, Any, Any, Any} matches command status 2 with SCSI status 2 and sense key 5.
bool matches(const StatusTextEntry& entry, const SCSIStatus& record)
{
    return (entry.commandStatus == SCSIStatus::AnyCommandStatus ||
            entry.commandStatus == record.commandStatus()) &&
           matchesByte(entry.scsiStatus, record.scsiStatus()) &&
           matchesByte(entry.senseKey, record.senseKey()) && matchesByte(entry.asc, record.asc()) &&
           matchesByte(entry.ascq, record.ascq());
}

// One process-wide list of status texts in search order, guarded by its own
// lock. Built-in rows go in through the same replace step as later additions.
template <class Entry>
class StatusTextTable
{
public:
    // Runs inside the function-local static's initialisation, which C++ performs once even with
    // concurrent first callers, so it takes no lock.
    template <std::size_t N>
    explicit StatusTextTable(const Entry (&builtInRows)[N])
    {
        for (const Entry& row : builtInRows)
        {
            replace(row);
        }
    }

    // Answers the entry as it was stored. Because it is appended, it only wins where no earlier
    // row already matches. A row for command status 2 with one sense key stays hidden behind the
    // built-in wildcard row for status 2 until that row is removed, or re-added so that it moves
    // behind.
    Entry add(const Entry& entry)
    {
        assert(entry.text != nullptr);
        std::lock_guard<std::mutex> lock(m_mutex);
        replace(entry);
        return entry;
    }

    // Only the key fields are compared, so the text of the given entry is ignored.
    void remove(const Entry& key)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        eraseFirstWithKey(key);
    }

    // Returns a copy taken under the lock, so the caller can walk it while other threads add or
    // remove rows.
    Common::list<Entry> copy() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries;
    }

    // Returns a copy of the entry, so the result stays valid after the lock is released even if
    // another thread removes that row.
    template <class Predicate>
    std::optional<Entry> findFirst(Predicate predicate) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Entry& entry : m_entries)
        {
            if (predicate(entry))
            {
                return entry;
            }
        }
        return std::nullopt;
    }

private:
    void replace(const Entry& entry)
    {
        eraseFirstWithKey(entry);
        m_entries.push_back(entry);
    }

    // Every insertion goes through replace, so each key appears at most once. Removing the first
    // match therefore removes the only one.
    void eraseFirstWithKey(const Entry& key)
    {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        {
            if (sameKey(*it, key))
            {
                m_entries.erase(it);
                return;
            }
        }
    }

    mutable std::mutex m_mutex;
    Common::list<Entry> m_entries;
};

constexpr std::uint8_t Any = SCSIStatus::AnyValue;

// These are the only command status words that recordCompletion counts as success.
constexpr std::uint16_t CommandStatusSuccess = 2;
constexpr std::uint16_t CommandStatusCachedSuccess = 3;

// The all-zero row matches a completion whose fields were all left at zero. The next three rows
// match command status 2, 3 or 4 whatever the SCSI and sense values are.
const StatusTextEntry BuiltInStatusTexts[] = {
    {0, 0, 0, 0, 0, ATTR_VALUE_STATUS_SUCCESS},
    {CommandStatusSuccess, Any, Any, Any, Any, ATTR_VALUE_STATUS_SUCCESS},
    {CommandStatusCachedSuccess, Any, Any, Any, Any, ATTR_VALUE_STATUS_SUCCESS},
    {4, Any, Any, Any, Any, ATTR_VALUE_STATUS_FAILURE},
};

const LowLevelStatusTextEntry BuiltInLowLevelStatusTexts[] = {
    {0, ATTR_VALUE_STATUS_SUCCESS},
    {170, ATTR_VALUE_STATUS_COMMUNICATION_ERROR},
};

StatusTextTable<StatusTextEntry>& commandStatusTexts()
{
    static StatusTextTable<StatusTextEntry> table(BuiltInStatusTexts);
    return table;
}

StatusTextTable<LowLevelStatusTextEntry>& lowLevelStatusTexts()
{
    static StatusTextTable<LowLevelStatusTextEntry> table(BuiltInLowLevelStatusTexts);
    return table;
}

} // namespace

bool SCSIStatus::isKnownStatus() const
{
    // A command that did not complete counts as known. Its text comes from the low-level table,
    // with a fallback.
    if (!m_completed)
    {
        return true;
    }
    return commandStatusTexts()
        .findFirst([this](const StatusTextEntry& entry) { return matches(entry, *this); })
        .has_value();
}

const char* SCSIStatus::statusText() const
{
    if (!m_completed)
    {
        const std::optional<LowLevelStatusTextEntry> entry =
            lowLevelStatusTexts().findFirst([this](const LowLevelStatusTextEntry& candidate)
                                            { return candidate.lowLevelStatus == m_lowLevelStatus; });
        // Status words missing from the table all read as a communication error.
        return entry ? entry->text : ATTR_VALUE_STATUS_COMMUNICATION_ERROR;
    }
    const std::optional<StatusTextEntry> entry = commandStatusTexts().findFirst(
        [this](const StatusTextEntry& candidate) { return matches(candidate, *this); });
    // A completion that no row matches, for example command status 5, reads as a failure.
    return entry ? entry->text : ATTR_VALUE_STATUS_FAILURE;
}

Common::list<SCSIStatus::StatusTextEntry> SCSIStatus::statusTable()
{
    return commandStatusTexts().copy();
}

Common::list<SCSIStatus::LowLevelStatusTextEntry> SCSIStatus::lowLevelStatusTable()
{
    return lowLevelStatusTexts().copy();
}

SCSIStatus::StatusTextEntry SCSIStatus::addStatusText(std::uint16_t commandStatus, std::uint8_t scsiStatus,
                                                      std::uint8_t senseKey, std::uint8_t asc,
                                                      std::uint8_t ascq, const char* text)
{
    return commandStatusTexts().add({commandStatus, scsiStatus, senseKey, asc, ascq, text});
}

void SCSIStatus::removeStatusText(std::uint16_t commandStatus, std::uint8_t scsiStatus, std::uint8_t senseKey,
                                  std::uint8_t asc, std::uint8_t ascq)
{
    commandStatusTexts().remove({commandStatus, scsiStatus, senseKey, asc, ascq, nullptr});
}

SCSIStatus::LowLevelStatusTextEntry SCSIStatus::addLowLevelStatusText(std::uint32_t lowLevelStatus,
                                                                      const char* text)
{
    return lowLevelStatusTexts().add({lowLevelStatus, text});
}

void SCSIStatus::removeLowLevelStatusText(std::uint32_t lowLevelStatus)
{
    lowLevelStatusTexts().remove({lowLevelStatus, nullptr});
}

void SCSIStatus::resetStatus()
{
    // The record counts as completed from here on, until setLowLevelStatus marks it otherwise.
    m_completed = true;
    m_lowLevelStatus = 0;
    m_commandStatus = 0;
    m_scsiStatus = 0;
    m_senseKey = 0;
    m_asc = 0;
    m_ascq = 0;
    m_senseKeySpecific = {};
}

void SCSIStatus::setLowLevelStatus(std::uint32_t lowLevelStatus)
{
    m_lowLevelStatus = lowLevelStatus;
    m_completed = false;
}

void SCSIStatus::setSense(std::uint8_t senseKey, std::uint8_t asc, std::uint8_t ascq)
{
    m_senseKey = senseKey;
    m_asc = asc;
    m_ascq = ascq;
}

bool SCSIStatus::recordCompletion(bool sent, std::uint32_t lowLevelStatus, std::uint16_t commandStatus,
                                  std::uint8_t scsiStatus, const SenseData& sense)
{
    // A transport failure stores only the status word; the other fields stay at the zeros left by
    // resetStatus.
    if (lowLevelStatus != 0)
    {
        setLowLevelStatus(lowLevelStatus);
        return false;
    }
    // Nothing is stored here. The fields stay zero, so the built-in all-zero row gives the success
    // text, and the result is just whether the send worked.
    if (commandStatus == 0 && scsiStatus == 0)
    {
        return sent;
    }
    m_commandStatus = commandStatus;
    m_scsiStatus = scsiStatus;
    // Without valid sense, the sense fields stay zero from the reset. For example, command status
    // 4 with SCSI status 2 stores both statuses, answers false and reads as a failure.
    if (sense.valid)
    {
        setSense(sense.senseKey, sense.asc, sense.ascq);
        m_senseKeySpecific = sense.senseKeySpecific;
    }
    return commandStatus == CommandStatusSuccess || commandStatus == CommandStatusCachedSuccess;
}
