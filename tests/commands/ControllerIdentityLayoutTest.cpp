/*
 * Pins the byte layout of the controller identity and parameter structures: each test fills a
 * buffer of the structure's size, decodes it as that type, and checks each listed field against
 * the bytes placed at its offset. Entries give the field, its byte offset, its width and the value
 * placed there. Four-byte fields at odd offsets, such as 1 or 31, decode right only if the
 * structure has no padding. Text fields are checked in a separate test through putText and the
 * field-to-text helpers.
 */
#include "commands/ControllerIdentityLayouts.h"

#include "LayoutTestBuffer.h"

#include <gtest/gtest.h>

TEST(ControllerIdentityLayoutTest, IdentifyControllerMapsLimitsAndLengths)
{
    // The 1024 bytes match the default identify read length used by the command tests.
    expectFieldsDecode<IDENTIFY_CONTROLLER>(
        1024, {
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, bConfiguredLogicalDrives, 0, 1, 0x07),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, dwConfigurationSignature, 1, 4, 0xC1C2C3C4),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, bHardwareRevision, 13, 1, 0x0D),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, dwDrivePresentMap, 18, 4, 0x81828384),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, dwExternalDriveMap, 22, 4, 0x91929394),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, dwBoardID, 26, 4, 0x4001EF10),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, dwNonDiskMap, 31, 4, 0xA1A2A3A4),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, bControllerFlags, 41, 1, 0x29),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, dwMaximumBlocks, 45, 4, 0x00012345),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, bDrivesPerBus, 53, 1, 0x35),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, pbBigDrivePresentMap[0], 54, 1, 0x01),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, pbBigDrivePresentMap[15], 69, 1, 0x80),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, pbBigExternalDriveMap[0], 70, 1, 0x02),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, pbBigNonDiskMap[0], 86, 1, 0x04),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, pbBigNonDiskMap[15], 101, 1, 0x40),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, wTaskFlags, 102, 2, 0x6667),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, bMoreSwappedCableFlags, 114, 1, 0x72),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, bAccessModuleStatus, 116, 1, 0x74),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, bPZTSupport, 117, 1, 0x75),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, pbFeaturesSupported[0], 118, 1, 0x76),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, pbFeaturesSupported[10], 128, 1, 0x7A),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, bActiveROMStatus, 133, 1, 0x85),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, bPercentWriteCache, 139, 1, 0x32),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, wTotalAvailableMemorySize, 143, 2, 0x0800),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, wMaximumLogicalDevicesSupported, 152, 2, 0x0040),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, wExtendedLogicalUnitCount, 154, 2, 0x0123),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, wMaximumPhysicalDevicesSupported, 156, 2, 0x0100),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, wMaximumPhysicalDrivesPerLogicalUnit, 158, 2, 0x0180),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, bEnclosureCount, 160, 1, 0x03),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, bExpanderCount, 161, 1, 0x05),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, wOffsetToExtendedDrivePresentMap, 162, 2, 0x0400),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, wOffsetToExtendedExternalDriveMap, 164, 2, 0x0420),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, wOffsetToExtendedNonDiskMap, 166, 2, 0x0440),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, dwYetMoreControllerFlags, 184, 4, 0xB8B9BABB),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, wFirmwareBuildNumber, 190, 2, 0xBEBF),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, dwTotalStructureLength, 196, 4, 0x00000460),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, wMaximumRAID6StripeSize, 232, 2, 0x0E8E),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, wOffsetToZonedInDriveMap, 238, 2, 0x0460),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, dwFixedStructureLength, 240, 4, 0x000001C7),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, dwEvenMoreControllerFlags, 268, 4, 0x10C10D10),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, wOptionRomFWBuild, 280, 2, 0x1819),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, dwEncryptionStatus, 282, 4, 0x1A1B1C1D),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, dwExtraControllerFlags, 286, 4, 0x1E1F2021),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, bCurrentControllerMode, 292, 1, 0x02),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, wPCIDeviceID, 365, 2, 0x0A01),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, wPCIVendorID, 367, 2, 0xEF10),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, wPCISSDeviceID, 369, 2, 0x4001),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, wPCISSVendorID, 371, 2, 0xEF12),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, wMinParityStripSize, 387, 2, 0x0183),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, wExtendedPCISlot, 453, 2, 0x01C5),
                  LAYOUT_FIELD(IDENTIFY_CONTROLLER, reserved1[568], 1023, 1, 0xFF),
              });
}

