// Generated code: the packed layouts of the controller's data structures. Do not edit by hand.

#pragma once

#include "commands/LayoutTypes.h"

#include <cstddef>
#include <cstdint>

// Physical drive layouts. The identify-physical-drive reply, the special inquiry reply with the three SCSI
// inquiry results it nests, the drive error logs, the erase progress reply and the parameter blocks of
// drive-level maintenance and fault injection. Every structure is packed and little-endian; the
// static_asserts pin each field to its offset in the controller buffer.

// ERASE_STATE, 1024 bytes. Reply of SenseDriveEraseProgressTrait, default length 1024; the two-phase send
// takes the declared length from dwTotalStructureLength at 12. The two offsets at 0 and 4 locate the per-
// physical-drive and per-logical-drive erase states within the reply; the drive maps read both arrays
// through them.
struct ERASE_STATE
{
    Layout::DWord wOffsetToPhysicalDriveEraseState;
    Layout::DWord wOffsetToLogicalDriveEraseState;
    Layout::Word wMaximumPhysicalDevicesSupported;
    Layout::Word wMaximumLogicalDevicesSupported;
    Layout::DWord dwTotalStructureLength;
    Layout::DWord dwFixedStructureLength;
    std::uint8_t bSupportFlags;
    std::uint8_t bOptionFlags;
    std::uint8_t reserved[1002];
};

static_assert(offsetof(ERASE_STATE, wOffsetToPhysicalDriveEraseState) == 0);
static_assert(offsetof(ERASE_STATE, wOffsetToLogicalDriveEraseState) == 4);
static_assert(offsetof(ERASE_STATE, wMaximumPhysicalDevicesSupported) == 8);
static_assert(offsetof(ERASE_STATE, wMaximumLogicalDevicesSupported) == 10);
static_assert(offsetof(ERASE_STATE, dwTotalStructureLength) == 12);
static_assert(offsetof(ERASE_STATE, dwFixedStructureLength) == 16);
static_assert(offsetof(ERASE_STATE, bSupportFlags) == 20);
static_assert(offsetof(ERASE_STATE, bOptionFlags) == 21);
static_assert(offsetof(ERASE_STATE, reserved) == 22);
static_assert(sizeof(ERASE_STATE) == 1024);
static_assert(Layout::isControllerLayout<ERASE_STATE>);

// PHYSICAL_DRIVE_ERROR_LOG_ENTRY, 20 bytes. One drive error: error type, SCSI operation code, SCSI and
// transport status, sense key, qualifier and code, a block-valid flag with the block number, a reference
// time and additional information.
struct PHYSICAL_DRIVE_ERROR_LOG_ENTRY
{
    std::uint8_t bErrorType;
    std::uint8_t bSCSIOperationCode;
    std::uint8_t bSCSIStatus;
    std::uint8_t bCAMStatus;
    std::uint8_t bSenseKey;
    std::uint8_t bQualifier;
    std::uint8_t bSenseCode;
    std::uint8_t bBlockValid;
    Layout::DWord dwBlock;
    Layout::DWord dwReferenceTime;
    Layout::Word wAdditionalInformation;
    std::uint8_t reserved[2];
};

