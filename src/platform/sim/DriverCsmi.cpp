// CSMI requests: the driver, configuration, status and phy probes, SSP and
// SMP pass-through, background-activity control.
#include "platform/sim/Driver.h"

#include "platform/StorageIoRecords.h"
#include "platform/SystemError.h"

#include <algorithm>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

namespace
{

// This link rate is written for every phy that has a directly attached device.
constexpr std::uint8_t LinkRate6G = 0x0A;
// An SMP request buffer must carry this frame type, and answers carry the response type below.
constexpr std::uint8_t SmpRequestFrame = 0x40;
constexpr std::uint8_t SmpResponseFrame = 0x41;

// Every CSMI answer reports its outcome in the return code of the miniport header.
void setReturnCode(std::span<std::uint8_t> buffer, std::uint32_t code)
{
    Io::writeLe32(buffer, Io::MiniportHeader::ReturnCode, code);
}

// The timeout the caller put in the miniport header, as the exchange takes it.
std::uint32_t headerTimeout(std::span<const std::uint8_t> buffer)
{
    return Io::readLe32(buffer, Io::MiniportHeader::Timeout);
}

// The four offsets differ between the driver, firmware and BIOS revision groups, so the caller
// names them. Each part is written as a little-endian 16-bit value.
void writeVersion(std::span<std::uint8_t> buffer, std::size_t major, std::size_t minor, std::size_t build,
                  std::size_t release, const Version4& version)
{
    Io::writeLe16(buffer, major, version.major);
    Io::writeLe16(buffer, minor, version.minor);
    Io::writeLe16(buffer, build, version.build);
    Io::writeLe16(buffer, release, version.release);
}

} // namespace

// Probe codes (driver info, controller configuration and controller status) are answered only
// under the CsmiAll and ZyrCsmi signatures. Phy info, SMP and SSP pass-through and activity
// control are answered only under CsmiSas. Any other pairing, including a probe code sent with
// CsmiSas, is refused in the buffer with CsmiBadControlCode, and the I/O control succeeds.
IoControlResult Driver::csmiRequest(std::span<std::uint8_t> buffer, std::string_view signature,
                                    std::uint32_t controlCode)
{
    namespace Code = Io::Csmi::ControlCode;
    const bool probeSignature =
        signature == Io::MiniportSignature::CsmiAll || signature == Io::MiniportSignature::ZyrCsmi;
    if (probeSignature && (controlCode == Code::GetDriverInfo || controlCode == Code::GetControllerConfig ||
                           controlCode == Code::GetControllerStatus))
    {
        return csmiProbe(buffer, signature, controlCode);
    }
    if (signature == Io::MiniportSignature::CsmiSas)
    {
        switch (controlCode)
        {
        case Code::GetPhyInfo:
            return csmiPhyInfo(buffer);
        case Code::SmpPassThrough:
            // Direct SSP arrives unwrapped, so no spare room is required after the record.
            return smpPassThrough(buffer, "CSMISAS 23", headerTimeout(buffer));
        case Code::SspPassThrough:
            return sspPassThrough(buffer, "CSMISAS 24", false, headerTimeout(buffer));
        case Code::PauseActivity:
        case Code::ResumeActivity:
            return csmiActivity(buffer, controlCode);
        default:
            break;
        }
    }
    return refuseInBuffer(buffer, DriverReturnCode::CsmiBadControlCode, RequestKind::Other,
                          std::string(signature) + " " + std::to_string(controlCode));
}

