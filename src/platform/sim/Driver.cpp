/*
 * Simulates the operating system's storage driver for one device node: I/O controls arriving on
 * the node are checked, dispatched by control code and, for miniport requests, by signature, and
 * each request is described to the Machine through an Exchange that carries the node name and a
 * transport label. Commands for devices go through deliverCdb, which lets the machine serve the
 * exchange, possibly with a fault, and otherwise asks answerCdb to find a BMIC or CDB handler
 * registered for the device kind. Handlers run under Machine::runHandler with a fallback answer
 * for a failed handler. Refusals also pass through the machine, as exchanges of their own.
 */
#include "platform/sim/Driver.h"

#include "platform/StorageIoRecords.h"
#include "platform/SystemError.h"

#include <algorithm>
#include <cstdio>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

namespace
{

// A BMIC command is a READ or WRITE opcode in byte 0 with the BMIC command in byte 6, so 0x68 in
// byte 6 marks a CSMI request carried through the controller. At least 10 bytes are needed because
// bytes 7 to 9 are read.
constexpr std::uint8_t BmicRead = 0x26;
constexpr std::uint8_t BmicWrite = 0x27;
constexpr std::uint8_t BmicCsmiPassThrough = 0x68;
constexpr std::size_t BmicCdbLength = 10;

// Upper-case hex with a 0x prefix, so 0x4D008 becomes "0x4D008". The longest result, "0xFFFFFFFF",
// fits in 16 bytes with its terminator.
std::string hex32(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", value);
    return text;
}

// HARDWARE ERROR, INTERNAL TARGET FAILURE: the answer of a device whose
// handler failed.
CdbResult internalTargetFailure()
{
    return CdbResult::checkCondition(0x04, 0x44, 0x00);
}

// The kinds whose BMIC 0x68 is taken as a carried CSMI request. CSMI HBAs and NVMe devices are not
// among them.
bool isController(DeviceKind kind)
{
    return kind == DeviceKind::RaidController || kind == DeviceKind::PqiController ||
           kind == DeviceKind::AdapterApiController;
}

} // namespace

// Only outbound or bidirectional requests show their buffer to handlers as data to write. An
// inbound buffer is only room for the reply.
std::span<const std::uint8_t> Driver::CdbRequest::dataOut() const
{
    if (direction == DataDirection::Out || direction == DataDirection::Both)
    {
        return data;
    }
    return {};
}

// Any request with a direction may receive up to the whole buffer. deliverCdb cuts longer replies
// to this size.
std::size_t Driver::CdbRequest::dataInCapacity() const
{
    return direction == DataDirection::None ? 0 : data.size();
}

Driver::Driver(Machine& machine, Adapter& adapter, std::string node, DeviceAccess access)
    : m_machine(machine), m_adapter(adapter), m_node(std::move(node)), m_access(access)
{
}

// Dispatch takes two passes. The first refuses the three pass-through controls on a node opened
// without write access, before any of them is parsed. The second sends built-in codes to their
// methods, then codes with a handler registered on the machine; any other code is refused with
// InvalidFunction.
IoControlResult Driver::ioControl(std::uint32_t controlCode, std::span<std::uint8_t> buffer,
                                  std::span<std::uint8_t> data)
{
    switch (controlCode)
    {
    case Io::IoctlCode::ScsiMiniport:
    case Io::IoctlCode::ScsiPassThroughDirect:
    case Io::IoctlCode::AtaPassThroughDirect:
        // These controls need a node opened for reading and writing.
        if (m_access != DeviceAccess::ReadWrite)
        {
            return refuse(RequestKind::Other, "ioctl " + hex32(controlCode), SystemError::AccessDenied);
        }
        break;
    default:
        break;
    }
    switch (controlCode)
    {
    case Io::IoctlCode::ScsiMiniport:
        return miniport(buffer);
    case Io::IoctlCode::ScsiPassThroughDirect:
        return scsiPassThroughDirect(buffer, data);
    case Io::IoctlCode::AtaPassThroughDirect:
        return ataPassThroughDirect(buffer, data);
    case Io::IoctlCode::ScsiRescanBus:
        return rescanBus();
    default:
        break;
    }
    // The fallback result of failure with IoDevice is what the caller gets when the registered
    // handler fails.
    if (IoControlHandler handler = m_machine.handlers().ioControl(controlCode))
    {
        Machine::Exchange ex = exchange(RequestKind::Other, &m_adapter, "ioctl " + hex32(controlCode));
        return m_machine.serve(
            ex,
            [&](const Fault*)
            {
                return m_machine.runHandler(
                    m_adapter, RequestKind::Other, controlCode,
                    [&] {
                        return handler(IoControlCall{m_machine, m_adapter, controlCode, buffer, data});
                    },
                    IoControlResult{false, 0, SystemError::IoDevice});
            });
    }
    return refuse(RequestKind::Other, "ioctl " + hex32(controlCode), SystemError::InvalidFunction);
}