static_assert(offsetof(PHYSICAL_DRIVE_ERROR_LOG_ENTRY, bErrorType) == 0);
static_assert(offsetof(PHYSICAL_DRIVE_ERROR_LOG_ENTRY, bSCSIOperationCode) == 1);
static_assert(offsetof(PHYSICAL_DRIVE_ERROR_LOG_ENTRY, bSCSIStatus) == 2);
static_assert(offsetof(PHYSICAL_DRIVE_ERROR_LOG_ENTRY, bCAMStatus) == 3);
static_assert(offsetof(PHYSICAL_DRIVE_ERROR_LOG_ENTRY, bSenseKey) == 4);
static_assert(offsetof(PHYSICAL_DRIVE_ERROR_LOG_ENTRY, bQualifier) == 5);
static_assert(offsetof(PHYSICAL_DRIVE_ERROR_LOG_ENTRY, bSenseCode) == 6);
static_assert(offsetof(PHYSICAL_DRIVE_ERROR_LOG_ENTRY, bBlockValid) == 7);
static_assert(offsetof(PHYSICAL_DRIVE_ERROR_LOG_ENTRY, dwBlock) == 8);
static_assert(offsetof(PHYSICAL_DRIVE_ERROR_LOG_ENTRY, dwReferenceTime) == 12);
static_assert(offsetof(PHYSICAL_DRIVE_ERROR_LOG_ENTRY, wAdditionalInformation) == 16);
static_assert(offsetof(PHYSICAL_DRIVE_ERROR_LOG_ENTRY, reserved) == 18);
static_assert(sizeof(PHYSICAL_DRIVE_ERROR_LOG_ENTRY) == 20);
static_assert(Layout::isControllerLayout<PHYSICAL_DRIVE_ERROR_LOG_ENTRY>);

// PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, 512 bytes. Error log of a parallel SCSI drive: entry size and
// count, the offset of the next entry, errors logged, 20 entries and a reference time.
struct PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG
{
    std::uint8_t bEntrySize;
    Layout::Word wEntryCount;
    std::uint8_t bNextEntryOffset;
    Layout::DWord dwErrorsLogged;
    PHYSICAL_DRIVE_ERROR_LOG_ENTRY PhysicalDriveErrorLogEntries[20];
    Layout::DWord dwReferenceTime;
    std::uint8_t reserved[100];
};

static_assert(offsetof(PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, bEntrySize) == 0);
static_assert(offsetof(PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, wEntryCount) == 1);
static_assert(offsetof(PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, bNextEntryOffset) == 3);
static_assert(offsetof(PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, dwErrorsLogged) == 4);
static_assert(offsetof(PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, PhysicalDriveErrorLogEntries) == 8);
static_assert(offsetof(PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, dwReferenceTime) == 408);
static_assert(offsetof(PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, reserved) == 412);
static_assert(sizeof(PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG) == 512);
static_assert(Layout::isControllerLayout<PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG>);

// SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, 1536 bytes. Error log of a serial-attached drive: the same header,
// 64 entries and a reference time.
struct SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG
{
    std::uint8_t bEntrySize;
    Layout::Word wEntryCount;
    std::uint8_t bNextEntryOffset;
    Layout::DWord dwErrorsLogged;
    PHYSICAL_DRIVE_ERROR_LOG_ENTRY PhysicalDriveErrorLogEntries[64];
    Layout::DWord dwReferenceTime;
    std::uint8_t reserved[244];
};

static_assert(offsetof(SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, bEntrySize) == 0);
static_assert(offsetof(SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, wEntryCount) == 1);
static_assert(offsetof(SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, bNextEntryOffset) == 3);
static_assert(offsetof(SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, dwErrorsLogged) == 4);
static_assert(offsetof(SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, PhysicalDriveErrorLogEntries) == 8);
static_assert(offsetof(SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, dwReferenceTime) == 1288);
static_assert(offsetof(SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, reserved) == 1292);
static_assert(sizeof(SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG) == 1536);
static_assert(Layout::isControllerLayout<SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG>);

// INJECT_FAULT, 512 bytes. Parameter block of fault injection: time to the first fault and between faults,
// failure and error types, a bus map and a 16-byte drive map, and the completion and sense data to report.
struct INJECT_FAULT
{
    Layout::DWord dwTimeToFirstFault;
    Layout::DWord dwTimeBetweenFaults;
    Layout::DWord dwFailureTypes;
    Layout::DWord dwErrorTypes;
    Layout::DWord dwBusMap;
    std::uint8_t pbDriveMap[16];
    std::uint8_t reserved[2];
    std::uint8_t bCAMStatus;
    std::uint8_t bSCSIStatus;
    std::uint8_t bSenseKey;
    std::uint8_t bSenseCode;
    std::uint8_t bSenseCodeQualifier;
    std::uint8_t bSenseByte0;
    Layout::DWord dwSenseDataInfo;
    std::uint8_t reserved1[464];
};

