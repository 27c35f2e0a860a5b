/*
 * Extracts identity and capacity of drives behind host bus adapters from their own replies, each
 * read at fixed offsets: a SCSI device identification page, an ATA IDENTIFY DEVICE block or an
 * NVMe Identify Controller block. The publish functions add attributes to the drive and return the
 * identifier used as its key. drivePathKey supplies a key from the device path when the drive
 * reports none. The capacity helpers turn block counts into the published numbers.
 */
#include "operations/discover/NonArrayDriveFields.h"

#include "common/HexConversion.h"
#include "common/NumberConversion.h"
#include "common/TextUtil.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "operations/AttributeWriting.h"
#include "platform/StorageIoRecords.h"
#include "schema/DriveCapacity.h"
#include "sysmod/FixedFieldText.h"
#include "sysmod/SysModDeviceRecord.h"

#include <limits>
#include <string_view>

namespace Operations
{

namespace
{

namespace Io = Platform::StorageIo;

constexpr std::uint8_t CodeSetBinary = 1;
constexpr std::uint8_t CodeSetAscii = 2;
constexpr std::uint8_t CodeSetUtf8 = 3;
constexpr std::uint8_t DesignatorEui64 = 2;
constexpr std::uint8_t DesignatorNaa = 3;
constexpr std::uint8_t DesignatorScsiName = 8;
constexpr std::uint8_t AssociationLogicalUnit = 0;
// The walk without a designator of the logical unit looks at this many NAA
// designators and keeps the last.
constexpr unsigned NaaDesignatorsLooked = 2;

// IDENTIFY DEVICE fields, by byte.
constexpr std::size_t AtaSerial = 20;
constexpr std::size_t AtaSerialSize = 20;
constexpr std::size_t AtaFirmware = 46;
constexpr std::size_t AtaFirmwareSize = 8;
constexpr std::size_t AtaModel = 54;
constexpr std::size_t AtaModelSize = 40;
// The block count is read as a 64-bit little-endian value; the sector-size and rotation-rate words
// are 16-bit little-endian.
constexpr std::size_t AtaBlocks = 200;
constexpr std::size_t AtaSectorSize = 212;
constexpr std::uint16_t AtaLongLogicalSector = 0x1000;
constexpr std::size_t AtaWorldWideName = 216;
constexpr std::size_t AtaWorldWideNameSize = 8;
constexpr std::size_t AtaRotationRate = 434;
constexpr std::uint16_t NonRotating = 1;
// When the firmware field still fills all 8 characters after trailing spaces are dropped, only its
// last 4 are kept.
constexpr std::size_t AtaFirmwareShortened = 4;
constexpr char AllZeroName[] = "0000000000000000";

// NVMe Identify Controller fields.
constexpr std::size_t NvmeSerial = 4;
constexpr std::size_t NvmeSerialSize = 20;
constexpr std::size_t NvmeModel = 24;
constexpr std::size_t NvmeModelSize = 40;
constexpr std::size_t NvmeFirmware = 68;
constexpr std::size_t NvmeFirmwareSize = 4;

// The block size is 4096 bytes when the long-logical-sector bit is set, otherwise 512.
constexpr std::uint32_t LargeBlock = 4096;
constexpr std::uint32_t SmallBlock = 512;

// A fixed text field cut at its first NUL.
std::string field(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t size)
{
    // Offset plus size stays inside the fixed span length for every field constant in this file.
    // The largest are ATA byte 94 of 512 and NVMe byte 72 of 4096.
    return fixedFieldToString(reinterpret_cast<const char*>(bytes.data() + offset), size);
}

std::string hex(const std::vector<std::uint8_t>& bytes)
{
    // With an empty separator, each byte becomes two hexadecimal digits run together.
    return bytesToHexString(bytes, "");
}

} // namespace

std::string scsiDriveIdentifier(const VPDPage83::Designators& designators)
{
    std::string naa;
    unsigned naaSeen = 0;
    // Example: NAA designators of target ports A, B and C, none of them of the logical unit, leave
    // B's identifier. A logical-unit NAA designator anywhere ends the walk at once.
    for (const IdentificationDescriptor& designator : designators)
    {
        if (designator.codeSet != CodeSetBinary || designator.type != DesignatorNaa)
        {
            continue;
        }
        if (designator.association == AssociationLogicalUnit)
        {
            return hex(designator.identifier);
        }
        if (naaSeen < NaaDesignatorsLooked)
        {
            naa = hex(designator.identifier);
            ++naaSeen;
        }
    }
    if (!naa.empty())
    {
        return naa;
    }
    // This second pass runs in page order, and whichever comes first wins: a SCSI name string or
    // an EUI-64.
    for (const IdentificationDescriptor& designator : designators)
    {
        if ((designator.codeSet == CodeSetAscii || designator.codeSet == CodeSetUtf8) &&
            designator.type == DesignatorScsiName)
        {
            return fixedFieldToString(reinterpret_cast<const char*>(designator.identifier.data()),
                                      designator.identifier.size());
        }
        if (designator.codeSet == CodeSetBinary && designator.type == DesignatorEui64)
        {
            return hex(designator.identifier);
        }
    }
    return std::string();
}

std::string drivePathKey(const std::string& devicePath)
{
    using Record = Interface::SysMod::SysModDeviceRecord;
    const Record::Fields fields = Record::parse(devicePath);
    // Example: instance id "X1" with protocol address "5" gives "PATH:X1@5"; without an address
    // the key is "PATH:X1".
    std::string key = "PATH:" + fields[Record::InstanceId];
    if (!fields[Record::ProtocolAddress].empty())
    {
        key += "@" + fields[Record::ProtocolAddress];
    }
    return key;
}

std::string capacityKilobytes(std::uint64_t blocks, std::uint32_t blockSize)
{
    // Up to 96 bits of bytes: counted in 128 bits, written out digit by digit.
    unsigned __int128 kilobytes = (static_cast<unsigned __int128>(blocks) * blockSize) >> 10;
    std::string text;
    // The do-while form means a zero capacity still writes "0".
    do
    {
        text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(kilobytes % 10)));
        kilobytes /= 10;
    } while (kilobytes != 0);
    return text;
}