IoControlResult Driver::miniport(std::span<std::uint8_t> buffer)
{
    // Three checks: the buffer holds a whole header, the header names its own size, and the
    // declared payload fits after it. With a buffer of header size plus 64, a Length of at most 64
    // is accepted. The first check must come first, or the subtraction could wrap around.
    if (buffer.size() < Io::MiniportHeader::Size ||
        Io::readLe32(buffer, Io::MiniportHeader::HeaderLength) != Io::MiniportHeader::Size ||
        Io::readLe32(buffer, Io::MiniportHeader::Length) > buffer.size() - Io::MiniportHeader::Size)
    {
        return refuse(RequestKind::Other, "miniport", SystemError::InvalidParameter);
    }
    const std::string signature = Io::readMiniportSignature(buffer);
    const std::uint32_t controlCode = Io::readLe32(buffer, Io::MiniportHeader::ControlCode);
    // Which signatures are answered depends on the adapter kind (answersSignature).
    if (!answersSignature(signature))
    {
        // The miniport does not know the signature: the port driver refuses
        // the request.
        return refuse(RequestKind::Other, signature + " " + std::to_string(controlCode),
                      SystemError::InvalidFunction);
    }
    if (signature == Io::MiniportSignature::Ciss)
    {
        return cissRequest(buffer, controlCode);
    }
    if (signature == Io::MiniportSignature::AacApi)
    {
        return adapterApiRequest(buffer, controlCode);
    }
    if (signature == Io::MiniportSignature::NvmeMini)
    {
        return nvmeRequest(buffer, controlCode);
    }
    // The CSMI signatures left here, including ZyrCsmi on RAID controllers, go to csmiRequest.
    return csmiRequest(buffer, signature, controlCode);
}

bool Driver::answersSignature(std::string_view signature) const
{
    switch (m_adapter.kind)
    {
    case DeviceKind::RaidController:
        return signature == Io::MiniportSignature::Ciss || signature == Io::MiniportSignature::ZyrCsmi;
    case DeviceKind::PqiController:
    case DeviceKind::CsmiHba:
        return signature == Io::MiniportSignature::CsmiAll || signature == Io::MiniportSignature::CsmiSas;
    case DeviceKind::AdapterApiController:
        return signature == Io::MiniportSignature::AacApi;
    case DeviceKind::NvmeDevice:
        return signature == Io::MiniportSignature::NvmeMini;
    default:
        return false;
    }
}

IoControlResult Driver::rescanBus()
{
    // The served answer ignores any fault passed in and reports success with no bytes returned.
    Machine::Exchange ex = exchange(RequestKind::Rescan, &m_adapter, "rescan");
    return m_machine.serve(ex, [](const Fault*) { return IoControlResult{true, 0, 0}; });
}

