#pragma once

#include "xml/CStr.h"

#include <cstdint>
#include <vector>

// The computer's model and name from the system's management query,
// matched against model names. The constructor connects; readComputerSystem
// reads the records once; matchModel may be asked any number of times.
class WmiQuery
{
public:
    // Texts of 256 characters with their terminator: 255 kept.
    static constexpr std::size_t TextCapacity = 256;
    static constexpr std::uint32_t ConnectError = 11;

    struct Entry
    {
        CStr model;
        CStr name;
    };

    WmiQuery();

    bool connected() const { return m_connected; }
    int readComputerSystem();
    // 1 when an entry's model equals the text, both without trailing blanks,
    // tabs and line ends and compared without regard to case.
    int matchModel(const CStr& model);

    void resetCursor() { m_cursor = 0; }
    void nextEntry() { ++m_cursor; }
    // The entry at the cursor; an empty one past the end.
    const Entry& currentEntry();
    const std::vector<Entry>& entries() const { return m_entries; }
    std::uint32_t errorCode() const { return m_errorCode; }
    const CStr& errorText() const { return m_errorText; }

private:
    bool connect();

    bool m_connected = false;
    std::vector<Entry> m_entries;
    std::size_t m_cursor = 0;
    Entry m_current;
    std::uint32_t m_errorCode = 0;
    CStr m_errorText;
};
