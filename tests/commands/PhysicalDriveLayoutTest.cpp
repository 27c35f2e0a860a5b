/*
 * Pins the byte layout of physical drive structures: the drive status block, the pass-through
 * special inquiry, serial and parallel error logs, erase state and small operation blocks. Each is
 * checked through expectFieldsDecode with its total size and LAYOUT_FIELD entries giving member,
 * byte offset, width and a sample value. Arrays are probed at their first and last elements, which
 * pins their bounds and whatever follows them. Identity texts are written with putText into a
 * LayoutTestBuffer, decoded and read back with fieldText or fieldString.
 */
#include "commands/PhysicalDriveLayouts.h"

#include "LayoutTestBuffer.h"

#include <gtest/gtest.h>

// bPHYToDriveBayNumber[255] at 707 starts that array at 452, and the two-byte
// wPHYToAttachedDeviceIndex runs from 708 to its last entry at 708 + 255*2 = 1218, followed by
// bBoxIndex at 1220.
TEST(PhysicalDriveLayoutTest, IdentifyPhysicalDriveLocationCapacityAndPhyArrays)
{
    // The eight-byte qwBIGTotalBlockCount at 122 and the two-byte wPHYCount at 194 are unaligned,
    // so the structure must be packed. bPhyToPhyMap[255] at 1735 puts that map at 1480, right
    // after 256 logical link rates from 1224; bLongBoxConnectorName[7] at 2550 starts that name at
    // 2543, right after the last physical link rate at 2542.
    expectFieldsDecode<PHYSICAL_DRIVE_STATUS>(
        3072, {
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bSCSIBus, 0, 1, 0x01),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bSCSIID, 1, 1, 0x02),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, wLogicalBlockSize, 2, 2, 0x0200),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, dwTotalBlocks, 4, 4, 0xFFFFFFFF),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, dwReservedBlocks, 8, 4, 0x00008000),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bDriveStamped, 101, 1, 0x65),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bLastFailureReason, 102, 1, 0x66),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bDeviceFlags, 103, 1, 0x67),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bMoreDeviceFlags, 104, 1, 0x68),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bSCSILun, 105, 1, 0x03),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bEvenMoreDeviceFlags, 107, 1, 0x6B),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, dwSpiSpeedRules, 108, 4, 0x6C6D6E6F),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bPhysicalBox, 114, 1, 0x02),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bPhysicalBay, 115, 1, 0x0B),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, dwRPM, 116, 4, 15000),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bDeviceType, 120, 1, 0x05),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, qwBIGTotalBlockCount, 122, 8, 0x00000001D1C0BEAF),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, qwRISStartingLBA, 130, 8, 0x0000000082828282),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, dwRISSize, 138, 4, 0x00020000),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bWWID[0], 142, 1, 0x50),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bWWID[19], 161, 1, 0xA1),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, wPHYCount, 194, 2, 0x0002),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bPHYConnectedDeviceType[0], 196, 1, 0x01),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bPHYToDriveBayNumber[255], 707, 1, 0xC3),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, wPHYToAttachedDeviceIndex[0], 708, 2, 0x0180),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, wPHYToAttachedDeviceIndex[255], 1218, 2, 0x01FF),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bBoxIndex, 1220, 1, 0x04),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, wExtraDeviceFlags, 1222, 2, 0xC6C7),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bNegotiatedLogicalLinkRate[0], 1224, 1, 0x0B),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bPhyToPhyMap[255], 1735, 1, 0xD7),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bActivePathNumber, 1738, 1, 0x01),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bMultiPathBox[7], 1762, 1, 0xE2),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bCurrentTemperature, 1792, 1, 35),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bMaximumTemperature, 1794, 1, 60),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bLogicalBlocksPerPhysicalBlockExponent, 1795, 1, 3),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, wCurrentQDepthLimit, 1796, 2, 0x0020),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, wPowerOnHours, 1858, 2, 0x4E20),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, wPercentEnduranceUsed, 1860, 2, 0x0007),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bOstrelCarrierAuthentication, 1863, 1, 0x01),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bOstrelCarrierApplicationVersion, 1864, 1, 0x12),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bOstrelCarrierBootloaderVersion, 1865, 1, 0x13),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bSanitizeEraseSupport, 1866, 1, 0x07),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bEncryptionFlags, 1867, 1, 0x08),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, dwMiscDriveFlags, 1932, 4, 0x8C8D8E8F),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, wMaxCryptoEraseTime, 1944, 2, 0x9899),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bConnectorMode, 1946, 1, 0x9A),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bLongConnectorName[63], 2014, 1, 'n'),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bDeviceUniqueID[15], 2030, 1, 0xEE),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bMaxLinkRate[0], 2031, 1, 0x0C),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bNegotiatedPhysicalLinkRate[255], 2542, 1, 0x0B),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bLongBoxConnectorName[7], 2550, 1, 'b'),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bSanitizePolicy, 2552, 1, 0x02),
                  LAYOUT_FIELD(PHYSICAL_DRIVE_STATUS, bConnectorMap, 2553, 1, 0x03),
              });
}

