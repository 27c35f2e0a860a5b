// Adapter API requests ("AACAPI"): adapter control, query and information,
// the request block that finds the virtual SEP node, and SCSI request blocks.
#include "platform/sim/Driver.h"

#include "platform/StorageIoRecords.h"
#include "platform/SystemError.h"

#include <algorithm>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

namespace
{

// Values of the adapter information block (their meaning is the driver's).
constexpr std::uint32_t ExtendedBlockVersion = 2;

} // namespace

// Each control code except the SCSI request block has its own minimum record size. Unknown codes
// fail the I/O control with InvalidFunction, and too-short buffers fail with InvalidParameter. A
// request that passes is served as an exchange against the adapter itself, and the callback writes
// the answer. All four codes end with return code AdapterApiDone and the whole buffer reported as
// returned.
IoControlResult Driver::adapterApiRequest(std::span<std::uint8_t> buffer, std::uint32_t controlCode)
{
    namespace Code = Io::AacApi::ControlCode;
    // The numeric code is part of the transport label, so refusals and exchanges of different
    // codes can be told apart.
    const std::string transport = "AACAPI " + std::to_string(controlCode);
    std::size_t needed = 0;
    switch (controlCode)
    {
    case Code::AdapterControl:
        needed = Io::AacApi::AdapterControl::Size;
        break;
    case Code::AdapterQuery:
        needed = Io::AacApi::AdapterQuery::Size;
        break;
    case Code::AdapterInformation:
        needed = Io::AacApi::AdapterInformation::Size;
        break;
    case Code::RequestBlock:
        needed = Io::AacApi::RequestBlock::Size;
        break;
    case Code::ScsiRequestBlock:
        // Returned before the size check: the request block has a layout of variable length and
        // checks its own lengths.
        return adapterApiScsiRequest(buffer);
    default:
        return refuse(RequestKind::AdapterControl, transport, SystemError::InvalidFunction);
    }
    // Every later read and write at a fixed offset in these records relies on this check passing.
    if (buffer.size() < needed)
    {
        return refuse(RequestKind::AdapterControl, transport, SystemError::InvalidParameter);
    }

    Machine::Exchange ex = exchange(RequestKind::AdapterControl, &m_adapter, transport);
    // The timeout comes from the miniport header, which all four records share.
    ex.timeoutSeconds = Io::readLe32(buffer, Io::MiniportHeader::Timeout);
    if (controlCode == Code::AdapterControl)
    {
        ex.command = {Io::readU8(buffer, Io::AacApi::AdapterControl::ControlByte)};
    }
    else if (controlCode == Code::RequestBlock)
    {
        // The 16-bit command is recorded low byte first: 0x0102 becomes {0x02, 0x01}.
        auto word = Io::readLe16(buffer, Io::AacApi::RequestBlock::Command);
        ex.command = {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8)};
    }
    // Set before serving, so the exchange records the same done code the callback writes into the
    // buffer.
    ex.returnCode = DriverReturnCode::AdapterApiDone;
    return m_machine.serve(
        ex,
        [&](const Fault*)
        {
            // The fault argument is not consulted. AdapterControl and AdapterQuery get only the
            // return code written below.
            if (controlCode == Code::AdapterInformation)
            {
                namespace F = Io::AacApi::AdapterInformation;
                // Read before the fill on the next line, which clears everything past the miniport
                // header up to the block's size.
                const bool extended = (Io::readLe32(buffer, F::Request) & F::RequestExtended) != 0;
                std::fill(buffer.begin() + Io::MiniportHeader::Size, buffer.begin() + F::Size, 0);
                Io::writeU8(buffer, F::FeatureByte, F::FeatureExtended);
                if (extended)
                {
                    // Only an extended request gets the block version and the adapter's phy count.
                    Io::writeLe32(buffer, F::ExtendedValue1, ExtendedBlockVersion);
                    Io::writeLe32(buffer, F::ExtendedValue2,
                                  static_cast<std::uint32_t>(m_adapter.phyCount()));
                }
            }
            else if (controlCode == Code::RequestBlock)
            {
                namespace F = Io::AacApi::RequestBlock;
                const std::uint16_t command = Io::readLe16(buffer, F::Command);
                // The answer area is cleared first. A command other than these two answers all
                // zeros, and so does a SCSI address request on an adapter with no virtual SEP.
                std::fill(buffer.begin() + F::Block, buffer.begin() + F::Block + F::BlockSize, 0);
                const auto& sep = m_adapter.virtualSepAddress;
                if (command == F::CommandQuery)
                {
                    // The flag tells the caller whether a SCSI address request will find the
                    // virtual SEP node.
                    Io::writeLe32(buffer, F::AnswerFlags, sep ? F::AnswerFlagScsiAddress : 0);
                }
                else if (command == F::CommandScsiAddress && sep)
                {
                    Io::writeLe16(buffer, F::AnswerPath, sep->path);
                    Io::writeLe16(buffer, F::AnswerTarget, sep->target);
                    Io::writeLe16(buffer, F::AnswerLun, sep->lun);
                }
            }
            Io::writeLe32(buffer, Io::MiniportHeader::ReturnCode, DriverReturnCode::AdapterApiDone);
            return IoControlResult{true, static_cast<std::uint32_t>(buffer.size()), 0};
        });
}