// Starts from the driver-info kind and size and switches to the configuration or status record by
// code; only those three codes arrive here from csmiRequest. The configuration record is larger
// under ZyrCsmi, which carries PCI segment fields.
IoControlResult Driver::csmiProbe(std::span<std::uint8_t> buffer, std::string_view signature,
                                  std::uint32_t controlCode)
{
    namespace Code = Io::Csmi::ControlCode;
    const bool zyr = signature == Io::MiniportSignature::ZyrCsmi;
    RequestKind kind = RequestKind::CsmiDriverInfo;
    std::size_t needed = Io::Csmi::DriverInfo::Size;
    if (controlCode == Code::GetControllerConfig)
    {
        kind = RequestKind::CsmiControllerConfig;
        needed = zyr ? Io::Csmi::ControllerConfig::SizeZyrCsmi : Io::Csmi::ControllerConfig::SizeCsmiAll;
    }
    else if (controlCode == Code::GetControllerStatus)
    {
        kind = RequestKind::CsmiControllerStatus;
        needed = Io::Csmi::ControllerStatus::Size;
    }
    const std::string transport = std::string(signature) + " " + std::to_string(controlCode);
    // A short buffer is refused in the buffer with CsmiInvalidParameter, so the answer fields
    // below never go past its end.
    if (buffer.size() < needed)
    {
        return refuseInBuffer(buffer, DriverReturnCode::CsmiInvalidParameter, kind, transport);
    }
    Machine::Exchange ex = exchange(kind, &m_adapter, transport);
    ex.timeoutSeconds = headerTimeout(buffer);
    // The fault argument is not consulted. Every probe that is served ends with CsmiSuccess and
    // the whole buffer reported.
    return m_machine.serve(
        ex,
        [&](const Fault*)
        {
            const Adapter& a = m_adapter;
            if (controlCode == Code::GetDriverInfo)
            {
                namespace F = Io::Csmi::DriverInfo;
                Io::writeText(buffer, F::Name, F::NameSize, a.driverName);
                Io::writeText(buffer, F::Description, F::DescriptionSize, a.driverDescription);
                writeVersion(buffer, F::MajorRevision, F::MinorRevision, F::BuildRevision, F::ReleaseRevision,
                             a.driverVersion);
            }
            else if (controlCode == Code::GetControllerConfig)
            {
                namespace F = Io::Csmi::ControllerConfig;
                Io::writeLe16(buffer, F::SlotNumber, static_cast<std::uint16_t>(a.slot));
                // An adapter with no known location reports 0xFF for bus, device and function.
                Io::writeU8(buffer, F::BusNumber, a.locationKnown ? a.pciBus : 0xFF);
                Io::writeU8(buffer, F::DeviceNumber, a.locationKnown ? a.pciDeviceNumber : 0xFF);
                Io::writeU8(buffer, F::FunctionNumber, a.locationKnown ? a.pciFunction : 0xFF);
                if (zyr)
                {
                    // Only the ZyrCsmi layout has segment fields, and the size check above used
                    // that larger size. With no known location, the segment and SegmentValid both
                    // read 0.
                    Io::writeLe16(buffer, F::SegmentValid, a.locationKnown ? 1 : 0);
                    Io::writeLe16(buffer, F::Segment, a.locationKnown ? a.pciSegment : 0);
                }
                Io::writeText(buffer, F::SerialNumber, F::SerialNumberSize, a.serial);
                writeVersion(buffer, F::MajorRevision, F::MinorRevision, F::BuildRevision, F::ReleaseRevision,
                             a.firmwareVersion);
                writeVersion(buffer, F::BiosMajorRevision, F::BiosMinorRevision, F::BiosBuildRevision,
                             F::BiosReleaseRevision, a.biosVersion);
            }
            else
            {
                namespace F = Io::Csmi::ControllerStatus;
                Io::writeLe32(buffer, F::Status, static_cast<std::uint32_t>(a.status));
                // The offline reason is always written as zero.
                Io::writeLe32(buffer, F::OfflineReason, 0);
                Io::writeLe16(buffer, F::FailureCode, a.failureCode);
            }
            setReturnCode(buffer, DriverReturnCode::CsmiSuccess);
            return IoControlResult{true, static_cast<std::uint32_t>(buffer.size()), 0};
        });
}

