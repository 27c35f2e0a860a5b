/*
 * Builds the text of a resource error from its parts and names the resource kinds; the text is
 * built on first request and kept for later calls.
 */
#include "common/Resource.h"

#include "common/SystemErrorText.h"

#include <array>
#include <utility>

namespace error
{

std::string resourceKindName(int kind)
{
    // Linear search of a fixed table; 9, which has no enumerator, comes out as "9".
    static constexpr std::array<std::pair<int, const char*>, 13> names{{
        {ResourceNotKnown, "NotKnown"},
        {ResourceOther, "Other"},
        {ResourceNone, "None"},
        {ResourceDevice, "Device"},
        {ResourceFile, "File"},
        {ResourceLibrary, "Library"},
        {ResourceMemory, "Memory"},
        {ResourceMutex, "Mutex"},
        {ResourceProcess, "Process"},
        {ResourceSocket, "Socket"},
        {ResourceString, "String"},
        {ResourceThread, "Thread"},
        {ResourceTime, "Time"},
    }};
    for (const auto& [number, name] : names)
    {
        if (number == kind)
        {
            return name;
        }
    }
    return std::to_string(kind);
}

Resource::Resource(int kind, const std::string& operation, const std::string& object,
                   std::uint32_t systemError, const std::string& message)
    : Error(message), m_kind(kind), m_operation(operation), m_object(object), m_systemError(systemError)
{
}

const std::string& Resource::text() const
{
    // An empty cache means not yet built; a text that comes out empty, with every part empty, is
    // simply rebuilt next time.
    if (!m_resourceText.empty())
    {
        return m_resourceText;
    }
    try
    {
        std::string text;
        if (m_kind != ResourceNone)
        {
            // Example: kind 7, operation "ReleaseMutex", object "", system error 0 and message
            // "Cannot unlock" give "Mutex: ReleaseMutex: Cannot unlock".
            text += resourceKindName(m_kind) + ": ";
        }
        if (!m_operation.empty())
        {
            text += m_operation + ": ";
        }
        if (!m_object.empty())
        {
            text += m_object + ": ";
        }
        if (m_systemError != 0)
        {
            text += systemErrorText(m_systemError) + ": ";
        }
        text += message();
        m_resourceText = std::move(text);
        return m_resourceText;
    }
    catch (const std::exception&)
    {
        // If building the text throws, nothing is cached and an empty string is returned, so a
        // later call tries again.
        static const std::string empty;
        return empty;
    }
}

} // namespace error
