/*
 * Finds sanitize-erase support and erase progress for one physical drive. The constructor finds
 * the parent array controller and picks a source. When the controller reports sanitize support,
 * the drive's Identify Physical Drive reply gives the methods, lock policy and times. Otherwise,
 * only where capability flags and the firmware family allow direct access, the drive itself is
 * asked: a vendor page when it has one, else standard SCSI or ATA queries. ReadEraseProgress makes
 * the same choice and fills a Progress from the controller's per-drive erase state word or from
 * the drive's sense or sanitize status.
 */
#include "schema/Sanitize.h"

#include "catalogue/DriveCatalogue.h"
#include "commands/ATACommands.h"
#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/InquiryCommands.h"
#include "commands/LayoutTypes.h"
#include "commands/SCSIReportSupportedOpCodes.h"
#include "commands/SCSIRequestSense.h"
#include "commands/SCSISanitize.h"
#include "common/TextUtil.h"
#include "core/CapabilityMaskFlags.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/StatusValues.h"
#include "schema/IdentifyPhysicalDrive.h"
#include "schema/PhysicalDrive.h"
#include "schema/PhysicalDriveTexts.h"

#include <algorithm>
#include <array>

namespace Schema
{

namespace
{

// Shared page code for the SCSI VPD page and the ATA log page; either page is used only when its
// byte 3 equals VendorPageLength.
constexpr std::uint8_t VendorSanitizePage = 0xD0;
constexpr std::size_t VendorPageSize = 60;
constexpr std::uint8_t VendorPageLength = 0x38;
constexpr std::uint32_t DriveCommandTimeout = 15;
constexpr char MakerPrefix[] = "ZK ";

bool bit(std::uint32_t value, unsigned n)
{
    return ((value >> n) & 1u) != 0;
}

// Big-endian: bytes 0x01 0x2C give 300; the caller keeps both bytes in range.
std::uint16_t be16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

} // namespace

Sanitize::Sanitize(const Common::shared_ptr<Core::Device>& drive, const PHYSICAL_DRIVE_STATUS* identified)
    : m_drive(drive), m_driveDevice(dynamic_cast<PhysicalDrive*>(drive.get()))
{
    // Not a physical drive: every member keeps its initial value, and ReadEraseProgress later
    // leaves Progress untouched.
    if (!m_driveDevice)
    {
        return;
    }
    m_driveNumber = m_driveDevice->GetDeviceNumber();
    m_controller = Core::findParentArrayController(drive);
    // Without an array controller above it, both support flags stay false, so no capabilities are
    // read and ReadEraseProgress does nothing.
    if (!m_controller)
    {
        return;
    }
    m_controllerSupportsSanitize = m_controller->isAttributeTrue(ATTR_NAME_CONTROLLER_SANITIZE_SUPPORTED);
    // Direct access needs both capability words enabled and one of the two firmware families.
    m_directAccessAllowed = Core::isCapabilityEnabled(Core::CapabilityMaskWord::SanitizeSupport) &&
                            (m_controller->attributeEquals(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                                           ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GARVIST) ||
                             m_controller->attributeEquals(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                                           ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VELMORA)) &&
                            Core::isCapabilityEnabled(Core::CapabilityMaskWord::DirectAccessSanitizeSupport);
    if (m_controllerSupportsSanitize)
    {
        if (identified)
        {
            readControllerCapabilities(*identified);
        }
        else
        {
            Common::copy_ptr<PHYSICAL_DRIVE_STATUS> reply;
            identifyPhysicalDrive(m_drive, *m_driveDevice, m_driveNumber, reply);
            // A failed identify is read as an all-zero reply, which turns every support bit off
            // and leaves both times at 0.
            readControllerCapabilities(reply ? *reply : PHYSICAL_DRIVE_STATUS{});
        }
    }
    else
    {
        // readDriveCapabilities returns at once unless direct access is allowed.
        readDriveCapabilities();
    }
}

Sanitize::Family Sanitize::driveFamily() const
{
    // A drive of 4096-byte blocks is sanitized as one of its base interface.
    const std::string interface = baseInterfaceText(m_drive->getAttributeString(ATTR_NAME_INTERFACE));
    if (interface == ATTR_VALUE_INTERFACE_SATA || interface == ATTR_VALUE_INTERFACE_SATA_SSD)
    {
        return Family::Ata;
    }
    if (interface == ATTR_VALUE_INTERFACE_SAS || interface == ATTR_VALUE_INTERFACE_SAS_SSD)
    {
        return Family::Scsi;
    }
    return Family::Other;
}

void Sanitize::readControllerCapabilities(const PHYSICAL_DRIVE_STATUS& reply)
{
    const std::uint8_t support = reply.bSanitizeEraseSupport;
    // Bit 7 vetoes erase even when method bits are set: 0x85 gives false, while 0x05 gives true
    // with overwrite and crypto scramble.
    m_eraseSupported = support != 0 && !bit(support, 7);
    m_overwriteSupported = bit(support, 0);
    m_blockEraseSupported = bit(support, 1);
    m_cryptoScrambleSupported = bit(support, 2);
    m_unrestrictedSupported = bit(support, 4);
    m_listed = bit(support, 5);

    const std::uint8_t policy = reply.bSanitizePolicy;
    m_freezeLockSupported = bit(policy, 0);
    m_antifreezeLockSupported = bit(policy, 1);
    // Bits 2 and 3 give a state from 0 to 3; for example policy 0x08 gives 2, the anti-freeze
    // value of lockText.
    m_lockState = (policy >> 2) & 0x03u;
    m_freezeError = bit(policy, 4);
    m_antifreezeError = bit(policy, 5);

    // The overwrite time wins; the block erase time is used only when that is 0, and with both 0
    // the time stays at 0.
    if (reply.wMaxOverwriteTime.value() != 0)
    {
        m_estimatedTime = reply.wMaxOverwriteTime.value();
    }
    else if (reply.wMaxBlockEraseTime.value() != 0)
    {
        m_estimatedTime = reply.wMaxBlockEraseTime.value();
    }
    m_cryptoEstimatedTime = reply.wMaxCryptoEraseTime.value();
}

void Sanitize::readDriveCapabilities()
{
    if (!m_directAccessAllowed)
    {
        return;
    }
    switch (driveFamily())
    {
    case Family::Ata:
        readAtaCapabilities();
        break;
    case Family::Scsi:
        readScsiCapabilities();
        break;
    case Family::Other:
        break;
    }
}

void Sanitize::readVendorPage(const std::uint8_t* page, bool overwrite, bool blockErase)
{
    // Having a valid page at all marks the drive as listed, so IsWhitelistedDrive accepts it even
    // when no method bit is set.
    m_listed = true;
    // Byte 42 bits 3, 1 and 2 select crypto scramble, overwrite and block erase; their times are
    // big-endian words at 32, 28 and 30, and their unrestricted bits are bit 0 of bytes 48, 46 and
    // 47.
    const std::uint8_t methods = page[42];
    if (bit(methods, 3))
    {
        m_cryptoScrambleSupported = true;
        m_cryptoEstimatedTime = be16(page + 32);
        m_unrestrictedSupported = m_unrestrictedSupported || bit(page[48], 0);
    }
    // Each caller passes overwrite and blockErase for at most one of the two, so only one of these
    // two can set the estimated time.
    if (overwrite && bit(methods, 1))
    {
        m_overwriteSupported = true;
        m_estimatedTime = be16(page + 28);
        m_unrestrictedSupported = m_unrestrictedSupported || bit(page[46], 0);
    }
    if (blockErase && bit(methods, 2))
    {
        m_blockEraseSupported = true;
        m_estimatedTime = be16(page + 30);
        m_unrestrictedSupported = m_unrestrictedSupported || bit(page[47], 0);
    }
    // Recomputed from the three methods, so a page with no method bit leaves erase unsupported.
    m_eraseSupported = m_cryptoScrambleSupported || m_overwriteSupported || m_blockEraseSupported;
}

void Sanitize::readScsiCapabilities()
{
    Interface::SysMod::SCSIDevice& transport = *m_driveDevice;
    // Decides which of the page's overwrite and block erase parts count: block erase for SAS SSDs,
    // overwrite for other drives.
    const bool solidState =
        baseInterfaceText(m_drive->getAttributeString(ATTR_NAME_INTERFACE)) == ATTR_VALUE_INTERFACE_SAS_SSD;

    std::array<std::uint8_t, 96> supported{};
    // VPD page 0 holds its list length in bytes 2 and 3 and the page codes from byte 4 on.
    SCSIReadVPDPage pages(supported, 0x00);
    pages.setNoCacheLookup(true);
    pages.setTimeout(DriveCommandTimeout);
    if (pages.execute(transport))
    {
        // The page list, as far as the page says and the buffer holds.
        const std::size_t listed = std::min<std::size_t>(be16(&supported[2]), supported.size() - 4);
        const bool hasVendorPage =
            std::find(supported.begin() + 4, supported.begin() + 4 + static_cast<std::ptrdiff_t>(listed),
                      VendorSanitizePage) != supported.begin() + 4 + static_cast<std::ptrdiff_t>(listed);
        if (hasVendorPage)
        {
            std::array<std::uint8_t, VendorPageSize> page{};
            VPDPageD0 vendor(page);
            // A failed read or an unexpected length falls through to the opcode queries below.
            if (vendor.execute(transport) && page[3] == VendorPageLength)
            {
                readVendorPage(page.data(), !solidState, solidState);
                return;
            }
        }
    }

    // SANITIZE service actions 3, 2 and 1: crypto scramble, block erase,
    // overwrite.
    for (const std::uint16_t action :
         {SCSISanitize::CryptographicErase, SCSISanitize::BlockErase, SCSISanitize::Overwrite})
    {
        std::array<std::uint8_t, 512> reply{};
        // Reporting option 2 asks about one service action; the SUPPORT field in the low three
        // bits of byte 1 must be 3 for the action to count.
        SCSIReportSupportedOpCodes report(reply, SCSISanitize::Opcode, action, 2);
        if (!report.execute(transport) || (reply[1] & 0x07) != 3)
        {
            continue;
        }
        m_eraseSupported = true;
        m_cryptoScrambleSupported = m_cryptoScrambleSupported || action == SCSISanitize::CryptographicErase;
        m_blockEraseSupported = m_blockEraseSupported || action == SCSISanitize::BlockErase;
        m_overwriteSupported = m_overwriteSupported || action == SCSISanitize::Overwrite;
        // The flags gather across all three queries, so any supported action whose byte 5 has bit
        // 5 set marks unrestricted support.
        m_unrestrictedSupported = m_unrestrictedSupported || bit(reply[5], 5);
    }
}

void Sanitize::readAtaCapabilities()
{
    Interface::SysMod::ATADevice& transport = *m_driveDevice;
    // The vendor page's overwrite and block erase parts go by the interface
    // exactly: a SATA drive of 4096-byte blocks ("_4K") takes only its crypto
    // scramble part.
    const std::string interface = m_drive->getAttributeString(ATTR_NAME_INTERFACE);

    std::array<std::uint8_t, 512> directory{};
    // Reads one page of log 0, the log directory.
    ATAReadLogExt readDirectory(0x00, 0, 1, directory);
    // Word n of the log directory: the pages of log n.
    if (readDirectory.execute(transport) &&
        (directory[2 * VendorSanitizePage] != 0 || directory[2 * VendorSanitizePage + 1] != 0))
    {
        std::array<std::uint8_t, VendorPageSize> page{};
        ATAReadLogExt readPage(VendorSanitizePage, 0, 1, page);
        if (readPage.execute(transport) && page[3] == VendorPageLength)
        {
            // SATA takes the overwrite part and SATA SSD the block erase part; any other interface
            // text takes neither.
            readVendorPage(page.data(), interface == ATTR_VALUE_INTERFACE_SATA,
                           interface == ATTR_VALUE_INTERFACE_SATA_SSD);
            return;
        }
    }

    ATAIdentify identify;
    if (!identify.execute(transport))
    {
        return;
    }
    // Identify word 59 is little-endian at bytes 118 and 119; bits 13, 15 and 14 give crypto
    // scramble, block erase and overwrite.
    const std::uint16_t word59 =
        static_cast<std::uint16_t>(identify.data()[2 * 59] | identify.data()[2 * 59 + 1] << 8);
    m_cryptoScrambleSupported = bit(word59, 13);
    m_blockEraseSupported = bit(word59, 15);
    m_overwriteSupported = bit(word59, 14);
    m_eraseSupported = m_cryptoScrambleSupported || m_blockEraseSupported || m_overwriteSupported;
    // On this path unrestricted support simply follows any erase support.
    m_unrestrictedSupported = m_eraseSupported;
}

bool Sanitize::IsWhitelistedDrive(const std::string& model) const
{
    // A drive marked listed by its vendor page needs no catalogue entry.
    if (m_listed)
    {
        return true;
    }
    std::string name = model;
    // Only a leading "ZK " is removed, and the rest is trimmed: "ZK  ABC " becomes "ABC", while a
    // model without the prefix is compared untrimmed.
    if (name.rfind(MakerPrefix, 0) == 0)
    {
        name = Common::trim(name.substr(3));
    }
    const auto models = Catalogue::sanitizeDriveModels();
    return std::find(models.begin(), models.end(), name) != models.end();
}

std::string Sanitize::lockText(std::uint32_t state)
{
    switch (state)
    {
    case 0:
        return ATTR_VALUE_SANITIZE_LOCK_NONE;
    case 1:
        return ATTR_VALUE_SANITIZE_LOCK_FREEZE;
    case 2:
        return ATTR_VALUE_SANITIZE_LOCK_ANTIFREEZE;
    default:
        return ATTR_VALUE_SANITIZE_LOCK_UNKNOWN;
    }
}

std::uint16_t Sanitize::progressPercent(std::uint16_t indication)
{
    // Scales to 0..100 with rounding: 32768 gives 50, and 65535 gives 99.998 + 0.5, truncated to
    // 100.
    return static_cast<std::uint16_t>(static_cast<double>(indication) / 65536.0 * 100.0 + 0.5);
}

void Sanitize::ReadEraseProgress(Progress& progress)
{
    if (m_controllerSupportsSanitize)
    {
        SenseDriveEraseProgress(progress);
    }
    else
    {
        // Without controller support this does nothing unless direct access is allowed.
        readDriveEraseProgress(progress);
    }
}

void Sanitize::decodeEraseState(std::uint16_t word, Progress& progress)
{
    // Bits 8 to 14 give the percent, bits 0 to 2 the state, bits 5 to 7 the pattern, and bits 3
    // and 4 refine patterns 4 and 5. Example: 0x3282 gives 50 percent, state 2 (erase in progress)
    // and pattern 4 with sub-bits 0, crypto scramble.
    progress.percent = static_cast<std::uint16_t>((word >> 8) & 0x7F);
    progress.eraseStatus = ATTR_VALUE_ERASE_STATUS_ERASING;
    const auto patternText = [word]() -> std::string
    {
        switch ((word >> 5) & 0x07)
        {
        case 0:
            return ATTR_VALUE_ERASE_PATTERN_1;
        case 2:
            return ATTR_VALUE_ERASE_PATTERN_3;
        case 3:
            return ATTR_VALUE_ERASE_PATTERN_4;
        case 4:
        case 5:
            switch ((word >> 3) & 0x03)
            {
            case 0:
                return ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE;
            case 1:
                return ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE;
            case 2:
                return ATTR_VALUE_ERASE_PATTERN_OVERWRITE;
            default:
                return ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN;
            }
        case 6:
            return ATTR_VALUE_ERASE_PATTERN_UNMAP;
        default:
            return ATTR_VALUE_ERASE_PATTERN_2;
        }
    };
    // States 0, 6 and 7 leave driveStatus and pattern as the caller set them, but eraseStatus is
    // already set to erasing above.
    switch (word & 0x07)
    {
    case 1:
        progress.driveStatus = ATTR_VALUE_STATUS_QUEUED_FOR_ERASE;
        progress.eraseStatus = ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE;
        progress.pattern = patternText();
        break;
    case 2:
        progress.driveStatus = ATTR_VALUE_STATUS_ERASE_IN_PROGRESS;
        progress.eraseStatus = ATTR_VALUE_ERASE_STATUS_ERASING;
        progress.pattern = patternText();
        break;
    case 3:
        progress.driveStatus = ATTR_VALUE_STATUS_ERASE_COMPLETED;
        progress.eraseStatus = ATTR_VALUE_ERASE_STATUS_COMPLETED;
        break;
    case 4:
        progress.driveStatus = ATTR_VALUE_STATUS_ERASE_FAILED;
        progress.eraseStatus = ATTR_VALUE_ERASE_STATUS_FAILED;
        break;
    case 5:
        progress.driveStatus = ATTR_VALUE_STATUS_ERASE_ABORTED;
        progress.eraseStatus = ATTR_VALUE_ERASE_STATUS_ABORTED;
        break;
    default:
        break;
    }
}

void Sanitize::SenseDriveEraseProgress(Progress& progress)
{
    // Set before any command, so every early return still reports erase in progress.
    progress.driveStatus = ATTR_VALUE_STATUS_ERASE_IN_PROGRESS;
    if (!m_driveDevice)
    {
        return;
    }
    SenseControllerCommand<SenseDriveEraseProgressTrait> command;
    if (!command.execute(*m_driveDevice) || !command.reply())
    {
        return;
    }
    // The per-drive words: as many as the reply says at the offset it
    // names, as far as the bytes received and the declared length reach.
    const std::span<const std::uint8_t> bytes = command.reply().bytes();
    const ERASE_STATE state = Layout::decode<ERASE_STATE>(bytes);
    std::size_t end = bytes.size();
    // A total length of 0 sets no limit beyond the bytes received.
    if (state.dwTotalStructureLength.value() != 0)
    {
        end = std::min<std::size_t>(end, state.dwTotalStructureLength.value());
    }
    const std::uint64_t offset = state.wOffsetToPhysicalDriveEraseState.value();
    // A fixed structure length of 0 counts as no drive words, so every drive falls to the
    // out-of-range branch.
    const std::uint64_t count =
        state.dwFixedStructureLength.value() == 0 ? 0 : state.wMaximumPhysicalDevicesSupported.value();
    // Computed in 64 bits so it cannot wrap; for example offset 64 and drive 5 give byte 74, which
    // needs end to be at least 76.
    const std::uint64_t at = offset + 2u * static_cast<std::uint64_t>(m_driveNumber);
    if (m_driveNumber >= count || at + 2 > end)
    {
        // Out of range, only the erase status changes; the percent and pattern stay as they were.
        progress.eraseStatus = ATTR_VALUE_ERASE_STATUS_ERASING;
        return;
    }
    // The per-drive word is little-endian.
    decodeEraseState(static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8), progress);
}