TEST(ControllerIdentityLayoutTest, IdentifyControllerRevisionAndIdentityTexts)
{
    // Texts go at their field offsets. The revision texts of four characters fill their four-byte
    // fields (5–8, 9–12, 14–17) exactly, up to the next numeric field.
    LayoutTestBuffer buffer(1024);
    buffer.putText(5, "8.32")
        .putText(9, "8.30")
        .putText(14, "0.04")
        .put8(40, 'B')
        .putText(129, "7.11")
        .putText(148, "1.96")
        .putText(200, "VENDOR01")
        .putText(208, "ARRAY CTRL 00001")
        .putText(244, "Jun 12 2018 10:22:33")
        .putText(276, "2.10")
        .putText(293, "PN-0001")
        .putText(325, "TAG-A")
        .putText(389, "FAMILY-X");
    // The whole buffer is decoded at once, so a wrong offset shows as a garbled or shifted text in
    // the checks below.
    const IDENTIFY_CONTROLLER id = buffer.decode<IDENTIFY_CONTROLLER>();

    EXPECT_EQ(fieldText(id.sRAMFirmwareRev), "8.32");
    EXPECT_EQ(fieldText(id.sROMFirmwareRev), "8.30");
    EXPECT_EQ(fieldText(id.sBootBlockRevision), "0.04");
    EXPECT_EQ(id.cMarketingRevision, 'B');
    EXPECT_EQ(fieldText(id.sROMInactiveRev), "7.11");
    EXPECT_EQ(fieldText(id.sPLOVVersion), "1.96");
    EXPECT_EQ(fieldText(id.sVendorID), "VENDOR01");
    EXPECT_EQ(fieldText(id.sProductID), "ARRAY CTRL 00001");
    // The 20-character timestamp spans 244 to 263, just after dwFixedStructureLength at 240–243.
    EXPECT_EQ(fieldString(id.sFirmwareCompileTimeStamp), "Jun 12 2018 10:22:33");
    EXPECT_EQ(fieldText(id.sOptionRomFWRev), "2.10");
    EXPECT_EQ(fieldString(id.sPartNumber), "PN-0001");
    EXPECT_EQ(fieldString(id.sFWTag), "TAG-A");
    EXPECT_EQ(fieldString(id.sFamilyID), "FAMILY-X");
}

TEST(ControllerIdentityLayoutTest, ControllerParametersSettingsAndClock)
{
    // Unaligned offsets, such as the two-byte field at 3 and the one at 6, again require a packed
    // layout.
    expectFieldsDecode<CONTROLLER_PARAMETERS>(
        512, {
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, wParityStripes, 3, 2, 0x0304),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, bControllerConfigurationFlags, 5, 1, 0x05),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, wQueueDepth, 6, 2, 0x0607),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, bRebuildPriority, 14, 1, 0x0E),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, bExpandPriority, 15, 1, 0x0F),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, dwOSSpecific, 116, 4, 0x74757677),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, bPOSTPromptTimeout, 120, 1, 0x78),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, bNVRAMFlags, 123, 1, 0x7B),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, bDriveConfigurationFlags, 125, 1, 0x7D),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, dwMaxCoalesceDelay, 132, 4, 0x84858687),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, sPrimaryBootLUN[0], 156, 1, 0x9C),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, sSecondaryBootLUN[15], 187, 1, 0xBB),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, dwTotalStructureLength, 188, 4, 0x00000200),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, dwMoreConfigFlags, 196, 4, 0xC4C5C6C7),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, dwMoreNVRAMFlags, 200, 4, 0xC8C9CACB),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, wElevatorLatencySetting, 204, 2, 0xCCCD),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, bConnectorMode[0], 207, 1, 0x01),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, bConnectorMode[15], 222, 1, 0x02),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, dwBigBlockCacheLineBypassLimit, 224, 4, 0xE0E1E2E3),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, dwRTCCentury, 228, 4, 20),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, dwRTCYear, 232, 4, 18),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, dwRTCMonth, 236, 4, 7),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, dwRTCDay, 240, 4, 30),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, dwRTCHour, 244, 4, 23),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, dwRTCMinute, 248, 4, 59),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, dwRTCSecond, 252, 4, 58),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, bDcacheErrorHandling, 256, 1, 0x11),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, bIcacheErrorHandling, 257, 1, 0x12),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, bConnectorMaxPhyRateLimit[15], 274, 1, 0x13),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, wOffsetToPeriodicTimers, 276, 2, 0x1415),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, bConnectorModeFlags, 278, 1, 0x16),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, bSanitizePolicy, 279, 1, 0x17),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, bDriveWriteCachePolicy[0], 280, 1, 0x18),
                 LAYOUT_FIELD(CONTROLLER_PARAMETERS, bDriveWriteCachePolicy[5], 285, 1, 0x19),
             });
}

