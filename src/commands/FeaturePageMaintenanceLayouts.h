// Generated code: the packed layouts of the controller's data structures. Do not edit by hand.

#pragma once

#include "commands/LayoutTypes.h"

#include <cstddef>
#include <cstdint>

// Feature page, maintenance and online firmware activation layouts. The Sense Feature Pages reply with its
// headers and sub-pages (each sub-page named after its page and sub-page codes, the page code as one
// hexadecimal digit), the maintenance block, the device-management block, the online firmware activation
// blocks and the controller event record. Every structure is packed and little-endian; the static_asserts
// pin each field to its offset in the controller buffer.

// MAINTENANCE_OPERATION, 512 bytes. Reply of SenseMaintenanceTrait and parameter block of
// SetMaintenanceTrait, default length 512; the sense form takes the declared length from
// dwTotalStructureLength at 268. It holds the duration and elapsed time, pbMaintenanceFlags with one byte
// per physical drive (256 bytes at 8), the offset of its extended form at 264, and dwFixedStructureLength
// at 272; the drive maps read the flags in either form.
struct MAINTENANCE_OPERATION
{
    Layout::DWord dwDuration;
    Layout::DWord dwElapsed;
    std::uint8_t pbMaintenanceFlags[256];
    Layout::Word wOffsetToExtendedMaintenanceFlags;
    Layout::Word wMaximumPhysicalDevicesSupported;
    Layout::DWord dwTotalStructureLength;
    Layout::DWord dwFixedStructureLength;
    std::uint8_t reserved[236];
};

static_assert(offsetof(MAINTENANCE_OPERATION, dwDuration) == 0);
static_assert(offsetof(MAINTENANCE_OPERATION, dwElapsed) == 4);
static_assert(offsetof(MAINTENANCE_OPERATION, pbMaintenanceFlags) == 8);
static_assert(offsetof(MAINTENANCE_OPERATION, wOffsetToExtendedMaintenanceFlags) == 264);
static_assert(offsetof(MAINTENANCE_OPERATION, wMaximumPhysicalDevicesSupported) == 266);
static_assert(offsetof(MAINTENANCE_OPERATION, dwTotalStructureLength) == 268);
static_assert(offsetof(MAINTENANCE_OPERATION, dwFixedStructureLength) == 272);
static_assert(offsetof(MAINTENANCE_OPERATION, reserved) == 276);
static_assert(sizeof(MAINTENANCE_OPERATION) == 512);
static_assert(Layout::isControllerLayout<MAINTENANCE_OPERATION>);

// NOTIFY_ON_EVENT, 512 bytes. A controller event record: relative controller time, class, subclass and
// detail codes, 64 bytes of event-specific data, an 80-character message, an event tag, the date and time,
// and flags.
struct NOTIFY_ON_EVENT
{
    Layout::DWord dwRelativeControllerTime;
    Layout::Word wEventClassCode;
    Layout::Word wEventSubClassCode;
    Layout::Word wEventDetailCode;
    std::uint8_t bEventSpecificDataFields[64];
    char sMessage[80];
    Layout::DWord dwEventTag;
    std::uint8_t bEventDay;
    std::uint8_t bEventMonth;
    Layout::Word wEventYear;
    Layout::DWord dwEventSeconds;
    std::uint8_t reserved2[18];
    Layout::DWord dwSSPFlags;
    std::uint8_t reserved1[324];
};

static_assert(offsetof(NOTIFY_ON_EVENT, dwRelativeControllerTime) == 0);
static_assert(offsetof(NOTIFY_ON_EVENT, wEventClassCode) == 4);
static_assert(offsetof(NOTIFY_ON_EVENT, wEventSubClassCode) == 6);
static_assert(offsetof(NOTIFY_ON_EVENT, wEventDetailCode) == 8);
static_assert(offsetof(NOTIFY_ON_EVENT, bEventSpecificDataFields) == 10);
static_assert(offsetof(NOTIFY_ON_EVENT, sMessage) == 74);
static_assert(offsetof(NOTIFY_ON_EVENT, dwEventTag) == 154);
static_assert(offsetof(NOTIFY_ON_EVENT, bEventDay) == 158);
static_assert(offsetof(NOTIFY_ON_EVENT, bEventMonth) == 159);
static_assert(offsetof(NOTIFY_ON_EVENT, wEventYear) == 160);
static_assert(offsetof(NOTIFY_ON_EVENT, dwEventSeconds) == 162);
static_assert(offsetof(NOTIFY_ON_EVENT, reserved2) == 166);
static_assert(offsetof(NOTIFY_ON_EVENT, dwSSPFlags) == 184);
static_assert(offsetof(NOTIFY_ON_EVENT, reserved1) == 188);
static_assert(sizeof(NOTIFY_ON_EVENT) == 512);
static_assert(Layout::isControllerLayout<NOTIFY_ON_EVENT>);

