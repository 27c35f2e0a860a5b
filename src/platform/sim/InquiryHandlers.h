#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform::Sim
{

class HandlerTable;

// Standard INQUIRY (0x12) of the devices behind adapters: drives, tape
// drives, SEPs, expanders and logical drives answer 36 bytes of standard
// data (peripheral type, vendor, product, revision), cut to the allocation
// length. Vital product data pages (EVPD set) are not offered: INVALID FIELD
// IN CDB.
namespace Inquiry
{
constexpr std::uint8_t Opcode = 0x12;
constexpr std::size_t StandardSize = 36;
constexpr std::size_t Vendor = 8;    // 8 characters, blank-padded
constexpr std::size_t Product = 16;  // 16 characters, blank-padded
constexpr std::size_t Revision = 32; // 4 characters, blank-padded

// Writes the text at the offset, cut to the size and padded with blanks.
void writePadded(std::vector<std::uint8_t>& data, std::size_t offset, std::size_t size,
                 const std::string& text);
} // namespace Inquiry

void installInquiryHandlers(HandlerTable& table);

} // namespace Platform::Sim
