/*
 * Checks that logical-drive and related layouts decode controller bytes at the expected offsets.
 * Most cases go through expectFieldsDecode, which also requires sizeof of the layout to equal the
 * controller size. It writes every listed value into one zeroed buffer and compares each field
 * after a single decode, so two cases placed on the same bytes would disturb each other. Array
 * elements and nested table members are reached through the field expression in LAYOUT_FIELD.
 * Checking first and last elements fixes where each array starts and ends.
 */
#include "commands/LogicalDriveLayouts.h"

#include "LayoutTestBuffer.h"

#include <gtest/gtest.h>

// Several values repeat their own offset in bytes: dwDataOffset at 66 (0x42) holds 0x42434445. A
// field read a few bytes off would then show a neighbouring number instead.
TEST(LogicalDriveLayoutTest, ConfigurationDataAndSpareMapsGeometryAndCacheSettings)
{
    // The 16-byte DRIVE_PARAM_TABLE nested at 30 spans bytes 30 to 45, so its bSectorsPerTrack at
    // 44 is offset 14 inside it, and dwDriveAssignmentMap follows at 46.
    // pbBigDriveAssignmentMap[0] at 98 and [15] at 113 give a 16-byte map, and
    // pbBigSpareAssignmentMap begins right after it at 114.
    expectFieldsDecode<LOGICAL_DRIVE_CONFIG>(
        1024, {
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, dwSignature, 0, 4, 0x5A5B5C5D),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, wPhysicalDrives, 8, 2, 0x0004),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, wFaultToleranceMode, 12, 2, 0x0005),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, qwBigBlocksInLogicalDrive, 16, 8, 0x0000001D1A94A200),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, wBlockSize, 24, 2, 0x0200),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, reserved1[0], 27, 1, 0x1B),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, bNumberOfParityGroups, 29, 1, 0x02),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, logicalDriveParamTable.wMaxCylinders, 30, 2, 0x1E1F),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, logicalDriveParamTable.wPreCompCylinder, 35, 2, 0x2324),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, logicalDriveParamTable.bSectorsPerTrack, 44, 1, 0x3F),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, dwDriveAssignmentMap, 46, 4, 0x0000000F),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, wDistributionBlocks, 50, 2, 0x0200),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, dwSpareAssignmentMap, 52, 4, 0x00000030),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, bConfigurationFlags, 57, 1, 0x02),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, dwDataOffset, 66, 4, 0x42434445),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, dwBlocksOnVolume, 74, 4, 0x4A4B4C4D),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, dwBlocksPerDrive, 78, 4, 0x4E4F5051),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, dwVTLScratchPadBackupTimestamp, 89, 4, 0x595A5B5C),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, pbBigDriveAssignmentMap[0], 98, 1, 0x0F),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, pbBigDriveAssignmentMap[15], 113, 1, 0x80),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, pbBigSpareAssignmentMap[0], 114, 1, 0x30),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, qwExtendedOffsetToData, 234, 8, 0x0102030405060708),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, qwExtendedBlocksPerDrive, 242, 8, 0x1112131415161718),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, wOffsetToExtendedDriveAssignmentMap, 250, 2, 0x0400),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, wOffsetToExtendedSpareAssignmentMap, 252, 2, 0x0440),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, dwTotalStructureLength, 256, 4, 0x00000480),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, wMaximumPhysicalDevicesSupported, 260, 2, 0x0200),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, wMaximumPhysicalDrivesPerLogicalUnit, 262, 2, 0x0100),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, dwFixedStructureLength, 264, 4, 0x0000012C),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, bLUCacheBits, 268, 1, 0x01),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, wLUCacheOtherUnitNumber, 271, 2, 0x0107),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, bLUCacheWritePolicy, 274, 1, 0x02),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, dwCacheLineSizeBlocks, 275, 4, 0x00000200),
                  LAYOUT_FIELD(LOGICAL_DRIVE_CONFIG, bLUCacheAlgorithmDetails[11], 299, 1, 0x2B),
              });
}