// PERFORM_DEVICE_MANAGEMENT_BUFFER, 8 bytes. Parameter block of PerformDeviceManagementTrait, default
// length 8: a detail word and a device specifier.
struct PERFORM_DEVICE_MANAGEMENT_BUFFER
{
    Layout::DWord dwDetail;
    Layout::DWord dwDeviceSpecifier;
};

static_assert(offsetof(PERFORM_DEVICE_MANAGEMENT_BUFFER, dwDetail) == 0);
static_assert(offsetof(PERFORM_DEVICE_MANAGEMENT_BUFFER, dwDeviceSpecifier) == 4);
static_assert(sizeof(PERFORM_DEVICE_MANAGEMENT_BUFFER) == 8);
static_assert(Layout::isControllerLayout<PERFORM_DEVICE_MANAGEMENT_BUFFER>);

// OFA_RESPONSE_DATA, 16 bytes. Reply of SenseOFAValidateTrait, default length 16: a response code and 8
// bytes of failure reason.
struct OFA_RESPONSE_DATA
{
    std::uint8_t bResponseCode;
    std::uint8_t bFailureReason[8];
    std::uint8_t bReserved[7];
};

static_assert(offsetof(OFA_RESPONSE_DATA, bResponseCode) == 0);
static_assert(offsetof(OFA_RESPONSE_DATA, bFailureReason) == 1);
static_assert(offsetof(OFA_RESPONSE_DATA, bReserved) == 9);
static_assert(sizeof(OFA_RESPONSE_DATA) == 16);
static_assert(Layout::isControllerLayout<OFA_RESPONSE_DATA>);

// OFA_INITIATE_STATUS_DATA, 16 bytes. Reply of SenseOFAInitiateStatusTrait, default length 16: current
// status, percent complete, the delay set and the delay remaining.
struct OFA_INITIATE_STATUS_DATA
{
    std::uint8_t bCurrentStatus;
    std::uint8_t bPercentComplete;
    Layout::Word wDelayTimeSet;
    Layout::Word wDelayTimeRemaining;
    std::uint8_t bReserved[10];
};

static_assert(offsetof(OFA_INITIATE_STATUS_DATA, bCurrentStatus) == 0);
static_assert(offsetof(OFA_INITIATE_STATUS_DATA, bPercentComplete) == 1);
static_assert(offsetof(OFA_INITIATE_STATUS_DATA, wDelayTimeSet) == 2);
static_assert(offsetof(OFA_INITIATE_STATUS_DATA, wDelayTimeRemaining) == 4);
static_assert(offsetof(OFA_INITIATE_STATUS_DATA, bReserved) == 6);
static_assert(sizeof(OFA_INITIATE_STATUS_DATA) == 16);
static_assert(Layout::isControllerLayout<OFA_INITIATE_STATUS_DATA>);

// OFA_ABORT_DATA, 16 bytes. Block of SetOFAAbortTrait, default length 16: a response code and a failure
// reason.
struct OFA_ABORT_DATA
{
    std::uint8_t bResponseCode;
    std::uint8_t bFailureReason;
    std::uint8_t bReserved[14];
};

static_assert(offsetof(OFA_ABORT_DATA, bResponseCode) == 0);
static_assert(offsetof(OFA_ABORT_DATA, bFailureReason) == 1);
static_assert(offsetof(OFA_ABORT_DATA, bReserved) == 2);
static_assert(sizeof(OFA_ABORT_DATA) == 16);
static_assert(Layout::isControllerLayout<OFA_ABORT_DATA>);