// Writes one entity per phy, up to MaxPhys. Each entity describes the adapter side of the phy and
// whatever target is attached to it directly.
IoControlResult Driver::csmiPhyInfo(std::span<std::uint8_t> buffer)
{
    namespace F = Io::Csmi::PhyInfo;
    if (buffer.size() < F::Size)
    {
        return refuseInBuffer(buffer, DriverReturnCode::CsmiInvalidParameter, RequestKind::CsmiPhyInfo,
                              "CSMISAS 20");
    }
    Machine::Exchange ex = exchange(RequestKind::CsmiPhyInfo, &m_adapter, "CSMISAS 20");
    ex.timeoutSeconds = headerTimeout(buffer);
    return m_machine.serve(
        ex,
        [&](const Fault*)
        {
            // Phys past MaxPhys are left out of the table.
            const std::size_t phys = std::min(m_adapter.phyCount(), F::MaxPhys);
            // Clearing the whole block leaves a zero link rate and no attached device in the
            // entity of any phy with nothing attached.
            std::fill(buffer.begin() + Io::MiniportHeader::Size, buffer.begin() + F::Size, 0);
            Io::writeU8(buffer, F::NumberOfPhys, static_cast<std::uint8_t>(phys));
            // The adapter's targets are fetched once and then scanned again for each phy.
            const auto targets = m_machine.targetsOf(m_adapter);
            for (std::size_t index = 0; index < phys; ++index)
            {
                const std::uint8_t phy = static_cast<std::uint8_t>(index);
                const AdapterPort* port = m_adapter.portOfPhy(phy);
                const std::size_t e = F::entity(index);
                Io::writeU8(buffer, e, F::DeviceTypeEndDevice);
                Io::writeBytes(buffer, e + F::IdentifySasAddress, m_adapter.sasAddress);
                Io::writeU8(buffer, e + F::IdentifyPhyIdentifier, phy);
                // The port identifier is the index of the adapter port that owns the phy, or 0xFF
                // for a phy in no port.
                Io::writeU8(buffer, e + F::PortIdentifier,
                            static_cast<std::uint8_t>(port ? m_adapter.portIndex(port->name) : 0xFF));
                for (const Target* t : targets)
                {
                    for (const TargetPath& path : t->paths)
                    {
                        // Paths that run through an expander are not direct links and never appear
                        // in the phy table.
                        if (!path.expander.empty())
                        {
                            continue;
                        }
                        // A wide link: an expander reached through this phy's port is attached on
                        // every phy of that port, not only on the path's own adapter phy.
                        const bool wide = t->kind == DeviceKind::Expander && port && path.port == port->name;
                        if (!wide && path.adapterPhy != phy)
                        {
                            continue;
                        }
                        const bool expander = t->kind == DeviceKind::Expander;
                        // For a wide link, the phy's offset from the path's adapter phy is added
                        // to the expander phy. With phy 6, path adapter phy 4 and expander phy 0,
                        // the attached phy is 2. An end device reports 0.
                        const std::uint8_t attachedPhy =
                            wide ? static_cast<std::uint8_t>(phy - path.adapterPhy + path.expanderPhy) : 0;
                        // When several paths match, each overwrites the same entity, so the last
                        // one found wins.
                        Io::writeU8(buffer, e + F::NegotiatedLinkRate, LinkRate6G);
                        Io::writeU8(buffer, e + F::AttachedDeviceType,
                                    expander ? F::DeviceTypeEdgeExpander : F::DeviceTypeEndDevice);
                        Io::writeU8(buffer, e + F::AttachedTargetPortProtocol,
                                    expander ? F::ProtocolSmp : F::ProtocolSsp);
                        Io::writeBytes(buffer, e + F::AttachedSasAddress, path.sasAddress);
                        Io::writeU8(buffer, e + F::AttachedDeviceType + 20, attachedPhy);
                    }
                }
            }
            setReturnCode(buffer, DriverReturnCode::CsmiSuccess);
            return IoControlResult{true, static_cast<std::uint32_t>(buffer.size()), 0};
        });
}

