// The controller pass-through ("ZYRCISS"): one CDB to an 8-byte LUN address;
// the zero address is the controller itself.
#include "platform/sim/Driver.h"

#include "platform/StorageIoRecords.h"
#include "platform/SystemError.h"

#include <algorithm>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

// Only the one pass-through control code is taken. Any other is refused in the buffer with return
// code Refused, with the code appended to the transport label.
IoControlResult Driver::cissRequest(std::span<std::uint8_t> buffer, std::uint32_t controlCode)
{
    namespace F = Io::CissPassThrough;
    const std::string transport = "ZYRCISS";
    if (controlCode != F::ControlCode)
    {
        return refuseInBuffer(buffer, DriverReturnCode::Refused, RequestKind::Other,
                              transport + " " + std::to_string(controlCode));
    }
    // The fixed record must be whole before any field is read; a short buffer fails the I/O
    // control itself.
    if (buffer.size() < F::Size)
    {
        return refuse(RequestKind::Other, transport, SystemError::InvalidParameter);
    }
    const std::uint8_t cdbLength = Io::readU8(buffer, F::CdbLength);
    std::span<const std::uint8_t> cdb = Io::field(std::span<const std::uint8_t>(buffer), F::Cdb, F::CdbSize);
    // A CDB length of 0, or one beyond the field, is refused in the buffer and the whole CDB field
    // is logged.
    if (cdbLength == 0 || cdbLength > F::CdbSize)
    {
        return refuseInBuffer(buffer, DriverReturnCode::Refused, RequestKind::Scsi, transport, cdb);
    }
    cdb = cdb.first(cdbLength);
    DataDirection direction = DataDirection::None;
    // Only In and Out are recognised; every other value means no data transfer, and Both never
    // arises here.
    switch (Io::readLe32(buffer, F::Direction))
    {
    case F::DirectionIn:
        direction = DataDirection::In;
        break;
    case F::DirectionOut:
        direction = DataDirection::Out;
        break;
    default:
        break;
    }

    Address8 lun{};
    std::copy_n(buffer.begin() + F::LunAddress, lun.size(), lun.begin());
    // An all-zero LUN address names the adapter; any other address is looked up among the
    // adapter's targets.
    Device* device =
        isZero(lun) ? static_cast<Device*>(&m_adapter) : m_machine.targetByLunAddress(m_adapter, lun);
    if (!device)
    {
        // No device answers at that address.
        Io::writeLe16(buffer, F::CommandStatus, CissCommandStatus::Invalid);
        // Return code Success with CommandStatus Invalid means the driver took the request but the
        // device was absent.
        return refuseInBuffer(buffer, DriverReturnCode::Success, RequestKind::Scsi, transport, cdb);
    }

    // The data area is everything after the Data offset, so its capacity is the buffer's size
    // minus that offset.
    std::span<std::uint8_t> data = buffer.subspan(F::Data);
    CdbRequest request{cdb, direction, data, Io::readLe32(buffer, Io::MiniportHeader::Timeout)};
    Delivery delivery = deliverCdb(*device, transport, request);
    if (!delivery.answered)
    {
        return delivery.control;
    }
    const CdbResult& result = delivery.result;
    // A nonzero SCSI status takes precedence over underrun, and a command status set by the
    // handler overrides both.
    std::uint16_t status = CissCommandStatus::Success;
    if (result.scsiStatus != 0)
    {
        status = CissCommandStatus::TargetStatus;
    }
    else if (direction == DataDirection::In && result.data.size() < data.size())
    {
        status = CissCommandStatus::DataUnderrun;
    }
    if (result.commandStatus)
    {
        status = *result.commandStatus;
    }
    Io::writeU8(buffer, F::ScsiStatus, result.scsiStatus);
    Io::writeLe16(buffer, F::CommandStatus, status);
    if (status == CissCommandStatus::DataUnderrun && direction == DataDirection::In)
    {
        // The min keeps the residual from wrapping when a handler forced DataUnderrun while
        // returning more data than there is room for.
        const std::size_t delivered = std::min(result.data.size(), data.size());
        Io::writeLe32(buffer, F::ResidualCount, static_cast<std::uint32_t>(data.size() - delivered));
    }
    // Sense beyond the fixed sense field is dropped.
    const std::size_t senseLength = std::min(result.sense.size(), F::SenseSize);
    Io::writeBytes(buffer, F::Sense, std::span<const std::uint8_t>(result.sense).first(senseLength));
    Io::writeBytes(buffer, F::Data, result.data);
    Io::writeLe32(buffer, Io::MiniportHeader::ReturnCode, DriverReturnCode::Success);
    return IoControlResult{true, static_cast<std::uint32_t>(buffer.size()), 0};
}

} // namespace Platform::Sim
