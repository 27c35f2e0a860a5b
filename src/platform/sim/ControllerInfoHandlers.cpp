// The controller commands through which a RAID controller reports its state.
#include "platform/sim/ControllerInfoHandlers.h"

#include "platform/StorageIoRecords.h"
#include "platform/sim/Adapter.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/Machine.h"

#include <algorithm>
#include <vector>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

namespace
{

using Bytes = std::vector<std::uint8_t>;

namespace IdentifyField
{
// Byte offsets into the Identify Controller reply. The flag fields are handled as little-endian
// 32-bit words, and FeaturesSupported is handled byte by byte.
constexpr std::size_t FeaturesSupported = 118;     // 11 bytes
constexpr std::size_t DeferredUpdateVersion = 148; // 4 characters
constexpr std::size_t YetMoreControllerFlags = 184;
constexpr std::size_t EvenMoreControllerFlags = 268;
constexpr std::size_t EncryptionStatus = 282;
constexpr std::size_t ExtraControllerFlags = 286;
constexpr std::size_t CurrentControllerMode = 292;
} // namespace IdentifyField

// Read-modify-write of one little-endian word, so every other bit the identity handler wrote is
// kept. n must be below 32. For example, bit 25 at offset 184 lands in byte 187, bit 1.
void setBit(std::span<std::uint8_t> bytes, std::size_t offset, unsigned n, bool value)
{
    std::uint32_t word = Io::readLe32(bytes, offset);
    word = value ? (word | (1u << n)) : (word & ~(1u << n));
    Io::writeLe32(bytes, offset, word);
}

void setByteBit(std::span<std::uint8_t> bytes, std::size_t offset, unsigned n, bool value)
{
    std::uint8_t byte = Io::readU8(bytes, offset);
    byte = static_cast<std::uint8_t>(value ? (byte | (1u << n)) : (byte & ~(1u << n)));
    Io::writeU8(bytes, offset, byte);
}

// The feature pages of the state, one after another behind the starting
// header.
class PageWriter
{
public:
    // A 512-byte reply of zeros. Bytes 0 to 3 are the header, so the first page starts at offset
    // 4, and bytes a page does not set stay zero.
    PageWriter() : m_bytes(512, 0) {}

    // Appends a page of `length` data bytes; answers the offset of its first
    // data byte.
    std::size_t page(std::uint8_t code, std::uint8_t subCode, std::uint16_t length)
    {
        // Each page has a 4-byte header (code, sub-code and a little-endian data length) followed
        // by its data. The first page (1, 1, 1) has its header at 4 to 7, its data byte at 8, and
        // the next page starts at 9.
        Io::writeU8(m_bytes, m_end, code);
        Io::writeU8(m_bytes, m_end + 1, subCode);
        Io::writeLe16(m_bytes, m_end + 2, length);
        const std::size_t data = m_end + 4;
        m_end = data + length;
        return data;
    }

    std::span<std::uint8_t> bytes() { return m_bytes; }

