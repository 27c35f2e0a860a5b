// Generated code: the packed layouts of the controller's data structures. Do not edit by hand.

#pragma once

#include "commands/LayoutTypes.h"

#include <cstddef>
#include <cstdint>

// Logical drive layouts. Configuration and status of a logical drive (data and spare drives, fault
// tolerance, geometry, cache settings, unit state, rebuild progress), the identify reply of a logical
// drive, the mirror-pair reply, the label and reorder parameter blocks, the expansion-ability reply and
// the clear-configuration block. Every structure is packed and little-endian; the static_asserts pin each
// field to its offset in the controller buffer.

// MIRROR_DRIVE_PAIR_INFO, 1536 bytes. Reply of MirrorDrivePairInfoTrait, default length 1536: 256 16-bit
// paired-drive numbers, then the extended offset, the per-unit drive limit, dwTotalStructureLength (516,
// read first under the same condition as for the logical-drive configuration) and dwFixedStructureLength
// (520).
struct MIRROR_DRIVE_PAIR_INFO
{
    Layout::Word pwPairedDrive[256];
    Layout::Word wOffsetToExtendedPairedDrive;
    Layout::Word wMaximumPhysicalDrivesPerLogicalUnit;
    Layout::DWord dwTotalStructureLength;
    Layout::DWord dwFixedStructureLength;
    std::uint8_t reserved[1012];
};

static_assert(offsetof(MIRROR_DRIVE_PAIR_INFO, pwPairedDrive) == 0);
static_assert(offsetof(MIRROR_DRIVE_PAIR_INFO, wOffsetToExtendedPairedDrive) == 512);
static_assert(offsetof(MIRROR_DRIVE_PAIR_INFO, wMaximumPhysicalDrivesPerLogicalUnit) == 514);
static_assert(offsetof(MIRROR_DRIVE_PAIR_INFO, dwTotalStructureLength) == 516);
static_assert(offsetof(MIRROR_DRIVE_PAIR_INFO, dwFixedStructureLength) == 520);
static_assert(offsetof(MIRROR_DRIVE_PAIR_INFO, reserved) == 524);
static_assert(sizeof(MIRROR_DRIVE_PAIR_INFO) == 1536);
static_assert(Layout::isControllerLayout<MIRROR_DRIVE_PAIR_INFO>);

// CLEAR_CONTROLLER_CONFIG, 512 bytes. Parameter block of a configuration clear: action bits and a drive
// specifier.
struct CLEAR_CONTROLLER_CONFIG
{
    Layout::DWord dwActionBits;
    Layout::DWord dwDriveSpecifier;
    std::uint8_t reserved1[504];
};

static_assert(offsetof(CLEAR_CONTROLLER_CONFIG, dwActionBits) == 0);
static_assert(offsetof(CLEAR_CONTROLLER_CONFIG, dwDriveSpecifier) == 4);
static_assert(offsetof(CLEAR_CONTROLLER_CONFIG, reserved1) == 8);
static_assert(sizeof(CLEAR_CONTROLLER_CONFIG) == 512);
static_assert(Layout::isControllerLayout<CLEAR_CONTROLLER_CONFIG>);

// LABEL_LOGICAL_DRIVE, 512 bytes. Parameter block that gives a logical drive, by its identifier, a 64-byte
// label.
struct LABEL_LOGICAL_DRIVE
{
    Layout::DWord dwLogicalDriveIdentifier;
    std::uint8_t pbLogicalDriveLabel[64];
    std::uint8_t reserved[444];
};

static_assert(offsetof(LABEL_LOGICAL_DRIVE, dwLogicalDriveIdentifier) == 0);
static_assert(offsetof(LABEL_LOGICAL_DRIVE, pbLogicalDriveLabel) == 4);
static_assert(offsetof(LABEL_LOGICAL_DRIVE, reserved) == 68);
static_assert(sizeof(LABEL_LOGICAL_DRIVE) == 512);
static_assert(Layout::isControllerLayout<LABEL_LOGICAL_DRIVE>);

