/*
 * Collects log output for the levels in a mask into a sink and hands it back line by line with the
 * time stamp removed.
 */
#include "sysmod/LogCapture.h"

#include <algorithm>
#include <sstream>

namespace SysModTest
{

LogCapture::LogCapture(int mask) : m_sink(new Sink())
{
    Common::Log::addStream(mask, Common::shared_ptr<Common::OutputStream>(m_sink));
}

LogCapture::~LogCapture()
{
    Common::Log::removeAllStreams();
}

std::vector<std::string> LogCapture::lines() const
{
    std::vector<std::string> result;
    std::istringstream stream(m_sink->m_text);
    std::string line;
    while (std::getline(stream, line))
    {
        // "[YYYY-MM-DD HH:MM:SS] " precedes every line.
        auto stamp = line.find("] ");
        // A line is trimmed only when it starts with '[' and contains "] ". An empty line reads
        // '\0' at index 0 and is kept unchanged.
        result.push_back(line[0] == '[' && stamp != std::string::npos ? line.substr(stamp + 2) : line);
    }
    return result;
}

bool LogCapture::contains(const std::string& line) const
{
    auto all = lines();
    return std::find(all.begin(), all.end(), line) != all.end();
}

} // namespace SysModTest
