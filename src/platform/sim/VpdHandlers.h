#pragma once

#include "platform/sim/HandlerTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Platform::Sim
{

class HandlerTable;

// Vital product data pages of INQUIRY (EVPD set) for drives, SEPs and
// logical drives: the supported pages list (0x00), the unit serial number
// (0x80) and the device identification page (0x83). Other pages are refused
// with INVALID FIELD IN CDB; standard INQUIRY goes on to the handler
// installed before.
//
// Device identification: the logical unit's NAA designator when it has a
// WWID (16 bytes: the WWID, then its LUN address), the target port's SAS
// address (NAA, association 1) for devices behind SAS paths, and for a
// logical drive a 4-byte vendor-specific designator holding its number.
namespace Vpd
{
constexpr std::uint8_t SupportedPages = 0x00;
constexpr std::uint8_t UnitSerialNumber = 0x80;
constexpr std::uint8_t DeviceIdentification = 0x83;

// Appends one identification descriptor (code set, type and association,
// identifier) to a device identification page body.
void addDesignator(std::vector<std::uint8_t>& body, std::uint8_t codeSet, std::uint8_t typeAndAssociation,
                   const std::vector<std::uint8_t>& identifier);
// The answer to INQUIRY with EVPD set (the page code in CDB byte 2) for a
// device of the peripheral type with this serial number and these
// identification descriptors, cut to the allocation length; other pages are
// refused with INVALID FIELD IN CDB.
CdbResult vitalProductData(const CdbCall& call, std::uint8_t peripheral, const std::string& serial,
                           const std::vector<std::uint8_t>& identification);
} // namespace Vpd

// Installs over the INQUIRY handlers; call after installInquiryHandlers.
void installVpdHandlers(HandlerTable& table);

} // namespace Platform::Sim