TEST(PhysicalDriveLayoutTest, IdentifyPhysicalDriveIdentityTexts)
{
    LayoutTestBuffer buffer(3072);
    // The 26-character model sits in the 40 bytes from 12 up to the serial at 52, and the
    // 16-character serial in the 40 bytes up to the revision at 92; the key name starts at 1868,
    // right after bEncryptionFlags at 1867.
    buffer.putText(12, "ATA     MODEL-X 1.92TB SSD")
        .putText(52, "SERIAL0123456789")
        .putText(92, "SD04    ")
        .putText(112, "1I")
        .putText(1764, "SD01")
        .putText(1868, "drive-key-01");
    const PHYSICAL_DRIVE_STATUS drive = buffer.decode<PHYSICAL_DRIVE_STATUS>();

    EXPECT_EQ(fieldString(drive.sDriveModel), "ATA     MODEL-X 1.92TB SSD");
    EXPECT_EQ(fieldString(drive.sDriveSerialNumber), "SERIAL0123456789");
    EXPECT_EQ(fieldText(drive.sDriveFirmwareRevision), "SD04    ");
    EXPECT_EQ(fieldText(drive.sPhysicalPort), "1I");
    EXPECT_EQ(fieldString(drive.sMinimumGoodFirmwareRevision), "SD01");
    EXPECT_EQ(fieldString(drive.sEncryptionKeyName), "drive-key-01");
}