// Pauses or resumes background activity on the target named by the 8-byte SAS address in the
// request.
IoControlResult Driver::csmiActivity(std::span<std::uint8_t> buffer, std::uint32_t controlCode)
{
    namespace F = Io::Csmi::ActivityControl;
    const std::string transport = "CSMISAS " + std::to_string(controlCode);
    if (buffer.size() < F::Size)
    {
        return refuseInBuffer(buffer, DriverReturnCode::CsmiInvalidParameter, RequestKind::Activity,
                              transport);
    }
    Address8 address{};
    std::copy_n(buffer.begin() + F::SasAddress, address.size(), address.begin());
    Target* target = m_machine.targetBySasAddress(m_adapter, address);
    // An address that no target of this adapter has is refused in the buffer with
    // CsmiInvalidParameter, and the address bytes are logged.
    if (!target)
    {
        return refuseInBuffer(
            buffer, DriverReturnCode::CsmiInvalidParameter, RequestKind::Activity, transport,
            Io::field(std::span<const std::uint8_t>(buffer), F::SasAddress, address.size()));
    }
    Machine::Exchange ex = exchange(RequestKind::Activity, target, transport);
    // The exchange records the SAS address as its command.
    ex.command.assign(address.begin(), address.end());
    ex.timeoutSeconds = headerTimeout(buffer);
    return m_machine.serve(ex,
                           [&](const Fault* fault)
                           {
                               // With a fault, the fault's error becomes the return code in both
                               // the buffer and the exchange, and the I/O control still succeeds.
                               if (fault != nullptr)
                               {
                                   // The driver refuses: the state stays as it was.
                                   setReturnCode(buffer, fault->error);
                                   ex.returnCode = fault->error;
                                   return IoControlResult{true, static_cast<std::uint32_t>(buffer.size()), 0};
                               }
                               // Only PauseActivity and ResumeActivity reach here, so any code
                               // other than pause resumes.
                               m_machine.setBackgroundActivityPaused(
                                   *target, controlCode == Io::Csmi::ControlCode::PauseActivity);
                               setReturnCode(buffer, DriverReturnCode::CsmiSuccess);
                               return IoControlResult{true, static_cast<std::uint32_t>(buffer.size()), 0};
                           });
}

