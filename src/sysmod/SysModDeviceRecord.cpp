/*
 * Formats and parses a device path: fieldCount fields joined by CRLF, with line breaks and NULs
 * stripped from each field as it is written. Each accessor parses the whole path again and picks
 * out one field, so several lookups on one path each pay for a full parse. CSMI addresses are read
 * as "CSMI:" phy ":" address, and CISS addresses as "CISS:" followed by hex text. DevicePathReader
 * forwards to these static accessors through its own member names.
 */
#include "sysmod/SysModDeviceRecord.h"

#include "common/HexConversion.h"
#include "common/NumberConversion.h"

namespace Interface::SysMod
{
namespace
{

// Because format strips CR and LF from every field, this separator can never appear inside a
// field.
const std::string Separator = "\r\n";

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// "CSMI:" phy ":" address: the phy text and the address text, or nothing
// when the text is not of that form.
bool splitCsmiAddress(const std::string& text, std::string& phy, std::string& address)
{
    if (!startsWith(text, "CSMI:"))
    {
        return false;
    }
    // The search starts at index 5, past the prefix's own colon, so "CSMI:3:ABC" gives phy "3" and
    // address "ABC".
    auto colon = text.find(':', 5);
    if (colon == std::string::npos)
    {
        return false;
    }
    phy = text.substr(5, colon - 5);
    address = text.substr(colon + 1);
    return true;
}

std::uint8_t csmiPortOf(const std::string& text)
{
    std::string phy;
    std::string address;
    // Text that is not a CSMI address gives 0, the same as a phy of "0".
    return splitCsmiAddress(text, phy, address) ? Common::stringToUInt8(phy) : 0;
}

} // namespace

namespace
{

// Appends the text without its line breaks and NULs.
void appendClean(std::string& to, const std::string& text)
{
    for (char c : text)
    {
        if (c != '\r' && c != '\n' && c != '\0')
        {
            to.push_back(c);
        }
    }
}

} // namespace

std::string SysModDeviceRecord::cleanField(const std::string& text)
{
    std::string clean;
    clean.reserve(text.size());
    appendClean(clean, text);
    return clean;
}

std::string SysModDeviceRecord::format(const Fields& fields)
{
    // Reserves every field's size plus one separator per field, one more separator than is used;
    // cleaning only shrinks the text, so appending never reallocates.
    std::size_t size = Separator.size() * fieldCount;
    for (const std::string& field : fields)
    {
        size += field.size();
    }
    std::string path;
    path.reserve(size);
    // Field 0 is written without a leading separator, so a record whose fields are all empty is
    // fieldCount-1 CRLFs.
    appendClean(path, fields[0]);
    for (std::size_t i = 1; i < fieldCount; ++i)
    {
        path += Separator;
        appendClean(path, fields[i]);
    }
    return path;
}

SysModDeviceRecord::Fields SysModDeviceRecord::parse(const std::string& path)
{
    Fields fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < fieldCount; ++i)
    {
        // A path with fewer separators fills the fields it has and leaves the rest empty; text
        // after the last field's separator is dropped.
        auto end = path.find(Separator, start);
        if (end == std::string::npos)
        {
            fields[i] = path.substr(start);
            break;
        }
        fields[i] = path.substr(start, end - start);
        start = end + Separator.size();
    }
    return fields;
}

std::string SysModDeviceRecord::cacheKey(const std::string& path)
{
    return parse(path)[InstanceId];
}

std::uint16_t SysModDeviceRecord::deviceIndex(const std::string& path)
{
    return Common::stringToShortValue(parse(path)[DeviceIndex]);
}

DeviceKind SysModDeviceRecord::deviceKind(const std::string& path)
{
    const std::string type = parse(path)[Type];
    if (type == "PHYSICAL_DRIVE")
    {
        return DeviceKind::PhysicalDrive;
    }
    if (type == "TAPE_DRIVE")
    {
        return DeviceKind::TapeDrive;
    }
    if (type == "EXPANDER")
    {
        return DeviceKind::Expander;
    }
    if (type == "SEP")
    {
        return DeviceKind::Sep;
    }
    return DeviceKind::Other;
}

bool SysModDeviceRecord::isSameDevice(const std::string& path, const std::string& other)
{
    auto left = parse(path);
    auto right = parse(other);
    // Two paths are the same device when the instance id and the own protocol address both match;
    // other fields may differ.
    return left[InstanceId] == right[InstanceId] && left[ProtocolAddress] == right[ProtocolAddress];
}

std::uint8_t SysModDeviceRecord::cissTargetByte(const std::string& path)
{
    auto fields = parse(path);
    const std::string& address = fields[ProtocolAddress];
    if (!startsWith(address, "CISS:"))
    {
        return 0;
    }
    std::array<std::uint8_t, 8> lun{};
    // The hex text after "CISS:" fills the 8-byte LUN, and any bytes it does not write stay zero.
    hexTextToBytes(address.substr(5), lun);
    const std::string& type = fields[Type];
    // Logical devices take byte 2. Any other type takes the low six bits of byte 3, so 0xC5 gives
    // 0x05.
    if (type == "EXTERNAL_LOGICAL_DEVICE" || type == "LOCAL_LOGICAL_DEVICE")
    {
        return lun[2];
    }
    return static_cast<std::uint8_t>(lun[3] & 0x3F);
}

std::uint8_t SysModDeviceRecord::csmiPort(const std::string& path)
{
    return csmiPortOf(parse(path)[ProtocolAddress]);
}

std::uint8_t SysModDeviceRecord::parentCsmiPort(const std::string& path)
{
    return csmiPortOf(parse(path)[ParentProtocolAddress]);
}

std::string SysModDeviceRecord::parentCsmiAddress(const std::string& path)
{
    std::string phy;
    std::string address;
    return splitCsmiAddress(parse(path)[ParentProtocolAddress], phy, address) ? address : std::string();
}

std::string SysModDeviceRecord::protocolAddress(const std::string& path)
{
    const std::string own = parse(path)[ProtocolAddress];
    std::string phy;
    std::string address;
    // A CSMI address gives the text after the phy, a CISS address the text after its prefix, and
    // anything else empty text.
    if (splitCsmiAddress(own, phy, address))
    {
        return address;
    }
    if (startsWith(own, "CISS:"))
    {
        return own.substr(5);
    }
    return std::string();
}

void SysModDeviceRecord::protocolAddressBytes(const std::string& path, std::span<std::uint8_t, 8> bytes)
{
    hexTextToBytes(protocolAddress(path), bytes);
}

DeviceKind DevicePathReader::deviceKindOfPath(const std::string& path) const
{
    return SysModDeviceRecord::deviceKind(path);
}

std::uint8_t DevicePathReader::csmiPortOfPath(const std::string& path) const
{
    // csmiPortOfPath reads the parent's protocol address, while csmiPhyOfPath below reads the
    // device's own.
    return SysModDeviceRecord::parentCsmiPort(path);
}

std::string DevicePathReader::csmiAddressOfPath(const std::string& path) const
{
    return SysModDeviceRecord::parentCsmiAddress(path);
}

std::uint8_t DevicePathReader::csmiPhyOfPath(const std::string& path) const
{
    return SysModDeviceRecord::csmiPort(path);
}

std::string DevicePathReader::physicalAddressOfPath(const std::string& path) const
{
    return SysModDeviceRecord::protocolAddress(path);
}

} // namespace Interface::SysMod
