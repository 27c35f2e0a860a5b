// What a drive can do and what is being done to it: authentication of the
// drive and its carrier, the wear gauge of solid-state drives, encryption,
// firmware download modes, sanitize support and the progress of an erase.
#include "common/NumberConversion.h"
#include "common/TextUtil.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/read/PhysicalDriveAttributes.h"
#include "operations/read/ReadPhysicalDriveInfo.h"
#include "sysmod/FixedFieldText.h"

#include <algorithm>

namespace Operations
{

namespace
{

using namespace PhysicalDriveAttributes;

// A crypto-scramble estimate equal to this all-ones 16-bit value is not published, and neither is
// zero; a plain estimate is skipped only when zero.
constexpr std::uint16_t NoEstimate = 0xFFFF;

// The interfaces with a wear gauge, exactly: a drive of 4096-byte blocks
// ("_4K") has none.
bool hasWearGauge(const std::string& interface)
{
    // The match is on whole strings, so SAS, SATA and every other interface return false and get
    // no wear attributes at all.
    return interface == ATTR_VALUE_INTERFACE_SATA_SSD || interface == ATTR_VALUE_INTERFACE_SAS_SSD ||
           interface == ATTR_VALUE_INTERFACE_NVME;
}

} // namespace

// Runs only when the controller reports drive and carrier authentication support; otherwise no
// attribute is added or removed, so values from an earlier visit stay on the drive.
void ReadPhysicalDriveInfo::readAuthentication(const Reply& reply, const Core::Device& controller,
                                               Core::Device& drive)
{
    if (!controller.attributeEquals(ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT,
                                    ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_TRUE))
    {
        return;
    }
    const std::uint8_t carrier = reply.bOstrelCarrierAuthentication;
    // A carrier byte of zero marks both statuses as not applicable, and the drive byte is not
    // looked at.
    if (carrier == 0)
    {
        add(drive, ATTR_NAME_CARRIER_AUTHENTICATION_STATUS,
            ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK);
        add(drive, ATTR_NAME_DRIVE_AUTHENTICATION_STATUS,
            ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK);
    }
    else
    {
        // This default covers every drive byte other than 0x00, 0x01 and 0x80, so an unknown value
        // reads as a plain failure rather than a numbered one.
        const char* driveStatus = ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL;
        switch (reply.bDriveAuthentication)
        {
        case 0x00:
            driveStatus = ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT0;
            break;
        case 0x01:
            driveStatus = ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT1;
            break;
        case 0x80:
            driveStatus = ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_OK;
            break;
        default:
            break;
        }
        add(drive, ATTR_NAME_DRIVE_AUTHENTICATION_STATUS, driveStatus);
        // Carrier byte 1 is OK, 2 is no communication, and any other non-zero value is a failure.
        add(drive, ATTR_NAME_CARRIER_AUTHENTICATION_STATUS,
            carrier == 1   ? ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK
            : carrier == 2 ? ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NO_COMMUNICATION
                           : ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL);
    }
    // The carrier versions are published in both branches, including when the carrier byte is
    // zero.
    add(drive, ATTR_NAME_CARRIER_APPLICATION_VERSION,
        Common::ucharToString(reply.bOstrelCarrierApplicationVersion));
    add(drive, ATTR_NAME_CARRIER_BOOTLOADER_VERSION,
        Common::ucharToString(reply.bOstrelCarrierBootloaderVersion));
}

// Publishes the gauge only when the controller supports it and the interface passes hasWearGauge.
// Flag 0x0400 in the extra device flags says whether the drive reports wear; when it is clear,
// only that false flag is written and the method returns.
void ReadPhysicalDriveInfo::readWearGauge(const Reply& reply, const Core::Device& controller,
                                          Core::Device& drive, const std::string& interface)
{
    if (!controller.attributeEquals(ATTR_NAME_GASGAUGE_SUPPORTED, ATTR_VALUE_GASGAUGE_SUPPORTED_TRUE) ||
        !hasWearGauge(interface))
    {
        return;
    }
    const std::uint16_t flags = reply.wExtraDeviceFlags.value();
    const bool supported = (flags & 0x0400) != 0;
    add(drive, ATTR_NAME_EXINFO_SUPPORTED, booleanText(ATTR_NAME_EXINFO_SUPPORTED, supported));
    if (!supported)
    {
        return;
    }
    const unsigned hours = reply.wPowerOnHours.value();
    add(drive, ATTR_NAME_EXINFO_POWER_ON_HOURS, Common::uintToString(hours));
    // With flag 0x0200 set, the remaining-days and warning attributes are not computed.
    const bool smartTrip = (flags & 0x0200) != 0;
    add(drive, ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT,
        booleanText(ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT, smartTrip));
    const std::uint16_t endurance = reply.wPercentEnduranceUsed.value();
    // The low 15 bits hold hundredths of a percent, and the top bit is the log-full flag read
    // below. For example, 0x1388 is 5000, which becomes 50.00 percent. The mask caps the value at
    // 327.67.
    double used = (endurance & 0x7FFF) / 100.0;
    add(drive, ATTR_NAME_EXINFO_SSD_UTILIZATION, Common::doubleToString(used));
    // This guard needs used above zero and hours non-zero, so the division below cannot divide by
    // zero. When the guard fails, earlier remaining-days and warning values are neither replaced
    // nor removed.
    if (!smartTrip && used > 0.0 && hours != 0)
    {
        // The clamp keeps the remaining-days value from going negative. At 100 percent, days is 0,
        // the 56-day warning is true and the 2-percent warning is chosen.
        used = std::min(used, 100.0);
        // The daily wear rate is used/hours*24. For example, 10 percent used after 2400 hours
        // wears 0.1 percent a day, so the 90 percent left lasts 900 days.
        const double days = (100.0 - used) / ((used / hours) * 24.0);
        add(drive, ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT,
            Common::uintToString(static_cast<unsigned>(days)));
        add(drive, ATTR_NAME_EXINFO_HAS_56DAY_WARNING,
            booleanText(ATTR_NAME_EXINFO_HAS_56DAY_WARNING, days <= 56.0));
        // Below 95 percent there is no warning. From 95 up to but not including 98 the 5-percent
        // warning is chosen, and at 98 or above the 2-percent warning.
        add(drive, ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING,
            used < 95.0    ? ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE
            : used >= 98.0 ? ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT
                           : ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT);
    }
    // The log-full bit is published whenever the drive reports wear, even when smart trip or zero
    // hours skipped the estimate.
    add(drive, ATTR_NAME_EXINFO_LOG_FULL, booleanText(ATTR_NAME_EXINFO_LOG_FULL, (endurance & 0x8000) != 0));
}

// Runs only when the controller has encryption enabled; otherwise the drive's encryption
// attributes are left untouched.
void ReadPhysicalDriveInfo::readEncryption(const Reply& reply, const Core::Device& controller,
                                           Core::Device& drive)
{
    if (!controller.attributeEquals(ATTR_NAME_ENCRYPTION_ENABLED, ATTR_VALUE_ENCRYPTION_ENABLED_TRUE))
    {
        return;
    }
    // Each flag attribute is cleared first, so a bit that has since turned off does not leave a
    // stale true value behind. Only the bits listed below set them again.
    for (const char* name :
         {ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_NEEDS_KEY, ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_KEY,
          ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY, ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_NVRAM_KEY,
          ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING, ATTR_NAME_ENCRYPTION_UNABLE_TO_DECRYPT_KEK,
          ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND,
          ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_TOLK_CONNECTION_ISSUE})
    {
        drive.removeAttribute(name);
    }
    const std::uint8_t flags = reply.bEncryptionFlags;
    const std::uint32_t misc = reply.dwMiscDriveFlags.value();
    const bool encrypted = (misc & 0x02) != 0;
    // The per-bit flags are set only when misc bit 0x02 marks the drive encrypted and at least one
    // encryption flag is set.
    if (flags != 0 && encrypted)
    {
        static constexpr std::pair<unsigned, std::pair<const char*, const char*>> Bits[] = {
            {2,
             {ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY,
              ATTR_VALUE_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY_TRUE}},
            {4,
             {ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING,
              ATTR_VALUE_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING_TRUE}},
            {5,
             {ATTR_NAME_ENCRYPTION_UNABLE_TO_DECRYPT_KEK, ATTR_VALUE_ENCRYPTION_UNABLE_TO_DECRYPT_KEK_TRUE}},
            {6, {ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND, ATTR_VALUE_ENCRYPTION_KEK_NOT_FOUND_TRUE}},
            {7,
             {ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_TOLK_CONNECTION_ISSUE,
              ATTR_VALUE_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_TOLK_CONNECTION_ISSUE_TRUE}},
        };
        for (const auto& [bit, attribute] : Bits)
        {
            // For example, encryption flags 0x44 have bits 2 and 6 set, which adds the bad-key and
            // KEK-not-found attributes.
            if ((flags >> bit) & 1u)
            {
                add(drive, attribute.first, attribute.second);
            }
        }
    }
    add(drive, ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE,
        booleanText(ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE, encrypted));
    // The key name is written only for an encrypted drive. It is neither set nor removed
    // otherwise, and trimming drops the padding of the fixed-width field.
    if (encrypted)
    {
        add(drive, ATTR_NAME_ENCRYPTION_DRIVE_KEY_NAME,
            Common::trim(fixedFieldToString(reply.sEncryptionKeyName, sizeof(reply.sEncryptionKeyName))));
    }
    // Bits 0x08 and 0x10 of the drive encryption flags are published on every enabled-encryption
    // visit, encrypted or not.
    const std::uint16_t keys = reply.wDriveEncryptionFlags.value();
    add(drive, ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE,
        booleanText(ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE, (keys & 0x08) != 0));
    add(drive, ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP,
        booleanText(ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP, (keys & 0x10) != 0));
}

// Bits 2 to 5 of the misc drive flags map to write buffer modes D, E, 7 and 5. A set bit adds the
// attribute and a clear bit removes it, so the result always mirrors this reply. For example,
// flags 0x24 leave only modes D and 5.
void ReadPhysicalDriveInfo::readWriteBufferModes(const Reply& reply, Core::Device& drive)
{
    static constexpr std::pair<unsigned, std::pair<const char*, const char*>> Modes[] = {
        {2,
         {ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_D, ATTR_VALUE_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_D_TRUE}},
        {3,
         {ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_E, ATTR_VALUE_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_E_TRUE}},
        {4,
         {ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_7, ATTR_VALUE_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_7_TRUE}},
        {5,
         {ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_5, ATTR_VALUE_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_5_TRUE}},
    };
    const std::uint32_t flags = reply.dwMiscDriveFlags.value();
    for (const auto& [bit, attribute] : Modes)
    {
        if ((flags >> bit) & 1u)
        {
            add(drive, attribute.first, attribute.second);
        }
        else
        {
            drive.removeAttribute(attribute.first);
        }
    }
}

// The sanitize state is built from the drive and the reply, published, and handed back so the
// caller can reuse it, for example for readEraseProgress.
std::unique_ptr<Schema::Sanitize>
ReadPhysicalDriveInfo::readSanitizeSupport(const Reply& reply, const Core::Device& controller,
                                           const Common::shared_ptr<Core::Device>& drive,
                                           const std::string& protocol)
{
    auto sanitize = std::make_unique<Schema::Sanitize>(drive, &reply);
    publishSanitizeSupport(reply, controller, *drive, protocol, *sanitize);
    return sanitize;
}

void ReadPhysicalDriveInfo::publishSanitizeSupport(const Reply& reply, const Core::Device& controller,
                                                   Core::Device& drive, const std::string& protocol,
                                                   const Schema::Sanitize& sanitize)
{
    const std::string driver = controller.getAttributeString(ATTR_NAME_DRIVER_NAME);
    // For these two driver names nothing is published or removed, so any earlier sanitize
    // attributes stay.
    if (driver == "archba.sys" || driver == "aacraid")
    {
        return;
    }
    // A drive without erase support gets only the false erase-supported attribute.
    if (!sanitize.eraseSupported())
    {
        add(drive, ATTR_NAME_SANITIZE_ERASE_SUPPORTED,
            booleanText(ATTR_NAME_SANITIZE_ERASE_SUPPORTED, false));
        return;
    }
    add(drive, ATTR_NAME_SANITIZE_WHITELISTED_DRIVE,
        booleanText(ATTR_NAME_SANITIZE_WHITELISTED_DRIVE,
                    sanitize.IsWhitelistedDrive(std::string(reply.sDriveModel, sizeof(reply.sDriveModel)))));
    add(drive, ATTR_NAME_SANITIZE_ERASE_SUPPORTED, booleanText(ATTR_NAME_SANITIZE_ERASE_SUPPORTED, true));
    const std::pair<const char*, bool> methods[] = {
        {ATTR_NAME_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED, sanitize.cryptoScrambleSupported()},
        {ATTR_NAME_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED, sanitize.blockEraseSupported()},
        {ATTR_NAME_SANITIZE_METHOD_OVERWRITE_SUPPORTED, sanitize.overwriteSupported()},
        {ATTR_NAME_SANITIZE_UNRESTRICTED_SUPPORTED, sanitize.unrestrictedSupported()},
    };
    for (const auto& [name, flag] : methods)
    {
        add(drive, name, booleanText(name, flag));
    }
    // Lock attributes are written only for SATA drives on a controller that reports freeze or
    // antifreeze lock support.
    if (protocol == ATTR_VALUE_PROTOCOL_SATA &&
        (controller.isAttributeTrue(ATTR_NAME_SANITIZE_LOCK_FREEZE_SUPPORTED) ||
         controller.isAttributeTrue(ATTR_NAME_SANITIZE_LOCK_ANTIFREEZE_SUPPORTED)))
    {
        const std::pair<const char*, bool> locks[] = {
            {ATTR_NAME_SANITIZE_LOCK_FREEZE_SUPPORTED, sanitize.freezeLockSupported()},
            {ATTR_NAME_SANITIZE_LOCK_ANTIFREEZE_SUPPORTED, sanitize.antifreezeLockSupported()},
            {ATTR_NAME_SANITIZE_LOCK_FREEZE_ERROR, sanitize.freezeError()},
            {ATTR_NAME_SANITIZE_LOCK_ANTIFREEZE_ERROR, sanitize.antifreezeError()},
        };
        for (const auto& [name, flag] : locks)
        {
            add(drive, name, booleanText(name, flag));
        }
        add(drive, ATTR_NAME_SANITIZE_LOCK, Schema::Sanitize::lockText(sanitize.lockState()));
    }
    // A zero estimate is not published.
    if (sanitize.estimatedTime() != 0)
    {
        add(drive, ATTR_NAME_SANITIZE_ESTIMATED_TIME, Core::AttributeValue(sanitize.estimatedTime()));
    }
    if (sanitize.cryptoEstimatedTime() != 0 && sanitize.cryptoEstimatedTime() != NoEstimate)
    {
        add(drive, ATTR_NAME_SANITIZE_CRYPTO_SCRAMBLE_ESTIMATED_TIME,
            Core::AttributeValue(sanitize.cryptoEstimatedTime()));
    }
}

// Returns true only when the drive itself reports an erase in progress. The running attribute is
// removed first, so it is present after this call only in that case.
bool ReadPhysicalDriveInfo::readEraseProgress(const Core::Device& controller, Core::Device& drive,
                                              Schema::Sanitize& sanitize)
{
    drive.removeAttribute(ATTR_NAME_SANITIZE_ERASE_RUNNING);
    // The drive's own progress is read for these interfaces exactly, not
    // for their "_4K" forms.
    const std::string interface = drive.getAttributeString(ATTR_NAME_INTERFACE);
    const bool driveInterface =
        interface == ATTR_VALUE_INTERFACE_SAS_SSD || interface == ATTR_VALUE_INTERFACE_SATA_SSD ||
        interface == ATTR_VALUE_INTERFACE_SAS || interface == ATTR_VALUE_INTERFACE_SATA;
    // The drive is not asked when the controller handles sanitize itself, when the interface is
    // not one of the four above, or when Sanitize does not allow direct access.
    if (controller.attributeEquals(ATTR_NAME_CONTROLLER_SANITIZE_SUPPORTED,
                                   ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_TRUE) ||
        !driveInterface || !sanitize.IsDirectAccessAllowed())
    {
        return false;
    }
    Schema::Sanitize::Progress progress;
    sanitize.ReadEraseProgress(progress);
    if (progress.driveStatus != ATTR_VALUE_STATUS_ERASE_IN_PROGRESS)
    {
        return false;
    }
    add(drive, ATTR_NAME_SANITIZE_ERASE_RUNNING, ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE);
    // This overwrites the drive's status attribute with the erase-in-progress status.
    add(drive, ATTR_NAME_STATUS, progress.driveStatus);
    add(drive, ATTR_NAME_ERASE_STATUS, progress.eraseStatus);
    add(drive, ATTR_NAME_ERASE_PATTERN, progress.pattern);
    add(drive, ATTR_NAME_ERASE_PERCENT_COMPLETE, Core::AttributeValue(progress.percent));
    return true;
}

// Builds a separate Sanitize from the reply and publishes whatever progress it senses, with no
// status check. It overwrites the status attribute and never sets the erase-running attribute.
void ReadPhysicalDriveInfo::readControllerEraseProgress(const Common::shared_ptr<Core::Device>& drive,
                                                        const Reply& reply)
{
    Schema::Sanitize sanitize(drive, &reply);
    Schema::Sanitize::Progress progress;
    sanitize.SenseDriveEraseProgress(progress);
    add(*drive, ATTR_NAME_STATUS, progress.driveStatus);
    add(*drive, ATTR_NAME_ERASE_STATUS, progress.eraseStatus);
    add(*drive, ATTR_NAME_ERASE_PATTERN, progress.pattern);
    add(*drive, ATTR_NAME_ERASE_PERCENT_COMPLETE, Core::AttributeValue(progress.percent));
}

} // namespace Operations
