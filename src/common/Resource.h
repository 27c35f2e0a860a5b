#pragma once

#include "common/Error.h"

#include <cstdint>
#include <string>

namespace error
{

// Kinds of operating-system resources whose calls can fail.
enum ResourceKind : int
{
    ResourceNotKnown = 0,
    ResourceOther = 1,
    ResourceNone = 2,
    ResourceDevice = 3,
    ResourceFile = 4,
    ResourceLibrary = 5,
    ResourceMemory = 6,
    ResourceMutex = 7,
    ResourceProcess = 8,
    ResourceSocket = 10,
    ResourceString = 11,
    ResourceThread = 12,
    ResourceTime = 13,
};

// The name of a resource kind; a kind without a name is given as its decimal
// number.
std::string resourceKindName(int kind);

// A failed call on an operating-system resource. Its text reads
// "<kind>: <operation>: <object>: <system error text>: <message>", each part
// left out when it is empty (the kind when it is None, the system error text
// when the number is 0).
class Resource : public Error
{
public:
    Resource(int kind, const std::string& operation, const std::string& object, std::uint32_t systemError,
             const std::string& message);

    const std::string& text() const override;

    int kind() const { return m_kind; }
    const std::string& operation() const { return m_operation; }
    const std::string& object() const { return m_object; }
    std::uint32_t systemError() const { return m_systemError; }

private:
    int m_kind;
    std::string m_operation;
    std::string m_object;
    std::uint32_t m_systemError;
    mutable std::string m_resourceText;
};

} // namespace error
