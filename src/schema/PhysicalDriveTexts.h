#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace Schema
{

// The texts published for fields of an Identify Physical Drive reply. The
// functions that take the reply take its bytes; a shorter reply reads as
// zeros where it ends.

// The interface of a device type code.
std::string physicalDriveInterfaceText(std::uint8_t interfaceCode);
// The interface of the drive: SATA and SAS drives that are solid-state take
// the "_SSD" forms, and a drive of 4096-byte blocks has "_4K" appended.
std::string physicalDriveInterfaceTextFromIdentify(std::span<const std::uint8_t> reply);
// The interface without the "_4K" of a drive of 4096-byte blocks: the
// interface its rules go by.
std::string baseInterfaceText(const std::string& interface);
std::string mediaTypeText(std::span<const std::uint8_t> reply);
std::string protocolText(std::span<const std::uint8_t> reply);
std::string smrSupportText(std::span<const std::uint8_t> reply);
std::string lastFailureReasonText(std::uint8_t code);
// One phy's link rate codes (the SAS link rate codes).
std::string maximumLinkRateText(std::uint8_t code);
std::string negotiatedLinkRateText(std::uint8_t code);
std::string negotiatedPhysicalLinkRateText(std::uint8_t code);

} // namespace Schema