void Sanitize::readDriveEraseProgress(Progress& progress)
{
    if (!m_directAccessAllowed)
    {
        return;
    }
    switch (driveFamily())
    {
    case Family::Ata:
        readAtaSanitizeStatus(progress);
        break;
    case Family::Scsi:
        readScsiSanitizeStatus(progress);
        break;
    case Family::Other:
        break;
    }
}

void Sanitize::readScsiSanitizeStatus(Progress& progress)
{
    std::array<std::uint8_t, 32> sense{};
    SCSIRequestSense request(sense);
    if (!request.execute(*m_driveDevice))
    {
        return;
    }
    // Fixed-format sense data: key in byte 2, ASC and ASCQ in 12 and 13, the
    // progress indication in 16 and 17.
    const std::uint8_t key = sense[2] & 0x0F;
    const std::uint8_t asc = sense[12];
    const std::uint8_t ascq = sense[13];
    // Sense key 2 with ASC 04h and ASCQ 1Bh is the standard not-ready sense for a sanitize in
    // progress, with the progress in bytes 16 and 17; key 3 with 31h and 03h is a failed sanitize.
    // Any other sense changes nothing.
    if (key == 0x02 && asc == 0x04 && ascq == 0x1B)
    {
        progress.driveStatus = ATTR_VALUE_STATUS_ERASE_IN_PROGRESS;
        progress.eraseStatus = ATTR_VALUE_ERASE_STATUS_ERASING;
        progress.pattern = ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN;
        progress.percent = progressPercent(be16(&sense[16]));
    }
    else if (key == 0x03 && asc == 0x31 && ascq == 0x03)
    {
        // A read does not take the drive out of its failure mode: that is
        // the exit-failure-mode command of a write operation.
        progress.driveStatus = ATTR_VALUE_STATUS_ERASE_FAILED;
        progress.eraseStatus = ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED;
    }
}

