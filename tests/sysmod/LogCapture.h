#pragma once

#include "core/MemoryStream.h"

#include <algorithm>
#include <string>

namespace SysModTest
{

// The library log capture of the core tests, which also answers whether a
// line (without its time stamp) was written.
class LogCapture : public CoreTest::LogLines
{
public:
    using CoreTest::LogLines::LogLines;

    bool contains(const std::string& line) const
    {
        const auto all = lines();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
};

} // namespace SysModTest
