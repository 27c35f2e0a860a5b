#pragma once

#include <cstdint>

namespace Platform::Sim
{

class HandlerTable;

// Pass-through special inquiry (controller command 0x92) of the RAID
// controllers: for the physical device a drive number names, the answers of
// three inquiries it runs on the device: the standard inquiry (peripheral
// type, vendor, product, revision), the unit serial number page (its device
// type and serial number) and the vendor page (empty). A number no device
// holds is refused (CHECK CONDITION, ILLEGAL REQUEST, invalid field).
namespace SpecialInquiry
{
constexpr std::uint8_t Opcode = 0x92;
constexpr std::size_t ReplySize = 802;
} // namespace SpecialInquiry

void installSpecialInquiryHandlers(HandlerTable& table);

} // namespace Platform::Sim
