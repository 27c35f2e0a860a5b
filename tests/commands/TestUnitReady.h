#pragma once

#include "commands/ScsiCommand.h"

#include <array>
#include <cstdint>

namespace CommandsTest
{

// The smallest concrete command: TEST UNIT READY, no data.
class TestUnitReady : public ScsiCommand
{
public:
    TestUnitReady()
    {
        setCdb(m_cdb);
        setNoData();
    }

private:
    std::array<std::uint8_t, 6> m_cdb{};
};

} // namespace CommandsTest
