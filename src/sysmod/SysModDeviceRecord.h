#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace Interface::SysMod
{

// Kind of a device behind an adapter: the numeric value of field 23 of its
// device path.
enum class DeviceKind : std::uint32_t
{
    PhysicalDrive = 0,
    TapeDrive = 1,
    Expander = 5,
    Sep = 6,
    ExternalArrayController = 7,
    Other = 8,
};

// The device path: everything the operating-system layer knows about one
// device it can reach, as one text of 28 fields joined by CR LF.
class SysModDeviceRecord
{
public:
    static constexpr std::size_t fieldCount = 28;
    using Fields = std::array<std::string, fieldCount>;

    // Field numbers.
    static constexpr std::size_t PciIds = 0;
    static constexpr std::size_t PciSubsystemIds = 1;
    static constexpr std::size_t InstanceId = 3;
    static constexpr std::size_t DeviceNodePath = 4;
    static constexpr std::size_t Slot = 5;
    static constexpr std::size_t SerialNumber = 6;
    static constexpr std::size_t FirmwareVersion = 7;
    static constexpr std::size_t OptionRomVersion = 8;
    static constexpr std::size_t Status = 9;
    static constexpr std::size_t DriverService = 11;
    static constexpr std::size_t DriverFile = 12;
    static constexpr std::size_t DriverVersion = 13;
    static constexpr std::size_t EncryptionSupport = 14;
    static constexpr std::size_t PciLocation = 15;
    static constexpr std::size_t DiskPath = 16;
    static constexpr std::size_t Description = 17;
    static constexpr std::size_t Identifier = 18;
    static constexpr std::size_t DeviceIndex = 19;
    static constexpr std::size_t Protocol = 20;
    static constexpr std::size_t ProtocolAddress = 21;
    static constexpr std::size_t BusType = 22;
    static constexpr std::size_t Type = 23;
    static constexpr std::size_t ParentProtocolAddress = 24;
    static constexpr std::size_t VendorProduct = 25;
    static constexpr std::size_t VolumeInUse = 26;
    static constexpr std::size_t IdeChannel = 27;

    // Joins the fields with CR LF. CR, LF and NUL inside a field (texts a
    // device reported) are removed first, so no field can shift the others.
    static std::string format(const Fields& fields);
    // Splits at CR LF; missing fields stay empty, pieces beyond the 28th are
    // dropped.
    static Fields parse(const std::string& path);
    // A field text with CR, LF and NUL removed.
    static std::string cleanField(const std::string& text);

    static std::string cacheKey(const std::string& path);
    static std::uint16_t deviceIndex(const std::string& path);
    static DeviceKind deviceKind(const std::string& path);
    static bool isSameDevice(const std::string& path, const std::string& other);
    static std::uint8_t cissTargetByte(const std::string& path);
    static std::uint8_t csmiPort(const std::string& path);
    static std::uint8_t parentCsmiPort(const std::string& path);
    static std::string parentCsmiAddress(const std::string& path);
    static std::string protocolAddress(const std::string& path);
    // Converts protocolAddress pair by pair of hexadecimal digits into at
    // most 8 bytes; bytes beyond the digits present keep their values.
    static void protocolAddressBytes(const std::string& path, std::span<std::uint8_t, 8> bytes);
};

// The readers of fields 21, 23 and 24 as an object that discovery holds.
class DevicePathReader
{
public:
    DeviceKind deviceKindOfPath(const std::string& path) const;
    std::uint8_t csmiPortOfPath(const std::string& path) const;
    std::string csmiAddressOfPath(const std::string& path) const;
    std::uint8_t csmiPhyOfPath(const std::string& path) const;
    std::string physicalAddressOfPath(const std::string& path) const;
};

} // namespace Interface::SysMod
