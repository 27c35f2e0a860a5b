#pragma once

#include "common/Logging.h"

#include <cstdio>
#include <string>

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
        // The printer wrote through the descriptor: the stream has nothing
        // of its own buffered and reads from the start.
        std::rewind(m_file);
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof(buffer), m_file)) > 0;)
        {
            result.append(buffer, n);
        }
        return result;
    }

private:
    std::FILE* m_file;
};

} // namespace CommonTest