// OFA_INITIATE_DATA, 16 bytes. Parameter block of SetOFAInitiateTrait, default length 16: the activation
// delay in minutes.
struct OFA_INITIATE_DATA
{
    Layout::Word wDelayTimeMinutes;
    std::uint8_t bReserved[14];
};

static_assert(offsetof(OFA_INITIATE_DATA, wDelayTimeMinutes) == 0);
static_assert(offsetof(OFA_INITIATE_DATA, bReserved) == 2);
static_assert(sizeof(OFA_INITIATE_DATA) == 16);
static_assert(Layout::isControllerLayout<OFA_INITIATE_DATA>);

// SENSE_FEATURE_STARTING_HEADER, 4 bytes. Opens the reply: the requested page and sub-page and the total
// length.
struct SENSE_FEATURE_STARTING_HEADER
{
    std::uint8_t bRequestedPage;
    std::uint8_t bRequestedSubPage;
    Layout::Word wTotalLength;
};

static_assert(offsetof(SENSE_FEATURE_STARTING_HEADER, bRequestedPage) == 0);
static_assert(offsetof(SENSE_FEATURE_STARTING_HEADER, bRequestedSubPage) == 1);
static_assert(offsetof(SENSE_FEATURE_STARTING_HEADER, wTotalLength) == 2);
static_assert(sizeof(SENSE_FEATURE_STARTING_HEADER) == 4);
static_assert(Layout::isControllerLayout<SENSE_FEATURE_STARTING_HEADER>);

// SENSE_FEATURE_PAGE_HEADER, 4 bytes. Opens every page: page code, sub-page code and page length.
struct SENSE_FEATURE_PAGE_HEADER
{
    std::uint8_t bPageCode;
    std::uint8_t bSubPageCode;
    Layout::Word wPageLength;
};

static_assert(offsetof(SENSE_FEATURE_PAGE_HEADER, bPageCode) == 0);
static_assert(offsetof(SENSE_FEATURE_PAGE_HEADER, bSubPageCode) == 1);
static_assert(offsetof(SENSE_FEATURE_PAGE_HEADER, wPageLength) == 2);
static_assert(sizeof(SENSE_FEATURE_PAGE_HEADER) == 4);
static_assert(Layout::isControllerLayout<SENSE_FEATURE_PAGE_HEADER>);

// SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_1, 5 bytes.
struct SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_1
{
    SENSE_FEATURE_PAGE_HEADER PageHeader;
    std::uint8_t bFlags;
};

static_assert(offsetof(SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_1, PageHeader) == 0);
static_assert(offsetof(SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_1, bFlags) == 4);
static_assert(sizeof(SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_1) == 5);
static_assert(Layout::isControllerLayout<SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_1>);

// SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE, 24 bytes. Logical-unit cache page; the byte at 5 is an
// unnamed gap.
struct SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE
{
    SENSE_FEATURE_PAGE_HEADER PageHeader;
    std::uint8_t bFlags;
    std::uint8_t unnamedGapAt5[1];
    std::uint8_t bLUCacheVersion;
    Layout::DWord dwMaxStripSize;
    Layout::DWord dwMinStripSize;
    Layout::DWord dwMaxStripeSize;
    Layout::DWord dwMinStripeSize;
    std::uint8_t bSupportedCacheLineSizes;
};

static_assert(offsetof(SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE, PageHeader) == 0);
static_assert(offsetof(SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE, bFlags) == 4);
static_assert(offsetof(SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE, unnamedGapAt5) == 5);
static_assert(offsetof(SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE, bLUCacheVersion) == 6);
static_assert(offsetof(SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE, dwMaxStripSize) == 7);
static_assert(offsetof(SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE, dwMinStripSize) == 11);
static_assert(offsetof(SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE, dwMaxStripeSize) == 15);
static_assert(offsetof(SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE, dwMinStripeSize) == 19);
static_assert(offsetof(SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE, bSupportedCacheLineSizes) == 23);
static_assert(sizeof(SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE) == 24);
static_assert(Layout::isControllerLayout<SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE>);

// SENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1, 12 bytes. RAID page; the byte at 7 is an unnamed gap.
struct SENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1
{
    SENSE_FEATURE_PAGE_HEADER PageHeader;
    std::uint8_t bFlags;
    std::uint8_t bFlags2;
    std::uint8_t bFlagsForSpares;
    std::uint8_t unnamedGapAt7[1];
    Layout::DWord dwRAIDLevelSupportBitmap;
};

