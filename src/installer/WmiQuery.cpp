/*
 * Reads the computer-system records from the platform backend into entries, with each model and
 * name cut to 255 characters, and finds a model among them with a cursor that currentEntry reads.
 * The constructor's probe read decides whether readComputerSystem reads at all.
 */
#include "installer/WmiQuery.h"

#include "platform/SystemSetup.h"

namespace
{

CStr kept(const std::u16string& text)
{
    // With a TextCapacity of 256, a 300-character text keeps its first 255.
    return CStr(text.substr(0, WmiQuery::TextCapacity - 1));
}

CStr withoutTrailingBlanks(const CStr& text)
{
    std::u16string trimmed = text.substr(0, WmiQuery::TextCapacity - 1);
    while (!trimmed.empty() && (trimmed.back() == u' ' || trimmed.back() == u'\t' ||
                                trimmed.back() == u'\r' || trimmed.back() == u'\n'))
    {
        trimmed.pop_back();
    }
    return CStr(trimmed);
}

} // namespace

WmiQuery::WmiQuery()
{
    m_connected = connect();
}

bool WmiQuery::connect()
{
    std::vector<Platform::ComputerSystemRecord> probe;
    if (Platform::SystemSetup::backend()->computerSystems(probe) != 0)
    {
        m_errorCode = ConnectError;
        m_errorText = CStr(u"An error occurred initializing the COM environment.");
        return false;
    }
    return true;
}

int WmiQuery::readComputerSystem()
{
    if (!m_connected)
    {
        return 0;
    }
    std::vector<Platform::ComputerSystemRecord> records;
    if (Platform::SystemSetup::backend()->computerSystems(records) != 0)
    {
        return 1;
    }
    // Each call appends, so a second call lists every record twice; a failed read answers 1 and
    // adds nothing.
    for (const Platform::ComputerSystemRecord& record : records)
    {
        m_entries.push_back({kept(record.model), kept(record.name)});
    }
    return 1;
}

int WmiQuery::matchModel(const CStr& model)
{
    // Texts are compared within the 255 characters the record keeps; a
    // longer model text is cut there like the record's.
    const CStr wanted = withoutTrailingBlanks(model);
    // The cursor stays on the first match, or ends at entries.size() when there is none, where
    // currentEntry answers an empty entry. For example, Server A with a trailing tab matches
    // SERVER A.
    for (m_cursor = 0; m_cursor < m_entries.size(); ++m_cursor)
    {
        if (withoutTrailingBlanks(m_entries[m_cursor].model).compareNoCase(wanted.c_str()) == 0)
        {
            return 1;
        }
    }
    return 0;
}

const WmiQuery::Entry& WmiQuery::currentEntry()
{
    m_current = m_cursor < m_entries.size() ? m_entries[m_cursor] : Entry{};
    return m_current;
}
