/*
 * Builds READ CAPACITY (10) and (16) commands, sends them through ScsiCommand and decodes the
 * big-endian reply into the caller's result, which is written only when the send succeeds.
 */
#include "commands/ReadCommands.h"

#include "commands/ByteOrder.h"

#include <algorithm>

// Holds a reference to result, so that object must outlive the command.
SCSIReadCapacity10::SCSIReadCapacity10(std::uint32_t lba, ReadCapacity10Data& result) : m_result(result)
{
    m_cdb[0] = Opcode;
    // The LBA goes big-endian into CDB bytes 2 to 5.
    ByteOrder::putBe(m_cdb, 2, lba, 4);
    setCdb(m_cdb);
    setDataIn(m_reply);
}

bool SCSIReadCapacity10::send(Interface::SysMod::SCSIDevice& device)
{
    if (!ScsiCommand::send(device))
    {
        return false;
    }
    // The reply carries the last logical block in bytes 0 to 3 and the block length in bytes 4 to
    // 7.
    m_result.lastLogicalBlock = static_cast<std::uint32_t>(ByteOrder::getBe(m_reply, 0, 4));
    m_result.blockLength = static_cast<std::uint32_t>(ByteOrder::getBe(m_reply, 4, 4));
    return true;
}

SCSIReadCapacity16::SCSIReadCapacity16(std::uint64_t lba, ReadCapacity16Data& result) : m_result(result)
{
    m_cdb[0] = Opcode;
    m_cdb[1] = ServiceAction;
    ByteOrder::putBe(m_cdb, 2, lba, 8);
    // The allocation length goes into bytes 10 to 13.
    ByteOrder::putBe(m_cdb, 10, Size, 4);
    setCdb(m_cdb);
    setDataIn(m_reply);
}

bool SCSIReadCapacity16::send(Interface::SysMod::SCSIDevice& device)
{
    if (!ScsiCommand::send(device))
    {
        return false;
    }
    m_result.lastLogicalBlock = ByteOrder::getBe(m_reply, 0, 8);
    m_result.blockLength = static_cast<std::uint32_t>(ByteOrder::getBe(m_reply, 8, 4));
    // Reply bytes from 12 on are copied unparsed into rest.
    std::copy(m_reply.begin() + 12, m_reply.end(), m_result.rest.begin());
    return true;
}