// REORDER_LOGICAL_DRIVES, 512 bytes. Parameter block for reordering the logical drives: 32 unit number
// bytes, then the extended offset, limit, dwTotalStructureLength (36) and dwFixedStructureLength (40).
struct REORDER_LOGICAL_DRIVES
{
    std::uint8_t pbUnitNumber[32];
    Layout::Word wOffsetToExtendedUnitNumber;
    Layout::Word wMaximumLogicalDevicesSupported;
    Layout::DWord dwTotalStructureLength;
    Layout::DWord dwFixedStructureLength;
    std::uint8_t reserved[468];
};

static_assert(offsetof(REORDER_LOGICAL_DRIVES, pbUnitNumber) == 0);
static_assert(offsetof(REORDER_LOGICAL_DRIVES, wOffsetToExtendedUnitNumber) == 32);
static_assert(offsetof(REORDER_LOGICAL_DRIVES, wMaximumLogicalDevicesSupported) == 34);
static_assert(offsetof(REORDER_LOGICAL_DRIVES, dwTotalStructureLength) == 36);
static_assert(offsetof(REORDER_LOGICAL_DRIVES, dwFixedStructureLength) == 40);
static_assert(offsetof(REORDER_LOGICAL_DRIVES, reserved) == 44);
static_assert(sizeof(REORDER_LOGICAL_DRIVES) == 512);
static_assert(Layout::isControllerLayout<REORDER_LOGICAL_DRIVES>);

// DRIVE_PARAM_TABLE, 16 bytes. A 16-byte drive geometry table (cylinders, heads, translation signature,
// sectors per track, write precompensation cylinder, ECC burst, drive control, physical cylinders and
// heads, landing zone), closed by a checksum byte.
struct DRIVE_PARAM_TABLE
{
    Layout::Word wMaxCylinders;
    std::uint8_t bMaxHeads;
    std::uint8_t bTranslationSignature;
    std::uint8_t bPhysSectorsPerTrack;
    Layout::Word wPreCompCylinder;
    std::uint8_t bMaxECCBurst;
    std::uint8_t bDriveControl;
    Layout::Word wMaxPhysicalCylinders;
    std::uint8_t bMaxPhysicalHeads;
    Layout::Word wLandingZone;
    std::uint8_t bSectorsPerTrack;
    std::uint8_t bChecksum;
};

static_assert(offsetof(DRIVE_PARAM_TABLE, wMaxCylinders) == 0);
static_assert(offsetof(DRIVE_PARAM_TABLE, bMaxHeads) == 2);
static_assert(offsetof(DRIVE_PARAM_TABLE, bTranslationSignature) == 3);
static_assert(offsetof(DRIVE_PARAM_TABLE, bPhysSectorsPerTrack) == 4);
static_assert(offsetof(DRIVE_PARAM_TABLE, wPreCompCylinder) == 5);
static_assert(offsetof(DRIVE_PARAM_TABLE, bMaxECCBurst) == 7);
static_assert(offsetof(DRIVE_PARAM_TABLE, bDriveControl) == 8);
static_assert(offsetof(DRIVE_PARAM_TABLE, wMaxPhysicalCylinders) == 9);
static_assert(offsetof(DRIVE_PARAM_TABLE, bMaxPhysicalHeads) == 11);
static_assert(offsetof(DRIVE_PARAM_TABLE, wLandingZone) == 12);
static_assert(offsetof(DRIVE_PARAM_TABLE, bSectorsPerTrack) == 14);
static_assert(offsetof(DRIVE_PARAM_TABLE, bChecksum) == 15);
static_assert(sizeof(DRIVE_PARAM_TABLE) == 16);
static_assert(Layout::isControllerLayout<DRIVE_PARAM_TABLE>);

