// Generated code: the packed layouts of the controller's data structures. Do not edit by hand.

#pragma once

#include "commands/LayoutTypes.h"

#include <cstddef>
#include <cstdint>

// Controller identity and parameter layouts. The identify reply (revisions, drive bitmaps, limits, PCI and
// vendor identity, stripe-size limits, feature bytes), the parameter reply (the settings the controller
// keeps in NVRAM), the redundant-controller parameters, the transfer descriptor and the manufacturing data
// record. The limits of the identify reply decide whether the extended forms of other replies are used and
// how large the drive bitmaps are. Every structure is packed and little-endian; the static_asserts pin
// each field to its offset in the controller buffer.

// REDUNDANT_CONTROLLER_PARAMETERS, 512 bytes. Parameters of a controller pair: supported and current
// modes, status and failure reason, the linked controller's resources and identifiers (three 32-character
// texts), logical-unit ownership maps (32-bit maps at 124 and 128, extended maps located by the offsets at
// 136 and 138) and path-change tuning bytes. dwTotalStructureLength stands at 140,
// wMaximumLogicalDevicesSupported at 144 and dwFixedStructureLength at 146.
struct REDUNDANT_CONTROLLER_PARAMETERS
{
    std::uint8_t bSupportedControllerModes;
    std::uint8_t bCurrentControllerMode;
    std::uint8_t bControllerStatus;
    std::uint8_t bRedundantFailureReason;
    Layout::DWord dwRedundantWarningCodes;
    std::uint8_t bSlotControlFlags;
    std::uint8_t bLinkedIRQ;
    Layout::Word wLinked16bitIOAddress;
    Layout::DWord dwLinkedMemoryAddress;
    char sCurrentControllerIdentifier[32];
    char sLinkedControllerIdentifier[32];
    char sCommonControllerIdentifier[32];
    std::uint8_t bCurrentControllerType;
    std::uint8_t bLinkedControllerType;
    Layout::Word wMoreSlotControlFlags;
    Layout::DWord dwLinked32bitIOAddress;
    std::uint8_t pbPhysicalSlots[2];
    std::uint8_t pbControllerOrder[2];
    Layout::DWord dwCurrentLunOwnership;
    Layout::DWord dwPreferedLunOwnership;
    std::uint8_t bMinimumPercentProxiedRequests;
    std::uint8_t bMinimumRequestsForImplicitPathChange;
    std::uint8_t bMinimumPathOwnershipTimeAfterBoot;
    std::uint8_t bMinimumPathOwnershipTimeAfterPathChange;
    Layout::Word wOffsetToExtendedCurrentLunOwnership;
    Layout::Word wOffsetToExtendedPreferedLunOwnership;
    Layout::DWord dwTotalStructureLength;
    Layout::Word wMaximumLogicalDevicesSupported;
    Layout::DWord dwFixedStructureLength;
    std::uint8_t reserved1[362];
};

static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, bSupportedControllerModes) == 0);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, bCurrentControllerMode) == 1);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, bControllerStatus) == 2);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, bRedundantFailureReason) == 3);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, dwRedundantWarningCodes) == 4);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, bSlotControlFlags) == 8);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, bLinkedIRQ) == 9);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, wLinked16bitIOAddress) == 10);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, dwLinkedMemoryAddress) == 12);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, sCurrentControllerIdentifier) == 16);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, sLinkedControllerIdentifier) == 48);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, sCommonControllerIdentifier) == 80);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, bCurrentControllerType) == 112);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, bLinkedControllerType) == 113);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, wMoreSlotControlFlags) == 114);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, dwLinked32bitIOAddress) == 116);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, pbPhysicalSlots) == 120);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, pbControllerOrder) == 122);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, dwCurrentLunOwnership) == 124);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, dwPreferedLunOwnership) == 128);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, bMinimumPercentProxiedRequests) == 132);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, bMinimumRequestsForImplicitPathChange) == 133);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, bMinimumPathOwnershipTimeAfterBoot) == 134);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, bMinimumPathOwnershipTimeAfterPathChange) == 135);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, wOffsetToExtendedCurrentLunOwnership) == 136);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, wOffsetToExtendedPreferedLunOwnership) == 138);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, dwTotalStructureLength) == 140);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, wMaximumLogicalDevicesSupported) == 144);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, dwFixedStructureLength) == 146);
static_assert(offsetof(REDUNDANT_CONTROLLER_PARAMETERS, reserved1) == 150);
static_assert(sizeof(REDUNDANT_CONTROLLER_PARAMETERS) == 512);
static_assert(Layout::isControllerLayout<REDUNDANT_CONTROLLER_PARAMETERS>);