// A SCSI request block carries a CDB to the device at a path, target and LUN.
IoControlResult Driver::adapterApiScsiRequest(std::span<std::uint8_t> buffer)
{
    namespace F = Io::AacApi::ScsiRequestBlock;
    // The fixed part up to the sense area must be present, the SRB length field must hold the
    // expected value, and the function must be 0. Anything else fails the I/O control rather than
    // answering in the buffer.
    if (buffer.size() < F::Sense || Io::readLe16(buffer, F::SrbLength) != F::SrbLengthValue ||
        Io::readU8(buffer, F::Function) != 0)
    {
        return refuse(RequestKind::Scsi, "AACAPI SRB", SystemError::InvalidParameter);
    }
    const std::uint8_t cdbLength = Io::readU8(buffer, F::CdbLength);
    const std::uint8_t senseSize = Io::readU8(buffer, F::SenseInfoBufferLength);
    const std::uint32_t flags = Io::readLe32(buffer, F::SrbFlags);
    const std::uint32_t length = Io::readLe32(buffer, F::DataTransferLength);
    // The data area follows a sense area of the size the caller declared, so its offset moves with
    // senseSize.
    const std::size_t dataOffset = F::dataOffset(senseSize);
    std::span<const std::uint8_t> cdb = Io::field(std::span<const std::uint8_t>(buffer), F::Cdb, F::CdbSize);
    // The check that `length` bytes fit at dataOffset is what keeps the subspan below inside the
    // buffer.
    if (cdbLength == 0 || cdbLength > F::CdbSize || !Io::fits(buffer, dataOffset, length))
    {
        return refuse(RequestKind::Scsi, "AACAPI SRB", SystemError::InvalidParameter);
    }
    cdb = cdb.first(cdbLength);
    DataDirection direction = DataDirection::None;
    // Both flags set gives Both; no flag set gives None.
    if ((flags & F::FlagDataIn) && (flags & F::FlagDataOut))
    {
        direction = DataDirection::Both;
    }
    else if (flags & F::FlagDataIn)
    {
        direction = DataDirection::In;
    }
    else if (flags & F::FlagDataOut)
    {
        direction = DataDirection::Out;
    }
    Device* device = deviceAt(ScsiAddress{Io::readU8(buffer, F::PathId), Io::readU8(buffer, F::TargetId),
                                          Io::readU8(buffer, F::Lun)});
    // With no device at that address, the I/O control still succeeds with return code done. The
    // caller learns of the miss from SelectionTimeout, with no status, data or sense.
    if (!device)
    {
        Io::writeU8(buffer, F::SrbStatus, SrbStatus::SelectionTimeout);
        Io::writeU8(buffer, F::ScsiStatus, 0);
        Io::writeLe32(buffer, F::DataTransferLength, 0);
        Io::writeU8(buffer, F::SenseInfoBufferLength, 0);
        return refuseInBuffer(buffer, DriverReturnCode::AdapterApiDone, RequestKind::Scsi, "AACAPI SRB", cdb);
    }
    std::span<std::uint8_t> data = buffer.subspan(dataOffset, length);
    CdbRequest request{cdb, direction, data, Io::readLe32(buffer, F::TimeOutValue)};
    Delivery delivery = deliverCdb(*device, "AACAPI SRB", request);
    // A transport fault is returned as is, and no SRB field is written.
    if (!delivery.answered)
    {
        return delivery.control;
    }
    const CdbResult& result = delivery.result;
    // Sense is cut to the room the caller gave: 18 bytes allowed and 32 returned copies 18 and
    // reports a length of 18.
    const std::size_t senseLength = std::min<std::size_t>(senseSize, result.sense.size());
    Io::writeBytes(buffer, F::Sense, std::span<const std::uint8_t>(result.sense).first(senseLength));
    Io::writeU8(buffer, F::SenseInfoBufferLength, static_cast<std::uint8_t>(senseLength));
    Io::writeU8(buffer, F::ScsiStatus, result.scsiStatus);
    std::uint8_t srbStatus = SrbStatus::Success;
    if (result.scsiStatus != 0)
    {
        // A nonzero SCSI status gives 0x04 | 0x80 = 0x84 when sense was copied, and 0x04 when none
        // was.
        srbStatus =
            static_cast<std::uint8_t>(SrbStatus::Error | (senseLength > 0 ? SrbStatus::AutosenseValid : 0));
    }
    Io::writeU8(buffer, F::SrbStatus, srbStatus);
    Io::writeBytes(buffer, dataOffset, result.data);
    // An Out transfer reports the full length the host sent. In, Both and None report the bytes
    // the device returned.
    Io::writeLe32(buffer, F::DataTransferLength,
                  direction == DataDirection::Out ? length : static_cast<std::uint32_t>(result.data.size()));
    Io::writeLe32(buffer, Io::MiniportHeader::ReturnCode, DriverReturnCode::AdapterApiDone);
    return IoControlResult{true, static_cast<std::uint32_t>(buffer.size()), 0};
}

} // namespace Platform::Sim