    // Bytes 0 and 1 echo the top two bytes of the index word, and bytes 2 and 3 hold the end
    // offset, header included. The buffer is moved out, so the writer must not be used afterwards.
    Bytes take(std::uint32_t index)
    {
        Io::writeU8(m_bytes, 0, static_cast<std::uint8_t>(index >> 24));
        Io::writeU8(m_bytes, 1, static_cast<std::uint8_t>(index >> 16));
        Io::writeLe16(m_bytes, 2, static_cast<std::uint16_t>(m_end));
        return std::move(m_bytes);
    }

private:
    Bytes m_bytes;
    std::size_t m_end = 4;
};

CdbResult senseFeaturePages(const BmicCall& call)
{
    const ControllerState& state = call.cdb.adapter.controllerState;
    PageWriter writer;
    std::span<std::uint8_t> b = writer.bytes();

    // Cache: cache operations, large write bypass threshold, backup power
    // status.
    std::size_t at = writer.page(1, 1, 1);
    // Bit 0x04 follows the cache board; 0x08 and 0x10 are always set.
    Io::writeU8(b, at, static_cast<std::uint8_t>((state.cache.boardPresent ? 0x04 : 0) | 0x08 | 0x10));
    // RAID: clear-configuration support, parity RAID; RAID 5 and 6 in the
    // level bitmap.
    at = writer.page(2, 1, 8);
    Io::writeU8(b, at, 0x02);
    Io::writeU8(b, at + 1, 0x10);
    // The level bitmap is a little-endian word at data offset 4 with bits 3 and 4 set (0x18); data
    // bytes 2 and 3 stay zero.
    Io::writeLe32(b, at + 4, (1u << 3) | (1u << 4));
    // Backup: write cache without battery.
    at = writer.page(3, 1, 1);
    Io::writeU8(b, at, 0x01);
    // Background: expansion ability.
    at = writer.page(4, 1, 4);
    Io::writeU8(b, at, 0x01);
    // Connectivity: dual domain with multiple paths, zoning, long connector
    // names.
    at = writer.page(5, 1, 4);
    Io::writeU8(b, at,
                static_cast<std::uint8_t>((state.dualDomain ? 0x01 : 0) | (state.zoning ? 0x02 : 0) |
                                          (state.longConnectorNames ? 0x08 : 0)));
    // The encryption page appears only when encryption is supported, and leaving it out moves
    // every later page 5 bytes earlier. With neither optional page the reply ends at 55; with both
    // it ends at 67.
    if (state.encryption.supported)
    {
        at = writer.page(7, 1, 1);
        Io::writeU8(b, at, 0x01);
    }
    // Software RAID: none.
    writer.page(10, 1, 1);
    // Out-of-band commands: I2C get and set, enabled.
    at = writer.page(14, 3, 4);
    Io::writeU8(b, at + 1, 0x03);
    Io::writeU8(b, at + 2, 0x01);
    // The activation page appears only when activation is supported. Data byte 1 always has 0x01,
    // with 0x02 added while activation is enabled.
    if (state.activation.supported)
    {
        at = writer.page(14, 6, 3);
        Io::writeU8(b, at + 1, static_cast<std::uint8_t>(0x01 | (state.activation.enabled ? 0x02 : 0)));
        Io::writeU8(b, at + 2, 1);
    }
    return CdbResult::good(writer.take(call.index));
}

// The same reply whatever the controller state: 0x0F at 0, 1024 at 4 and 512 at 44.
CdbResult senseExpansionAbility(const BmicCall&)
{
    Bytes reply(512, 0);
    Io::writeLe32(reply, 0, 0x0F);
    Io::writeLe32(reply, 4, 1024);
    Io::writeLe32(reply, 44, 512);
    return CdbResult::good(std::move(reply));
}

CdbResult senseCacheConfiguration(const BmicCall& call)
{
    const ControllerState::Cache& cache = call.cdb.adapter.controllerState.cache;
    Bytes reply(512, 0);
    Io::writeLe32(reply, 16, 512); // total length
    Io::writeLe32(reply, 24, 256); // fixed length: holds the installed-battery map
    Io::writeLe32(reply, 32, cache.status);
    Io::writeLe16(reply, 36, cache.disableCode);
    Io::writeLe16(reply, 40, cache.batteries);
    Io::writeLe16(reply, 42, cache.chargedBatteries);
    Io::writeLe16(reply, 208, cache.failedBatteries);
    Io::writeU8(reply, 210, cache.boardPresent ? 1 : 0);
    // One bit per battery from bit 0, so 3 batteries give 0x0007. Sixteen or more set all 16 bits,
    // which also keeps the shift below the width of unsigned.
    const std::uint16_t installed =
        cache.batteries >= 16 ? 0xFFFF : static_cast<std::uint16_t>((1u << cache.batteries) - 1);
    Io::writeLe16(reply, 228, installed);
    Io::writeU8(reply, 230, 0x04); // can wait for cache room
    Io::writeU8(reply, 232, cache.backupPowerStatus);
    return CdbResult::good(std::move(reply));
}

CdbResult senseControllerParameters(const BmicCall& call)
{
    const ControllerState& state = call.cdb.adapter.controllerState;
    Bytes reply(512, 0);
    // NVRAM flags: bit 3 HBA mode set.
    Io::writeU8(reply, 123, state.mode == ControllerState::Mode::Hba ? 0x08 : 0x00);
    return CdbResult::good(std::move(reply));
}

CdbResult senseEncryption(const BmicCall& call)
{
    const ControllerState::Encryption& encryption = call.cdb.adapter.controllerState.encryption;
    // Refused before the index is read, so without encryption every sub-code is an invalid field.
    if (!encryption.supported)
    {
        return CdbResult::invalidField();
    }
    Bytes reply(512, 0);
    switch (call.index)
    {
    case 1: // local key cache attributes: supported, not persistent
        Io::writeLe32(reply, 0, 0x01);
        break;
    case 3: // recovery question
        // The question goes into a 256-byte text field at offset 0.
        Io::writeText(reply, 0, 256, encryption.recoveryQuestion);
        break;
    case 6: // boot password status
        Io::writeLe16(reply, 0,
                      static_cast<std::uint16_t>((encryption.bootPasswordSet ? 0x01 : 0) |
                                                 (encryption.locked ? 0x02 : 0)));
        break;
    case 7: // initial key: obtained
        Io::writeU8(reply, 0, 3);
        break;
    case 8: // boot-time key work complete, nothing disabled
        Io::writeLe32(reply, 0, 1);
        break;
    // Sub-codes 9 and 10 answer all zeros, and any sub-code not listed is refused.
    case 9:  // password status: no roles
    case 10: // key manager: not needed
        break;
    case 13: // every feature available
        Io::writeLe32(reply, 4, 0x00FFFFFF);
        break;
    default:
        return CdbResult::invalidField();
    }
    return CdbResult::good(std::move(reply));
}

// The size is captured by value, so each call answers that many zero bytes, whatever it asks.
BmicHandler zeroReply(std::size_t size)
{
    return [size](const BmicCall&) { return CdbResult::good(Bytes(size, 0)); };
}

} // namespace