static_assert(offsetof(INJECT_FAULT, dwTimeToFirstFault) == 0);
static_assert(offsetof(INJECT_FAULT, dwTimeBetweenFaults) == 4);
static_assert(offsetof(INJECT_FAULT, dwFailureTypes) == 8);
static_assert(offsetof(INJECT_FAULT, dwErrorTypes) == 12);
static_assert(offsetof(INJECT_FAULT, dwBusMap) == 16);
static_assert(offsetof(INJECT_FAULT, pbDriveMap) == 20);
static_assert(offsetof(INJECT_FAULT, reserved) == 36);
static_assert(offsetof(INJECT_FAULT, bCAMStatus) == 38);
static_assert(offsetof(INJECT_FAULT, bSCSIStatus) == 39);
static_assert(offsetof(INJECT_FAULT, bSenseKey) == 40);
static_assert(offsetof(INJECT_FAULT, bSenseCode) == 41);
static_assert(offsetof(INJECT_FAULT, bSenseCodeQualifier) == 42);
static_assert(offsetof(INJECT_FAULT, bSenseByte0) == 43);
static_assert(offsetof(INJECT_FAULT, dwSenseDataInfo) == 44);
static_assert(offsetof(INJECT_FAULT, reserved1) == 48);
static_assert(sizeof(INJECT_FAULT) == 512);
static_assert(Layout::isControllerLayout<INJECT_FAULT>);

// MARK_BAD_SECTOR, 8 bytes. Parameter block that marks a block bad by inverting bytes of it: drive number,
// how many bytes to invert from which byte, and the target block.
struct MARK_BAD_SECTOR
{
    std::uint8_t bDriveNumber;
    std::uint8_t bBytesToInvert;
    Layout::Word wStartingByteToInvert;
    Layout::DWord dwTargetBlock;
};

static_assert(offsetof(MARK_BAD_SECTOR, bDriveNumber) == 0);
static_assert(offsetof(MARK_BAD_SECTOR, bBytesToInvert) == 1);
static_assert(offsetof(MARK_BAD_SECTOR, wStartingByteToInvert) == 2);
static_assert(offsetof(MARK_BAD_SECTOR, dwTargetBlock) == 4);
static_assert(sizeof(MARK_BAD_SECTOR) == 8);
static_assert(Layout::isControllerLayout<MARK_BAD_SECTOR>);

// DRIVE_PARAMETERS, 256 bytes. Parameter block for one drive: its index, a PHY rate byte and 251 data
// bytes.
struct DRIVE_PARAMETERS
{
    Layout::DWord dwDriveIndex;
    std::uint8_t bPhyRate;
    std::uint8_t bData[251];
};

static_assert(offsetof(DRIVE_PARAMETERS, dwDriveIndex) == 0);
static_assert(offsetof(DRIVE_PARAMETERS, bPhyRate) == 4);
static_assert(offsetof(DRIVE_PARAMETERS, bData) == 5);
static_assert(sizeof(DRIVE_PARAMETERS) == 256);
static_assert(Layout::isControllerLayout<DRIVE_PARAMETERS>);

