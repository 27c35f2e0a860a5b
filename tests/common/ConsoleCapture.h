#pragma once

#include "common/Logging.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace CommonTest
{

// Points the console printer at a temporary file for the lifetime of the
// object and hands back what was printed.
class ConsoleCapture
{
public:
    ConsoleCapture() : m_file(std::tmpfile()) { util::Logging::instance().setOutput(fileno(m_file)); }
    ~ConsoleCapture()
    {
        util::Logging::instance().setOutput(2);
        std::fclose(m_file);
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::string text() const
    {
        std::string result;
        char buffer[4096];
        ::lseek(fileno(m_file), 0, SEEK_SET);
        for (ssize_t n; (n = ::read(fileno(m_file), buffer, sizeof(buffer))) > 0;)
        {
            result.append(buffer, static_cast<std::size_t>(n));
        }
        return result;
    }

private:
    std::FILE* m_file;
};

} // namespace CommonTest