TEST(PhysicalDriveLayoutTest, SpecialInquiryCarriesThreeCompletionsAndResponses)
{
    // Each response brings its own completion fields: the standard inquiry's status at 5, sense
    // key at 7, sense information at 8 and qualifier at 13 with its response from 14; the device
    // information page status at 270 with its response from 280; the vendor page sense from 539
    // with its response from 546. reserved[219] at 801 shows that 256-byte response ends the
    // structure.
    expectFieldsDecode<PASS_THROUGH_SPECIAL_INQUIRY>(
        802,
        {
            LAYOUT_FIELD(PASS_THROUGH_SPECIAL_INQUIRY, dwNumberInquiryCommands, 0, 4, 3),
            LAYOUT_FIELD(PASS_THROUGH_SPECIAL_INQUIRY, bInquirySCSIStatus, 5, 1, 0x02),
            LAYOUT_FIELD(PASS_THROUGH_SPECIAL_INQUIRY, bInquirySenseKey, 7, 1, 0x05),
            LAYOUT_FIELD(PASS_THROUGH_SPECIAL_INQUIRY, dwInquirySenseInfo, 8, 4, 0x08090A0B),
            LAYOUT_FIELD(PASS_THROUGH_SPECIAL_INQUIRY, bInquiryAdditionalSenseCodeQualifier, 13, 1, 0x0D),
            LAYOUT_FIELD(PASS_THROUGH_SPECIAL_INQUIRY, bDeviceInformationPageCAMStatus, 270, 1, 0x01),
            LAYOUT_FIELD(PASS_THROUGH_SPECIAL_INQUIRY, dwDeviceInformationPageSenseInfo, 274, 4, 0x11121314),
            LAYOUT_FIELD(PASS_THROUGH_SPECIAL_INQUIRY, deviceInformationResponse.bDeviceType, 280, 1, 0x00),
            LAYOUT_FIELD(PASS_THROUGH_SPECIAL_INQUIRY, deviceInformationResponse.bPageCode, 281, 1, 0x80),
            LAYOUT_FIELD(PASS_THROUGH_SPECIAL_INQUIRY, deviceInformationResponse.bPageLength, 283, 1, 0x14),
            LAYOUT_FIELD(PASS_THROUGH_SPECIAL_INQUIRY, bVendorInquiryPageSenseKey, 539, 1, 0x06),
            LAYOUT_FIELD(PASS_THROUGH_SPECIAL_INQUIRY, dwVendorInquiryPageSenseInfo, 540, 4, 0x21222324),
            LAYOUT_FIELD(PASS_THROUGH_SPECIAL_INQUIRY, bVendorInquiryPageAdditionalSenseCodeQualifier, 545, 1,
                         0x25),
            LAYOUT_FIELD(PASS_THROUGH_SPECIAL_INQUIRY, vendorInquiryResponse.reserved[219], 801, 1, 0xFE),
        });

    // Texts go at the standard INQUIRY data offsets inside each response, vendor at 8, product at
    // 16 and revision at 32, and the serial at offset 4 of the page whose code sits at 281.
    LayoutTestBuffer buffer(802);
    buffer.putText(14 + 8, "VENDOR  ")
        .putText(14 + 16, "PRODUCT NAME 123")
        .putText(14 + 32, "REV1")
        .putText(280 + 4, "DRIVE-SERIAL-NUMBER")
        .putText(546 + 8, "VNDR2   ")
        .putText(546 + 32, "REV2");
    const PASS_THROUGH_SPECIAL_INQUIRY inquiry = buffer.decode<PASS_THROUGH_SPECIAL_INQUIRY>();
    EXPECT_EQ(fieldText(inquiry.standardInquiryResponse.sVendorID), "VENDOR  ");
    EXPECT_EQ(fieldText(inquiry.standardInquiryResponse.sProductID), "PRODUCT NAME 123");
    EXPECT_EQ(fieldText(inquiry.standardInquiryResponse.sProductRevisionLevel), "REV1");
    EXPECT_EQ(fieldString(inquiry.deviceInformationResponse.sSerialNumber), "DRIVE-SERIAL-NUMBER");
    EXPECT_EQ(fieldText(inquiry.vendorInquiryResponse.sVendorID), "VNDR2   ");
    EXPECT_EQ(fieldText(inquiry.vendorInquiryResponse.sProductRevisionLevel), "REV2");
}

