#pragma once

namespace Common
{

// Base of types that must not be copied (locks and the like).
class NonCopyable
{
public:
    NonCopyable() = default;
    NonCopyable(const NonCopyable&) = delete;
    NonCopyable& operator=(const NonCopyable&) = delete;
    virtual ~NonCopyable() = default;
};

} // namespace Common
