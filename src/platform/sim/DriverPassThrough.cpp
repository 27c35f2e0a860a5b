// SCSI and ATA pass-through direct: a CDB or an ATA task file for the device
// at a path, target and LUN of the adapter; the data travels in its own
// buffer.
#include "platform/sim/Driver.h"

#include "platform/StorageIoRecords.h"
#include "platform/SystemError.h"

#include <algorithm>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

namespace
{

// ATA registers of a device that aborts a command it does not know.
constexpr std::uint8_t AtaErrorAbort = 0x04;
// AtaStatusReadyError is the status byte the serve lambda below writes for an aborted command.
constexpr std::uint8_t AtaStatusReadyError = 0x51;
// These are byte offsets of the error and status registers inside one task file.
constexpr std::size_t TaskFileError = 0;
constexpr std::size_t TaskFileStatus = 6;

} // namespace

// The record in the buffer carries the CDB, the device address and the sense layout, while the
// data travels in the separate data span. On an answer the status, sense and transfer length are
// written back into the record.
IoControlResult Driver::scsiPassThroughDirect(std::span<std::uint8_t> buffer, std::span<std::uint8_t> data)
{
    namespace F = Io::ScsiPassThroughDirect;
    const std::string transport = "SCSI pass-through";
    // The record must reach at least F::Sense, and its Length field must hold the exact record
    // size.
    if (buffer.size() < F::Sense || Io::readLe16(buffer, F::Length) != F::LengthValue)
    {
        return refuse(RequestKind::Scsi, transport, SystemError::InvalidParameter);
    }
    const std::uint8_t cdbLength = Io::readU8(buffer, F::CdbLength);
    const std::uint8_t senseLength = Io::readU8(buffer, F::SenseInfoLength);
    const std::uint32_t senseOffset = Io::readLe32(buffer, F::SenseInfoOffset);
    const std::uint32_t length = Io::readLe32(buffer, F::DataTransferLength);
    std::span<const std::uint8_t> cdb = Io::field(std::span<const std::uint8_t>(buffer), F::Cdb, F::CdbSize);
    // The CDB length must be 1 to CdbSize, the transfer length must fit the data span, and any
    // requested sense area must lie inside the buffer.
    if (cdbLength == 0 || cdbLength > F::CdbSize || length > data.size() ||
        (senseLength > 0 && !Io::fits(buffer, senseOffset, senseLength)))
    {
        return refuse(RequestKind::Scsi, transport, SystemError::InvalidParameter);
    }
    cdb = cdb.first(cdbLength);
    DataDirection direction = DataDirection::None;
    switch (Io::readU8(buffer, F::DataIn))
    {
    case F::DataInValue:
        direction = DataDirection::In;
        break;
    case F::DataOut:
        // Data-out with a zero length is treated as no transfer. Any other direction byte also
        // leaves None.
        direction = length > 0 ? DataDirection::Out : DataDirection::None;
        break;
    default:
        break;
    }
    Device* device = deviceAt(ScsiAddress{Io::readU8(buffer, F::PathId), Io::readU8(buffer, F::TargetId),
                                          Io::readU8(buffer, F::Lun)});
    if (!device)
    {
        return refuse(RequestKind::Scsi, transport, SystemError::IoDevice, cdb);
    }
    CdbRequest request{cdb, direction, data.first(length), Io::readLe32(buffer, F::TimeOutValue)};
    Delivery delivery = deliverCdb(*device, transport, request);
    // When the device gave no answer, the control result from the delivery is returned unchanged
    // and the record is not touched.
    if (!delivery.answered)
    {
        return delivery.control;
    }
    const CdbResult& result = delivery.result;
    // For example, 32 sense bytes asked for with 18 available delivers 18, and SenseInfoLength is
    // rewritten to 18.
    const std::size_t delivered = std::min<std::size_t>(senseLength, result.sense.size());
    Io::writeU8(buffer, F::ScsiStatus, result.scsiStatus);
    Io::writeU8(buffer, F::SenseInfoLength, static_cast<std::uint8_t>(delivered));
    if (delivered > 0)
    {
        Io::writeBytes(buffer, senseOffset, std::span<const std::uint8_t>(result.sense).first(delivered));
    }
    std::copy(result.data.begin(), result.data.end(), data.begin());
    // For data-in the field reports the bytes actually returned; otherwise the requested length
    // stays.
    Io::writeLe32(buffer, F::DataTransferLength,
                  direction == DataDirection::In ? static_cast<std::uint32_t>(result.data.size()) : length);
    // The host reports the record, plus the sense bytes when there are any.
    const std::uint32_t returned = delivered > 0 ? static_cast<std::uint32_t>(senseOffset + delivered)
                                                 : static_cast<std::uint32_t>(F::LengthValue);
    return IoControlResult{true, returned, 0};
}

// The adapter's own virtual SEP address resolves to the adapter itself. Only other addresses go to
// the machine's target lookup.
Device* Driver::deviceAt(const ScsiAddress& address) const
{
    if (m_adapter.virtualSepAddress && *m_adapter.virtualSepAddress == address)
    {
        return &m_adapter;
    }
    return m_machine.targetByScsiAddress(m_adapter, address);
}

IoControlResult Driver::ataPassThroughDirect(std::span<std::uint8_t> buffer, std::span<std::uint8_t> data)
{
    namespace F = Io::AtaPassThroughDirect;
    const std::string transport = "ATA pass-through";
    // The Length field must equal F::Size, and the declared transfer length must fit the data
    // span.
    if (buffer.size() < F::Size || Io::readLe16(buffer, F::Length) != F::Size ||
        Io::readLe32(buffer, F::DataTransferLength) > data.size())
    {
        return refuse(RequestKind::Ata, transport, SystemError::InvalidParameter);
    }
    const ScsiAddress address{Io::readU8(buffer, F::PathId), Io::readU8(buffer, F::TargetId),
                              Io::readU8(buffer, F::Lun)};
    // The previous and current task files are taken as one block, previous first, and recorded as
    // the command.
    std::span<const std::uint8_t> taskFiles =
        Io::field(std::span<const std::uint8_t>(buffer), F::PreviousTaskFile, 2 * F::TaskFileSize);
    // This lookup goes straight to the machine, so unlike SCSI the adapter's virtual SEP address
    // is not answered here.
    Target* target = m_machine.targetByScsiAddress(m_adapter, address);
    if (!target)
    {
        return refuse(RequestKind::Ata, transport, SystemError::IoDevice, taskFiles);
    }
    Machine::Exchange ex = exchange(RequestKind::Ata, target, transport);
    ex.command.assign(taskFiles.begin(), taskFiles.end());
    // The opcode is the byte at the status offset of the second (current) task file.
    ex.opcode = taskFiles[F::TaskFileSize + TaskFileStatus];
    ex.timeoutSeconds = Io::readLe32(buffer, F::TimeOutValue);
    return m_machine.serve(ex,
                           [&](const Fault*)
                           {
                               // No ATA command is known to the devices yet: each is aborted.
                               Io::writeU8(buffer, F::CurrentTaskFile + TaskFileError, AtaErrorAbort);
                               Io::writeU8(buffer, F::CurrentTaskFile + TaskFileStatus, AtaStatusReadyError);
                               // The reply length is always the fixed record size; no data is
                               // returned.
                               return IoControlResult{true, static_cast<std::uint32_t>(F::Size), 0};
                           });
}

} // namespace Platform::Sim