std::uint64_t blockCountFromLastAddress(std::uint64_t lastAddress)
{
    // One more than the last address, which cannot be all ones.
    return lastAddress == std::numeric_limits<std::uint64_t>::max() ? 0 : lastAddress + 1;
}

void publishDriveCapacity(Core::Device& drive, std::uint64_t blocks, std::uint32_t blockSize)
{
    add(drive, ATTR_NAME_TOTAL_BLOCKS, uint64ToString(blocks));
    add(drive, ATTR_NAME_TOTAL_KB, capacityKilobytes(blocks, blockSize));
    add(drive, ATTR_NAME_BLOCK_SIZE, Common::uintToString(blockSize));
}

std::string publishAtaIdentify(Core::Device& drive, std::span<const std::uint8_t, 512> identify)
{
    const std::string worldWideName =
        bytesToHexString(identify.subspan(AtaWorldWideName, AtaWorldWideNameSize), "");
    // The serial number is trimmed once, so the identifier and the attribute hold the same text.
    const std::string serialNumber = Common::trim(field(identify, AtaSerial, AtaSerialSize));
    std::string identifier = serialNumber;
    const bool named = worldWideName != AllZeroName;
    if (named)
    {
        identifier = worldWideName;
        add(drive, ATTR_NAME_WWID, worldWideName);
    }
    // The sector-size bit chooses both the 4K interface variants and the 4096-byte block size. A
    // rotation-rate word of exactly 1 means solid state; any other value means a hard disk.
    const bool large = (Io::readLe16(identify, AtaSectorSize) & AtaLongLogicalSector) != 0;
    const bool solidState = Io::readLe16(identify, AtaRotationRate) == NonRotating;
    const char* interface = solidState
                                ? (large ? ATTR_VALUE_INTERFACE_SATA_SSD_4K : ATTR_VALUE_INTERFACE_SATA_SSD)
                                : (large ? ATTR_VALUE_INTERFACE_SATA_4K : ATTR_VALUE_INTERFACE_SATA);
    add(drive, ATTR_NAME_INTERFACE, interface);
    add(drive, ATTR_NAME_PROTOCOL, ATTR_VALUE_PROTOCOL_SATA);
    add(drive, ATTR_NAME_MEDIA_TYPE, solidState ? ATTR_VALUE_MEDIA_TYPE_SSD : ATTR_VALUE_MEDIA_TYPE_HDD);
    const std::uint64_t blocks = Io::readLe64(identify, AtaBlocks);
    const std::uint32_t blockSize = large ? LargeBlock : SmallBlock;
    add(drive, ATTR_NAME_TOTAL_BLOCKS, uint64ToString(blocks));
    add(drive, ATTR_NAME_BLOCK_SIZE, Common::uintToString(blockSize));
    add(drive, ATTR_NAME_TOTAL_KB, capacityKilobytes(blocks, blockSize));
    // normalizeDriveCapacity is passed the drive only after its blocks, block size and KB are
    // added.
    add(drive, ATTR_NAME_MARKETING_BLOCKS, Schema::normalizeDriveCapacity(drive));
    add(drive, ATTR_NAME_DRIVE_MODEL, Common::trim(field(identify, AtaModel, AtaModelSize)));
    add(drive, ATTR_NAME_SERIAL_NUMBER, serialNumber);
    // Only trailing spaces are dropped, so leading spaces count towards the 8 characters. For
    // example, "ABCD1234" keeps "1234", while "1.0     " becomes "1.0".
    std::string firmware = Common::trimRight(field(identify, AtaFirmware, AtaFirmwareSize));
    if (firmware.size() == AtaFirmwareSize)
    {
        firmware = firmware.substr(AtaFirmwareSize - AtaFirmwareShortened);
    }
    add(drive, ATTR_NAME_FIRMWARE_REVISION, firmware);
    return identifier;
}

std::string publishNvmeIdentify(Core::Device& drive, std::span<const std::uint8_t, 4096> identify)
{
    // Interface, protocol and media type are fixed, so every NVMe drive is published as an SSD.
    add(drive, ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_NVME);
    add(drive, ATTR_NAME_PROTOCOL, ATTR_VALUE_PROTOCOL_NVME);
    add(drive, ATTR_NAME_MEDIA_TYPE, ATTR_VALUE_MEDIA_TYPE_SSD);
    const std::string serialNumber = Common::trim(field(identify, NvmeSerial, NvmeSerialSize));
    add(drive, ATTR_NAME_SERIAL_NUMBER, serialNumber);
    add(drive, ATTR_NAME_DRIVE_MODEL, Common::trim(field(identify, NvmeModel, NvmeModelSize)));
    add(drive, ATTR_NAME_FIRMWARE_REVISION, Common::trim(field(identify, NvmeFirmware, NvmeFirmwareSize)));
    // The returned serial number is the trimmed text that was added as the attribute; an empty
    // serial gives an empty identifier.
    return serialNumber;
}

} // namespace Operations