// IDENTIFY_CONTROLLER, 1024 bytes. Reply of IdentifyControllerTrait, default length 1024. Its two-phase
// send takes the declared length from dwTotalStructureLength at offset 196; dwFixedStructureLength at 240
// gives the fixed part. Drive bitmaps come in three forms: a 32-bit map for the first 32 drives
// (dwDrivePresentMap at 18, dwExternalDriveMap at 22, dwNonDiskMap at 31), a 16-byte map for up to 128
// drives (pbBigDrivePresentMap at 54, pbBigExternalDriveMap at 70, pbBigNonDiskMap at 86), and an extended
// map located by a 16-bit offset from the start of the reply (wOffsetToExtendedDrivePresentMap at 162,
// wOffsetToExtendedExternalDriveMap at 164, wOffsetToExtendedNonDiskMap at 166, wOffsetToZonedInDriveMap
// at 238). The physical-drive maps read the present, external and non-disk maps in this way. The
// controller's limits are wMaximumLogicalDevicesSupported (152), wMaximumPhysicalDevicesSupported (156)
// and wMaximumPhysicalDrivesPerLogicalUnit (158). Revision texts are four characters wide (sRAMFirmwareRev
// at 5, sROMFirmwareRev at 9, sBootBlockRevision at 14, sROMInactiveRev at 129, sPLOVVersion at 148,
// sOptionRomFWRev at 276). The byte at offset 115 is an unnamed gap.
struct IDENTIFY_CONTROLLER
{
    std::uint8_t bConfiguredLogicalDrives;
    Layout::DWord dwConfigurationSignature;
    char sRAMFirmwareRev[4];
    char sROMFirmwareRev[4];
    std::uint8_t bHardwareRevision;
    char sBootBlockRevision[4];
    Layout::DWord dwDrivePresentMap;
    Layout::DWord dwExternalDriveMap;
    Layout::DWord dwBoardID;
    std::uint8_t bSwappedCableFlags;
    Layout::DWord dwNonDiskMap;
    std::uint8_t bBadHostRAMAddr;
    std::uint8_t bCPURev;
    std::uint8_t bPDPIRev;
    std::uint8_t bEPICRev;
    std::uint8_t bWCXCRev;
    char cMarketingRevision;
    std::uint8_t bControllerFlags;
    std::uint8_t bHostFlags;
    std::uint8_t bExpandDisableCode;
    std::uint8_t bProtocolChipCount;
    Layout::DWord dwMaximumBlocks;
    Layout::DWord dwControllerClock;
    std::uint8_t bDrivesPerBus;
    std::uint8_t pbBigDrivePresentMap[16];
    std::uint8_t pbBigExternalDriveMap[16];
    std::uint8_t pbBigNonDiskMap[16];
    Layout::Word wTaskFlags;
    std::uint8_t bBussesForICL;
    std::uint8_t bSupportedRedundantControllerModes;
    std::uint8_t bCurrentRedundantControllerMode;
    std::uint8_t bRedundantControllerStatus;
    std::uint8_t bRedundantFailureReason;
    std::uint8_t bUnsupportedNILEBusses;
    std::uint8_t bHostI2CAutorev;
    std::uint8_t bCPLDRevision;
    std::uint8_t bFibreChipCount;
    std::uint8_t bDaughterboardType;
    std::uint8_t bMoreSwappedCableFlags;
    std::uint8_t unnamedGapAt115[1];
    std::uint8_t bAccessModuleStatus;
    std::uint8_t bPZTSupport;
    std::uint8_t pbFeaturesSupported[11];
    char sROMInactiveRev[4];
    std::uint8_t bActiveROMStatus;
    std::uint8_t bPPCtoPCIBridgeStatus;
    Layout::DWord dwRedundantServerInfo;
    std::uint8_t bPercentWriteCache;
    Layout::Word wDaughterboardSizeInMB;
    std::uint8_t bCacheBatteryCount;
    Layout::Word wTotalAvailableMemorySize;
    std::uint8_t bMoreControllerFlags;
    std::uint8_t bXBoardHostI2CAutorev;
    std::uint8_t bBatteryPICRev;
    char sPLOVVersion[4];
    Layout::Word wMaximumLogicalDevicesSupported;
    Layout::Word wExtendedLogicalUnitCount;
    Layout::Word wMaximumPhysicalDevicesSupported;
    Layout::Word wMaximumPhysicalDrivesPerLogicalUnit;
    std::uint8_t bEnclosureCount;
    std::uint8_t bExpanderCount;
    Layout::Word wOffsetToExtendedDrivePresentMap;
    Layout::Word wOffsetToExtendedExternalDriveMap;
    Layout::Word wOffsetToExtendedNonDiskMap;
    std::uint8_t bInternalPortStatus[8];
    std::uint8_t bExternalPortStatus[8];
    Layout::DWord dwYetMoreControllerFlags;
    std::uint8_t bLastLockup;
    std::uint8_t bPCISlot;
    Layout::Word wFirmwareBuildNumber;
    Layout::DWord dwMaximumSafeFullStripeSizeMB;
    Layout::DWord dwTotalStructureLength;
    char sVendorID[8];
    char sProductID[16];
    Layout::DWord dwExtendedLastLockup;
    Layout::Word wMaximumRAID01StripeSize;
    Layout::Word wMaximumRAID45StripeSize;
    Layout::Word wMaximumRAID6StripeSize;
    Layout::Word wYetMoreSwappedCableFlags;
    std::uint8_t bMaximumDevicePaths;
    std::uint8_t bPowerUpNVRAMFlags;
    Layout::Word wOffsetToZonedInDriveMap;
    Layout::DWord dwFixedStructureLength;
    char sFirmwareCompileTimeStamp[24];
    Layout::DWord dwEvenMoreControllerFlags;
    Layout::Word wHostInitializationCode;
    Layout::Word wTeskImageSize;
    char sOptionRomFWRev[4];
    Layout::Word wOptionRomFWBuild;
    Layout::DWord dwEncryptionStatus;
    Layout::DWord dwExtraControllerFlags;
    std::uint8_t bPCIEGeneration;
    std::uint8_t bPCIEWidth;
    std::uint8_t bCurrentControllerMode;
    char sPartNumber[32];
    char sFWTag[32];
    Layout::DWord dwSimultaneousSpinupCount;
    Layout::DWord dwDriveSpinupDelay;
    Layout::Word wPCIDeviceID;
    Layout::Word wPCIVendorID;
    Layout::Word wPCISSDeviceID;
    Layout::Word wPCISSVendorID;
    Layout::DWord dwPCIMaxLinkRate;
    Layout::DWord dwPCIMaxLinkWidth;
    Layout::DWord dwMaxHostRequest;
    Layout::Word wMinRAID01StripSize;
    Layout::Word wMinParityStripSize;
    char sFamilyID[32];
    char sBoardConfigurationHash[32];
    Layout::Word wExtendedPCISlot;
    std::uint8_t reserved1[569];
};

