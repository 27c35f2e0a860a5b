// Vital product data pages of INQUIRY.
#include "platform/sim/VpdHandlers.h"

#include "platform/StorageIoRecords.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/InquiryHandlers.h"
#include "platform/sim/Machine.h"

#include <algorithm>
#include <vector>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

namespace
{

using Bytes = std::vector<std::uint8_t>;

// INQUIRY CDB length; shorter CDBs go to the standard handler, so vitalProductData can read bytes
// 2 to 4 without a check.
constexpr std::size_t CdbLength = 6;
constexpr std::uint8_t Evpd = 0x01;
// Extended INQUIRY Data page: its ACTIVATE MICROCODE field is bits 7-6 of
// page byte 4, the first byte after the page header.
constexpr std::uint8_t ExtendedInquiryData = 0x86;
// Body length of page 0x86 after its four-byte header; every body byte but the first stays zero.
constexpr std::size_t ExtendedInquiryDataLength = 60;
constexpr std::size_t CdbAllocationLength = 3; // 2 bytes, most significant first

// Identification descriptor fields.
constexpr std::uint8_t CodeSetBinary = 0x01;
constexpr std::uint8_t ProtocolSas = 0x60; // protocol identifier, with PIV
constexpr std::uint8_t ProtocolIdentifierValid = 0x80;
constexpr std::uint8_t AssociationTargetPort = 0x10;
constexpr std::uint8_t TypeVendorSpecific = 0x00;
constexpr std::uint8_t TypeNaa = 0x03;

// An address whose bytes are all zero yields no designator.
bool isZero(const Address8& address)
{
    return std::all_of(address.begin(), address.end(), [](std::uint8_t b) { return b == 0; });
}

// Prefixes the four-byte VPD header: the peripheral byte, the page code, then the body length
// big-endian in bytes 2-3. Example: a 10-byte serial gives the header {peripheral, 0x80, 0, 10}.
Bytes page(std::uint8_t peripheral, std::uint8_t code, const Bytes& body)
{
    Bytes data{peripheral, code, 0, 0};
    Io::writeBe16(data, 2, static_cast<std::uint16_t>(body.size()));
    data.insert(data.end(), body.begin(), body.end());
    return data;
}

// Adds designators in a fixed order: the WWID followed by the LUN address, then the first path's
// SAS address, then the logical drive number. A target with a zero WWID, no usable path and of
// another kind gets an empty body.
Bytes deviceIdentification(const Target& target)
{
    Bytes body;
    if (!isZero(target.wwid))
    {
        Bytes naa(target.wwid.begin(), target.wwid.end());
        naa.insert(naa.end(), target.lunAddress.begin(), target.lunAddress.end());
        Vpd::addDesignator(body, CodeSetBinary, TypeNaa, naa);
    }
    if (!target.paths.empty() && !isZero(target.paths.front().sasAddress))
    {
        const Address8& port = target.paths.front().sasAddress;
        Vpd::addDesignator(body, ProtocolSas | CodeSetBinary,
                           ProtocolIdentifierValid | AssociationTargetPort | TypeNaa,
                           Bytes(port.begin(), port.end()));
    }
    if (target.kind == DeviceKind::LogicalDrive)
    {
        Bytes number(4, 0);
        Io::writeBe32(number, 0, target.logicalDriveNumber);
        Vpd::addDesignator(body, CodeSetBinary, TypeVendorSpecific, number);
    }
    return body;
}

} // namespace

void Vpd::addDesignator(std::vector<std::uint8_t>& body, std::uint8_t codeSet,
                        std::uint8_t typeAndAssociation, const std::vector<std::uint8_t>& identifier)
{
    // Descriptor header: code set, type and association, a reserved zero byte, then the identifier
    // length in a single byte.
    body.insert(body.end(), {codeSet, typeAndAssociation, 0, static_cast<std::uint8_t>(identifier.size())});
    body.insert(body.end(), identifier.begin(), identifier.end());
}

CdbResult Vpd::vitalProductData(const CdbCall& call, std::uint8_t peripheral, const std::string& serial,
                                const std::vector<std::uint8_t>& identification)
{
    Bytes data;
    // Byte 2 is the page code; the caller must already have checked that the CDB holds at least
    // six bytes.
    switch (call.cdb[2])
    {
    case Vpd::SupportedPages:
        data = page(peripheral, Vpd::SupportedPages,
                    {Vpd::SupportedPages, Vpd::UnitSerialNumber, Vpd::DeviceIdentification});
        break;
    case Vpd::UnitSerialNumber:
        data = page(peripheral, Vpd::UnitSerialNumber, Bytes(serial.begin(), serial.end()));
        break;
    case Vpd::DeviceIdentification:
        data = page(peripheral, Vpd::DeviceIdentification, identification);
        break;
    case ExtendedInquiryData:
    {
        // Page 0x86 is answered only for a Target whose activateMicrocode holds a value; any other
        // device gets INVALID FIELD IN CDB.
        const auto* target = dynamic_cast<const Target*>(&call.device);
        if (target == nullptr || !target->activateMicrocode)
        {
            return CdbResult::invalidField();
        }
        Bytes body(ExtendedInquiryDataLength, 0);
        body[0] = static_cast<std::uint8_t>(*target->activateMicrocode << 6);
        data = page(peripheral, ExtendedInquiryData, body);
        break;
    }
    default:
        return CdbResult::invalidField();
    }
    // Cut to the allocation length in CDB bytes 3-4, never padded: a 14-byte serial page with
    // allocation 8 returns 8 bytes, and allocation 0 returns none.
    data.resize(std::min<std::size_t>(data.size(), Io::readBe16(call.cdb, CdbAllocationLength)));
    return CdbResult::good(std::move(data));
}

void installVpdHandlers(HandlerTable& table)
{
    for (DeviceKind kind : {DeviceKind::Drive, DeviceKind::Sep, DeviceKind::LogicalDrive})
    {
        // The handler installed earlier for this kind is captured so that standard INQUIRY still
        // reaches it; when it is empty, the invalid-opcode result is answered.
        CdbHandler standard = table.cdb(kind, Inquiry::Opcode);
        table.addCdb(kind, Inquiry::Opcode,
                     [standard](const CdbCall& call)
                     {
                         const auto* target = dynamic_cast<const Target*>(&call.device);
                         // A short CDB, a clear EVPD bit or a device that is not a Target falls
                         // back to the earlier handler.
                         if (call.cdb.size() < CdbLength || (call.cdb[1] & Evpd) == 0 || !target)
                         {
                             return standard ? standard(call) : CdbResult::invalidOpcode();
                         }
                         return Vpd::vitalProductData(call, target->peripheralType(), target->serial,
                                                      deviceIdentification(*target));
                     });
    }
}

} // namespace Platform::Sim
