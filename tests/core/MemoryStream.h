#pragma once

#include "common/Log.h"
#include "common/OutputStream.h"
#include "common/SharedPtr.h"

#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace CoreTest
{

// An output stream that keeps what is written.
class MemoryStream : public Common::OutputStream
{
public:
    void write(std::span<const std::uint8_t> bytes) override { text.append(bytes.begin(), bytes.end()); }

    std::string text;
};

// Registers a library log stream for its lifetime and hands back the lines
// written to it, without their time stamps.
class LogLines
{
public:
    explicit LogLines(int mask = 0x7FFFFFFF) : m_stream(new MemoryStream())
    {
        Common::Log::addStream(mask, Common::shared_ptr<Common::OutputStream>(m_stream));
    }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    ~LogLines() { Common::Log::removeAllStreams(); }

    std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        std::istringstream in(m_stream->text);
        for (std::string line; std::getline(in, line);)
        {
            // "[YYYY-MM-DD HH:MM:SS] " precedes every line.
            result.push_back(line.size() >= 22 && line[0] == '[' ? line.substr(22) : line);
        }
        return result;
    }

private:
    MemoryStream* m_stream;
};

} // namespace CoreTest
