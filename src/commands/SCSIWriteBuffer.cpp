/*
 * Builds the WRITE BUFFER CDB and keeps a flag recording whether the current data's offset and
 * length fit the 24-bit fields. The constructor and setPiece set that flag, and send checks it
 * before anything reaches the device. The getters read the fields back from the CDB.
 */
#include "commands/SCSIWriteBuffer.h"

#include "commands/DownloadArgumentStatus.h"

namespace
{

constexpr std::size_t ModeByte = 1;
constexpr std::size_t BufferIdByte = 2;
constexpr std::size_t OffsetBytes = 3;
constexpr std::size_t LengthBytes = 6;

// Stores the low 24 bits, most significant byte first, so 0x012345 is written as 01 23 45. Higher
// bits are dropped, which is why callers compare against MaxFieldValue first.
void writeBe24(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value >> 16);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 2] = static_cast<std::uint8_t>(value);
}

std::uint32_t readBe24(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) << 16 | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           bytes[at + 2];
}

} // namespace

SCSIWriteBuffer::SCSIWriteBuffer(std::uint32_t mode, std::span<const std::uint8_t> data,
                                 std::uint8_t bufferId)
{
    m_cdb[0] = Opcode;
    m_cdb[ModeByte] = static_cast<std::uint8_t>(mode);
    m_cdb[BufferIdByte] = bufferId;
    // When the data is too long, the length field keeps its initial zero and send refuses later.
    m_fieldsHoldData = data.size() <= MaxFieldValue;
    if (m_fieldsHoldData)
    {
        writeBe24(m_cdb, LengthBytes, static_cast<std::uint32_t>(data.size()));
    }
    setCdb(m_cdb);
    // An empty span with a non-null pointer still goes out as data-out with length 0. Only a null,
    // empty span means no data.
    if (data.data() != nullptr || !data.empty())
    {
        setDataOut(data);
    }
    else
    {
        setNoData();
    }
}

bool SCSIWriteBuffer::send(Interface::SysMod::SCSIDevice& device)
{
    // Refuses before the device is reached, so the transport never sees a CDB whose fields do not
    // describe its data.
    if (!m_fieldsHoldData)
    {
        refuseDownloadArguments(m_request);
        return false;
    }
    return ScsiCommand::send(device);
}

std::uint32_t SCSIWriteBuffer::bufferOffset() const
{
    return readBe24(m_cdb, OffsetBytes);
}

std::uint32_t SCSIWriteBuffer::parameterListLength() const
{
    return readBe24(m_cdb, LengthBytes);
}

void SCSIWriteBuffer::setPiece(std::span<const std::uint8_t> piece, std::size_t offset)
{
    // The check runs before anything is written. A refused piece, such as one at offset 16777216,
    // leaves the previous fields and data pointer in place, and the cleared flag blocks the next
    // send.
    m_fieldsHoldData = offset <= MaxFieldValue && piece.size() <= MaxFieldValue;
    if (!m_fieldsHoldData)
    {
        return;
    }
    writeBe24(m_cdb, OffsetBytes, static_cast<std::uint32_t>(offset));
    writeBe24(m_cdb, LengthBytes, static_cast<std::uint32_t>(piece.size()));
    setDataOut(piece);
}