// PHYSICAL_DRIVE_STATUS, 3072 bytes. Reply of IdentifyPhysicalDriveTrait, default length 3072. Texts:
// sDriveModel (40 characters at 12), sDriveSerialNumber (40 at 52), sDriveFirmwareRevision (8 at 92),
// sMinimumGoodFirmwareRevision (8 at 1764), sEncryptionKeyName (64 at 1868). Location: bSCSIBus, bSCSIID,
// bSCSILun, sPhysicalPort (2 characters at 112), bPhysicalBox (114), bPhysicalBay (115), bBoxIndex (1220).
// Capacity: dwTotalBlocks (4) and qwBIGTotalBlockCount (122) with wLogicalBlockSize (2). bWWID holds 20
// bytes at 142. Per-PHY arrays of 256 entries: bPHYConnectedDeviceType (196), bPHYToDriveBayNumber (452),
// wPHYToAttachedDeviceIndex (words, 708), bNegotiatedLogicalLinkRate (1224), bPhyToPhyMap (1480),
// bMaxLinkRate (2031), bNegotiatedPhysicalLinkRate (2287). The drive carrier's state is in
// bOstrelCarrierAuthentication, bOstrelCarrierApplicationVersion and bOstrelCarrierBootloaderVersion (1863
// to 1865).
struct PHYSICAL_DRIVE_STATUS
{
    std::uint8_t bSCSIBus;
    std::uint8_t bSCSIID;
    Layout::Word wLogicalBlockSize;
    Layout::DWord dwTotalBlocks;
    Layout::DWord dwReservedBlocks;
    char sDriveModel[40];
    char sDriveSerialNumber[40];
    char sDriveFirmwareRevision[8];
    std::uint8_t bSCSIInquiryBits;
    std::uint8_t bDriveStamped;
    std::uint8_t bLastFailureReason;
    std::uint8_t bDeviceFlags;
    std::uint8_t bMoreDeviceFlags;
    std::uint8_t bSCSILun;
    std::uint8_t bYetMoreDeviceFlags;
    std::uint8_t bEvenMoreDeviceFlags;
    Layout::DWord dwSpiSpeedRules;
    char sPhysicalPort[2];
    std::uint8_t bPhysicalBox;
    std::uint8_t bPhysicalBay;
    Layout::DWord dwRPM;
    std::uint8_t bDeviceType;
    std::uint8_t bSATAVersion;
    Layout::QWord qwBIGTotalBlockCount;
    Layout::QWord qwRISStartingLBA;
    Layout::DWord dwRISSize;
    std::uint8_t bWWID[20];
    std::uint8_t bControllerPHYMap[32];
    Layout::Word wPHYCount;
    std::uint8_t bPHYConnectedDeviceType[256];
    std::uint8_t bPHYToDriveBayNumber[256];
    Layout::Word wPHYToAttachedDeviceIndex[256];
    std::uint8_t bBoxIndex;
    std::uint8_t bKTASupport;
    Layout::Word wExtraDeviceFlags;
    std::uint8_t bNegotiatedLogicalLinkRate[256];
    std::uint8_t bPhyToPhyMap[256];
    std::uint8_t bRedundantPathPresentMap;
    std::uint8_t bRedundantPathFailureMap;
    std::uint8_t bActivePathNumber;
    std::uint8_t bMultiPathPort[16];
    std::uint8_t bMultiPathBox[8];
    std::uint8_t bMultiLUNDeviceLUNCount;
    char sMinimumGoodFirmwareRevision[8];
    std::uint8_t bVendorUniqueInquiryBytes[20];
    std::uint8_t bCurrentTemperature;
    std::uint8_t bTemperatureThreshold;
    std::uint8_t bMaximumTemperature;
    std::uint8_t bLogicalBlocksPerPhysicalBlockExponent;
    Layout::Word wCurrentQDepthLimit;
    std::uint8_t pbSwitchName[10];
    Layout::Word wSwitchPort;
    std::uint8_t pbAlternatePathsSwitchName[40];
    std::uint8_t pbAlternatePathsSwitchPort[8];
    Layout::Word wPowerOnHours;
    Layout::Word wPercentEnduranceUsed;
    std::uint8_t bDriveAuthentication;
    std::uint8_t bOstrelCarrierAuthentication;
    std::uint8_t bOstrelCarrierApplicationVersion;
    std::uint8_t bOstrelCarrierBootloaderVersion;
    std::uint8_t bSanitizeEraseSupport;
    std::uint8_t bEncryptionFlags;
    char sEncryptionKeyName[64];
    Layout::DWord dwMiscDriveFlags;
    Layout::Word wDEKIndex;
    Layout::Word wDriveEncryptionFlags;
    Layout::Word wMaxOverwriteTime;
    Layout::Word wMaxBlockEraseTime;
    Layout::Word wMaxCryptoEraseTime;
    std::uint8_t bConnectorMode;
    std::uint8_t bConnectorInfo[4];
    std::uint8_t bLongConnectorName[64];
    std::uint8_t bDeviceUniqueID[16];
    std::uint8_t bMaxLinkRate[256];
    std::uint8_t bNegotiatedPhysicalLinkRate[256];
    std::uint8_t bLongBoxConnectorName[8];
    std::uint8_t bActiveConnectorMap;
    std::uint8_t bSanitizePolicy;
    std::uint8_t bConnectorMap;
    std::uint8_t reserved[518];
};

