#pragma once

#include "commands/ByteOrder.h"
#include "commands/ScsiCommand.h"

#include <array>
#include <cstdint>
#include <limits>
#include <span>

// READ(10) and READ(16) of whole blocks into the caller's buffer: the
// transfer length is the buffer's size divided by the block size. A block
// size of 0, or a block count the CDB cannot carry, sends nothing and the
// send fails. The two differ only in the opcode and the width and place of
// their fields: the LBA from byte 2, the transfer length at LengthOffset.
template <std::uint8_t OpcodeValue, std::size_t CdbSize, class Lba, std::size_t LengthOffset, class Length>
class SCSIReadBlocks : public ScsiCommand
{
public:
    static constexpr std::uint8_t Opcode = OpcodeValue;

    SCSIReadBlocks(Lba lba, std::span<std::uint8_t> buffer, std::uint16_t blockSize)
    {
        const std::uint64_t blocks = blockSize == 0 ? 0 : buffer.size() / blockSize;
        m_sendable = blockSize != 0 && blocks <= std::numeric_limits<Length>::max();
        m_cdb[0] = Opcode;
        ByteOrder::putBe(m_cdb, 2, lba, sizeof(Lba));
        ByteOrder::putBe(m_cdb, LengthOffset, m_sendable ? blocks : 0, sizeof(Length));
        setCdb(m_cdb);
        setDataIn(buffer);
    }

    bool send(Interface::SysMod::SCSIDevice& device) override
    {
        return m_sendable && ScsiCommand::send(device);
    }

private:
    std::array<std::uint8_t, CdbSize> m_cdb{};
    bool m_sendable = false;
};

using SCSIRead10 = SCSIReadBlocks<0x28, 10, std::uint32_t, 7, std::uint16_t>;
using SCSIRead16 = SCSIReadBlocks<0x88, 16, std::uint64_t, 10, std::uint32_t>;

// READ CAPACITY(10): the last logical block address and the block length, in
// host order.
struct ReadCapacity10Data
{
    std::uint32_t lastLogicalBlock = 0;
    std::uint32_t blockLength = 0;
};

class SCSIReadCapacity10 : public ScsiCommand
{
public:
    static constexpr std::uint8_t Opcode = 0x25;
    static constexpr std::size_t Size = 8;

    SCSIReadCapacity10(std::uint32_t lba, ReadCapacity10Data& result);

    bool send(Interface::SysMod::SCSIDevice& device) override;

private:
    ReadCapacity10Data& m_result;
    std::array<std::uint8_t, 10> m_cdb{};
    std::array<std::uint8_t, Size> m_reply{};
};

// READ CAPACITY(16): the last logical block address and the block length in
// host order, the rest of the 32 bytes as returned.
struct ReadCapacity16Data
{
    std::uint64_t lastLogicalBlock = 0;
    std::uint32_t blockLength = 0;
    std::array<std::uint8_t, 20> rest{};
};

class SCSIReadCapacity16 : public ScsiCommand
{
public:
    static constexpr std::uint8_t Opcode = 0x9E;
    static constexpr std::uint8_t ServiceAction = 0x10;
    static constexpr std::size_t Size = 32;

    SCSIReadCapacity16(std::uint64_t lba, ReadCapacity16Data& result);

    bool send(Interface::SysMod::SCSIDevice& device) override;

private:
    ReadCapacity16Data& m_result;
    std::array<std::uint8_t, 16> m_cdb{};
    std::array<std::uint8_t, Size> m_reply{};
};
