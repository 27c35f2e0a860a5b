// Standard INQUIRY of the devices behind adapters.
#include "platform/sim/InquiryHandlers.h"

#include "platform/StorageIoRecords.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/Machine.h"

#include <algorithm>
#include <string>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

namespace
{

// The CDB must hold at least these 6 bytes; a shorter one is answered with INVALID FIELD IN CDB.
constexpr std::size_t CdbLength = 6;
constexpr std::uint8_t Evpd = 0x01;
constexpr std::size_t CdbAllocationLength = 3; // 2, most significant byte first
constexpr std::uint8_t ResponseFormat = 0x02;
constexpr std::uint8_t Removable = 0x80;
constexpr std::uint8_t EnclosureServices = 0x40;

// Only standard data is answered. An EVPD request or a short CDB gets invalid field, and a device
// that is not a Target gets invalid opcode.
CdbResult inquiry(const CdbCall& call)
{
    if (call.cdb.size() < CdbLength || (call.cdb[1] & Evpd) != 0)
    {
        return CdbResult::invalidField();
    }
    const auto* target = dynamic_cast<const Target*>(&call.device);
    if (!target)
    {
        return CdbResult::invalidOpcode();
    }
    std::vector<std::uint8_t> data(Inquiry::StandardSize, 0);
    data[0] = target->peripheralType();
    data[1] = target->kind == DeviceKind::TapeDrive ? Removable : 0;
    data[2] = target->inquiryVersion;
    data[3] = ResponseFormat;
    // The additional length counts the bytes after byte 4, so 36 - 5 = 31.
    data[4] = static_cast<std::uint8_t>(Inquiry::StandardSize - 5);
    data[6] = target->kind == DeviceKind::Sep ? EnclosureServices : 0;
    Inquiry::writePadded(data, Inquiry::Vendor, 8, target->vendor);
    Inquiry::writePadded(data, Inquiry::Product, 16, target->product);
    Inquiry::writePadded(data, Inquiry::Revision, 4, call.machine.revision(*target));
    // The reply is only ever cut, never grown, to the allocation length in CDB bytes 3 and 4. For
    // example, 0x0024 keeps all 36 bytes, 5 keeps the first 5, and 0 leaves an empty reply.
    data.resize(std::min<std::size_t>(data.size(), Io::readBe16(call.cdb, CdbAllocationLength)));
    return CdbResult::good(std::move(data));
}

} // namespace

void Inquiry::writePadded(std::vector<std::uint8_t>& data, std::size_t offset, std::size_t size,
                          const std::string& text)
{
    // Cut first, then blank-padded. With a size of 8, "ABCDEFGHIJ" becomes "ABCDEFGH" and "XY"
    // becomes "XY" followed by six blanks.
    std::string padded = text.substr(0, std::min(text.size(), size));
    padded.resize(size, ' ');
    Io::writeText(data, offset, size, padded);
}

void installInquiryHandlers(HandlerTable& table)
{
    // Every listed kind, external controllers included, gets the same handler under the same
    // opcode.
    for (DeviceKind kind : {DeviceKind::Drive, DeviceKind::TapeDrive, DeviceKind::Sep, DeviceKind::Expander,
                            DeviceKind::LogicalDrive, DeviceKind::ExternalController})
    {
        table.addCdb(kind, Inquiry::Opcode, inquiry);
    }
}

} // namespace Platform::Sim