// The arrays fit end to end. wRemapCount[31] at 488 puts 32 two-byte counts at bytes 426 to 489,
// right after bDriveRebuilding at 425 and before dwReplacementDriveMap at 490.
TEST(LogicalDriveLayoutTest, StatusFailedSpareAndRebuildFields)
{
    // pwBigRemapCount[127] at 809 ends at 811, where pbBigReplacementDriveMap[0] starts.
    // pbBigSpareToReplaceMap[127] at 970 means a 128-byte map from 843, just after
    // pbBigActiveSpareMap[15] at 842. qwBigBlocksLeftToRecover has nonzero high bytes, so only a
    // full 8-byte read matches.
    expectFieldsDecode<LOGICAL_DRIVE_STATUS>(
        3584, {
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, bUnitStatus, 0, 1, 0x03),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, dwDriveFailureMap, 1, 4, 0x01020304),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, wMissingDriveCount, 5, 2, 0x0506),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, bDriveErrorData[0], 133, 1, 0x85),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, dwBlocksLeftToRecover, 421, 4, 0xA5A6A7A8),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, bDriveRebuilding, 425, 1, 0x07),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, wRemapCount[31], 488, 2, 0xE8E9),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, dwReplacementDriveMap, 490, 4, 0xEAEBECED),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, dwActiveSpareMap, 494, 4, 0xEEEFF0F1),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, bSpareStatus, 498, 1, 0x06),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, bSpareToReplaceMap[31], 530, 1, 0x1F),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, dwReplacedMarkedOKMap, 531, 4, 0x13141516),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, bUnitFlags, 538, 1, 0x1A),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, pbBigDriveFailureMap[0], 539, 1, 0x1B),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, pwBigRemapCount[127], 809, 2, 0x292A),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, pbBigReplacementDriveMap[0], 811, 1, 0x2B),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, pbBigActiveSpareMap[15], 842, 1, 0x4A),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, pbBigSpareToReplaceMap[127], 970, 1, 0xCA),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, bBigDriveRebuilding, 987, 1, 0xDB),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, qwBigBlocksLeftToRecover, 988, 8, 0xDCDDDEDFE0E1E2E3),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, wExtendedDriveRebuilding, 1002, 2, 0x0102),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, wOffsetToExtendedDriveFailureMap, 1004, 2, 0x0E00),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, wOffsetToExtendedActiveSpareMap, 1008, 2, 0x0E40),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, wOffsetToExtendedSpareToReplaceMap, 1012, 2, 0x0E80),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, wOffsetToDriveRebuildPercentage, 1016, 2, 0x0F00),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, wMaximumPhysicalDevicesSupported, 1018, 2, 0x0200),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, dwTotalStructureLength, 1020, 4, 0x00001000),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, bEncryptionFlags, 1026, 1, 0x41),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, dwFixedStructureLength, 1044, 4, 0x00000420),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, wOffsetToExtendedDriveOfflineMap, 1048, 2, 0x0F40),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, bAdditionalEncryptionFlags, 1051, 1, 0x42),
                  LAYOUT_FIELD(LOGICAL_DRIVE_STATUS, dwLogicalDriveStateBitField, 1052, 4, 0x43444546),
              });
}

// Covers the identify reply of one logical drive, including its fixed-width label, which
// expectFieldsDecode can't check because it compares integers.
TEST(LogicalDriveLayoutTest, IdentifyLogicalDriveCapacityLabelAndIdentifier)
{
    // dwBlocksOnVolume holds 0xFFFFFFFF, which matches only if all 32 bits come back unsigned. The
    // nested parameter table lies between dwBlocksOnVolume, which ends at 5, and
    // bFaultToleranceMode at 22, so bChecksum at 21 is the byte just before bFaultToleranceMode.
    expectFieldsDecode<IDENTIFY_LOGICAL_DRIVE>(
        512, {
                 LAYOUT_FIELD(IDENTIFY_LOGICAL_DRIVE, wBlockSize, 0, 2, 0x1000),
                 LAYOUT_FIELD(IDENTIFY_LOGICAL_DRIVE, dwBlocksOnVolume, 2, 4, 0xFFFFFFFF),
                 LAYOUT_FIELD(IDENTIFY_LOGICAL_DRIVE, logicalDriveParamTable.bChecksum, 21, 1, 0x15),
                 LAYOUT_FIELD(IDENTIFY_LOGICAL_DRIVE, bFaultToleranceMode, 22, 1, 0x01),
                 LAYOUT_FIELD(IDENTIFY_LOGICAL_DRIVE, reserved3, 23, 1, 0x17),
                 LAYOUT_FIELD(IDENTIFY_LOGICAL_DRIVE, bBIOSDisableFlag, 24, 1, 0x18),
                 LAYOUT_FIELD(IDENTIFY_LOGICAL_DRIVE, reserved2, 25, 1, 0x19),
                 LAYOUT_FIELD(IDENTIFY_LOGICAL_DRIVE, dwVolumeIdentifier, 26, 4, 0x1A1B1C1D),
                 LAYOUT_FIELD(IDENTIFY_LOGICAL_DRIVE, qwBigBlocksInLogicalDrive, 94, 8, 0x0000000123456789),
                 LAYOUT_FIELD(IDENTIFY_LOGICAL_DRIVE, bPage83Identifier[0], 102, 1, 0x60),
                 LAYOUT_FIELD(IDENTIFY_LOGICAL_DRIVE, bPage83Identifier[15], 117, 1, 0x6F),
             });
    LayoutTestBuffer buffer(512);
    buffer.putText(30, "Logical Drive 1");
    // The rest of the buffer is zero, so fieldString cuts the label at the first NUL after its 15
    // characters.
    EXPECT_EQ(fieldString(buffer.decode<IDENTIFY_LOGICAL_DRIVE>().sVolumeLabel), "Logical Drive 1");
}