TEST(PhysicalDriveLayoutTest, ErrorLogsEraseStateAndDriveParameterBlocks)
{
    // With dwErrorsLogged ending at 7, 20-byte entries begin at 8, and 64 of them end at 8 + 64*20
    // = 1288, where dwReferenceTime is expected; entry 1 starts at 28 with dwBlock at 36, entry 63
    // at 1268 with its two-byte field at 1284.
    expectFieldsDecode<SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG>(
        1536, {
                  LAYOUT_FIELD(SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, bEntrySize, 0, 1, 20),
                  LAYOUT_FIELD(SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, wEntryCount, 1, 2, 64),
                  LAYOUT_FIELD(SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, dwErrorsLogged, 4, 4, 0x01020304),
                  LAYOUT_FIELD(SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG,
                               PhysicalDriveErrorLogEntries[0].bSenseKey, 12, 1, 0x03),
                  LAYOUT_FIELD(SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, PhysicalDriveErrorLogEntries[1].dwBlock,
                               36, 4, 0x24252627),
                  LAYOUT_FIELD(SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG,
                               PhysicalDriveErrorLogEntries[63].wAdditionalInformation, 1284, 2, 0x0504),
                  LAYOUT_FIELD(SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, dwReferenceTime, 1288, 4, 0x08090A0B),
              });
    expectFieldsDecode<PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG>(
        512, {
                 LAYOUT_FIELD(PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG,
                              PhysicalDriveErrorLogEntries[19].dwReferenceTime, 400, 4, 0x90919293),
                 LAYOUT_FIELD(PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, dwReferenceTime, 408, 4, 0x98999A9B),
             });
    // The two offsets at 0 and 4 are checked as four bytes wide, the two maxima as two, and the
    // flag bytes end at 21.
    expectFieldsDecode<ERASE_STATE>(
        1024, {
                  LAYOUT_FIELD(ERASE_STATE, wOffsetToPhysicalDriveEraseState, 0, 4, 0x00010040),
                  LAYOUT_FIELD(ERASE_STATE, wOffsetToLogicalDriveEraseState, 4, 4, 0x00020140),
                  LAYOUT_FIELD(ERASE_STATE, wMaximumPhysicalDevicesSupported, 8, 2, 0x0100),
                  LAYOUT_FIELD(ERASE_STATE, wMaximumLogicalDevicesSupported, 10, 2, 0x0040),
                  LAYOUT_FIELD(ERASE_STATE, dwTotalStructureLength, 12, 4, 0x00000580),
                  LAYOUT_FIELD(ERASE_STATE, dwFixedStructureLength, 16, 4, 0x00000016),
                  LAYOUT_FIELD(ERASE_STATE, bSupportFlags, 20, 1, 0x14),
                  LAYOUT_FIELD(ERASE_STATE, bOptionFlags, 21, 1, 0x15),
              });
    // pbDriveMap[15] at 35 places the 16-byte drive map at 20, right after dwBusMap at 16 to 19.
    expectFieldsDecode<INJECT_FAULT>(512, {
                                              LAYOUT_FIELD(INJECT_FAULT, dwBusMap, 16, 4, 0x10111213),
                                              LAYOUT_FIELD(INJECT_FAULT, pbDriveMap[15], 35, 1, 0x23),
                                              LAYOUT_FIELD(INJECT_FAULT, bSenseKey, 40, 1, 0x04),
                                              LAYOUT_FIELD(INJECT_FAULT, dwSenseDataInfo, 44, 4, 0x2C2D2E2F),
                                          });
    // The four fields, 1 + 1 + 2 + 4 bytes in order, fill all 8 bytes with no gap.
    expectFieldsDecode<MARK_BAD_SECTOR>(
        8, {
               LAYOUT_FIELD(MARK_BAD_SECTOR, bDriveNumber, 0, 1, 0x05),
               LAYOUT_FIELD(MARK_BAD_SECTOR, bBytesToInvert, 1, 1, 0x10),
               LAYOUT_FIELD(MARK_BAD_SECTOR, wStartingByteToInvert, 2, 2, 0x0102),
               LAYOUT_FIELD(MARK_BAD_SECTOR, dwTargetBlock, 4, 4, 0x04050607),
           });
    // bData[250] at 255 places bData at 5, right after bPhyRate at 4, so the array runs to the
    // last of the 256 bytes.
    expectFieldsDecode<DRIVE_PARAMETERS>(256,
                                         {
                                             LAYOUT_FIELD(DRIVE_PARAMETERS, dwDriveIndex, 0, 4, 0x00000107),
                                             LAYOUT_FIELD(DRIVE_PARAMETERS, bPhyRate, 4, 1, 0x0B),
                                             LAYOUT_FIELD(DRIVE_PARAMETERS, bData[250], 255, 1, 0xFF),
                                         });
    // Both 512-byte blocks have only their leading fields checked: a two-byte drive number here,
    // bus and ID bytes below.
    expectFieldsDecode<FAIL_PHYSICAL_DRIVE_OPERATION>(
        512, {LAYOUT_FIELD(FAIL_PHYSICAL_DRIVE_OPERATION, wPhysicalDrive, 0, 2, 0x0103)});
    expectFieldsDecode<RESET_SCSI_DEVICE_OPERATION>(
        512, {
                 LAYOUT_FIELD(RESET_SCSI_DEVICE_OPERATION, bSCSIBus, 0, 1, 0x01),
                 LAYOUT_FIELD(RESET_SCSI_DEVICE_OPERATION, bSCSIID, 1, 1, 0x07),
             });
}