Driver::Delivery Driver::deliverCdb(Device& device, const std::string& transport, const CdbRequest& request)
{
    // A carried CSMI request is diverted before an exchange is built, because
    // csmiThroughController builds its own for the inner request.
    const bool bmic = isAdapterKind(device.kind) && request.cdb.size() >= BmicCdbLength &&
                      (request.cdb[0] == BmicRead || request.cdb[0] == BmicWrite);
    if (bmic && request.cdb[6] == BmicCsmiPassThrough && isController(device.kind))
    {
        return csmiThroughController(transport, request);
    }
    Machine::Exchange ex = exchange(bmic ? RequestKind::Bmic : RequestKind::Scsi, &device, transport);
    ex.command.assign(request.cdb.begin(), request.cdb.end());
    ex.dataOut = request.dataOut();
    if (!request.cdb.empty())
    {
        // For BMIC the recorded opcode is the BMIC command, not the READ/WRITE byte.
        ex.opcode = bmic ? request.cdb[6] : request.cdb[0];
    }
    ex.timeoutSeconds = request.timeoutSeconds;

    Delivery delivery;
    // If serve never calls the answer, answered stays false and only control is set. With a fault,
    // the status and sense come from it and no data is returned. ex is captured by reference so
    // its status reflects the final answer.
    delivery.control = m_machine.serve(ex,
                                       [&](const Fault* fault)
                                       {
                                           delivery.answered = true;
                                           if (fault)
                                           {
                                               delivery.result.scsiStatus = fault->scsiStatus;
                                               delivery.result.sense = fault->sense;
                                           }
                                           else
                                           {
                                               delivery.result = answerCdb(device, request);
                                           }
                                           // A 96-byte reply to a 64-byte inbound buffer is cut to
                                           // 64 bytes, and a request with no direction keeps none.
                                           if (delivery.result.data.size() > request.dataInCapacity())
                                           {
                                               delivery.result.data.resize(request.dataInCapacity());
                                           }
                                           ex.scsiStatus = delivery.result.scsiStatus;
                                           return IoControlResult{true, 0, 0};
                                       });
    return delivery;
}

CdbResult Driver::answerCdb(Device& device, const CdbRequest& request)
{
    // An empty CDB has no opcode to look up, so it is rejected before byte 0 is read.
    if (request.cdb.empty())
    {
        return CdbResult::invalidOpcode();
    }
    CdbCall call{m_machine,
                 m_adapter,
                 device,
                 request.cdb,
                 request.direction,
                 request.dataOut(),
                 request.dataInCapacity()};
    const bool bmic = isAdapterKind(device.kind) && request.cdb.size() >= BmicCdbLength &&
                      (request.cdb[0] == BmicRead || request.cdb[0] == BmicWrite);
    // A BMIC command with no handler is an invalid opcode. It never falls through to the CDB
    // handlers for byte 0.
    if (bmic)
    {
        if (BmicHandler handler = m_machine.handlers().bmic(device.kind, request.cdb[6]))
        {
            // Fields are read from fixed positions: the command in byte 6, write from byte 0, then
            // byte 1, big-endian bytes 2 to 5, big-endian bytes 7 to 8 and byte 9.
            BmicCall bmicCall{call,
                              request.cdb[6],
                              request.cdb[0] == BmicWrite,
                              request.cdb[1],
                              Io::readBe32(request.cdb, 2),
                              Io::readBe16(request.cdb, 7),
                              request.cdb[9]};
            return m_machine.runHandler(
                device, RequestKind::Bmic, request.cdb[6], [&] { return handler(bmicCall); },
                internalTargetFailure());
        }
        return CdbResult::invalidOpcode();
    }
    if (CdbHandler handler = m_machine.handlers().cdb(device.kind, request.cdb[0]))
    {
        return m_machine.runHandler(
            device, RequestKind::Scsi, request.cdb[0], [&] { return handler(call); },
            internalTargetFailure());
    }
    return CdbResult::invalidOpcode();
}