static_assert(offsetof(IDENTIFY_CONTROLLER, bConfiguredLogicalDrives) == 0);
static_assert(offsetof(IDENTIFY_CONTROLLER, dwConfigurationSignature) == 1);
static_assert(offsetof(IDENTIFY_CONTROLLER, sRAMFirmwareRev) == 5);
static_assert(offsetof(IDENTIFY_CONTROLLER, sROMFirmwareRev) == 9);
static_assert(offsetof(IDENTIFY_CONTROLLER, bHardwareRevision) == 13);
static_assert(offsetof(IDENTIFY_CONTROLLER, sBootBlockRevision) == 14);
static_assert(offsetof(IDENTIFY_CONTROLLER, dwDrivePresentMap) == 18);
static_assert(offsetof(IDENTIFY_CONTROLLER, dwExternalDriveMap) == 22);
static_assert(offsetof(IDENTIFY_CONTROLLER, dwBoardID) == 26);
static_assert(offsetof(IDENTIFY_CONTROLLER, bSwappedCableFlags) == 30);
static_assert(offsetof(IDENTIFY_CONTROLLER, dwNonDiskMap) == 31);
static_assert(offsetof(IDENTIFY_CONTROLLER, bBadHostRAMAddr) == 35);
static_assert(offsetof(IDENTIFY_CONTROLLER, bCPURev) == 36);
static_assert(offsetof(IDENTIFY_CONTROLLER, bPDPIRev) == 37);
static_assert(offsetof(IDENTIFY_CONTROLLER, bEPICRev) == 38);
static_assert(offsetof(IDENTIFY_CONTROLLER, bWCXCRev) == 39);
static_assert(offsetof(IDENTIFY_CONTROLLER, cMarketingRevision) == 40);
static_assert(offsetof(IDENTIFY_CONTROLLER, bControllerFlags) == 41);
static_assert(offsetof(IDENTIFY_CONTROLLER, bHostFlags) == 42);
static_assert(offsetof(IDENTIFY_CONTROLLER, bExpandDisableCode) == 43);
static_assert(offsetof(IDENTIFY_CONTROLLER, bProtocolChipCount) == 44);
static_assert(offsetof(IDENTIFY_CONTROLLER, dwMaximumBlocks) == 45);
static_assert(offsetof(IDENTIFY_CONTROLLER, dwControllerClock) == 49);
static_assert(offsetof(IDENTIFY_CONTROLLER, bDrivesPerBus) == 53);
static_assert(offsetof(IDENTIFY_CONTROLLER, pbBigDrivePresentMap) == 54);
static_assert(offsetof(IDENTIFY_CONTROLLER, pbBigExternalDriveMap) == 70);
static_assert(offsetof(IDENTIFY_CONTROLLER, pbBigNonDiskMap) == 86);
static_assert(offsetof(IDENTIFY_CONTROLLER, wTaskFlags) == 102);
static_assert(offsetof(IDENTIFY_CONTROLLER, bBussesForICL) == 104);
static_assert(offsetof(IDENTIFY_CONTROLLER, bSupportedRedundantControllerModes) == 105);
static_assert(offsetof(IDENTIFY_CONTROLLER, bCurrentRedundantControllerMode) == 106);
static_assert(offsetof(IDENTIFY_CONTROLLER, bRedundantControllerStatus) == 107);
static_assert(offsetof(IDENTIFY_CONTROLLER, bRedundantFailureReason) == 108);
static_assert(offsetof(IDENTIFY_CONTROLLER, bUnsupportedNILEBusses) == 109);
static_assert(offsetof(IDENTIFY_CONTROLLER, bHostI2CAutorev) == 110);
static_assert(offsetof(IDENTIFY_CONTROLLER, bCPLDRevision) == 111);
static_assert(offsetof(IDENTIFY_CONTROLLER, bFibreChipCount) == 112);
static_assert(offsetof(IDENTIFY_CONTROLLER, bDaughterboardType) == 113);
static_assert(offsetof(IDENTIFY_CONTROLLER, bMoreSwappedCableFlags) == 114);
static_assert(offsetof(IDENTIFY_CONTROLLER, unnamedGapAt115) == 115);
static_assert(offsetof(IDENTIFY_CONTROLLER, bAccessModuleStatus) == 116);
static_assert(offsetof(IDENTIFY_CONTROLLER, bPZTSupport) == 117);
static_assert(offsetof(IDENTIFY_CONTROLLER, pbFeaturesSupported) == 118);
static_assert(offsetof(IDENTIFY_CONTROLLER, sROMInactiveRev) == 129);
static_assert(offsetof(IDENTIFY_CONTROLLER, bActiveROMStatus) == 133);
static_assert(offsetof(IDENTIFY_CONTROLLER, bPPCtoPCIBridgeStatus) == 134);
static_assert(offsetof(IDENTIFY_CONTROLLER, dwRedundantServerInfo) == 135);
static_assert(offsetof(IDENTIFY_CONTROLLER, bPercentWriteCache) == 139);
static_assert(offsetof(IDENTIFY_CONTROLLER, wDaughterboardSizeInMB) == 140);
static_assert(offsetof(IDENTIFY_CONTROLLER, bCacheBatteryCount) == 142);
static_assert(offsetof(IDENTIFY_CONTROLLER, wTotalAvailableMemorySize) == 143);
static_assert(offsetof(IDENTIFY_CONTROLLER, bMoreControllerFlags) == 145);
static_assert(offsetof(IDENTIFY_CONTROLLER, bXBoardHostI2CAutorev) == 146);
static_assert(offsetof(IDENTIFY_CONTROLLER, bBatteryPICRev) == 147);
static_assert(offsetof(IDENTIFY_CONTROLLER, sPLOVVersion) == 148);
static_assert(offsetof(IDENTIFY_CONTROLLER, wMaximumLogicalDevicesSupported) == 152);
static_assert(offsetof(IDENTIFY_CONTROLLER, wExtendedLogicalUnitCount) == 154);
static_assert(offsetof(IDENTIFY_CONTROLLER, wMaximumPhysicalDevicesSupported) == 156);
static_assert(offsetof(IDENTIFY_CONTROLLER, wMaximumPhysicalDrivesPerLogicalUnit) == 158);
static_assert(offsetof(IDENTIFY_CONTROLLER, bEnclosureCount) == 160);
static_assert(offsetof(IDENTIFY_CONTROLLER, bExpanderCount) == 161);
static_assert(offsetof(IDENTIFY_CONTROLLER, wOffsetToExtendedDrivePresentMap) == 162);
static_assert(offsetof(IDENTIFY_CONTROLLER, wOffsetToExtendedExternalDriveMap) == 164);
static_assert(offsetof(IDENTIFY_CONTROLLER, wOffsetToExtendedNonDiskMap) == 166);
static_assert(offsetof(IDENTIFY_CONTROLLER, bInternalPortStatus) == 168);
static_assert(offsetof(IDENTIFY_CONTROLLER, bExternalPortStatus) == 176);
static_assert(offsetof(IDENTIFY_CONTROLLER, dwYetMoreControllerFlags) == 184);
static_assert(offsetof(IDENTIFY_CONTROLLER, bLastLockup) == 188);
static_assert(offsetof(IDENTIFY_CONTROLLER, bPCISlot) == 189);
static_assert(offsetof(IDENTIFY_CONTROLLER, wFirmwareBuildNumber) == 190);
static_assert(offsetof(IDENTIFY_CONTROLLER, dwMaximumSafeFullStripeSizeMB) == 192);
static_assert(offsetof(IDENTIFY_CONTROLLER, dwTotalStructureLength) == 196);
static_assert(offsetof(IDENTIFY_CONTROLLER, sVendorID) == 200);
static_assert(offsetof(IDENTIFY_CONTROLLER, sProductID) == 208);
static_assert(offsetof(IDENTIFY_CONTROLLER, dwExtendedLastLockup) == 224);
static_assert(offsetof(IDENTIFY_CONTROLLER, wMaximumRAID01StripeSize) == 228);
static_assert(offsetof(IDENTIFY_CONTROLLER, wMaximumRAID45StripeSize) == 230);
static_assert(offsetof(IDENTIFY_CONTROLLER, wMaximumRAID6StripeSize) == 232);
static_assert(offsetof(IDENTIFY_CONTROLLER, wYetMoreSwappedCableFlags) == 234);
static_assert(offsetof(IDENTIFY_CONTROLLER, bMaximumDevicePaths) == 236);
static_assert(offsetof(IDENTIFY_CONTROLLER, bPowerUpNVRAMFlags) == 237);
static_assert(offsetof(IDENTIFY_CONTROLLER, wOffsetToZonedInDriveMap) == 238);
static_assert(offsetof(IDENTIFY_CONTROLLER, dwFixedStructureLength) == 240);
static_assert(offsetof(IDENTIFY_CONTROLLER, sFirmwareCompileTimeStamp) == 244);
static_assert(offsetof(IDENTIFY_CONTROLLER, dwEvenMoreControllerFlags) == 268);
static_assert(offsetof(IDENTIFY_CONTROLLER, wHostInitializationCode) == 272);
static_assert(offsetof(IDENTIFY_CONTROLLER, wTeskImageSize) == 274);
static_assert(offsetof(IDENTIFY_CONTROLLER, sOptionRomFWRev) == 276);
static_assert(offsetof(IDENTIFY_CONTROLLER, wOptionRomFWBuild) == 280);
static_assert(offsetof(IDENTIFY_CONTROLLER, dwEncryptionStatus) == 282);
static_assert(offsetof(IDENTIFY_CONTROLLER, dwExtraControllerFlags) == 286);
static_assert(offsetof(IDENTIFY_CONTROLLER, bPCIEGeneration) == 290);
static_assert(offsetof(IDENTIFY_CONTROLLER, bPCIEWidth) == 291);
static_assert(offsetof(IDENTIFY_CONTROLLER, bCurrentControllerMode) == 292);
static_assert(offsetof(IDENTIFY_CONTROLLER, sPartNumber) == 293);
static_assert(offsetof(IDENTIFY_CONTROLLER, sFWTag) == 325);
static_assert(offsetof(IDENTIFY_CONTROLLER, dwSimultaneousSpinupCount) == 357);
static_assert(offsetof(IDENTIFY_CONTROLLER, dwDriveSpinupDelay) == 361);
static_assert(offsetof(IDENTIFY_CONTROLLER, wPCIDeviceID) == 365);
static_assert(offsetof(IDENTIFY_CONTROLLER, wPCIVendorID) == 367);
static_assert(offsetof(IDENTIFY_CONTROLLER, wPCISSDeviceID) == 369);
static_assert(offsetof(IDENTIFY_CONTROLLER, wPCISSVendorID) == 371);
static_assert(offsetof(IDENTIFY_CONTROLLER, dwPCIMaxLinkRate) == 373);
static_assert(offsetof(IDENTIFY_CONTROLLER, dwPCIMaxLinkWidth) == 377);
static_assert(offsetof(IDENTIFY_CONTROLLER, dwMaxHostRequest) == 381);
static_assert(offsetof(IDENTIFY_CONTROLLER, wMinRAID01StripSize) == 385);
static_assert(offsetof(IDENTIFY_CONTROLLER, wMinParityStripSize) == 387);
static_assert(offsetof(IDENTIFY_CONTROLLER, sFamilyID) == 389);
static_assert(offsetof(IDENTIFY_CONTROLLER, sBoardConfigurationHash) == 421);
static_assert(offsetof(IDENTIFY_CONTROLLER, wExtendedPCISlot) == 453);
static_assert(offsetof(IDENTIFY_CONTROLLER, reserved1) == 455);
static_assert(sizeof(IDENTIFY_CONTROLLER) == 1024);
static_assert(Layout::isControllerLayout<IDENTIFY_CONTROLLER>);

