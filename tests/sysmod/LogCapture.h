#pragma once

#include "common/Log.h"
#include "common/OutputStream.h"
#include "common/SharedPtr.h"

#include <string>
#include <vector>

namespace SysModTest
{

// Registers a library log stream for the lifetime of a test and hands back
// the lines written to it, without their time stamps.
class LogCapture
{
public:
    explicit LogCapture(int mask = 0x7FFFFFFF);
    ~LogCapture();

    std::vector<std::string> lines() const;
    bool contains(const std::string& line) const;

private:
    class Sink : public Common::OutputStream
    {
    public:
        void write(std::span<const std::uint8_t> bytes) override
        {
            m_text.append(bytes.begin(), bytes.end());
        }
        std::string m_text;
    };
    Sink* m_sink;
};

} // namespace SysModTest