static_assert(offsetof(SENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1, PageHeader) == 0);
static_assert(offsetof(SENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1, bFlags) == 4);
static_assert(offsetof(SENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1, bFlags2) == 5);
static_assert(offsetof(SENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1, bFlagsForSpares) == 6);
static_assert(offsetof(SENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1, unnamedGapAt7) == 7);
static_assert(offsetof(SENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1, dwRAIDLevelSupportBitmap) == 8);
static_assert(sizeof(SENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1) == 12);
static_assert(Layout::isControllerLayout<SENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1>);

// SENSE_FEATURE_PAGE_3_BACKUP_SUB_PAGE_1, 5 bytes.
struct SENSE_FEATURE_PAGE_3_BACKUP_SUB_PAGE_1
{
    SENSE_FEATURE_PAGE_HEADER PageHeader;
    std::uint8_t bFlags;
};

static_assert(offsetof(SENSE_FEATURE_PAGE_3_BACKUP_SUB_PAGE_1, PageHeader) == 0);
static_assert(offsetof(SENSE_FEATURE_PAGE_3_BACKUP_SUB_PAGE_1, bFlags) == 4);
static_assert(sizeof(SENSE_FEATURE_PAGE_3_BACKUP_SUB_PAGE_1) == 5);
static_assert(Layout::isControllerLayout<SENSE_FEATURE_PAGE_3_BACKUP_SUB_PAGE_1>);

// SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_1, 8 bytes. Background activity page; the byte at 6 is an
// unnamed gap.
struct SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_1
{
    SENSE_FEATURE_PAGE_HEADER PageHeader;
    std::uint8_t bFlags1;
    std::uint8_t bMonitoringFlags;
    std::uint8_t unnamedGapAt6[1];
    std::uint8_t bFlags2;
};

static_assert(offsetof(SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_1, PageHeader) == 0);
static_assert(offsetof(SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_1, bFlags1) == 4);
static_assert(offsetof(SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_1, bMonitoringFlags) == 5);
static_assert(offsetof(SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_1, unnamedGapAt6) == 6);
static_assert(offsetof(SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_1, bFlags2) == 7);
static_assert(sizeof(SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_1) == 8);
static_assert(Layout::isControllerLayout<SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_1>);

// SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_2_ERASE, 7 bytes.
struct SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_2_ERASE
{
    SENSE_FEATURE_PAGE_HEADER PageHeader;
    std::uint8_t bWriteEraseSupport;
    std::uint8_t bSanitizeEraseSupport;
    std::uint8_t bSanitizeLockSupport;
};

static_assert(offsetof(SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_2_ERASE, PageHeader) == 0);
static_assert(offsetof(SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_2_ERASE, bWriteEraseSupport) == 4);
static_assert(offsetof(SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_2_ERASE, bSanitizeEraseSupport) == 5);
static_assert(offsetof(SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_2_ERASE, bSanitizeLockSupport) == 6);
static_assert(sizeof(SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_2_ERASE) == 7);
static_assert(Layout::isControllerLayout<SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_2_ERASE>);

// SENSE_FEATURE_PAGE_5_CONNECTIVITY_SUB_PAGE_1, 8 bytes.
struct SENSE_FEATURE_PAGE_5_CONNECTIVITY_SUB_PAGE_1
{
    SENSE_FEATURE_PAGE_HEADER PageHeader;
    std::uint8_t bFlags;
    std::uint8_t bFlags2;
    std::uint8_t bHighRateLimitDefault;
    std::uint8_t bSupportedHighRateBitmap;
};

static_assert(offsetof(SENSE_FEATURE_PAGE_5_CONNECTIVITY_SUB_PAGE_1, PageHeader) == 0);
static_assert(offsetof(SENSE_FEATURE_PAGE_5_CONNECTIVITY_SUB_PAGE_1, bFlags) == 4);
static_assert(offsetof(SENSE_FEATURE_PAGE_5_CONNECTIVITY_SUB_PAGE_1, bFlags2) == 5);
static_assert(offsetof(SENSE_FEATURE_PAGE_5_CONNECTIVITY_SUB_PAGE_1, bHighRateLimitDefault) == 6);
static_assert(offsetof(SENSE_FEATURE_PAGE_5_CONNECTIVITY_SUB_PAGE_1, bSupportedHighRateBitmap) == 7);
static_assert(sizeof(SENSE_FEATURE_PAGE_5_CONNECTIVITY_SUB_PAGE_1) == 8);
static_assert(Layout::isControllerLayout<SENSE_FEATURE_PAGE_5_CONNECTIVITY_SUB_PAGE_1>);