// CONTROLLER_PARAMETERS, 512 bytes. Reply of SenseControllerParametersTrait, default length 512.
// dwTotalStructureLength stands at 188; this layout has no fixed-length field. sPrimaryBootLUN and
// sSecondaryBootLUN are 16-byte byte arrays despite their prefix. The time of day is held in seven 32-bit
// fields from dwRTCCentury (228) to dwRTCSecond (252). bConnectorMode (207) and bConnectorMaxPhyRateLimit
// (259) hold one byte per connector, 16 connectors; bDriveWriteCachePolicy (280) holds 6 bytes.
struct CONTROLLER_PARAMETERS
{
    std::uint8_t bLEDFlag;
    std::uint8_t bCmdListVerification;
    std::uint8_t bBackedOutWriteDrives;
    Layout::Word wParityStripes;
    std::uint8_t bControllerConfigurationFlags;
    Layout::Word wQueueDepth;
    Layout::Word wElevatorTrend;
    std::uint8_t bElevatorState;
    std::uint8_t bForceScanComplete;
    std::uint8_t bForcedTransferMode;
    std::uint8_t bForcedTransferWidth;
    std::uint8_t bRebuildPriority;
    std::uint8_t bExpandPriority;
    std::uint8_t bHostSdbASICFix;
    std::uint8_t bPDPIBurstDisabled;
    char sSoftwareName[64];
    char sHardwareName[32];
    std::uint8_t bBridgeRevision;
    std::uint8_t bSnapshotPriority;
    Layout::DWord dwOSSpecific;
    std::uint8_t bPOSTPromptTimeout;
    std::uint8_t bAutomaticDriveSlamming;
    std::uint8_t bDevicePathSelectionMethod;
    std::uint8_t bNVRAMFlags;
    std::uint8_t bCacheNVRAMFlags;
    std::uint8_t bDriveConfigurationFlags;
    std::uint8_t reserved2[2];
    std::uint8_t bOverTemperatureWarning;
    std::uint8_t bOverTemperatureShutdown;
    std::uint8_t bOverTemperatureConditionCancelled;
    std::uint8_t bMaxCoalesceCommands;
    Layout::DWord dwMaxCoalesceDelay;
    char sTESKPassword[4];
    char sAccessID[16];
    std::uint8_t sPrimaryBootLUN[16];
    std::uint8_t sSecondaryBootLUN[16];
    Layout::DWord dwTotalStructureLength;
    Layout::Word wRAMDriveNumber;
    Layout::Word wRAMDriveSizeInMiB;
    Layout::DWord dwMoreConfigFlags;
    Layout::DWord dwMoreNVRAMFlags;
    Layout::Word wElevatorLatencySetting;
    std::uint8_t bSASRequestFairnessQueueingMode;
    std::uint8_t bConnectorMode[16];
    std::uint8_t bNumOSBootableDrives;
    Layout::DWord dwBigBlockCacheLineBypassLimit;
    Layout::DWord dwRTCCentury;
    Layout::DWord dwRTCYear;
    Layout::DWord dwRTCMonth;
    Layout::DWord dwRTCDay;
    Layout::DWord dwRTCHour;
    Layout::DWord dwRTCMinute;
    Layout::DWord dwRTCSecond;
    std::uint8_t bDcacheErrorHandling;
    std::uint8_t bIcacheErrorHandling;
    std::uint8_t bWriteVerifyStatus;
    std::uint8_t bConnectorMaxPhyRateLimit[16];
    std::uint8_t bPeriodicTimerCount;
    Layout::Word wOffsetToPeriodicTimers;
    std::uint8_t bConnectorModeFlags;
    std::uint8_t bSanitizePolicy;
    std::uint8_t bDriveWriteCachePolicy[6];
    std::uint8_t reserved1[226];
};

