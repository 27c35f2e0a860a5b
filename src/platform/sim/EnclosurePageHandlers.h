#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform::Sim
{

class HandlerTable;

// The pages from which an enclosure's subcomponent versions are read, as the
// SEPs answer them:
//
// - RECEIVE DIAGNOSTIC RESULTS page 1 (configuration): one enclosure
//   descriptor (logical id = the enclosure's WWID, vendor, product, and the
//   SEP's running revision as product revision), then the 22 element type
//   headers in the order the version reader expects (ElementTypes below).
// - RECEIVE DIAGNOSTIC RESULTS page 7 (element descriptors): per type an
//   overall descriptor and one descriptor per possible element. The I/O
//   module types carry the running revision of that module's SEP, the power
//   supplies, fans, connectors and sensors fixed versions; the midplane
//   logic carries its version in the overall descriptor.
// - READ BUFFER (mode 1, buffer 0xD0): version records of 8 bytes, 0x10 in
//   the first byte, the slot in the third and four version characters at the
//   end: slot 0 the SEP's running revision, slot 6 one per power supply.
//
// Both answers are cut to the allocation length; other pages and buffers are
// refused with INVALID FIELD IN CDB.
namespace EnclosurePages
{
constexpr std::uint8_t ReceiveDiagnostic = 0x1C;
constexpr std::uint8_t ReadBuffer = 0x3C;
constexpr std::uint8_t ConfigurationPage = 0x01;
constexpr std::uint8_t ElementDescriptorPage = 0x07;
constexpr std::uint8_t VersionBuffer = 0xD0;
constexpr std::size_t ElementTypeCount = 22;
constexpr std::size_t PowerSupplyCount = 2;
} // namespace EnclosurePages

void installEnclosurePageHandlers(HandlerTable& table);

} // namespace Platform::Sim