// Groups several smaller layouts. Each expectFieldsDecode call uses its own buffer and its own
// size check.
TEST(LogicalDriveLayoutTest, MirrorPairsReorderAndExpansionAbility)
{
    // pwPairedDrive[255] at 510 means 256 two-byte entries fill bytes 0 to 511, so the first
    // length field starts at 512.
    expectFieldsDecode<MIRROR_DRIVE_PAIR_INFO>(
        1536, {
                  LAYOUT_FIELD(MIRROR_DRIVE_PAIR_INFO, pwPairedDrive[0], 0, 2, 0x0001),
                  LAYOUT_FIELD(MIRROR_DRIVE_PAIR_INFO, pwPairedDrive[255], 510, 2, 0x00FE),
                  LAYOUT_FIELD(MIRROR_DRIVE_PAIR_INFO, wOffsetToExtendedPairedDrive, 512, 2, 0x0600),
                  LAYOUT_FIELD(MIRROR_DRIVE_PAIR_INFO, wMaximumPhysicalDrivesPerLogicalUnit, 514, 2, 0x0100),
                  LAYOUT_FIELD(MIRROR_DRIVE_PAIR_INFO, dwTotalStructureLength, 516, 4, 0x00000800),
                  LAYOUT_FIELD(MIRROR_DRIVE_PAIR_INFO, dwFixedStructureLength, 520, 4, 0x0000020C),
              });
    // pbUnitNumber[31] at 31 makes the unit-number array bytes 0 to 31. The values written to
    // dwFixedStructureLength equal the end of that same field: 40 + 4 = 44 = 0x2C here, and 48 + 4
    // = 52 = 0x34 in the next case.
    expectFieldsDecode<REORDER_LOGICAL_DRIVES>(
        512, {
                 LAYOUT_FIELD(REORDER_LOGICAL_DRIVES, pbUnitNumber[31], 31, 1, 0x1F),
                 LAYOUT_FIELD(REORDER_LOGICAL_DRIVES, wOffsetToExtendedUnitNumber, 32, 2, 0x0200),
                 LAYOUT_FIELD(REORDER_LOGICAL_DRIVES, wMaximumLogicalDevicesSupported, 34, 2, 0x0040),
                 LAYOUT_FIELD(REORDER_LOGICAL_DRIVES, dwTotalStructureLength, 36, 4, 0x00000240),
                 LAYOUT_FIELD(REORDER_LOGICAL_DRIVES, dwFixedStructureLength, 40, 4, 0x0000002C),
             });
    // pbTransformationCapabilityStatus[31] at 39 puts the array at bytes 8 to 39, after the two
    // leading 4-byte fields.
    expectFieldsDecode<SENSE_EXPANSION_ABILITY>(
        512, {
                 LAYOUT_FIELD(SENSE_EXPANSION_ABILITY, dwSupportFlags, 0, 4, 0x00000007),
                 LAYOUT_FIELD(SENSE_EXPANSION_ABILITY, dwExpansionMemorySize, 4, 4, 0x00100000),
                 LAYOUT_FIELD(SENSE_EXPANSION_ABILITY, pbTransformationCapabilityStatus[31], 39, 1, 0x27),
                 LAYOUT_FIELD(SENSE_EXPANSION_ABILITY, wOffsetToExtendedTransformationCapabilityStatus, 40, 2,
                              0x0200),
                 LAYOUT_FIELD(SENSE_EXPANSION_ABILITY, wMaximumLogicalDevicesSupported, 42, 2, 0x0040),
                 LAYOUT_FIELD(SENSE_EXPANSION_ABILITY, dwTotalStructureLength, 44, 4, 0x00000240),
                 LAYOUT_FIELD(SENSE_EXPANSION_ABILITY, dwFixedStructureLength, 48, 4, 0x00000034),
             });
    // The last label byte, pbLogicalDriveLabel[63] at 67, fixes a 64-byte label starting at 4,
    // after the identifier. The character 'x' is compared as an integer.
    expectFieldsDecode<LABEL_LOGICAL_DRIVE>(
        512, {
                 LAYOUT_FIELD(LABEL_LOGICAL_DRIVE, dwLogicalDriveIdentifier, 0, 4, 0x11223344),
                 LAYOUT_FIELD(LABEL_LOGICAL_DRIVE, pbLogicalDriveLabel[63], 67, 1, 'x'),
             });
    // dwActionBits has its top bit set, so the value matches only if it is read back as an
    // unsigned 32-bit number.
    expectFieldsDecode<CLEAR_CONTROLLER_CONFIG>(
        512, {
                 LAYOUT_FIELD(CLEAR_CONTROLLER_CONFIG, dwActionBits, 0, 4, 0x80000001),
                 LAYOUT_FIELD(CLEAR_CONTROLLER_CONFIG, dwDriveSpecifier, 4, 4, 0x00010203),
             });
}
