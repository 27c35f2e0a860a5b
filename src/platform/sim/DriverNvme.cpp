// NVMe pass-through ("NvmeMini").
#include "platform/sim/Driver.h"

#include "platform/StorageIoRecords.h"
#include "platform/SystemError.h"

#include <algorithm>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

// Checks the control code and record size, then passes the request to the machine's serve path.
// The completion entry, any returned data and the return code are all written back into the same
// buffer, so the caller reads the reply from where it sent the command.
IoControlResult Driver::nvmeRequest(std::span<std::uint8_t> buffer, std::uint32_t controlCode)
{
    namespace F = Io::NvmeMiniport;
    const std::string transport = "NvmeMini";
    if (controlCode != F::ControlCode)
    {
        // A wrong control code is refused as RequestKind::Other, not Nvme, with the code's decimal
        // value added to the transport name.
        return refuseInBuffer(buffer, DriverReturnCode::Refused, RequestKind::Other,
                              transport + " " + std::to_string(controlCode));
    }
    if (buffer.size() < F::Size)
    {
        // This size check comes before any field is read, because every read and write below lies
        // inside the first F::Size bytes.
        return refuse(RequestKind::Nvme, transport, SystemError::InvalidParameter);
    }
    std::span<const std::uint8_t> command =
        Io::field(std::span<const std::uint8_t>(buffer), F::Command, F::CommandSize);
    // Outgoing data and returned data share this area, which runs from F::Data to the end of the
    // buffer.
    std::span<std::uint8_t> area = buffer.subspan(F::Data);
    const std::uint32_t outLength = Io::readLe32(buffer, F::DataBufferLength);
    DataDirection direction = DataDirection::None;
    switch (Io::readLe32(buffer, F::Direction))
    {
    case F::DirectionDeviceToHost:
        direction = DataDirection::In;
        break;
    case F::DirectionHostToDevice:
        direction = DataDirection::Out;
        break;
    case F::DirectionBoth:
        direction = DataDirection::Both;
        break;
    // An unknown direction value leaves None, so nothing is sent and capacity below is 0, which
    // means no data is copied back.
    default:
        break;
    }
    // The declared length must fit the area whatever the direction, even when no data goes out.
    if (outLength > area.size())
    {
        return refuse(RequestKind::Nvme, transport, SystemError::InvalidParameter, command);
    }
    std::span<const std::uint8_t> dataOut;
    if (direction == DataDirection::Out || direction == DataDirection::Both)
    {
        dataOut = std::span<const std::uint8_t>(area).first(outLength);
    }

    Machine::Exchange ex = exchange(RequestKind::Nvme, &m_adapter, transport);
    ex.command.assign(command.begin(), command.end());
    ex.dataOut = dataOut;
    ex.opcode = command[0];
    ex.timeoutSeconds = Io::readLe32(buffer, Io::MiniportHeader::Timeout);
    return m_machine.serve(
        ex,
        [&](const Fault*)
        {
            // For reads the capacity is the whole area, not outLength. For example, a 200-byte
            // buffer with F::Data at 100 can take back up to 100 bytes.
            const std::size_t capacity =
                direction == DataDirection::In || direction == DataDirection::Both ? area.size() : 0;
            NvmeResult result;
            if (NvmeHandler handler = m_machine.handlers().nvme(m_adapter.kind, command[0]))
            {
                const std::uint32_t queueId = Io::readLe32(buffer, F::QueueId);
                // Generic command status, INTERNAL ERROR, when the handler throws.
                NvmeResult failed;
                failed.status = 0x0006;
                // The handler runs through runHandler, which receives the failed result for the
                // case where the handler throws.
                result = m_machine.runHandler(
                    m_adapter, RequestKind::Nvme, command[0],
                    [&]
                    {
                        return handler(NvmeCall{m_machine, m_adapter, m_adapter, command, queueId, direction,
                                                dataOut, capacity});
                    },
                    failed);
            }
            else
            {
                result = NvmeResult::invalidOpcode();
            }
            // Completion entry: result, command id, status with the phase tag.
            Io::writeLe32(buffer, F::Completion, result.dword0);
            // The command id is copied from bytes 2–3 of the command into byte 12 of the
            // completion entry.
            Io::writeLe16(buffer, F::Completion + 12, Io::readLe16(command, 2));
            // The status sits above the phase bit, so a handler status of 0x0006 is stored as
            // 0x000D.
            Io::writeLe16(buffer, F::CompletionStatus, static_cast<std::uint16_t>(result.status << 1 | 1));
            // Data is copied only on success, and cut to the capacity even when the handler
            // returns more.
            if (result.status == 0 && capacity > 0)
            {
                Io::writeBytes(
                    buffer, F::Data,
                    std::span<const std::uint8_t>(result.data).first(std::min(capacity, result.data.size())));
            }
            ex.returnCode = result.status == 0 ? DriverReturnCode::Success : DriverReturnCode::Refused;
            Io::writeLe32(buffer, Io::MiniportHeader::ReturnCode, ex.returnCode);
            // Every served request reports the whole buffer as returned, with error 0, even when
            // the return code says Refused.
            return IoControlResult{true, static_cast<std::uint32_t>(buffer.size()), 0};
        });
}

} // namespace Platform::Sim
