#pragma once

#include "common/List.h"

#include <array>
#include <cstdint>

struct SenseData;

// Completion record of a controller (BMIC) or SCSI command, and base of every
// such command object. The command's execute operation resets the record
// before each run and fills it afterwards; callers read the fields and turn
// them into a status text.
//
// The status text comes from two process-wide tables. The status table is
// keyed by the completion fields (command status, SCSI status, sense key,
// ASC, ASCQ) where AnyCommandStatus and AnyValue match every value; the
// low-level status table is keyed by the transport's status word. Both are
// searched from the front, the first match wins, and both are created with
// their built-in rows on first use. Adding and reading are locked, so the
// parallel flash workers may read while another thread registers texts.
class SCSIStatus
{
public:
    static constexpr std::uint16_t AnyCommandStatus = 0xFFFF;
    static constexpr std::uint8_t AnyValue = 0xFF;

    // A row of the status table. The text is one of the "ATTR_VALUE_STATUS_"
    // constants; the table does not own it.
    struct StatusTextEntry
    {
        std::uint16_t commandStatus;
        std::uint8_t scsiStatus;
        std::uint8_t senseKey;
        std::uint8_t asc;
        std::uint8_t ascq;
        const char* text;
    };

    // A row of the low-level status table; no wildcard.
    struct LowLevelStatusTextEntry
    {
        std::uint32_t lowLevelStatus;
        const char* text;
    };

    // A record that has not run yet: not completed, every status zero.
    SCSIStatus() = default;
    SCSIStatus(const SCSIStatus&) = default;
    SCSIStatus& operator=(const SCSIStatus&) = default;
    virtual ~SCSIStatus() = default;

    // True when the last run reached the device; false before the first run
    // and when the transport reported a low-level status.
    bool completed() const { return m_completed; }
    // The transport's status word; non-zero means the command never reached
    // the device.
    std::uint32_t lowLevelStatus() const { return m_lowLevelStatus; }
    // The controller's command status word: 0 after a clean completion.
    std::uint16_t commandStatus() const { return m_commandStatus; }
    std::uint8_t scsiStatus() const { return m_scsiStatus; }
    std::uint8_t senseKey() const { return m_senseKey; }
    std::uint8_t asc() const { return m_asc; }
    std::uint8_t ascq() const { return m_ascq; }
    // The three sense-key-specific bytes of the returned sense data (SCSI
    // commands only).
    const std::array<std::uint8_t, 3>& senseKeySpecific() const { return m_senseKeySpecific; }

    // True when the command did not complete, or when a status-table entry
    // matches the completion.
    bool isKnownStatus() const;

    // A completed command: the text of the first matching status-table entry,
    // else "ATTR_VALUE_STATUS_FAILURE". One that did not complete: the text
    // of the low-level status, else "ATTR_VALUE_STATUS_COMMUNICATION_ERROR".
    const char* statusText() const;

    // Copies of the two tables in search order.
    static Common::list<StatusTextEntry> statusTable();
    static Common::list<LowLevelStatusTextEntry> lowLevelStatusTable();

    // Removes the first entry whose key equals the given one exactly (the
    // wildcard values compared as plain values), then appends the new entry
    // behind all others; answers the new entry. The text must outlive the
    // process's use of the table.
    static StatusTextEntry addStatusText(std::uint16_t commandStatus, std::uint8_t scsiStatus,
                                         std::uint8_t senseKey, std::uint8_t asc, std::uint8_t ascq,
                                         const char* text);
    // Removes the first entry with exactly this key; nothing when there is
    // none.
    static void removeStatusText(std::uint16_t commandStatus, std::uint8_t scsiStatus, std::uint8_t senseKey,
                                 std::uint8_t asc, std::uint8_t ascq);

    static LowLevelStatusTextEntry addLowLevelStatusText(std::uint32_t lowLevelStatus, const char* text);
    static void removeLowLevelStatusText(std::uint32_t lowLevelStatus);

protected:
    // For the execute operations of the commands.

    // Start of a run: completed, every status and sense byte zero.
    void resetStatus();
    // The transport failed: stores its status word and marks the command as
    // not completed.
    void setLowLevelStatus(std::uint32_t lowLevelStatus);
    void setCommandStatus(std::uint16_t commandStatus) { m_commandStatus = commandStatus; }
    void setScsiStatus(std::uint8_t scsiStatus) { m_scsiStatus = scsiStatus; }
    // Stores the values as given; the caller has taken the sense key out of
    // its byte.
    void setSense(std::uint8_t senseKey, std::uint8_t asc, std::uint8_t ascq);
    void setSenseKeySpecific(const std::array<std::uint8_t, 3>& bytes) { m_senseKeySpecific = bytes; }

    // End of a run, from what the transport left in the request: a low-level
    // status is stored (not completed) and answers false; a clean completion
    // (command and SCSI status 0) answers whether the send succeeded; any
    // other completion stores both statuses and, when valid, the sense
    // fields, and answers true only for command status 2 or 3 (success,
    // success from the cache).
    bool recordCompletion(bool sent, std::uint32_t lowLevelStatus, std::uint16_t commandStatus,
                          std::uint8_t scsiStatus, const SenseData& sense);

private:
    bool m_completed = false;
    std::uint32_t m_lowLevelStatus = 0;
    std::uint16_t m_commandStatus = 0;
    std::uint8_t m_scsiStatus = 0;
    std::uint8_t m_senseKey = 0;
    std::uint8_t m_asc = 0;
    std::uint8_t m_ascq = 0;
    std::array<std::uint8_t, 3> m_senseKeySpecific{};
};