static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bSCSIBus) == 0);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bSCSIID) == 1);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, wLogicalBlockSize) == 2);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, dwTotalBlocks) == 4);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, dwReservedBlocks) == 8);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, sDriveModel) == 12);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, sDriveSerialNumber) == 52);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, sDriveFirmwareRevision) == 92);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bSCSIInquiryBits) == 100);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bDriveStamped) == 101);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bLastFailureReason) == 102);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bDeviceFlags) == 103);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bMoreDeviceFlags) == 104);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bSCSILun) == 105);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bYetMoreDeviceFlags) == 106);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bEvenMoreDeviceFlags) == 107);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, dwSpiSpeedRules) == 108);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, sPhysicalPort) == 112);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bPhysicalBox) == 114);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bPhysicalBay) == 115);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, dwRPM) == 116);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bDeviceType) == 120);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bSATAVersion) == 121);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, qwBIGTotalBlockCount) == 122);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, qwRISStartingLBA) == 130);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, dwRISSize) == 138);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bWWID) == 142);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bControllerPHYMap) == 162);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, wPHYCount) == 194);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bPHYConnectedDeviceType) == 196);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bPHYToDriveBayNumber) == 452);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, wPHYToAttachedDeviceIndex) == 708);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bBoxIndex) == 1220);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bKTASupport) == 1221);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, wExtraDeviceFlags) == 1222);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bNegotiatedLogicalLinkRate) == 1224);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bPhyToPhyMap) == 1480);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bRedundantPathPresentMap) == 1736);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bRedundantPathFailureMap) == 1737);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bActivePathNumber) == 1738);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bMultiPathPort) == 1739);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bMultiPathBox) == 1755);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bMultiLUNDeviceLUNCount) == 1763);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, sMinimumGoodFirmwareRevision) == 1764);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bVendorUniqueInquiryBytes) == 1772);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bCurrentTemperature) == 1792);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bTemperatureThreshold) == 1793);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bMaximumTemperature) == 1794);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bLogicalBlocksPerPhysicalBlockExponent) == 1795);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, wCurrentQDepthLimit) == 1796);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, pbSwitchName) == 1798);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, wSwitchPort) == 1808);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, pbAlternatePathsSwitchName) == 1810);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, pbAlternatePathsSwitchPort) == 1850);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, wPowerOnHours) == 1858);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, wPercentEnduranceUsed) == 1860);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bDriveAuthentication) == 1862);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bOstrelCarrierAuthentication) == 1863);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bOstrelCarrierApplicationVersion) == 1864);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bOstrelCarrierBootloaderVersion) == 1865);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bSanitizeEraseSupport) == 1866);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bEncryptionFlags) == 1867);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, sEncryptionKeyName) == 1868);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, dwMiscDriveFlags) == 1932);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, wDEKIndex) == 1936);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, wDriveEncryptionFlags) == 1938);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, wMaxOverwriteTime) == 1940);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, wMaxBlockEraseTime) == 1942);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, wMaxCryptoEraseTime) == 1944);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bConnectorMode) == 1946);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bConnectorInfo) == 1947);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bLongConnectorName) == 1951);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bDeviceUniqueID) == 2015);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bMaxLinkRate) == 2031);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bNegotiatedPhysicalLinkRate) == 2287);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bLongBoxConnectorName) == 2543);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bActiveConnectorMap) == 2551);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bSanitizePolicy) == 2552);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bConnectorMap) == 2553);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, reserved) == 2554);
static_assert(sizeof(PHYSICAL_DRIVE_STATUS) == 3072);
static_assert(Layout::isControllerLayout<PHYSICAL_DRIVE_STATUS>);