Driver::Delivery Driver::csmiThroughController(const std::string& transport, const CdbRequest& request)
{
    // The CSMI control code sits in the BMIC bytes 2 to 5. Only an outbound or bidirectional
    // buffer large enough for the SMP or SSP structure is carried.
    const std::uint32_t code = Io::readBe32(request.cdb, 2);
    const std::string inner = "BMIC 0x68 / " + transport;
    std::span<std::uint8_t> buffer = request.data;
    IoControlResult control{false, 0, 0};
    if (request.direction == DataDirection::Both || request.direction == DataDirection::Out)
    {
        if (code == Io::Csmi::ControlCode::SmpPassThrough && buffer.size() >= Io::Csmi::SmpPassThrough::Size)
        {
            control = smpPassThrough(buffer, inner, request.timeoutSeconds);
        }
        else if (code == Io::Csmi::ControlCode::SspPassThrough &&
                 buffer.size() >= Io::Csmi::SspPassThrough::Size)
        {
            control = sspPassThrough(buffer, inner, true, request.timeoutSeconds);
        }
    }
    Delivery delivery;
    if (control.success)
    {
        delivery.answered = true;
        // The carried buffer starts with a miniport header, so a success of the transport can
        // still hold a CSMI failure code, which becomes a sense answer.
        if (Io::readLe32(buffer, Io::MiniportHeader::ReturnCode) != DriverReturnCode::CsmiSuccess)
        {
            // LOGICAL UNIT NOT SUPPORTED: the carried request found no device.
            delivery.result = CdbResult::checkCondition(0x05, 0x25, 0x00);
        }
        return delivery;
    }
    // control stays unanswered here, so the caller sees the transport error rather than a SCSI
    // status.
    if (control.error != 0)
    {
        // A transport fault of the carried request fails the whole control.
        delivery.control = control;
        return delivery;
    }
    // Not a pass-through the controller knows, or too short to be one.
    Machine::Exchange ex = exchange(RequestKind::Bmic, &m_adapter, transport);
    ex.command.assign(request.cdb.begin(), request.cdb.end());
    ex.opcode = BmicCsmiPassThrough;
    delivery.control = m_machine.serve(ex,
                                       [&](const Fault*)
                                       {
                                           delivery.answered = true;
                                           delivery.result = CdbResult::invalidField();
                                           ex.scsiStatus = delivery.result.scsiStatus;
                                           return IoControlResult{true, 0, 0};
                                       });
    return delivery;
}

// Each exchange is stamped with this driver's node, so the machine can tell which node a request
// came through.
Machine::Exchange Driver::exchange(RequestKind kind, Device* device, std::string transport) const
{
    Machine::Exchange ex;
    ex.kind = kind;
    ex.device = device;
    ex.node = m_node;
    ex.transport = std::move(transport);
    return ex;
}

// Refusals are attributed to the adapter, not to any addressed device.
IoControlResult Driver::refuse(RequestKind kind, const std::string& transport, std::uint32_t error,
                               std::span<const std::uint8_t> command)
{
    Machine::Exchange ex = exchange(kind, &m_adapter, transport);
    ex.command.assign(command.begin(), command.end());
    return m_machine.refuse(ex, error);
}

// The refusal is carried in the buffer's return code while the control itself succeeds with the
// whole buffer returned. The machine is told of it with error 0.
IoControlResult Driver::refuseInBuffer(std::span<std::uint8_t> buffer, std::uint32_t returnCode,
                                       RequestKind kind, const std::string& transport,
                                       std::span<const std::uint8_t> command)
{
    Io::writeLe32(buffer, Io::MiniportHeader::ReturnCode, returnCode);
    Machine::Exchange ex = exchange(kind, &m_adapter, transport);
    ex.command.assign(command.begin(), command.end());
    ex.returnCode = returnCode;
    m_machine.refuse(ex, 0);
    return IoControlResult{true, static_cast<std::uint32_t>(buffer.size()), 0};
}

} // namespace Platform::Sim