// LOGICAL_DRIVE_CONFIG, 1024 bytes. Reply and parameter block of the logical-drive configuration commands
// SenseLogicalDriveConfigurationTrait, SenseOriginalLogicalDriveConfigurationTrait and
// SetLogicalDriveConfigurationTrait, default length 1024. dwTotalStructureLength stands at 256 and
// dwFixedStructureLength at 264; when the controller supports more than 32 logical or 128 physical drives,
// the two sense forms first read the declared length at 256. The data drives are in dwDriveAssignmentMap
// (46), pbBigDriveAssignmentMap (16 bytes at 98) and the extended map located by
// wOffsetToExtendedDriveAssignmentMap (250); the spares in dwSpareAssignmentMap (52),
// pbBigSpareAssignmentMap (114) and wOffsetToExtendedSpareAssignmentMap (252). The drive maps read both.
// The geometry table is nested at 30. Bytes 82 to 97 are scratch-pad bytes kept for the storage
// administration tool; bytes 268 to 299 hold the logical drive's cache settings.
struct LOGICAL_DRIVE_CONFIG
{
    Layout::DWord dwSignature;
    Layout::Word wCPCPort;
    std::uint8_t bDataDistributionMode;
    std::uint8_t bSurfaceAnalysisControl;
    Layout::Word wPhysicalDrives;
    Layout::Word wAssignedDrives;
    Layout::Word wFaultToleranceMode;
    Layout::Word wDrivesConsumedForFaultTolerance;
    Layout::QWord qwBigBlocksInLogicalDrive;
    Layout::Word wBlockSize;
    std::uint8_t bMoreUnitFlags;
    std::uint8_t reserved1[1];
    std::uint8_t bFastParityInitialization;
    std::uint8_t bNumberOfParityGroups;
    DRIVE_PARAM_TABLE logicalDriveParamTable;
    Layout::DWord dwDriveAssignmentMap;
    Layout::Word wDistributionBlocks;
    Layout::DWord dwSpareAssignmentMap;
    std::uint8_t bBreakUpFlags;
    std::uint8_t bConfigurationFlags;
    Layout::DWord dwOtherVolumeSignature;
    Layout::Word wOS;
    std::uint8_t bControllerOrder;
    std::uint8_t bAdditionalInfo;
    Layout::DWord dwDataOffset;
    std::uint8_t bBackedOutWriteDrives;
    std::uint8_t bParityDistributionMode;
    std::uint8_t bParityShiftFactor;
    std::uint8_t bBIOSDisableFlag;
    Layout::DWord dwBlocksOnVolume;
    Layout::DWord dwBlocksPerDrive;
    std::uint8_t bVTLScratchPadConfigModMajorVer;
    std::uint8_t bVTLScratchPadConfigModMinorVer;
    std::uint8_t bVTLScratchPadGUIMajorVer;
    std::uint8_t bVTLScratchPadGUIMinorVer;
    std::uint8_t bVTLScratchPadGUIOptions;
    std::uint8_t bVTLScratchPadLogicalDriveProperty;
    std::uint8_t bVTLScratchPadVolumeAlignExponent;
    Layout::DWord dwVTLScratchPadBackupTimestamp;
    std::uint8_t bScratchPad[5];
    std::uint8_t pbBigDriveAssignmentMap[16];
    std::uint8_t pbBigSpareAssignmentMap[16];
    std::uint8_t bSnapshotSourceVolume;
    std::uint8_t bDriveTypeMixFlag;
    std::uint8_t reserved2[96];
    std::uint8_t bSnapshotResourceVolumeFlag;
    std::uint8_t bSnapshotRISCounter;
    Layout::Word wExtendedSnapshotSourceVolume;
    Layout::Word wOtherVolumeDriveNumber;
    Layout::QWord qwExtendedOffsetToData;
    Layout::QWord qwExtendedBlocksPerDrive;
    Layout::Word wOffsetToExtendedDriveAssignmentMap;
    Layout::Word wOffsetToExtendedSpareAssignmentMap;
    Layout::Word wOffsetToExtendedPhysicalDriveOrderList;
    Layout::DWord dwTotalStructureLength;
    Layout::Word wMaximumPhysicalDevicesSupported;
    Layout::Word wMaximumPhysicalDrivesPerLogicalUnit;
    Layout::DWord dwFixedStructureLength;
    std::uint8_t bLUCacheBits;
    std::uint8_t bLUCacheState;
    std::uint8_t bLUCacheNumberOfPrimaryUnits;
    Layout::Word wLUCacheOtherUnitNumber;
    std::uint8_t bLUCacheCachingAlgorithm;
    std::uint8_t bLUCacheWritePolicy;
    Layout::DWord dwCacheLineSizeBlocks;
    std::uint8_t bLUMaxWriteCmds;
    std::uint8_t bLUMaxReadCmds;
    std::uint8_t reserved3[7];
    std::uint8_t bLUCacheAlgorithmDetails[12];
    std::uint8_t reserved5[724];
};

