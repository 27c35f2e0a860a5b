#pragma once

#include "platform/DeviceIo.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/Machine.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Platform::Sim
{

// Return codes the simulated drivers put into a miniport header.
namespace DriverReturnCode
{
// Controller pass-through ("ZYRCISS") and NVMe pass-through.
constexpr std::uint32_t Success = 0;
constexpr std::uint32_t Refused = 1;
// CSMI.
constexpr std::uint32_t CsmiSuccess = 0;
constexpr std::uint32_t CsmiFailed = 1;
constexpr std::uint32_t CsmiBadControlCode = 2;
constexpr std::uint32_t CsmiInvalidParameter = 3;
// Adapter API requests answer 1 when done.
constexpr std::uint32_t AdapterApiDone = 1;
} // namespace DriverReturnCode

// Command status of the controller pass-through.
namespace CissCommandStatus
{
constexpr std::uint16_t Success = 0;
constexpr std::uint16_t TargetStatus = 1; // the device answered with a SCSI status
constexpr std::uint16_t DataUnderrun = 2; // fewer bytes than the host allowed
constexpr std::uint16_t Invalid = 4;      // no such device, or a malformed request
} // namespace CissCommandStatus

// CSMI connection status.
namespace CsmiConnection
{
constexpr std::uint8_t Accepted = 0;
constexpr std::uint8_t NoDestination = 3;
} // namespace CsmiConnection

// SCSI request block status (adapter API).
namespace SrbStatus
{
constexpr std::uint8_t Success = 0x01;
constexpr std::uint8_t Error = 0x04;
constexpr std::uint8_t SelectionTimeout = 0x0A;
constexpr std::uint8_t AutosenseValid = 0x80;
} // namespace SrbStatus

// The storage driver of one adapter, answering one I/O control on its node:
// it decodes the request buffer, routes what it carries to the addressed
// device, and writes the answer back into the buffer as the real driver
// would. A request it cannot take is refused with a return code or a host
// error code; nothing a caller sends can make it read or write outside the
// buffers it was given.
class Driver
{
public:
    Driver(Machine& machine, Adapter& adapter, std::string node, DeviceAccess access);

    IoControlResult ioControl(std::uint32_t controlCode, std::span<std::uint8_t> buffer,
                              std::span<std::uint8_t> data);

private:
    // What a CDB delivery came to: the I/O control failed (a transport
    // fault), or the device answered.
    struct Delivery
    {
        IoControlResult control{true, 0, 0};
        bool answered = false;
        CdbResult result;
    };

    // A CDB with its data area: what the host sends for Out and Both, the
    // room for the answer for In and Both.
    struct CdbRequest
    {
        std::span<const std::uint8_t> cdb;
        DataDirection direction = DataDirection::None;
        std::span<std::uint8_t> data;
        std::uint32_t timeoutSeconds = 0;

        std::span<const std::uint8_t> dataOut() const;
        std::size_t dataInCapacity() const;
    };

    // By control code.
    IoControlResult miniport(std::span<std::uint8_t> buffer);
    IoControlResult scsiPassThroughDirect(std::span<std::uint8_t> buffer, std::span<std::uint8_t> data);
    IoControlResult ataPassThroughDirect(std::span<std::uint8_t> buffer, std::span<std::uint8_t> data);
    IoControlResult rescanBus();

    // Miniport requests by signature.
    bool answersSignature(std::string_view signature) const;
    IoControlResult cissRequest(std::span<std::uint8_t> buffer, std::uint32_t controlCode);
    IoControlResult csmiRequest(std::span<std::uint8_t> buffer, std::string_view signature,
                                std::uint32_t controlCode);
    IoControlResult adapterApiRequest(std::span<std::uint8_t> buffer, std::uint32_t controlCode);
    IoControlResult adapterApiScsiRequest(std::span<std::uint8_t> buffer);
    IoControlResult nvmeRequest(std::span<std::uint8_t> buffer, std::uint32_t controlCode);

    // CSMI answers.
    IoControlResult csmiProbe(std::span<std::uint8_t> buffer, std::string_view signature,
                              std::uint32_t controlCode);
    IoControlResult csmiPhyInfo(std::span<std::uint8_t> buffer);
    IoControlResult csmiActivity(std::span<std::uint8_t> buffer, std::uint32_t controlCode);
    // SSP and SMP pass-through buffers, direct or carried inside a controller
    // command (`transport` names the way they came). The answer goes into
    // the same buffer; the result is the I/O control's outcome.
    IoControlResult sspPassThrough(std::span<std::uint8_t> buffer, const std::string& transport, bool wrapped,
                                   std::uint32_t timeoutSeconds);
    IoControlResult smpPassThrough(std::span<std::uint8_t> buffer, const std::string& transport,
                                   std::uint32_t timeoutSeconds);

    // A CDB for a device (or for the adapter itself, when it is a
    // controller): a controller command goes to the BMIC handlers, the CSMI
    // pass-through command 0x68 is opened and routed, anything else to the
    // CDB handlers of the device's kind.
    Delivery deliverCdb(Device& device, const std::string& transport, const CdbRequest& request);
    CdbResult answerCdb(Device& device, const CdbRequest& request);
    // Controller command 0x68: a CSMI SSP or SMP pass-through buffer travels
    // as the data of the command.
    Delivery csmiThroughController(const std::string& transport, const CdbRequest& request);

    // The device at a path, target and LUN of the adapter: the controller
    // itself at the address of its virtual SEP node, else a device behind it.
    Device* deviceAt(const ScsiAddress& address) const;

    Machine::Exchange exchange(RequestKind kind, Device* device, std::string transport) const;
    // The driver answers in the request itself: it puts its return code into
    // the miniport header and the I/O control succeeds.
    IoControlResult refuseInBuffer(std::span<std::uint8_t> buffer, std::uint32_t returnCode, RequestKind kind,
                                   const std::string& transport, std::span<const std::uint8_t> command = {});
    IoControlResult refuse(RequestKind kind, const std::string& transport, std::uint32_t error,
                           std::span<const std::uint8_t> command = {});

    Machine& m_machine;
    Adapter& m_adapter;
    std::string m_node;
    DeviceAccess m_access;
};

} // namespace Platform::Sim