// FAIL_PHYSICAL_DRIVE_OPERATION, 512 bytes. Parameter block naming the physical drive to fail.
struct FAIL_PHYSICAL_DRIVE_OPERATION
{
    Layout::Word wPhysicalDrive;
    std::uint8_t reserved[510];
};

static_assert(offsetof(FAIL_PHYSICAL_DRIVE_OPERATION, wPhysicalDrive) == 0);
static_assert(offsetof(FAIL_PHYSICAL_DRIVE_OPERATION, reserved) == 2);
static_assert(sizeof(FAIL_PHYSICAL_DRIVE_OPERATION) == 512);
static_assert(Layout::isControllerLayout<FAIL_PHYSICAL_DRIVE_OPERATION>);

// RESET_SCSI_DEVICE_OPERATION, 512 bytes. Parameter block naming the SCSI device (bus and target) to
// reset.
struct RESET_SCSI_DEVICE_OPERATION
{
    std::uint8_t bSCSIBus;
    std::uint8_t bSCSIID;
    std::uint8_t reserved[510];
};

static_assert(offsetof(RESET_SCSI_DEVICE_OPERATION, bSCSIBus) == 0);
static_assert(offsetof(RESET_SCSI_DEVICE_OPERATION, bSCSIID) == 1);
static_assert(offsetof(RESET_SCSI_DEVICE_OPERATION, reserved) == 2);
static_assert(sizeof(RESET_SCSI_DEVICE_OPERATION) == 512);
static_assert(Layout::isControllerLayout<RESET_SCSI_DEVICE_OPERATION>);

// SCSI_STANDARD_INQUIRY_DATA, 256 bytes. Standard inquiry response: an 8-byte header, vendor
// identification (8 characters), product identification (16), product revision level (4), two vendor-
// specific blocks and reserved bytes to 256.
struct SCSI_STANDARD_INQUIRY_DATA
{
    std::uint8_t deviceInfo[8];
    char sVendorID[8];
    char sProductID[16];
    char sProductRevisionLevel[4];
    std::uint8_t bVendorSpecific1[8];
    std::uint8_t bVendorSpecific2[12];
    std::uint8_t reserved[200];
};

static_assert(offsetof(SCSI_STANDARD_INQUIRY_DATA, deviceInfo) == 0);
static_assert(offsetof(SCSI_STANDARD_INQUIRY_DATA, sVendorID) == 8);
static_assert(offsetof(SCSI_STANDARD_INQUIRY_DATA, sProductID) == 16);
static_assert(offsetof(SCSI_STANDARD_INQUIRY_DATA, sProductRevisionLevel) == 32);
static_assert(offsetof(SCSI_STANDARD_INQUIRY_DATA, bVendorSpecific1) == 36);
static_assert(offsetof(SCSI_STANDARD_INQUIRY_DATA, bVendorSpecific2) == 44);
static_assert(offsetof(SCSI_STANDARD_INQUIRY_DATA, reserved) == 56);
static_assert(sizeof(SCSI_STANDARD_INQUIRY_DATA) == 256);
static_assert(Layout::isControllerLayout<SCSI_STANDARD_INQUIRY_DATA>);

// SCSI_DEVICE_INFORMATION, 256 bytes. Device information page response: device type, page code, a reserved
// byte, page length and a 64-character serial number.
struct SCSI_DEVICE_INFORMATION
{
    std::uint8_t bDeviceType;
    std::uint8_t bPageCode;
    std::uint8_t reserved2;
    std::uint8_t bPageLength;
    char sSerialNumber[64];
    std::uint8_t reserved1[188];
};