static_assert(offsetof(LOGICAL_DRIVE_CONFIG, dwSignature) == 0);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, wCPCPort) == 4);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bDataDistributionMode) == 6);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bSurfaceAnalysisControl) == 7);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, wPhysicalDrives) == 8);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, wAssignedDrives) == 10);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, wFaultToleranceMode) == 12);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, wDrivesConsumedForFaultTolerance) == 14);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, qwBigBlocksInLogicalDrive) == 16);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, wBlockSize) == 24);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bMoreUnitFlags) == 26);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, reserved1) == 27);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bFastParityInitialization) == 28);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bNumberOfParityGroups) == 29);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, logicalDriveParamTable) == 30);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, dwDriveAssignmentMap) == 46);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, wDistributionBlocks) == 50);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, dwSpareAssignmentMap) == 52);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bBreakUpFlags) == 56);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bConfigurationFlags) == 57);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, dwOtherVolumeSignature) == 58);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, wOS) == 62);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bControllerOrder) == 64);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bAdditionalInfo) == 65);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, dwDataOffset) == 66);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bBackedOutWriteDrives) == 70);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bParityDistributionMode) == 71);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bParityShiftFactor) == 72);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bBIOSDisableFlag) == 73);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, dwBlocksOnVolume) == 74);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, dwBlocksPerDrive) == 78);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bVTLScratchPadConfigModMajorVer) == 82);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bVTLScratchPadConfigModMinorVer) == 83);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bVTLScratchPadGUIMajorVer) == 84);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bVTLScratchPadGUIMinorVer) == 85);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bVTLScratchPadGUIOptions) == 86);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bVTLScratchPadLogicalDriveProperty) == 87);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bVTLScratchPadVolumeAlignExponent) == 88);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, dwVTLScratchPadBackupTimestamp) == 89);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bScratchPad) == 93);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, pbBigDriveAssignmentMap) == 98);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, pbBigSpareAssignmentMap) == 114);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bSnapshotSourceVolume) == 130);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bDriveTypeMixFlag) == 131);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, reserved2) == 132);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bSnapshotResourceVolumeFlag) == 228);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bSnapshotRISCounter) == 229);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, wExtendedSnapshotSourceVolume) == 230);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, wOtherVolumeDriveNumber) == 232);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, qwExtendedOffsetToData) == 234);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, qwExtendedBlocksPerDrive) == 242);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, wOffsetToExtendedDriveAssignmentMap) == 250);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, wOffsetToExtendedSpareAssignmentMap) == 252);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, wOffsetToExtendedPhysicalDriveOrderList) == 254);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, dwTotalStructureLength) == 256);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, wMaximumPhysicalDevicesSupported) == 260);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, wMaximumPhysicalDrivesPerLogicalUnit) == 262);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, dwFixedStructureLength) == 264);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bLUCacheBits) == 268);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bLUCacheState) == 269);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bLUCacheNumberOfPrimaryUnits) == 270);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, wLUCacheOtherUnitNumber) == 271);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bLUCacheCachingAlgorithm) == 273);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bLUCacheWritePolicy) == 274);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, dwCacheLineSizeBlocks) == 275);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bLUMaxWriteCmds) == 279);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bLUMaxReadCmds) == 280);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, reserved3) == 281);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, bLUCacheAlgorithmDetails) == 288);
static_assert(offsetof(LOGICAL_DRIVE_CONFIG, reserved5) == 300);
static_assert(sizeof(LOGICAL_DRIVE_CONFIG) == 1024);
static_assert(Layout::isControllerLayout<LOGICAL_DRIVE_CONFIG>);

