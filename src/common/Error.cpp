/*
 * Base error that keeps its message as given; what() and print() go through the virtual text(), so
 * a derived class's longer text is what shows.
 */
#include "common/Error.h"

#include "common/Logging.h"

namespace error
{

Error::Error(const std::string& message) : m_message(message) {}

Error::Error(const Error& other) : std::exception(other)
{
    try
    {
        m_message = other.m_message;
        m_text = other.m_text;
    }
    catch (const std::exception&)
    {
        m_message.clear();
        m_text.clear();
    }
}

Error::~Error() = default;

const char* Error::what() const noexcept
{
    try
    {
        return text().c_str();
    }
    catch (const std::exception&)
    {
        // what() is noexcept, so a throwing text() gives this fixed text instead.
        return "<Error>";
    }
}

const std::string& Error::message() const
{
    return m_message;
}

const std::string& Error::text() const
{
    return m_message;
}

void Error::print() const noexcept
{
    try
    {
        util::print("%s\n", what());
    }
    catch (...)
    {
    }
}

} // namespace error
