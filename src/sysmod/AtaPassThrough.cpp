/*
 * Turns an ATA request into a 16-byte ATA PASS-THROUGH CDB, and reads the ATA registers back out
 * of the sense data the target returns. The builder fills each CDB register pair from the two task
 * files: the previous file gives the high byte and the current file gives the low byte. Both sense
 * readers share the same format test. Descriptor-format sense (0x72/0x73) counts only when an ATA
 * return descriptor opens the descriptor list; fixed-format sense (0x70/0x71) carries the
 * registers at fixed offsets. Any other sense is treated as carrying no registers.
 */
#include "sysmod/AtaPassThrough.h"

#include "sysmod/TransferKind.h"

#include <algorithm>

namespace Interface::SysMod
{
namespace
{

constexpr std::uint8_t AtaPassThrough16Opcode = 0x85;

// Task file positions.
constexpr std::size_t Features = 0;
// Each index names the same register in m_previousTaskFile and m_currentTaskFile, so one index can
// read both halves of a 48-bit field.
constexpr std::size_t Count = 1;
constexpr std::size_t LbaLow = 2;
constexpr std::size_t LbaMid = 3;
constexpr std::size_t LbaHigh = 4;
constexpr std::size_t DeviceRegister = 5;
constexpr std::size_t CommandRegister = 6;

// ATA PASS-THROUGH protocols.
constexpr std::uint8_t NonData = 3;
// A protocol value goes into bits 1 to 4 of CDB byte 1, with bit 0 set. For example, PioDataIn
// gives 4 << 1 | 1 = 0x09.
constexpr std::uint8_t PioDataIn = 4;
constexpr std::uint8_t PioDataOut = 5;

// Byte 2: check condition, length in blocks from the count field, with the
// transfer towards the host (0x2E) or towards the device (0x26).
constexpr std::uint8_t FromDevice = 0x2E;
// ToDevice is used for every kind except DataIn, including non-data commands.
constexpr std::uint8_t ToDevice = 0x26;

// ATA status return descriptor in descriptor-format sense data: it starts at
// byte 8 and its registers occupy sense bytes 11 to 21.
constexpr std::size_t DescriptorStart = 8;
constexpr std::uint8_t AtaReturnDescriptorCode = 0x09;
constexpr std::uint8_t AtaReturnDescriptorLength = 0x0C;
// The descriptor's registers start at sense byte 11; DescriptorStatus (21) is the last byte that
// the descriptor test requires to exist.
constexpr std::size_t DescriptorRegisters = 11;
constexpr std::size_t DescriptorStatus = 21;

// Fixed-format sense: the registers in the information and
// command-specific information fields.
constexpr std::size_t FixedSenseKey = 2;
// Only these two sense keys let fixed-format sense count as a success.
constexpr std::uint8_t NoSense = 0x0;
constexpr std::uint8_t RecoveredError = 0x1;
constexpr std::size_t FixedError = 3;
constexpr std::size_t FixedStatus = 4;
constexpr std::size_t FixedDevice = 5;
constexpr std::size_t FixedCount = 6;
constexpr std::size_t FixedAdditionalLength = 7;
constexpr std::size_t FixedLba47To40 = 8;
constexpr std::size_t FixedLba23To16 = 9;
constexpr std::size_t FixedLba15To8 = 10;
constexpr std::size_t FixedLba7To0 = 11;

// Bit 0 of the ATA status register; when it is set, the command failed at the device.
constexpr std::uint8_t AtaErrorBit = 0x01;

std::uint8_t responseCode(std::span<const std::uint8_t> sense)
{
    // Masking with 0x7F drops bit 7, so 0xF0 reads as 0x70. An empty span gives 0, the same as a
    // code of 0.
    return sense.empty() ? 0 : static_cast<std::uint8_t>(sense[0] & 0x7F);
}

bool isFixedFormat(std::uint8_t code)
{
    return code == 0x70 || code == 0x71;
}

bool hasAtaReturnDescriptor(std::span<const std::uint8_t> sense)
{
    const std::uint8_t code = responseCode(sense);
    // The size check makes bytes 8 to 21 readable. The descriptor is found only when it is the
    // first one, at byte 8, and the additional length at byte 7 is non-zero.
    return (code == 0x72 || code == 0x73) && sense.size() > DescriptorStatus && sense[7] > 0 &&
           sense[DescriptorStart] == AtaReturnDescriptorCode &&
           sense[DescriptorStart + 1] == AtaReturnDescriptorLength;
}

} // namespace

std::array<std::uint8_t, 16> buildAtaPassThrough16(const Command::ATARequest& request)
{
    const auto& previous = request.m_previousTaskFile;
    const auto& current = request.m_currentTaskFile;
    const std::uint32_t kind = request.m_transferKind;

    // DataBoth is sent as PIO data-out; every kind other than DataIn, DataOut and DataBoth is sent
    // as non-data.
    std::uint8_t protocol = NonData;
    if (kind == TransferKind::DataIn)
    {
        protocol = PioDataIn;
    }
    else if (kind == TransferKind::DataOut || kind == TransferKind::DataBoth)
    {
        protocol = PioDataOut;
    }

    std::array<std::uint8_t, 16> cdb{};
    cdb[0] = AtaPassThrough16Opcode;
    cdb[1] = static_cast<std::uint8_t>(protocol << 1 | 1);
    cdb[2] = kind == TransferKind::DataIn ? FromDevice : ToDevice;
    cdb[3] = previous[Features];
    cdb[4] = current[Features];
    // A zero count is replaced by the data length in 512-byte blocks, split over two bytes. For
    // example, 131072 bytes is 256 blocks: cdb[6] = (131072 >> 9) truncated to 0, and cdb[5] =
    // 131072 >> 17 = 1.
    cdb[5] = previous[Count] != 0 ? previous[Count] : static_cast<std::uint8_t>(request.m_dataLength >> 17);
    cdb[6] = current[Count] != 0 ? current[Count] : static_cast<std::uint8_t>(request.m_dataLength >> 9);
    cdb[7] = previous[LbaLow];
    cdb[8] = current[LbaLow];
    cdb[9] = previous[LbaMid];
    cdb[10] = current[LbaMid];
    cdb[11] = previous[LbaHigh];
    cdb[12] = current[LbaHigh];
    // The device and command registers have no high half, so only the current task file supplies
    // them.
    cdb[13] = current[DeviceRegister];
    cdb[14] = current[CommandRegister];
    return cdb;
}

// Checks the sense in a fixed order: empty sense, then response code 0, then an ATA return
// descriptor, then fixed format. Sense that matches none of these is a failure.
bool ataSenseReportsSuccess(std::span<const std::uint8_t> sense)
{
    if (sense.empty())
    {
        return false;
    }
    const std::uint8_t code = responseCode(sense);
    // A non-empty span whose first byte is 0x00 or 0x80 reaches here and counts as a success.
    if (code == 0)
    {
        return true;
    }
    if (hasAtaReturnDescriptor(sense))
    {
        return (sense[DescriptorStatus] & AtaErrorBit) == 0;
    }
    // The size test makes byte 4 readable; a fixed-format span of 4 bytes or fewer falls through
    // to failure.
    if (isFixedFormat(code) && sense.size() > FixedStatus)
    {
        // The registers are in the sense data only when the command ran: a
        // refusal (ILLEGAL REQUEST, say) carries zeros there, not a status.
        const std::uint8_t senseKey = sense[FixedSenseKey] & 0x0F;
        return (senseKey == NoSense || senseKey == RecoveredError) && (sense[FixedStatus] & AtaErrorBit) == 0;
    }
    return false;
}

void decodeAtaSenseRegisters(std::span<const std::uint8_t> sense, Command::ATARequest& request)
{
    using Register = Command::ATARequest::Register;
    auto& registers = request.m_returnedRegisters;
    // Clearing first means that any return below without a decode leaves every register at zero.
    registers.fill(0);
    const std::uint8_t code = responseCode(sense);
    // The code is recorded on every path, including 0 for empty sense.
    request.m_senseResponseCode = code;

    if (hasAtaReturnDescriptor(sense))
    {
        // Copies the registers in the order the descriptor lays them out, starting at byte 11.
        std::copy_n(sense.begin() + DescriptorRegisters, registers.size(), registers.begin());
        return;
    }
    // Reading the fixed-format registers needs bytes 3 to 6, so the sense must be at least 7 bytes
    // long.
    if (!isFixedFormat(code) || sense.size() <= FixedCount)
    {
        return;
    }
    registers[Register::Error] = sense[FixedError];
    registers[Register::Status] = sense[FixedStatus];
    registers[Register::Device] = sense[FixedDevice];
    registers[Register::Count7To0] = sense[FixedCount];
    // The LBA bytes are read only when the sense reaches byte 11 and byte 7 is at least 4.
    // Otherwise those registers stay zero from the fill above.
    if (sense.size() > FixedLba7To0 && sense[FixedAdditionalLength] >= 4)
    {
        registers[Register::Lba47To40] = sense[FixedLba47To40];
        registers[Register::Lba23To16] = sense[FixedLba23To16];
        registers[Register::Lba15To8] = sense[FixedLba15To8];
        registers[Register::Lba7To0] = sense[FixedLba7To0];
    }
}

} // namespace Interface::SysMod