static_assert(offsetof(SCSI_DEVICE_INFORMATION, bDeviceType) == 0);
static_assert(offsetof(SCSI_DEVICE_INFORMATION, bPageCode) == 1);
static_assert(offsetof(SCSI_DEVICE_INFORMATION, reserved2) == 2);
static_assert(offsetof(SCSI_DEVICE_INFORMATION, bPageLength) == 3);
static_assert(offsetof(SCSI_DEVICE_INFORMATION, sSerialNumber) == 4);
static_assert(offsetof(SCSI_DEVICE_INFORMATION, reserved1) == 68);
static_assert(sizeof(SCSI_DEVICE_INFORMATION) == 256);
static_assert(Layout::isControllerLayout<SCSI_DEVICE_INFORMATION>);

// SCSI_VENDOR_INQUIRY_DATA, 256 bytes. Vendor inquiry page response: the 8-byte header, vendor, product
// and revision texts as in the standard inquiry, and reserved bytes to 256.
struct SCSI_VENDOR_INQUIRY_DATA
{
    std::uint8_t deviceInfo[8];
    char sVendorID[8];
    char sProductID[16];
    char sProductRevisionLevel[4];
    std::uint8_t reserved[220];
};

static_assert(offsetof(SCSI_VENDOR_INQUIRY_DATA, deviceInfo) == 0);
static_assert(offsetof(SCSI_VENDOR_INQUIRY_DATA, sVendorID) == 8);
static_assert(offsetof(SCSI_VENDOR_INQUIRY_DATA, sProductID) == 16);
static_assert(offsetof(SCSI_VENDOR_INQUIRY_DATA, sProductRevisionLevel) == 32);
static_assert(offsetof(SCSI_VENDOR_INQUIRY_DATA, reserved) == 36);
static_assert(sizeof(SCSI_VENDOR_INQUIRY_DATA) == 256);
static_assert(Layout::isControllerLayout<SCSI_VENDOR_INQUIRY_DATA>);

// PASS_THROUGH_SPECIAL_INQUIRY, 802 bytes. Reply of PassThroughSpecialInquiryTrait, default length 802. It
// holds the number of inquiry commands and three results, each a completion record followed by 256 bytes
// of response: the standard inquiry (completion at 4, response at 14), the device information page (270,
// 280) and the vendor inquiry page (536, 546). A completion record is seven fields: transport status, SCSI
// status, sense error code and sense key bytes, a 32-bit sense information field, additional sense code
// and qualifier.
struct PASS_THROUGH_SPECIAL_INQUIRY
{
    Layout::DWord dwNumberInquiryCommands;
    std::uint8_t bInquiryCAMStatus;
    std::uint8_t bInquirySCSIStatus;
    std::uint8_t bInquirySenseErrorCode;
    std::uint8_t bInquirySenseKey;
    Layout::DWord dwInquirySenseInfo;
    std::uint8_t bInquiryAdditionalSenseCode;
    std::uint8_t bInquiryAdditionalSenseCodeQualifier;
    SCSI_STANDARD_INQUIRY_DATA standardInquiryResponse;
    std::uint8_t bDeviceInformationPageCAMStatus;
    std::uint8_t bDeviceInformationPageSCSIStatus;
    std::uint8_t bDeviceInformationPageSenseErrorCode;
    std::uint8_t bDeviceInformationPageSenseKey;
    Layout::DWord dwDeviceInformationPageSenseInfo;
    std::uint8_t bDeviceInformationPageAdditionalSenseCode;
    std::uint8_t bDeviceInformationPageAdditionalSenseCodeQualifier;
    SCSI_DEVICE_INFORMATION deviceInformationResponse;
    std::uint8_t bVendorInquiryPageCAMStatus;
    std::uint8_t bVendorInquiryPageSCSIStatus;
    std::uint8_t bVendorInquiryPageSenseErrorCode;
    std::uint8_t bVendorInquiryPageSenseKey;
    Layout::DWord dwVendorInquiryPageSenseInfo;
    std::uint8_t bVendorInquiryPageAdditionalSenseCode;
    std::uint8_t bVendorInquiryPageAdditionalSenseCodeQualifier;
    SCSI_VENDOR_INQUIRY_DATA vendorInquiryResponse;
};

