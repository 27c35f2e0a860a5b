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

    // Whether the second line was written right after the first.
    bool follows(const std::string& first, const std::string& second) const
    {
        const auto all = lines();
        return std::adjacent_find(all.begin(), all.end(),
                                  [&](const std::string& a, const std::string& b)
                                  { return a == first && b == second; }) != all.end();
    }
};

} // namespace SysModTest