// IDENTIFY_LOGICAL_DRIVE, 512 bytes. Reply of IdentifyLogicalDriveTrait, default length 512: block size,
// 32-bit and 64-bit block counts, the geometry table at 6, fault tolerance, BIOS disable flag, volume
// identifier, a 64-character label and the 16-byte page 0x83 identifier.
struct IDENTIFY_LOGICAL_DRIVE
{
    Layout::Word wBlockSize;
    Layout::DWord dwBlocksOnVolume;
    DRIVE_PARAM_TABLE logicalDriveParamTable;
    std::uint8_t bFaultToleranceMode;
    std::uint8_t reserved3;
    std::uint8_t bBIOSDisableFlag;
    std::uint8_t reserved2;
    Layout::DWord dwVolumeIdentifier;
    char sVolumeLabel[64];
    Layout::QWord qwBigBlocksInLogicalDrive;
    std::uint8_t bPage83Identifier[16];
    std::uint8_t reserved1[394];
};

static_assert(offsetof(IDENTIFY_LOGICAL_DRIVE, wBlockSize) == 0);
static_assert(offsetof(IDENTIFY_LOGICAL_DRIVE, dwBlocksOnVolume) == 2);
static_assert(offsetof(IDENTIFY_LOGICAL_DRIVE, logicalDriveParamTable) == 6);
static_assert(offsetof(IDENTIFY_LOGICAL_DRIVE, bFaultToleranceMode) == 22);
static_assert(offsetof(IDENTIFY_LOGICAL_DRIVE, reserved3) == 23);
static_assert(offsetof(IDENTIFY_LOGICAL_DRIVE, bBIOSDisableFlag) == 24);
static_assert(offsetof(IDENTIFY_LOGICAL_DRIVE, reserved2) == 25);
static_assert(offsetof(IDENTIFY_LOGICAL_DRIVE, dwVolumeIdentifier) == 26);
static_assert(offsetof(IDENTIFY_LOGICAL_DRIVE, sVolumeLabel) == 30);
static_assert(offsetof(IDENTIFY_LOGICAL_DRIVE, qwBigBlocksInLogicalDrive) == 94);
static_assert(offsetof(IDENTIFY_LOGICAL_DRIVE, bPage83Identifier) == 102);
static_assert(offsetof(IDENTIFY_LOGICAL_DRIVE, reserved1) == 118);
static_assert(sizeof(IDENTIFY_LOGICAL_DRIVE) == 512);
static_assert(Layout::isControllerLayout<IDENTIFY_LOGICAL_DRIVE>);