static_assert(offsetof(CONTROLLER_PARAMETERS, bLEDFlag) == 0);
static_assert(offsetof(CONTROLLER_PARAMETERS, bCmdListVerification) == 1);
static_assert(offsetof(CONTROLLER_PARAMETERS, bBackedOutWriteDrives) == 2);
static_assert(offsetof(CONTROLLER_PARAMETERS, wParityStripes) == 3);
static_assert(offsetof(CONTROLLER_PARAMETERS, bControllerConfigurationFlags) == 5);
static_assert(offsetof(CONTROLLER_PARAMETERS, wQueueDepth) == 6);
static_assert(offsetof(CONTROLLER_PARAMETERS, wElevatorTrend) == 8);
static_assert(offsetof(CONTROLLER_PARAMETERS, bElevatorState) == 10);
static_assert(offsetof(CONTROLLER_PARAMETERS, bForceScanComplete) == 11);
static_assert(offsetof(CONTROLLER_PARAMETERS, bForcedTransferMode) == 12);
static_assert(offsetof(CONTROLLER_PARAMETERS, bForcedTransferWidth) == 13);
static_assert(offsetof(CONTROLLER_PARAMETERS, bRebuildPriority) == 14);
static_assert(offsetof(CONTROLLER_PARAMETERS, bExpandPriority) == 15);
static_assert(offsetof(CONTROLLER_PARAMETERS, bHostSdbASICFix) == 16);
static_assert(offsetof(CONTROLLER_PARAMETERS, bPDPIBurstDisabled) == 17);
static_assert(offsetof(CONTROLLER_PARAMETERS, sSoftwareName) == 18);
static_assert(offsetof(CONTROLLER_PARAMETERS, sHardwareName) == 82);
static_assert(offsetof(CONTROLLER_PARAMETERS, bBridgeRevision) == 114);
static_assert(offsetof(CONTROLLER_PARAMETERS, bSnapshotPriority) == 115);
static_assert(offsetof(CONTROLLER_PARAMETERS, dwOSSpecific) == 116);
static_assert(offsetof(CONTROLLER_PARAMETERS, bPOSTPromptTimeout) == 120);
static_assert(offsetof(CONTROLLER_PARAMETERS, bAutomaticDriveSlamming) == 121);
static_assert(offsetof(CONTROLLER_PARAMETERS, bDevicePathSelectionMethod) == 122);
static_assert(offsetof(CONTROLLER_PARAMETERS, bNVRAMFlags) == 123);
static_assert(offsetof(CONTROLLER_PARAMETERS, bCacheNVRAMFlags) == 124);
static_assert(offsetof(CONTROLLER_PARAMETERS, bDriveConfigurationFlags) == 125);
static_assert(offsetof(CONTROLLER_PARAMETERS, reserved2) == 126);
static_assert(offsetof(CONTROLLER_PARAMETERS, bOverTemperatureWarning) == 128);
static_assert(offsetof(CONTROLLER_PARAMETERS, bOverTemperatureShutdown) == 129);
static_assert(offsetof(CONTROLLER_PARAMETERS, bOverTemperatureConditionCancelled) == 130);
static_assert(offsetof(CONTROLLER_PARAMETERS, bMaxCoalesceCommands) == 131);
static_assert(offsetof(CONTROLLER_PARAMETERS, dwMaxCoalesceDelay) == 132);
static_assert(offsetof(CONTROLLER_PARAMETERS, sTESKPassword) == 136);
static_assert(offsetof(CONTROLLER_PARAMETERS, sAccessID) == 140);
static_assert(offsetof(CONTROLLER_PARAMETERS, sPrimaryBootLUN) == 156);
static_assert(offsetof(CONTROLLER_PARAMETERS, sSecondaryBootLUN) == 172);
static_assert(offsetof(CONTROLLER_PARAMETERS, dwTotalStructureLength) == 188);
static_assert(offsetof(CONTROLLER_PARAMETERS, wRAMDriveNumber) == 192);
static_assert(offsetof(CONTROLLER_PARAMETERS, wRAMDriveSizeInMiB) == 194);
static_assert(offsetof(CONTROLLER_PARAMETERS, dwMoreConfigFlags) == 196);
static_assert(offsetof(CONTROLLER_PARAMETERS, dwMoreNVRAMFlags) == 200);
static_assert(offsetof(CONTROLLER_PARAMETERS, wElevatorLatencySetting) == 204);
static_assert(offsetof(CONTROLLER_PARAMETERS, bSASRequestFairnessQueueingMode) == 206);
static_assert(offsetof(CONTROLLER_PARAMETERS, bConnectorMode) == 207);
static_assert(offsetof(CONTROLLER_PARAMETERS, bNumOSBootableDrives) == 223);
static_assert(offsetof(CONTROLLER_PARAMETERS, dwBigBlockCacheLineBypassLimit) == 224);
static_assert(offsetof(CONTROLLER_PARAMETERS, dwRTCCentury) == 228);
static_assert(offsetof(CONTROLLER_PARAMETERS, dwRTCYear) == 232);
static_assert(offsetof(CONTROLLER_PARAMETERS, dwRTCMonth) == 236);
static_assert(offsetof(CONTROLLER_PARAMETERS, dwRTCDay) == 240);
static_assert(offsetof(CONTROLLER_PARAMETERS, dwRTCHour) == 244);
static_assert(offsetof(CONTROLLER_PARAMETERS, dwRTCMinute) == 248);
static_assert(offsetof(CONTROLLER_PARAMETERS, dwRTCSecond) == 252);
static_assert(offsetof(CONTROLLER_PARAMETERS, bDcacheErrorHandling) == 256);
static_assert(offsetof(CONTROLLER_PARAMETERS, bIcacheErrorHandling) == 257);
static_assert(offsetof(CONTROLLER_PARAMETERS, bWriteVerifyStatus) == 258);
static_assert(offsetof(CONTROLLER_PARAMETERS, bConnectorMaxPhyRateLimit) == 259);
static_assert(offsetof(CONTROLLER_PARAMETERS, bPeriodicTimerCount) == 275);
static_assert(offsetof(CONTROLLER_PARAMETERS, wOffsetToPeriodicTimers) == 276);
static_assert(offsetof(CONTROLLER_PARAMETERS, bConnectorModeFlags) == 278);
static_assert(offsetof(CONTROLLER_PARAMETERS, bSanitizePolicy) == 279);
static_assert(offsetof(CONTROLLER_PARAMETERS, bDriveWriteCachePolicy) == 280);
static_assert(offsetof(CONTROLLER_PARAMETERS, reserved1) == 286);
static_assert(sizeof(CONTROLLER_PARAMETERS) == 512);
static_assert(Layout::isControllerLayout<CONTROLLER_PARAMETERS>);

