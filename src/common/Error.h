#pragma once

#include <exception>
#include <string>

namespace error
{

// Base of the exceptions of the engine's support code. Every throw goes
// through a helper that prints the error first (see print), so a failure
// shows in the component log even when a caller swallows it.
class Error : public std::exception
{
public:
    explicit Error(const std::string& message);
    // Copies the message and the text cache; a failure while copying the
    // message leaves it empty.
    Error(const Error& other);
    Error& operator=(const Error& other) = default;
    ~Error() override;

    // The full text; "<Error>" when building it fails.
    const char* what() const noexcept override;
    virtual const std::string& message() const;
    // The full text: for a plain error the message.
    virtual const std::string& text() const;

    // Writes what() and a newline to the console printer; never throws.
    void print() const noexcept;

protected:
    std::string m_message;
    // Filled by derived classes that build a longer text, once.
    mutable std::string m_text;
};

} // namespace error