TEST(ControllerIdentityLayoutTest, RedundantParametersTransferDescriptorAndManufacturingRecord)
{
    expectFieldsDecode<REDUNDANT_CONTROLLER_PARAMETERS>(
        512,
        {
            LAYOUT_FIELD(REDUNDANT_CONTROLLER_PARAMETERS, bCurrentControllerMode, 1, 1, 0x02),
            LAYOUT_FIELD(REDUNDANT_CONTROLLER_PARAMETERS, dwRedundantWarningCodes, 4, 4, 0x04050607),
            LAYOUT_FIELD(REDUNDANT_CONTROLLER_PARAMETERS, dwCurrentLunOwnership, 124, 4, 0x7C7D7E7F),
            LAYOUT_FIELD(REDUNDANT_CONTROLLER_PARAMETERS, dwPreferedLunOwnership, 128, 4, 0x80818283),
            LAYOUT_FIELD(REDUNDANT_CONTROLLER_PARAMETERS, wOffsetToExtendedPreferedLunOwnership, 138, 2,
                         0x8A8B),
            LAYOUT_FIELD(REDUNDANT_CONTROLLER_PARAMETERS, dwTotalStructureLength, 140, 4, 0x00000210),
            LAYOUT_FIELD(REDUNDANT_CONTROLLER_PARAMETERS, wMaximumLogicalDevicesSupported, 144, 2, 0x0400),
            LAYOUT_FIELD(REDUNDANT_CONTROLLER_PARAMETERS, dwFixedStructureLength, 146, 4, 0x00000096),
        });
    // Five bytes: one byte, then two two-byte fields at the unaligned offsets 1 and 3.
    expectFieldsDecode<TRANSFER_DATA>(5, {
                                             LAYOUT_FIELD(TRANSFER_DATA, address_high_direction, 0, 1, 0x81),
                                             LAYOUT_FIELD(TRANSFER_DATA, address_low, 1, 2, 0x2345),
                                             LAYOUT_FIELD(TRANSFER_DATA, transfer_count, 3, 2, 0x6789),
                                         });
    // pSerialNumber[14] at 22 puts the serial number's start at 8. pPartNumber[14] at 65 makes the
    // part number, from 51, the last field of the 66 bytes.
    expectFieldsDecode<MANUFACTURING_DATA>(
        66, {
                LAYOUT_FIELD(MANUFACTURING_DATA, pWWID[0], 0, 1, 0x50),
                LAYOUT_FIELD(MANUFACTURING_DATA, pSerialNumber[14], 22, 1, 0x51),
                LAYOUT_FIELD(MANUFACTURING_DATA, pWellnessLog[0], 38, 1, 0x52),
                LAYOUT_FIELD(MANUFACTURING_DATA, bRevision, 50, 1, 0x53),
                LAYOUT_FIELD(MANUFACTURING_DATA, pPartNumber[14], 65, 1, 0x54),
            });
}