// SENSE_FEATURE_PAGE_6_DRIVE_SUB_PAGE_1, 7 bytes.
struct SENSE_FEATURE_PAGE_6_DRIVE_SUB_PAGE_1
{
    SENSE_FEATURE_PAGE_HEADER PageHeader;
    std::uint8_t bFlags1;
    std::uint8_t bFlags2;
    std::uint8_t bZKEFlags1;
};

static_assert(offsetof(SENSE_FEATURE_PAGE_6_DRIVE_SUB_PAGE_1, PageHeader) == 0);
static_assert(offsetof(SENSE_FEATURE_PAGE_6_DRIVE_SUB_PAGE_1, bFlags1) == 4);
static_assert(offsetof(SENSE_FEATURE_PAGE_6_DRIVE_SUB_PAGE_1, bFlags2) == 5);
static_assert(offsetof(SENSE_FEATURE_PAGE_6_DRIVE_SUB_PAGE_1, bZKEFlags1) == 6);
static_assert(sizeof(SENSE_FEATURE_PAGE_6_DRIVE_SUB_PAGE_1) == 7);
static_assert(Layout::isControllerLayout<SENSE_FEATURE_PAGE_6_DRIVE_SUB_PAGE_1>);

// SENSE_FEATURE_PAGE_7_ENCRYPTION_SUB_PAGE_1, 5 bytes.
struct SENSE_FEATURE_PAGE_7_ENCRYPTION_SUB_PAGE_1
{
    SENSE_FEATURE_PAGE_HEADER PageHeader;
    std::uint8_t bFlags1;
};

static_assert(offsetof(SENSE_FEATURE_PAGE_7_ENCRYPTION_SUB_PAGE_1, PageHeader) == 0);
static_assert(offsetof(SENSE_FEATURE_PAGE_7_ENCRYPTION_SUB_PAGE_1, bFlags1) == 4);
static_assert(sizeof(SENSE_FEATURE_PAGE_7_ENCRYPTION_SUB_PAGE_1) == 5);
static_assert(Layout::isControllerLayout<SENSE_FEATURE_PAGE_7_ENCRYPTION_SUB_PAGE_1>);

// SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_1, 5 bytes.
struct SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_1
{
    SENSE_FEATURE_PAGE_HEADER PageHeader;
    std::uint8_t bFlags;
};

static_assert(offsetof(SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_1, PageHeader) == 0);
static_assert(offsetof(SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_1, bFlags) == 4);
static_assert(sizeof(SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_1) == 5);
static_assert(Layout::isControllerLayout<SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_1>);

// SENSE_FEATURE_PAGE_9_POWER_MANAGEMENT_SUB_PAGE_1, 7 bytes.
struct SENSE_FEATURE_PAGE_9_POWER_MANAGEMENT_SUB_PAGE_1
{
    SENSE_FEATURE_PAGE_HEADER PageHeader;
    std::uint8_t bPowerModeSupportBitmap;
    std::uint8_t bSurvivalModeFlag;
    std::uint8_t bPowerModeSubCommandSupportBitmap;
};

static_assert(offsetof(SENSE_FEATURE_PAGE_9_POWER_MANAGEMENT_SUB_PAGE_1, PageHeader) == 0);
static_assert(offsetof(SENSE_FEATURE_PAGE_9_POWER_MANAGEMENT_SUB_PAGE_1, bPowerModeSupportBitmap) == 4);
static_assert(offsetof(SENSE_FEATURE_PAGE_9_POWER_MANAGEMENT_SUB_PAGE_1, bSurvivalModeFlag) == 5);
static_assert(offsetof(SENSE_FEATURE_PAGE_9_POWER_MANAGEMENT_SUB_PAGE_1, bPowerModeSubCommandSupportBitmap) ==
              6);