static_assert(offsetof(PASS_THROUGH_SPECIAL_INQUIRY, dwNumberInquiryCommands) == 0);
static_assert(offsetof(PASS_THROUGH_SPECIAL_INQUIRY, bInquiryCAMStatus) == 4);
static_assert(offsetof(PASS_THROUGH_SPECIAL_INQUIRY, bInquirySCSIStatus) == 5);
static_assert(offsetof(PASS_THROUGH_SPECIAL_INQUIRY, bInquirySenseErrorCode) == 6);
static_assert(offsetof(PASS_THROUGH_SPECIAL_INQUIRY, bInquirySenseKey) == 7);
static_assert(offsetof(PASS_THROUGH_SPECIAL_INQUIRY, dwInquirySenseInfo) == 8);
static_assert(offsetof(PASS_THROUGH_SPECIAL_INQUIRY, bInquiryAdditionalSenseCode) == 12);
static_assert(offsetof(PASS_THROUGH_SPECIAL_INQUIRY, bInquiryAdditionalSenseCodeQualifier) == 13);
static_assert(offsetof(PASS_THROUGH_SPECIAL_INQUIRY, standardInquiryResponse) == 14);
static_assert(offsetof(PASS_THROUGH_SPECIAL_INQUIRY, bDeviceInformationPageCAMStatus) == 270);
static_assert(offsetof(PASS_THROUGH_SPECIAL_INQUIRY, bDeviceInformationPageSCSIStatus) == 271);
static_assert(offsetof(PASS_THROUGH_SPECIAL_INQUIRY, bDeviceInformationPageSenseErrorCode) == 272);
static_assert(offsetof(PASS_THROUGH_SPECIAL_INQUIRY, bDeviceInformationPageSenseKey) == 273);
static_assert(offsetof(PASS_THROUGH_SPECIAL_INQUIRY, dwDeviceInformationPageSenseInfo) == 274);
static_assert(offsetof(PASS_THROUGH_SPECIAL_INQUIRY, bDeviceInformationPageAdditionalSenseCode) == 278);
static_assert(offsetof(PASS_THROUGH_SPECIAL_INQUIRY, bDeviceInformationPageAdditionalSenseCodeQualifier) ==
              279);
static_assert(offsetof(PASS_THROUGH_SPECIAL_INQUIRY, deviceInformationResponse) == 280);
static_assert(offsetof(PASS_THROUGH_SPECIAL_INQUIRY, bVendorInquiryPageCAMStatus) == 536);
static_assert(offsetof(PASS_THROUGH_SPECIAL_INQUIRY, bVendorInquiryPageSCSIStatus) == 537);
static_assert(offsetof(PASS_THROUGH_SPECIAL_INQUIRY, bVendorInquiryPageSenseErrorCode) == 538);
static_assert(offsetof(PASS_THROUGH_SPECIAL_INQUIRY, bVendorInquiryPageSenseKey) == 539);
static_assert(offsetof(PASS_THROUGH_SPECIAL_INQUIRY, dwVendorInquiryPageSenseInfo) == 540);
static_assert(offsetof(PASS_THROUGH_SPECIAL_INQUIRY, bVendorInquiryPageAdditionalSenseCode) == 544);
static_assert(offsetof(PASS_THROUGH_SPECIAL_INQUIRY, bVendorInquiryPageAdditionalSenseCodeQualifier) == 545);
static_assert(offsetof(PASS_THROUGH_SPECIAL_INQUIRY, vendorInquiryResponse) == 546);
static_assert(sizeof(PASS_THROUGH_SPECIAL_INQUIRY) == 802);
static_assert(Layout::isControllerLayout<PASS_THROUGH_SPECIAL_INQUIRY>);