// Runs one SCSI command through a CSMI SSP buffer. It checks the lengths and the direction flag,
// finds the destination, delivers the CDB, and writes status, sense and data back in place.
IoControlResult Driver::sspPassThrough(std::span<std::uint8_t> buffer, const std::string& transport,
                                       bool wrapped, std::uint32_t timeoutSeconds)
{
    namespace F = Io::Csmi::SspPassThrough;
    // A wrapped buffer needs WrappedSpare bytes past the record, and that room is not available
    // for data.
    const std::size_t spare = wrapped ? F::WrappedSpare : 0;
    if (buffer.size() < F::Size + spare)
    {
        return refuseInBuffer(buffer, DriverReturnCode::CsmiInvalidParameter, RequestKind::Scsi, transport);
    }
    const std::uint8_t cdbLength = Io::readU8(buffer, F::CdbLength);
    const std::uint32_t dataLength = Io::readLe32(buffer, F::DataLength);
    const std::uint32_t flags = Io::readLe32(buffer, F::Flags);
    std::span<const std::uint8_t> cdb = Io::field(std::span<const std::uint8_t>(buffer), F::Cdb, F::CdbSize);
    DataDirection direction = DataDirection::None;
    // The subtraction cannot wrap, because the size check above ensures the buffer holds Size +
    // spare. With 512 bytes left over, dataLength may be at most 512.
    bool valid = cdbLength >= 1 && cdbLength <= F::CdbSize && dataLength <= buffer.size() - F::Size - spare;
    // The flags must equal one of the four values exactly; any other combination is invalid.
    switch (flags)
    {
    case F::FlagRead:
        direction = DataDirection::In;
        break;
    case F::FlagWrite:
        direction = DataDirection::Out;
        break;
    case F::FlagReadWrite:
        direction = DataDirection::Both;
        break;
    case F::FlagUnspecified:
        direction = DataDirection::None;
        break;
    default:
        valid = false;
        break;
    }
    if (!valid)
    {
        // The logged CDB is capped at the field size, so an oversized length cannot read past it;
        // a length of 0 logs nothing.
        return refuseInBuffer(buffer, DriverReturnCode::CsmiInvalidParameter, RequestKind::Scsi, transport,
                              cdb.first(std::min<std::size_t>(cdbLength, F::CdbSize)));
    }
    cdb = cdb.first(cdbLength);

    Address8 destination{};
    Address8 lun{};
    std::copy_n(buffer.begin() + F::DestinationSasAddress, 8, destination.begin());
    std::copy_n(buffer.begin() + F::Lun, 8, lun.begin());
    // Lookup order: the destination as a SAS address, then the destination as a LUN address, then
    // the LUN field as a LUN address.
    Device* device = m_machine.targetBySasAddress(m_adapter, destination);
    if (!device)
    {
        device = m_machine.targetByLunAddress(m_adapter, destination);
    }
    if (!device)
    {
        device = m_machine.targetByLunAddress(m_adapter, lun);
    }
    // When both addresses are zero they name the controller, unless the adapter's kind is CsmiHba.
    if (!device && isZero(destination) && isZero(lun) && m_adapter.kind != DeviceKind::CsmiHba)
    {
        // The controller itself (its own requests go to address zero).
        device = &m_adapter;
    }
    if (!device)
    {
        // A destination that cannot be reached answers NoDestination with return code CsmiFailed,
        // and the I/O control itself succeeds.
        Io::writeU8(buffer, F::ConnectionStatus, CsmiConnection::NoDestination);
        return refuseInBuffer(buffer, DriverReturnCode::CsmiFailed, RequestKind::Scsi, transport, cdb);
    }

    // The data area is exactly dataLength bytes from the Data offset, already checked to fit.
    CdbRequest request{cdb, direction, buffer.subspan(F::Data, dataLength), timeoutSeconds};
    Delivery delivery = deliverCdb(*device, transport, request);
    if (!delivery.answered)
    {
        return delivery.control;
    }
    const CdbResult& result = delivery.result;
    Io::writeU8(buffer, F::ConnectionStatus, CsmiConnection::Accepted);
    Io::writeU8(buffer, F::SspStatus, 0);
    Io::writeU8(buffer, F::ScsiStatus, result.scsiStatus);
    // Sense is capped at the response field. DataPresent flags sense only when some was copied,
    // and the response length is written big-endian.
    const std::size_t senseLength = std::min(result.sense.size(), F::ResponseSize);
    Io::writeU8(buffer, F::DataPresent, senseLength > 0 ? F::DataPresentSense : 0);
    Io::writeBe16(buffer, F::ResponseLength, static_cast<std::uint16_t>(senseLength));
    Io::writeBytes(buffer, F::Response, std::span<const std::uint8_t>(result.sense).first(senseLength));
    Io::writeBytes(buffer, F::Data, result.data);
    std::uint32_t transferred = static_cast<std::uint32_t>(result.data.size());
    // An Out transfer reports the whole length sent; every other direction reports the bytes the
    // device returned.
    if (direction == DataDirection::Out)
    {
        transferred = dataLength;
    }
    Io::writeLe32(buffer, F::DataBytes, transferred);
    Io::writeLe32(buffer, Io::MiniportHeader::ReturnCode, DriverReturnCode::CsmiSuccess);
    return IoControlResult{true, static_cast<std::uint32_t>(buffer.size()), 0};
}