// LOGICAL_DRIVE_STATUS, 3584 bytes. Reply of SenseLogicalDriveStatusTrait, default length 3584.
// dwTotalStructureLength stands at 1020 (read first by the send when the controller exceeds 32 logical or
// 128 physical drives) and dwFixedStructureLength at 1044. Each physical-drive map comes in three forms, a
// 32-bit map, a 16-byte map and an extended map located by a 16-bit offset: failed drives
// (dwDriveFailureMap 1, pbBigDriveFailureMap 539, wOffsetToExtendedDriveFailureMap 1004), replacement
// drives (490, 811, 1006), active spares (494, 827, 1008) and replaced-marked-OK drives (531, 971, 1010).
// The drive maps read the first three. The spare-to-replace map (32 bytes at 499, 128 at 843, offset at
// 1012) and the remap counters (32 words at 426, 128 words at 555, offset at 1014) have the same three
// forms; wOffsetToDriveRebuildPercentage (1016), wOffsetToExtendedRedundantPathFailureMap (1024) and
// wOffsetToExtendedDriveOfflineMap (1048) locate further extended data. Recovery progress is
// dwBlocksLeftToRecover (421) or qwBigBlocksLeftToRecover (988). The drive maps also read the spare-to-
// replace entries and, through wOffsetToDriveRebuildPercentage, one rebuild percentage byte per physical
// drive.
struct LOGICAL_DRIVE_STATUS
{
    std::uint8_t bUnitStatus;
    Layout::DWord dwDriveFailureMap;
    Layout::Word wMissingDriveCount;
    std::uint8_t reserved99[126];
    std::uint8_t bDriveErrorData[256];
    std::uint8_t bDRQTimeOutCount[32];
    Layout::DWord dwBlocksLeftToRecover;
    std::uint8_t bDriveRebuilding;
    Layout::Word wRemapCount[32];
    Layout::DWord dwReplacementDriveMap;
    Layout::DWord dwActiveSpareMap;
    std::uint8_t bSpareStatus;
    std::uint8_t bSpareToReplaceMap[32];
    Layout::DWord dwReplacedMarkedOKMap;
    std::uint8_t bMediaExchanged;
    std::uint8_t bCacheFailure;
    std::uint8_t bExpandFailure;
    std::uint8_t bUnitFlags;
    std::uint8_t pbBigDriveFailureMap[16];
    Layout::Word pwBigRemapCount[128];
    std::uint8_t pbBigReplacementDriveMap[16];
    std::uint8_t pbBigActiveSpareMap[16];
    std::uint8_t pbBigSpareToReplaceMap[128];
    std::uint8_t pbBigReplacedMarkedOKMap[16];
    std::uint8_t bBigDriveRebuilding;
    Layout::QWord qwBigBlocksLeftToRecover;
    Layout::Word wNeverAccessedLBAZonesMap;
    Layout::Word wUnwrittenLBAZonesMap;
    std::uint8_t bSourceResourceVolumeFlag;
    std::uint8_t bReplicaState;
    Layout::Word wExtendedDriveRebuilding;
    Layout::Word wOffsetToExtendedDriveFailureMap;
    Layout::Word wOffsetToExtendedReplacementDriveMap;
    Layout::Word wOffsetToExtendedActiveSpareMap;
    Layout::Word wOffsetToExtendedReplacedMarkedOKMap;
    Layout::Word wOffsetToExtendedSpareToReplaceMap;
    Layout::Word wOffsetToExtendedRemapCount;
    Layout::Word wOffsetToDriveRebuildPercentage;
    Layout::Word wMaximumPhysicalDevicesSupported;
    Layout::DWord dwTotalStructureLength;
    Layout::Word wOffsetToExtendedRedundantPathFailureMap;
    std::uint8_t bEncryptionFlags;
    std::uint8_t bRedundantCablingFlags;
    std::uint8_t pbBigRedundantPathFailureMap[16];
    Layout::DWord dwFixedStructureLength;
    Layout::Word wOffsetToExtendedDriveOfflineMap;
    std::uint8_t bSecondaryUnitStatus;
    std::uint8_t bAdditionalEncryptionFlags;
    Layout::DWord dwLogicalDriveStateBitField;
    std::uint8_t reserved1[2528];
};