void Sanitize::readAtaSanitizeStatus(Progress& progress)
{
    ATAGetSanitizeStatus status;
    const bool answered = status.execute(*m_driveDevice);
    const std::uint16_t indication = status.progress();
    // Checked before the execute result, so an aborted status is reported as failed even when
    // execute returned false.
    if (status.aborted())
    {
        // As for SCSI: the failed state is reported, not cleared.
        progress.driveStatus = ATTR_VALUE_STATUS_ERASE_FAILED;
        progress.eraseStatus = ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED;
        return;
    }
    if (!answered)
    {
        return;
    }
    const auto inProgress = [&]
    {
        progress.driveStatus = ATTR_VALUE_STATUS_ERASE_IN_PROGRESS;
        progress.eraseStatus = ATTR_VALUE_ERASE_STATUS_ERASING;
        progress.pattern = ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN;
        progress.percent = progressPercent(indication);
    };
    if (status.hasFixedSense())
    {
        // In the fixed sense form only bit 6 with a progress other than 0xFFFF marks an erase in
        // progress; otherwise nothing changes.
        if (status.flagBit6() && indication != 0xFFFF)
        {
            inProgress();
        }
        return;
    }
    const std::uint16_t word = status.statusWord();
    // Bit 15 means completed; otherwise bit 14 means in progress, and a word with neither bit set
    // gives an unknown erase status.
    if (bit(word, 15))
    {
        progress.driveStatus = ATTR_VALUE_STATUS_OK;
        progress.eraseStatus = ATTR_VALUE_ERASE_STATUS_COMPLETED;
    }
    else if (!bit(word, 14))
    {
        progress.eraseStatus = ATTR_VALUE_ERASE_STATUS_UNKNOWN;
    }
    else
    {
        inProgress();
    }
}

} // namespace Schema
