#pragma once

#include "common/Error.h"

#include <string>

namespace error
{

// An error that carries a code of enumeration E. Its text is the code in
// decimal, ": " and the message, built once.
template <class E>
class CodedBase : public Error
{
public:
    CodedBase(E code, const std::string& message) : Error(message), m_code(code) {}

    const std::string& text() const override
    {
        if (m_text.empty())
        {
            m_text = std::to_string(static_cast<int>(m_code)) + ": " + message();
        }
        return m_text;
    }

    virtual E code() const { return m_code; }

private:
    E m_code;
};

} // namespace error