// Edits the reply in place, one bit or byte at a time, so fields this function does not name keep
// what the identity handler wrote.
void applyControllerState(const Adapter& adapter, std::span<std::uint8_t> identify)
{
    namespace F = IdentifyField;
    const ControllerState& state = adapter.controllerState;
    using Mode = ControllerState::Mode;
    setBit(identify, F::EvenMoreControllerFlags, 31, state.featurePages);
    setBit(identify, F::YetMoreControllerFlags, 25, state.mode == Mode::Hba);
    setBit(identify, F::YetMoreControllerFlags, 19, state.zoning);
    setBit(identify, F::YetMoreControllerFlags, 22, true); // expansion ability
    // Dual domain sets three bits at once: bits 6 and 7 of FeaturesSupported byte 1, and bit 17 of
    // YetMoreControllerFlags.
    setByteBit(identify, F::FeaturesSupported + 1, 6, state.dualDomain);
    setByteBit(identify, F::FeaturesSupported + 1, 7, state.dualDomain);
    setBit(identify, F::YetMoreControllerFlags, 17, state.dualDomain); // multiple paths
    setBit(identify, F::ExtraControllerFlags, 15, state.longConnectorNames);
    // Bit 5 is set for RAID or HBA and bit 12 for mixed; unknown mode sets neither.
    setBit(identify, F::ExtraControllerFlags, 5, state.mode == Mode::Raid || state.mode == Mode::Hba);
    setBit(identify, F::ExtraControllerFlags, 12, state.mode == Mode::Mixed);
    // The mode byte is 1 for HBA, 2 for unknown and 0 for RAID or mixed.
    const std::uint8_t modeByte = state.mode == Mode::Hba ? 1 : state.mode == Mode::Unknown ? 2 : 0;
    Io::writeU8(identify, F::CurrentControllerMode, modeByte);
    // Written only when a version is set, so an empty one leaves whatever the identity handler put
    // in that field.
    if (!state.deferredUpdateVersion.empty())
    {
        Io::writeText(identify, F::DeferredUpdateVersion, 4, state.deferredUpdateVersion);
    }

    // The write-cache module: supported by the board, installed with the
    // cache board.
    const bool writeCacheModule = adapter.hasWriteCacheModule();
    setByteBit(identify, F::FeaturesSupported + 3, 1, writeCacheModule);
    // Bit 2 needs both the module and the cache board, so a board without a module reports neither
    // bit.
    setByteBit(identify, F::FeaturesSupported + 3, 2, writeCacheModule && state.cache.boardPresent);

    const ControllerState::Encryption& encryption = state.encryption;
    setByteBit(identify, F::FeaturesSupported + 8, 0, encryption.supported);
    setBit(identify, F::EncryptionStatus, 0, encryption.enabled);
    setBit(identify, F::EncryptionStatus, 2, encryption.standalone);
    setBit(identify, F::EncryptionStatus, 14, encryption.firmwareLocked);
    // Bit 16 reports that a recovery question is set, which is the same test Sense Encryption
    // sub-code 3 answers from.
    setBit(identify, F::EncryptionStatus, 16, !encryption.recoveryQuestion.empty());
    setBit(identify, F::EncryptionStatus, 17, encryption.localKeySet);
}

// Installs seven handlers. The online firmware activation status (0xD4) is installed elsewhere.
void installControllerInfoHandlers(HandlerTable& table)
{
    namespace C = ControllerInfo;
    constexpr DeviceKind Controller = DeviceKind::RaidController;
    table.addBmic(Controller, Bmic::SenseFeaturePages, senseFeaturePages);
    table.addBmic(Controller, C::SenseExpansionAbility, senseExpansionAbility);
    table.addBmic(Controller, C::SenseCacheConfiguration, senseCacheConfiguration);
    table.addBmic(Controller, C::SenseControllerParameters, senseControllerParameters);
    table.addBmic(Controller, C::SenseEncryption, senseEncryption);
    // Surface status answers 7168 zero bytes and monitoring status 16 zero bytes.
    table.addBmic(Controller, C::SenseSurfaceStatus, zeroReply(7168));
    table.addBmic(Controller, C::SenseMonitoringStatus, zeroReply(16));
}

} // namespace Platform::Sim
