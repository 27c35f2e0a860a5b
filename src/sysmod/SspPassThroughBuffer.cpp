/*
 * Builds and reads back the CSMI SSP pass-through buffer, in a direct form and a wrapped form. The
 * constructor lays out the request header and, for outgoing transfers, the data. After the send
 * the same bytes hold the answer, which copySense and copyData read out. flagsFor maps the
 * transfer kind and form to direction flags and is used by the constructor.
 */
#include "sysmod/SspPassThroughBuffer.h"

#include "platform/StorageIoRecords.h"
#include "sysmod/TransferKind.h"

#include <algorithm>

namespace Interface::SysMod
{
namespace
{
namespace Ssp = Platform::StorageIo::Csmi::SspPassThrough;
using namespace Platform::StorageIo;
} // namespace

std::uint32_t SspPassThroughBuffer::flagsFor(Form form, std::uint32_t transferKind)
{
    switch (transferKind)
    {
    case TransferKind::DataIn:
        return Ssp::FlagRead;
    case TransferKind::DataOut:
        return Ssp::FlagWrite;
    case TransferKind::DataBoth:
        // DataBoth is the only kind whose flags depend on the form: the wrapped form asks for read
        // and write, the direct form only for write.
        return form == Form::Wrapped ? Ssp::FlagReadWrite : Ssp::FlagWrite;
    case TransferKind::NoData:
        return Ssp::FlagUnspecified;
    default:
        // An unknown transfer kind gets zero flags, and the constructor then copies no data into
        // the buffer.
        return 0;
    }
}

SspPassThroughBuffer::SspPassThroughBuffer(Form form, std::uint8_t phy, std::uint8_t port,
                                           std::span<const std::uint8_t, 8> sasAddress,
                                           std::span<const std::uint8_t, 8> lun, std::uint32_t transferKind,
                                           std::span<const std::uint8_t> cdb,
                                           std::span<const std::uint8_t> data)
    : m_bytes(Ssp::Size + data.size() + (form == Form::Wrapped ? Ssp::WrappedSpare : 0), 0)
{
    writeU8(m_bytes, Ssp::PhyIdentifier, phy);
    writeU8(m_bytes, Ssp::PortIdentifier, port);
    writeU8(m_bytes, Ssp::ConnectionRate, 0);
    writeBytes(m_bytes, Ssp::DestinationSasAddress, sasAddress);
    writeBytes(m_bytes, Ssp::Lun, lun);
    // A CDB longer than CdbSize is cut to its first CdbSize bytes, and CdbLength records the cut
    // length rather than the caller's.
    auto cdbBytes = cdb.first(std::min(cdb.size(), Ssp::CdbSize));
    writeU8(m_bytes, Ssp::CdbLength, static_cast<std::uint8_t>(cdbBytes.size()));
    writeBytes(m_bytes, Ssp::Cdb, cdbBytes);
    writeLe32(m_bytes, Ssp::Flags, flagsFor(form, transferKind));
    writeLe32(m_bytes, Ssp::DataLength, static_cast<std::uint32_t>(data.size()));
    if (transferKind == TransferKind::DataOut || transferKind == TransferKind::DataBoth)
    {
        writeBytes(m_bytes, Ssp::Data, data);
    }
}

void SspPassThroughBuffer::copySense(std::span<std::uint8_t> sense) const
{
    // Nothing is copied when there is no sense buffer or when DataPresent does not mark sense
    // data.
    if (sense.empty() || readU8(m_bytes, Ssp::DataPresent) != Ssp::DataPresentSense)
    {
        return;
    }
    // Takes the smallest of three sizes: for example, a 32-byte sense buffer and a response length
    // of 18 copy 18 bytes, as long as ResponseSize is at least 18.
    std::size_t count =
        std::min<std::size_t>({sense.size(), readBe16(m_bytes, Ssp::ResponseLength), Ssp::ResponseSize});
    readBytes(m_bytes, Ssp::Response, sense.first(count));
}

void SspPassThroughBuffer::copyData(std::span<std::uint8_t> data) const
{
    // The caller's span decides how many bytes are read from the start of the data area.
    readBytes(m_bytes, Ssp::Data, data);
}

} // namespace Interface::SysMod