static_assert(sizeof(SENSE_FEATURE_PAGE_9_POWER_MANAGEMENT_SUB_PAGE_1) == 7);
static_assert(Layout::isControllerLayout<SENSE_FEATURE_PAGE_9_POWER_MANAGEMENT_SUB_PAGE_1>);

// SENSE_FEATURE_PAGE_A_SOFTWARE_RAID_SUB_PAGE_1, 5 bytes.
struct SENSE_FEATURE_PAGE_A_SOFTWARE_RAID_SUB_PAGE_1
{
    SENSE_FEATURE_PAGE_HEADER PageHeader;
    std::uint8_t bFlags1;
};

static_assert(offsetof(SENSE_FEATURE_PAGE_A_SOFTWARE_RAID_SUB_PAGE_1, PageHeader) == 0);
static_assert(offsetof(SENSE_FEATURE_PAGE_A_SOFTWARE_RAID_SUB_PAGE_1, bFlags1) == 4);
static_assert(sizeof(SENSE_FEATURE_PAGE_A_SOFTWARE_RAID_SUB_PAGE_1) == 5);
static_assert(Layout::isControllerLayout<SENSE_FEATURE_PAGE_A_SOFTWARE_RAID_SUB_PAGE_1>);

// SENSE_FEATURE_PAGE_B_BRAVIK_SUB_PAGE_1, 5 bytes.
struct SENSE_FEATURE_PAGE_B_BRAVIK_SUB_PAGE_1
{
    SENSE_FEATURE_PAGE_HEADER PageHeader;
    std::uint8_t bFlags1;
};

static_assert(offsetof(SENSE_FEATURE_PAGE_B_BRAVIK_SUB_PAGE_1, PageHeader) == 0);
static_assert(offsetof(SENSE_FEATURE_PAGE_B_BRAVIK_SUB_PAGE_1, bFlags1) == 4);
static_assert(sizeof(SENSE_FEATURE_PAGE_B_BRAVIK_SUB_PAGE_1) == 5);
static_assert(Layout::isControllerLayout<SENSE_FEATURE_PAGE_B_BRAVIK_SUB_PAGE_1>);

// SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1, 9 bytes. Miscellaneous page; the byte at 6 is an unnamed gap.
struct SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1
{
    SENSE_FEATURE_PAGE_HEADER PageHeader;
    std::uint8_t bFlags1;
    std::uint8_t bFlags2;
    std::uint8_t unnamedGapAt6[1];
    std::uint8_t bFlags3;
    std::uint8_t bConfigurationUtilityKeyBind;
};

static_assert(offsetof(SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1, PageHeader) == 0);
static_assert(offsetof(SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1, bFlags1) == 4);
static_assert(offsetof(SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1, bFlags2) == 5);
static_assert(offsetof(SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1, unnamedGapAt6) == 6);
static_assert(offsetof(SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1, bFlags3) == 7);
static_assert(offsetof(SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1, bConfigurationUtilityKeyBind) == 8);
static_assert(sizeof(SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1) == 9);
static_assert(Layout::isControllerLayout<SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1>);

// SENSE_FEATURE_PAGE_D_NVME_SUB_PAGE_1, 8 bytes.
struct SENSE_FEATURE_PAGE_D_NVME_SUB_PAGE_1
{
    SENSE_FEATURE_PAGE_HEADER PageHeader;
    std::uint8_t bNVMeFlags;
    std::uint8_t bReserved;
    Layout::Word wMaxNVMeStripSize;
};

static_assert(offsetof(SENSE_FEATURE_PAGE_D_NVME_SUB_PAGE_1, PageHeader) == 0);
static_assert(offsetof(SENSE_FEATURE_PAGE_D_NVME_SUB_PAGE_1, bNVMeFlags) == 4);
static_assert(offsetof(SENSE_FEATURE_PAGE_D_NVME_SUB_PAGE_1, bReserved) == 5);
static_assert(offsetof(SENSE_FEATURE_PAGE_D_NVME_SUB_PAGE_1, wMaxNVMeStripSize) == 6);
static_assert(sizeof(SENSE_FEATURE_PAGE_D_NVME_SUB_PAGE_1) == 8);
static_assert(Layout::isControllerLayout<SENSE_FEATURE_PAGE_D_NVME_SUB_PAGE_1>);

// SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_2_PERFORM_DEVICE_MGMT, 9 bytes.
struct SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_2_PERFORM_DEVICE_MGMT
{
    SENSE_FEATURE_PAGE_HEADER PageHeader;
    std::uint8_t bBMICOpcode;
    Layout::DWord dwDetailBitsSupported;
};

static_assert(offsetof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_2_PERFORM_DEVICE_MGMT, PageHeader) == 0);
static_assert(offsetof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_2_PERFORM_DEVICE_MGMT, bBMICOpcode) == 4);
static_assert(offsetof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_2_PERFORM_DEVICE_MGMT, dwDetailBitsSupported) ==
              5);
static_assert(sizeof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_2_PERFORM_DEVICE_MGMT) == 9);
static_assert(Layout::isControllerLayout<SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_2_PERFORM_DEVICE_MGMT>);

// SENSE_FEATURE, 512 bytes. Reply of SenseFeaturePagesTrait, default length 512: the starting header and
// 508 bytes of pages. It is registered after the sub-page E/2 layout.
struct SENSE_FEATURE
{
    SENSE_FEATURE_STARTING_HEADER StartingHeader;
    std::uint8_t Pages[508];
};

static_assert(offsetof(SENSE_FEATURE, StartingHeader) == 0);
static_assert(offsetof(SENSE_FEATURE, Pages) == 4);
static_assert(sizeof(SENSE_FEATURE) == 512);
static_assert(Layout::isControllerLayout<SENSE_FEATURE>);

// SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND, 9 bytes.
struct SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND
{
    SENSE_FEATURE_PAGE_HEADER PageHeader;
    std::uint8_t bBMICOpcode;
    std::uint8_t bSubcommandsSupported;
    std::uint8_t bInterfacesEnabled;
    std::uint8_t reserved[2];
};

static_assert(offsetof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND, PageHeader) == 0);
static_assert(offsetof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND, bBMICOpcode) == 4);
static_assert(offsetof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND, bSubcommandsSupported) == 5);
static_assert(offsetof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND, bInterfacesEnabled) == 6);
static_assert(offsetof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND, reserved) == 7);
static_assert(sizeof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND) == 9);
static_assert(Layout::isControllerLayout<SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND>);

// SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_4_ID_CONTROLLER, 8 bytes. bFlags1 is a 32-bit field here.
struct SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_4_ID_CONTROLLER
{
    SENSE_FEATURE_PAGE_HEADER PageHeader;
    Layout::DWord bFlags1;
};

static_assert(offsetof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_4_ID_CONTROLLER, PageHeader) == 0);
static_assert(offsetof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_4_ID_CONTROLLER, bFlags1) == 4);
static_assert(sizeof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_4_ID_CONTROLLER) == 8);
static_assert(Layout::isControllerLayout<SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_4_ID_CONTROLLER>);

// SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_5_CONTROLLER_PARAMETERS, 5 bytes.
struct SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_5_CONTROLLER_PARAMETERS
{
    SENSE_FEATURE_PAGE_HEADER PageHeader;
    std::uint8_t bFlags1;
};

static_assert(offsetof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_5_CONTROLLER_PARAMETERS, PageHeader) == 0);
static_assert(offsetof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_5_CONTROLLER_PARAMETERS, bFlags1) == 4);
static_assert(sizeof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_5_CONTROLLER_PARAMETERS) == 5);
static_assert(Layout::isControllerLayout<SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_5_CONTROLLER_PARAMETERS>);

// SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_6_OFA, 7 bytes.
struct SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_6_OFA
{
    SENSE_FEATURE_PAGE_HEADER PageHeader;
    std::uint8_t bBMICOpcode;
    std::uint8_t bOFASupport;
    std::uint8_t bOFAVersion;
};

static_assert(offsetof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_6_OFA, PageHeader) == 0);
static_assert(offsetof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_6_OFA, bBMICOpcode) == 4);
static_assert(offsetof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_6_OFA, bOFASupport) == 5);
static_assert(offsetof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_6_OFA, bOFAVersion) == 6);
static_assert(sizeof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_6_OFA) == 7);
static_assert(Layout::isControllerLayout<SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_6_OFA>);