// Sends one SMP request frame to an expander of this adapter and writes the response frame back
// into the same buffer.
IoControlResult Driver::smpPassThrough(std::span<std::uint8_t> buffer, const std::string& transport,
                                       std::uint32_t timeoutSeconds)
{
    namespace F = Io::Csmi::SmpPassThrough;
    if (buffer.size() < F::Size)
    {
        return refuseInBuffer(buffer, DriverReturnCode::CsmiInvalidParameter, RequestKind::Smp, transport);
    }
    const std::uint32_t requestLength = Io::readLe32(buffer, F::RequestLength);
    const std::uint8_t frameType = Io::readU8(buffer, F::RequestFrameType);
    const std::uint8_t function = Io::readU8(buffer, F::RequestFunction);
    // The frame starts with the four header bytes as read, so even a refused request is logged
    // with them.
    std::vector<std::uint8_t> frame{frameType, function, Io::readU8(buffer, F::RequestByte2),
                                    Io::readU8(buffer, F::RequestByte3)};
    // The request length may not exceed the request field, and the frame type must be
    // SmpRequestFrame.
    if (requestLength > F::RequestSize || frameType != SmpRequestFrame)
    {
        return refuseInBuffer(buffer, DriverReturnCode::CsmiInvalidParameter, RequestKind::Smp, transport,
                              frame);
    }
    auto request = Io::field(std::span<const std::uint8_t>(buffer), F::Request, requestLength);
    frame.insert(frame.end(), request.begin(), request.end());

    Address8 destination{};
    std::copy_n(buffer.begin() + F::DestinationSasAddress, 8, destination.begin());
    // The destination must be an expander target of this adapter. An unknown address, or a target
    // of another kind, answers NoDestination with CsmiFailed.
    Target* expander = m_machine.targetBySasAddress(m_adapter, destination);
    if (!expander || expander->kind != DeviceKind::Expander)
    {
        Io::writeU8(buffer, F::ConnectionStatus, CsmiConnection::NoDestination);
        return refuseInBuffer(buffer, DriverReturnCode::CsmiFailed, RequestKind::Smp, transport, frame);
    }

    Machine::Exchange ex = exchange(RequestKind::Smp, expander, transport);
    ex.command = frame;
    // The SMP function also serves as the exchange's opcode.
    ex.opcode = function;
    ex.timeoutSeconds = timeoutSeconds;
    return m_machine.serve(
        ex,
        [&](const Fault*)
        {
            SmpResult result;
            // Handlers are looked up by device kind and function. With no handler, the answer is
            // the unknown-function result.
            if (SmpHandler handler = m_machine.handlers().smp(expander->kind, function))
            {
                // SMP FUNCTION FAILED when the handler throws.
                SmpResult failed;
                failed.functionResult = 0x02;
                result = m_machine.runHandler(
                    *expander, RequestKind::Smp, function,
                    [&] {
                        // frame[2] and frame[3] are header bytes 2 and 3 as the caller sent them.
                        return handler(
                            SmpCall{m_machine, m_adapter, *expander, function, frame[2], frame[3], request});
                    },
                    failed);
            }
            else
            {
                result = SmpResult::unknownFunction();
            }
            // The response is capped at the field, and the byte count adds the 4 header bytes.
            // Byte 3 defaults to the response length in 4-byte words unless the handler set it.
            // For example, 40 response bytes give a count of 44 and byte 3 of 10.
            const std::size_t count = std::min(result.response.size(), F::ResponseSize);
            Io::writeU8(buffer, F::ConnectionStatus, CsmiConnection::Accepted);
            Io::writeLe32(buffer, F::ResponseByteCount, static_cast<std::uint32_t>(4 + count));
            Io::writeU8(buffer, F::ResponseFrameType, SmpResponseFrame);
            Io::writeU8(buffer, F::ResponseFunction, function);
            Io::writeU8(buffer, F::FunctionResult, result.functionResult);
            Io::writeU8(buffer, F::ResponseByte3,
                        result.byte3.value_or(static_cast<std::uint8_t>(count / 4)));
            Io::writeBytes(buffer, F::Response, std::span<const std::uint8_t>(result.response).first(count));
            Io::writeLe32(buffer, Io::MiniportHeader::ReturnCode, DriverReturnCode::CsmiSuccess);
            // The exchange records success, since this callback ignores the fault argument.
            ex.returnCode = DriverReturnCode::CsmiSuccess;
            return IoControlResult{true, static_cast<std::uint32_t>(buffer.size()), 0};
        });
}

} // namespace Platform::Sim
