#pragma once

#include "platform/StorageIoRecords.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Topology.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Request buffers as the system builds them, and a node opened on a machine,
// for the tests of the simulated machine.
namespace SimTest
{

namespace Io = Platform::StorageIo;
using Bytes = std::vector<std::uint8_t>;
using Platform::Sim::Address8;

inline Bytes miniport(std::size_t size, std::string_view signature, std::uint32_t controlCode,
                      std::uint32_t timeout = 60)
{
    Bytes buffer(size, 0);
    Io::writeMiniportHeader(buffer, signature, timeout, controlCode);
    return buffer;
}

inline std::uint32_t returnCode(const Bytes& buffer)
{
    return Io::readLe32(buffer, Io::MiniportHeader::ReturnCode);
}

// Controller pass-through of one CDB to a LUN address.
inline Bytes cissPassThrough(const Address8& lun, const Bytes& cdb, std::uint32_t direction,
                             std::size_t dataSize, const Bytes& dataOut = {})
{
    namespace F = Io::CissPassThrough;
    Bytes buffer = miniport(F::Size + dataSize, Io::MiniportSignature::Ciss, F::ControlCode, F::Timeout);
    Io::writeBytes(buffer, F::LunAddress, lun);
    Io::writeLe16(buffer, F::CommandTimeout, 180);
    Io::writeU8(buffer, F::CdbLength, static_cast<std::uint8_t>(cdb.size()));
    Io::writeBytes(buffer, F::Cdb, cdb);
    Io::writeLe32(buffer, F::Direction, direction);
    Io::writeBytes(buffer, F::Data, dataOut);
    return buffer;
}

// CSMI SSP pass-through (direct form, or the wrapped form with its 4 spare
// bytes and no signature).
inline Bytes sspPassThrough(std::uint8_t phy, const Address8& destination, const Address8& lun,
                            const Bytes& cdb, std::uint32_t flags, std::uint32_t dataLength,
                            bool wrapped = false)
{
    namespace F = Io::Csmi::SspPassThrough;
    Bytes buffer = miniport(F::Size + dataLength + (wrapped ? F::WrappedSpare : 0),
                            wrapped ? Io::MiniportSignature::None : Io::MiniportSignature::CsmiSas,
                            Io::Csmi::ControlCode::SspPassThrough);
    Io::writeU8(buffer, F::PhyIdentifier, phy);
    Io::writeU8(buffer, F::PortIdentifier, F::AnyPort);
    Io::writeBytes(buffer, F::DestinationSasAddress, destination);
    Io::writeBytes(buffer, F::Lun, lun);
    Io::writeU8(buffer, F::CdbLength, static_cast<std::uint8_t>(cdb.size()));
    Io::writeBytes(buffer, F::Cdb, cdb);
    Io::writeLe32(buffer, F::Flags, flags);
    Io::writeLe32(buffer, F::DataLength, dataLength);
    return buffer;
}

inline Bytes smpPassThrough(const Address8& destination, std::uint8_t function, const Bytes& request,
                            bool wrapped = false)
{
    namespace F = Io::Csmi::SmpPassThrough;
    Bytes buffer = miniport(F::Size, wrapped ? Io::MiniportSignature::None : Io::MiniportSignature::CsmiSas,
                            Io::Csmi::ControlCode::SmpPassThrough);
    Io::writeBytes(buffer, F::DestinationSasAddress, destination);
    Io::writeLe32(buffer, F::RequestLength, static_cast<std::uint32_t>(request.size()));
    Io::writeU8(buffer, F::RequestFrameType, 0x40);
    Io::writeU8(buffer, F::RequestFunction, function);
    Io::writeBytes(buffer, F::Request, request);
    return buffer;
}

// A BMIC CDB: 0x26 read / 0x27 write, opcode in byte 6, index in bytes 2..5,
// length in bytes 7..8.
inline Bytes bmicCdb(bool write, std::uint8_t opcode, std::uint32_t index, std::uint16_t length)
{
    Bytes cdb(10, 0);
    cdb[0] = write ? 0x27 : 0x26;
    Io::writeBe32(cdb, 2, index);
    cdb[6] = opcode;
    Io::writeBe16(cdb, 7, length);
    return cdb;
}

// Fails the running test for every handler of the machine that threw since
// the last check: a fault of the simulated machine, whatever the test
// expected of the answer.
inline void expectNoHandlerFailures(Platform::Sim::Machine& machine)
{
    for (const Platform::Sim::HandlerFailure& failure : machine.takeHandlerFailures())
    {
        ADD_FAILURE() << "the simulated machine's " << Platform::Sim::requestKindName(failure.kind)
                      << " handler of " << failure.device << " (code 0x" << std::hex
                      << failure.code.value_or(0) << std::dec << ") threw: " << failure.what;
    }
}

// A device node opened on a machine, closed at the end of the scope; no
// handler of the machine may have thrown by then.
class OpenNode
{
public:
    OpenNode(Platform::Sim::Machine& machine, const std::string& path,
             Platform::DeviceAccess access = Platform::DeviceAccess::ReadWrite)
        : m_machine(machine), m_result(machine.open(path, access))
    {
    }
    ~OpenNode()
    {
        m_machine.close(m_result.handle);
        expectNoHandlerFailures(m_machine);
    }
    OpenNode(const OpenNode&) = delete;
    OpenNode& operator=(const OpenNode&) = delete;

    bool isOpen() const { return m_result.isOpen(); }
    std::uint32_t openError() const { return m_result.error; }

    Platform::IoControlResult send(std::uint32_t controlCode, Bytes& buffer,
                                   std::span<std::uint8_t> data = {})
    {
        return m_machine.ioControl(m_result.handle, controlCode, buffer, data);
    }
    Platform::IoControlResult miniport(Bytes& buffer) { return send(Io::IoctlCode::ScsiMiniport, buffer); }

private:
    Platform::Sim::Machine& m_machine;
    Platform::DeviceOpenResult m_result;
};

// One CDB through a CSMI adapter's SSP pass-through to a SAS address, with
// room for `room` bytes of data in: the data returned and the SCSI status.
struct SspReply
{
    Bytes data;
    std::uint8_t scsiStatus = 0xFF;
};

inline SspReply sendSsp(Platform::Sim::Machine& machine, const std::string& adapterNode,
                        const Address8& address, const Bytes& cdb, std::uint32_t room)
{
    namespace Ssp = Io::Csmi::SspPassThrough;
    OpenNode node(machine, adapterNode);
    Bytes request = sspPassThrough(0, address, Address8{}, cdb, Ssp::FlagRead, room);
    SspReply reply;
    if (!node.miniport(request).success)
    {
        return reply;
    }
    reply.scsiStatus = Io::readU8(request, Ssp::ScsiStatus);
    const std::uint32_t count = Io::readLe32(request, Ssp::DataBytes);
    reply.data.assign(request.begin() + Ssp::Data, request.begin() + Ssp::Data + count);
    return reply;
}

} // namespace SimTest