static_assert(offsetof(LOGICAL_DRIVE_STATUS, bUnitStatus) == 0);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, dwDriveFailureMap) == 1);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, wMissingDriveCount) == 5);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, reserved99) == 7);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, bDriveErrorData) == 133);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, bDRQTimeOutCount) == 389);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, dwBlocksLeftToRecover) == 421);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, bDriveRebuilding) == 425);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, wRemapCount) == 426);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, dwReplacementDriveMap) == 490);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, dwActiveSpareMap) == 494);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, bSpareStatus) == 498);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, bSpareToReplaceMap) == 499);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, dwReplacedMarkedOKMap) == 531);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, bMediaExchanged) == 535);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, bCacheFailure) == 536);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, bExpandFailure) == 537);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, bUnitFlags) == 538);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, pbBigDriveFailureMap) == 539);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, pwBigRemapCount) == 555);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, pbBigReplacementDriveMap) == 811);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, pbBigActiveSpareMap) == 827);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, pbBigSpareToReplaceMap) == 843);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, pbBigReplacedMarkedOKMap) == 971);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, bBigDriveRebuilding) == 987);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, qwBigBlocksLeftToRecover) == 988);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, wNeverAccessedLBAZonesMap) == 996);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, wUnwrittenLBAZonesMap) == 998);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, bSourceResourceVolumeFlag) == 1000);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, bReplicaState) == 1001);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, wExtendedDriveRebuilding) == 1002);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, wOffsetToExtendedDriveFailureMap) == 1004);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, wOffsetToExtendedReplacementDriveMap) == 1006);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, wOffsetToExtendedActiveSpareMap) == 1008);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, wOffsetToExtendedReplacedMarkedOKMap) == 1010);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, wOffsetToExtendedSpareToReplaceMap) == 1012);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, wOffsetToExtendedRemapCount) == 1014);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, wOffsetToDriveRebuildPercentage) == 1016);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, wMaximumPhysicalDevicesSupported) == 1018);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, dwTotalStructureLength) == 1020);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, wOffsetToExtendedRedundantPathFailureMap) == 1024);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, bEncryptionFlags) == 1026);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, bRedundantCablingFlags) == 1027);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, pbBigRedundantPathFailureMap) == 1028);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, dwFixedStructureLength) == 1044);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, wOffsetToExtendedDriveOfflineMap) == 1048);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, bSecondaryUnitStatus) == 1050);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, bAdditionalEncryptionFlags) == 1051);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, dwLogicalDriveStateBitField) == 1052);
static_assert(offsetof(LOGICAL_DRIVE_STATUS, reserved1) == 1056);
static_assert(sizeof(LOGICAL_DRIVE_STATUS) == 3584);
static_assert(Layout::isControllerLayout<LOGICAL_DRIVE_STATUS>);

// SENSE_EXPANSION_ABILITY, 512 bytes. Reply of SenseExpansionAbilityTrait, default length 512; the two-
// phase send takes the declared length from dwTotalStructureLength at 44. It holds support flags, the
// expansion memory size and 32 bytes of transformation capability status, with an extended offset at 40.
struct SENSE_EXPANSION_ABILITY
{
    Layout::DWord dwSupportFlags;
    Layout::DWord dwExpansionMemorySize;
    std::uint8_t pbTransformationCapabilityStatus[32];
    Layout::Word wOffsetToExtendedTransformationCapabilityStatus;
    Layout::Word wMaximumLogicalDevicesSupported;
    Layout::DWord dwTotalStructureLength;
    Layout::DWord dwFixedStructureLength;
    std::uint8_t reserved1[460];
};

static_assert(offsetof(SENSE_EXPANSION_ABILITY, dwSupportFlags) == 0);
static_assert(offsetof(SENSE_EXPANSION_ABILITY, dwExpansionMemorySize) == 4);
static_assert(offsetof(SENSE_EXPANSION_ABILITY, pbTransformationCapabilityStatus) == 8);
static_assert(offsetof(SENSE_EXPANSION_ABILITY, wOffsetToExtendedTransformationCapabilityStatus) == 40);
static_assert(offsetof(SENSE_EXPANSION_ABILITY, wMaximumLogicalDevicesSupported) == 42);
static_assert(offsetof(SENSE_EXPANSION_ABILITY, dwTotalStructureLength) == 44);
static_assert(offsetof(SENSE_EXPANSION_ABILITY, dwFixedStructureLength) == 48);
static_assert(offsetof(SENSE_EXPANSION_ABILITY, reserved1) == 52);
static_assert(sizeof(SENSE_EXPANSION_ABILITY) == 512);
static_assert(Layout::isControllerLayout<SENSE_EXPANSION_ABILITY>);