// TRANSFER_DATA, 5 bytes. A transfer descriptor: one byte that combines the high address bits with the
// direction, a 16-bit low address and a 16-bit transfer count. The field names use lower case with
// underscores, unlike the rest of the catalogue.
struct TRANSFER_DATA
{
    std::uint8_t address_high_direction;
    Layout::Word address_low;
    Layout::Word transfer_count;
};

static_assert(offsetof(TRANSFER_DATA, address_high_direction) == 0);
static_assert(offsetof(TRANSFER_DATA, address_low) == 1);
static_assert(offsetof(TRANSFER_DATA, transfer_count) == 3);
static_assert(sizeof(TRANSFER_DATA) == 5);
static_assert(Layout::isControllerLayout<TRANSFER_DATA>);

// MANUFACTURING_DATA, 66 bytes. A manufacturing record of byte arrays: WWID (8), serial number (15), spare
// part number (15), wellness log (12), one revision byte and part number (15).
struct MANUFACTURING_DATA
{
    std::uint8_t pWWID[8];
    std::uint8_t pSerialNumber[15];
    std::uint8_t pSparePartNumber[15];
    std::uint8_t pWellnessLog[12];
    std::uint8_t bRevision;
    std::uint8_t pPartNumber[15];
};

static_assert(offsetof(MANUFACTURING_DATA, pWWID) == 0);
static_assert(offsetof(MANUFACTURING_DATA, pSerialNumber) == 8);
static_assert(offsetof(MANUFACTURING_DATA, pSparePartNumber) == 23);
static_assert(offsetof(MANUFACTURING_DATA, pWellnessLog) == 38);
static_assert(offsetof(MANUFACTURING_DATA, bRevision) == 50);
static_assert(offsetof(MANUFACTURING_DATA, pPartNumber) == 51);
static_assert(sizeof(MANUFACTURING_DATA) == 66);
static_assert(Layout::isControllerLayout<MANUFACTURING_DATA>);
