// Pass-through special inquiry of the RAID controllers.
#include "platform/sim/SpecialInquiryHandlers.h"

#include "platform/StorageIoRecords.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/Machine.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

namespace
{

namespace Field
{
// Offsets in the reply: a 32-bit count of inquiries run at its start, then the standard inquiry
// answer at 14 and the unit serial number page at 280.
constexpr std::size_t InquiryCommands = 0; // 32-bit
constexpr std::size_t StandardInquiry = 14;
constexpr std::size_t DeviceInformation = 280;
// In the standard inquiry.
constexpr std::size_t Version = 2;
constexpr std::size_t AdditionalLength = 4;
constexpr std::size_t VendorId = 8;         // 8 characters
constexpr std::size_t ProductId = 16;       // 16 characters
constexpr std::size_t ProductRevision = 32; // 4 characters
// In the device information page.
constexpr std::size_t PageCode = 1;
// The page length is written as a single byte at offset 3, which holds the length of the 64-byte
// serial field that follows.
constexpr std::size_t PageLength = 3;
constexpr std::size_t SerialNumber = 4; // 64 characters
constexpr std::size_t SerialNumberSize = 64;
} // namespace Field

// Matches the three inquiries the reply stands for: standard, unit serial number and vendor page.
constexpr std::uint32_t InquiriesRun = 3;
constexpr std::uint8_t Spc4 = 0x06;
constexpr std::uint8_t StandardAdditionalLength = 31;
constexpr std::uint8_t UnitSerialNumberPage = 0x80;

// Cuts the text to `size` characters and pads it with blanks, so a short value fills its whole
// field; for example "ABC" in an 8-byte field becomes "ABC" and five blanks.
void paddedText(std::vector<std::uint8_t>& reply, std::size_t offset, std::size_t size,
                std::string_view value)
{
    std::string padded(value.substr(0, std::min(value.size(), size)));
    padded.resize(size, ' ');
    Io::writeText(reply, offset, size, padded);
}

CdbResult specialInquiry(const BmicCall& call)
{
    const Machine& machine = call.cdb.machine;
    // The first physical device of the command's adapter whose device index equals the drive
    // number is answered; logical drives are skipped even when one has the same index.
    const std::uint16_t number = Bmic::driveNumber(call.index, call.extension);
    const Target* device = nullptr;
    for (const Target* target : machine.targetsOf(call.cdb.adapter))
    {
        if (target->deviceIndex == number && target->kind != DeviceKind::LogicalDrive)
        {
            device = target;
            break;
        }
    }
    if (!device)
    {
        return CdbResult::invalidField();
    }
    // The reply starts zeroed, so every byte left unwritten, the vendor page included, reads as
    // zero.
    std::vector<std::uint8_t> reply(SpecialInquiry::ReplySize, 0);
    Io::writeLe32(reply, Field::InquiryCommands, InquiriesRun);
    const std::size_t inquiry = Field::StandardInquiry;
    // The same peripheral type byte opens both the standard inquiry and the serial number page.
    Io::writeU8(reply, inquiry, device->peripheralType());
    Io::writeU8(reply, inquiry + Field::Version, Spc4);
    Io::writeU8(reply, inquiry + Field::AdditionalLength, StandardAdditionalLength);
    paddedText(reply, inquiry + Field::VendorId, 8, device->vendor);
    paddedText(reply, inquiry + Field::ProductId, 16, device->product);
    paddedText(reply, inquiry + Field::ProductRevision, 4, machine.revision(*device));
    const std::size_t page = Field::DeviceInformation;
    Io::writeU8(reply, page, device->peripheralType());
    Io::writeU8(reply, page + Field::PageCode, UnitSerialNumberPage);
    Io::writeU8(reply, page + Field::PageLength, static_cast<std::uint8_t>(Field::SerialNumberSize));
    // The serial is not padded here; what fills the rest of the field is up to `Io::writeText`.
    Io::writeText(reply, page + Field::SerialNumber, Field::SerialNumberSize, device->serial);
    return CdbResult::good(std::move(reply));
}

} // namespace

void installSpecialInquiryHandlers(HandlerTable& table)
{
    table.addBmic(DeviceKind::RaidController, SpecialInquiry::Opcode, specialInquiry);
}

} // namespace Platform::Sim
