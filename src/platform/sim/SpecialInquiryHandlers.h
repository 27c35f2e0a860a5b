#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform::Sim
{

class Adapter;
class HandlerTable;
class Machine;
class Target;

// Pass-through special inquiry (BMIC 0x92) of a RAID controller: the
// controller sends three inquiries to one of its physical devices, addressed
// by its device number (low byte in the index's most significant byte, high
// byte in the extension byte), and answers the three results, each a
// completion record followed by 256 bytes of response: the standard inquiry
// (peripheral type, removable bit, vendor, product, revision), the device
// information page (device type and serial number) and the vendor inquiry
// page (the same vendor, product and revision). Drives, tape drives and SEPs
// answer; a number that names no such device is refused (INVALID FIELD IN
// CDB).
namespace SpecialInquiry
{
constexpr std::uint8_t Opcode = 0x92;
constexpr std::size_t Size = 802;

// Offsets in the reply.
constexpr std::size_t InquiryCommandCount = 0; // 4 bytes
constexpr std::size_t StandardInquiry = 14;    // 256 bytes
constexpr std::size_t VendorSpecific = 58;     // 12 bytes of the standard inquiry (its bytes 44 to 55)
constexpr std::size_t DeviceType = 280;        // of the device information page
constexpr std::size_t DeviceInformationPageCode = 281;
constexpr std::size_t DeviceInformationPageLength = 283;
constexpr std::size_t SerialNumber = 284;          // 64 characters
constexpr std::size_t VendorInquiry = 546;         // 256 bytes
constexpr std::size_t VendorInquiryVendor = 554;   // 8 characters
constexpr std::size_t VendorInquiryProduct = 562;  // 16 characters
constexpr std::size_t VendorInquiryRevision = 578; // 4 characters

// The reply the controller gives for the device; tests start from it to
// answer as another kind of device would.
std::vector<std::uint8_t> reply(const Machine& machine, const Target& device);

// The physical device (drive, tape drive or SEP) with the number behind the
// adapter; null when there is none.
const Target* addressedDevice(const Machine& machine, const Adapter& adapter, std::uint16_t number);
} // namespace SpecialInquiry

void installSpecialInquiryHandlers(HandlerTable& table);

} // namespace Platform::Sim
