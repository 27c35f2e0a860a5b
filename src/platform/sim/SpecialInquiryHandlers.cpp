// Pass-through special inquiry of a RAID controller.
#include "platform/sim/SpecialInquiryHandlers.h"

#include "platform/StorageIoRecords.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/InquiryHandlers.h"
#include "platform/sim/Machine.h"

#include <algorithm>
#include <string>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

namespace
{

constexpr std::uint32_t InquiryCommands = 3;
constexpr std::uint8_t Removable = 0x80;
constexpr std::uint8_t Spc4 = 0x06;
constexpr std::uint8_t ResponseFormat = 0x02;
constexpr std::uint8_t StandardAdditionalLength = 251;
constexpr std::uint8_t UnitSerialNumberPage = 0x80;
constexpr std::size_t SerialNumberSize = 64;

bool answersInquiry(const Target& target)
{
    return target.kind == DeviceKind::Drive || target.kind == DeviceKind::TapeDrive ||
           target.kind == DeviceKind::Sep;
}

CdbResult specialInquiry(const BmicCall& call)
{
    const Target* device = SpecialInquiry::addressedDevice(call.cdb.machine, call.cdb.adapter,
                                                           Bmic::driveNumber(call.index, call.extension));
    if (!device)
    {
        return CdbResult::invalidField();
    }
    return CdbResult::good(SpecialInquiry::reply(call.cdb.machine, *device));
}

} // namespace

namespace SpecialInquiry
{

std::vector<std::uint8_t> reply(const Machine& machine, const Target& device)
{
    std::vector<std::uint8_t> data(Size, 0);
    const std::string revision = machine.revision(device);
    Io::writeLe32(data, InquiryCommandCount, InquiryCommands);

    const std::uint8_t type = device.peripheralType();
    Io::writeU8(data, StandardInquiry, type);
    Io::writeU8(data, StandardInquiry + 1, device.kind == DeviceKind::TapeDrive ? Removable : 0);
    Io::writeU8(data, StandardInquiry + 2, Spc4);
    Io::writeU8(data, StandardInquiry + 3, ResponseFormat);
    Io::writeU8(data, StandardInquiry + 4, StandardAdditionalLength);
    Inquiry::writePadded(data, StandardInquiry + Inquiry::Vendor, 8, device.vendor);
    Inquiry::writePadded(data, StandardInquiry + Inquiry::Product, 16, device.product);
    Inquiry::writePadded(data, StandardInquiry + Inquiry::Revision, 4, revision);

    Io::writeU8(data, DeviceType, type);
    Io::writeU8(data, DeviceInformationPageCode, UnitSerialNumberPage);
    Io::writeU8(data, DeviceInformationPageLength, static_cast<std::uint8_t>(SerialNumberSize));
    Io::writeText(data, SerialNumber, SerialNumberSize, device.serial);

    Io::writeU8(data, VendorInquiry, type);
    Inquiry::writePadded(data, VendorInquiryVendor, 8, device.vendor);
    Inquiry::writePadded(data, VendorInquiryProduct, 16, device.product);
    Inquiry::writePadded(data, VendorInquiryRevision, 4, revision);
    return data;
}

const Target* addressedDevice(const Machine& machine, const Adapter& adapter, std::uint16_t number)
{
    for (const Target* target : machine.targetsOf(adapter))
    {
        if (target->deviceIndex == number && answersInquiry(*target) && machine.isPresent(*target))
        {
            return target;
        }
    }
    return nullptr;
}

} // namespace SpecialInquiry

void installSpecialInquiryHandlers(HandlerTable& table)
{
    table.addBmic(DeviceKind::RaidController, SpecialInquiry::Opcode, specialInquiry);
}

} // namespace Platform::Sim
