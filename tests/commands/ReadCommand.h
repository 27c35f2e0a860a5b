#pragma once

#include "commands/BmicCommand.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace CommandsTest
{

// The smallest controller command: a read of the given opcode into a reply
// buffer of its own.
class ReadCommand : public BmicCommand
{
public:
    explicit ReadCommand(std::uint8_t opcode, std::size_t size = 64) : m_reply(size, 0)
    {
        m_request.m_opcode = opcode;
        m_request.m_data = m_reply;
        m_request.m_dataLength = static_cast<std::uint32_t>(m_reply.size());
    }

    // For commands that address a unit.
    void setIndex(std::uint32_t index, std::uint8_t extension = 0)
    {
        m_request.m_index = index;
        m_request.m_extensionByte = extension;
    }

    std::vector<std::uint8_t> m_reply;
};

} // namespace CommandsTest
