/*
 * Checks the feature page, maintenance, device management, OFA and controller event layouts by
 * decoding raw bytes. The first test builds a whole feature reply by hand, a starting header
 * followed by two pages, and decodes each page with Layout::decode from its own offset in the
 * Pages bytes. The other tests place a value at each listed offset with expectFieldsDecode and
 * read it back through the named field.
 */
#include "commands/FeaturePageMaintenanceLayouts.h"

#include "LayoutTestBuffer.h"

#include <gtest/gtest.h>

#include <span>

TEST(FeaturePageMaintenanceLayoutTest, FeatureReplyHeadersAndPagesInSequence)
{
    // Starting header, then a RAID page (12 bytes) and an OFA page (7 bytes).
    LayoutTestBuffer buffer(512);
    // The starting header takes bytes 0 to 3: requested page and sub-page are both 0xFF, followed
    // by a total length of 23, which is the 4-byte header plus the 12-byte RAID page and the
    // 7-byte OFA page.
    buffer.put8(0, 0xFF).put8(1, 0xFF).put16(2, 4 + 12 + 7);
    // The RAID page starts at 4 with code 2, sub-page 1 and a page length of 8, its 12 bytes minus
    // the 4-byte page header. Its flag bytes are 8 to 10, and byte 11, page byte 7, holds 0xEE, a
    // value no checked field should read.
    buffer.put8(4, 0x02).put8(5, 0x01).put16(6, 8).put8(8, 0x81).put8(9, 0x42).put8(10, 0x03).put8(11, 0xEE);
    // The bitmap fills bytes 12 to 15, which are page bytes 8 to 11.
    buffer.put32(12, 0x000000F5);
    // The OFA page starts at 16 with code 0x0E, sub-page 6 and a page length of 3 (7 minus 4); its
    // opcode, support and version bytes are 20 to 22.
    buffer.put8(16, 0x0E).put8(17, 0x06).put16(18, 3).put8(20, 0xD0).put8(21, 0x01).put8(22, 0x02);

    const SENSE_FEATURE reply = buffer.decode<SENSE_FEATURE>();
    EXPECT_EQ(reply.StartingHeader.bRequestedPage, 0xFF);
    EXPECT_EQ(reply.StartingHeader.bRequestedSubPage, 0xFF);
    EXPECT_EQ(reply.StartingHeader.wTotalLength, 23u);

    // Pages starts right after the 4-byte starting header, so each offset within it is the buffer
    // offset minus 4.
    const std::span<const std::uint8_t> pages(reply.Pages);
    const auto raid = Layout::decode<SENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1>(pages);
    EXPECT_EQ(raid.PageHeader.bPageCode, 0x02);
    EXPECT_EQ(raid.PageHeader.bSubPageCode, 0x01);
    EXPECT_EQ(raid.PageHeader.wPageLength, 8u);
    EXPECT_EQ(raid.bFlags, 0x81);
    EXPECT_EQ(raid.bFlags2, 0x42);
    EXPECT_EQ(raid.bFlagsForSpares, 0x03);
    EXPECT_EQ(raid.dwRAIDLevelSupportBitmap, 0x000000F5u) << "the gap byte at 7 is skipped";

    // The next page starts 12 bytes in, its 4-byte header plus the RAID page's length of 8. The
    // offset is written out here, not read from wPageLength.
    const auto ofa = Layout::decode<SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_6_OFA>(pages.subspan(12));
    EXPECT_EQ(ofa.PageHeader.bPageCode, 0x0E);
    EXPECT_EQ(ofa.PageHeader.bSubPageCode, 0x06);
    EXPECT_EQ(ofa.bBMICOpcode, 0xD0);
    EXPECT_EQ(ofa.bOFASupport, 0x01);
    EXPECT_EQ(ofa.bOFAVersion, 0x02);
}

TEST(FeaturePageMaintenanceLayoutTest, SubPagesKeepTheirFieldsPastTheGaps)
{
    // Each buffer in this test ends exactly at the last checked field's last byte, as 24 = 23 + 1
    // here, and fields start at 4 or later, after the 4-byte page header. dwMaxStripSize sits at
    // offset 7, so the layout must place a four-byte field where natural alignment would not.
    expectFieldsDecode<SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE>(
        24,
        {
            LAYOUT_FIELD(SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE, bFlags, 4, 1, 0x04),
            LAYOUT_FIELD(SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE, bLUCacheVersion, 6, 1, 0x06),
            LAYOUT_FIELD(SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE, dwMaxStripSize, 7, 4, 0x0708090A),
            LAYOUT_FIELD(SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE, dwMinStripeSize, 19, 4, 0x13141516),
            LAYOUT_FIELD(SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE, bSupportedCacheLineSizes, 23, 1,
                         0x17),
        });
    expectFieldsDecode<SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_1>(
        8, {
               LAYOUT_FIELD(SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_1, bFlags1, 4, 1, 0x04),
               LAYOUT_FIELD(SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_1, bMonitoringFlags, 5, 1, 0x05),
               LAYOUT_FIELD(SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_1, bFlags2, 7, 1, 0x07),
           });
    // Bytes 4 and 6 lie around the checked flag bytes and are not given values.
    expectFieldsDecode<SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1>(
        9, {
               LAYOUT_FIELD(SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1, bFlags2, 5, 1, 0x05),
               LAYOUT_FIELD(SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1, bFlags3, 7, 1, 0x07),
               LAYOUT_FIELD(SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1, bConfigurationUtilityKeyBind, 8, 1, 0x08),
           });
    expectFieldsDecode<SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_2_ERASE>(
        7,
        {
            LAYOUT_FIELD(SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_2_ERASE, bWriteEraseSupport, 4, 1, 0x01),
            LAYOUT_FIELD(SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_2_ERASE, bSanitizeEraseSupport, 5, 1, 0x02),
            LAYOUT_FIELD(SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_2_ERASE, bSanitizeLockSupport, 6, 1, 0x03),
        });
    expectFieldsDecode<SENSE_FEATURE_PAGE_5_CONNECTIVITY_SUB_PAGE_1>(
        8,
        {LAYOUT_FIELD(SENSE_FEATURE_PAGE_5_CONNECTIVITY_SUB_PAGE_1, bSupportedHighRateBitmap, 7, 1, 0x0C)});
    expectFieldsDecode<SENSE_FEATURE_PAGE_9_POWER_MANAGEMENT_SUB_PAGE_1>(
        7, {
               LAYOUT_FIELD(SENSE_FEATURE_PAGE_9_POWER_MANAGEMENT_SUB_PAGE_1, bPowerModeSupportBitmap, 4, 1,
                            0x07),
               LAYOUT_FIELD(SENSE_FEATURE_PAGE_9_POWER_MANAGEMENT_SUB_PAGE_1,
                            bPowerModeSubCommandSupportBitmap, 6, 1, 0x03),
           });
    // wMaxNVMeStripSize starts at 6, leaving byte 5 unchecked after the one-byte bNVMeFlags.
    expectFieldsDecode<SENSE_FEATURE_PAGE_D_NVME_SUB_PAGE_1>(
        8, {
               LAYOUT_FIELD(SENSE_FEATURE_PAGE_D_NVME_SUB_PAGE_1, bNVMeFlags, 4, 1, 0x01),
               LAYOUT_FIELD(SENSE_FEATURE_PAGE_D_NVME_SUB_PAGE_1, wMaxNVMeStripSize, 6, 2, 0x0400),
           });
    expectFieldsDecode<SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_2_PERFORM_DEVICE_MGMT>(
        9, {
               LAYOUT_FIELD(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_2_PERFORM_DEVICE_MGMT, bBMICOpcode, 4, 1,
                            0xB1),
               LAYOUT_FIELD(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_2_PERFORM_DEVICE_MGMT,
                            dwDetailBitsSupported, 5, 4, 0x05060708),
           });
    // reserved[1] at 8 puts the start of the reserved array at 7; bytes 4 and 7 are not given
    // values.
    expectFieldsDecode<SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND>(
        9,
        {
            LAYOUT_FIELD(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND, bSubcommandsSupported, 5, 1,
                         0x05),
            LAYOUT_FIELD(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND, bInterfacesEnabled, 6, 1, 0x06),
            LAYOUT_FIELD(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND, reserved[1], 8, 1, 0x08),
        });
    // bFlags1 is checked here as a four-byte field covering bytes 4 to 7.
    expectFieldsDecode<SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_4_ID_CONTROLLER>(
        8, {LAYOUT_FIELD(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_4_ID_CONTROLLER, bFlags1, 4, 4, 0x04050607)});
    expectFieldsDecode<SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_5_CONTROLLER_PARAMETERS>(
        5,
        {LAYOUT_FIELD(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_5_CONTROLLER_PARAMETERS, bFlags1, 4, 1, 0x04)});
}

TEST(FeaturePageMaintenanceLayoutTest, MaintenanceDeviceManagementAndFirmwareActivationBlocks)
{
    // The flag array spans 8 to 263, right after the two four-byte words, so its trailing fields
    // sit 8 bytes later than in SENSE_MNP_VIOLATIONS. dwFixedStructureLength is given 0x114, which
    // is 276, the end of that field (272 + 4).
    expectFieldsDecode<MAINTENANCE_OPERATION>(
        512, {
                 LAYOUT_FIELD(MAINTENANCE_OPERATION, dwDuration, 0, 4, 0x00000E10),
                 LAYOUT_FIELD(MAINTENANCE_OPERATION, dwElapsed, 4, 4, 0x00000100),
                 LAYOUT_FIELD(MAINTENANCE_OPERATION, pbMaintenanceFlags[0], 8, 1, 0x01),
                 LAYOUT_FIELD(MAINTENANCE_OPERATION, pbMaintenanceFlags[255], 263, 1, 0x02),
                 LAYOUT_FIELD(MAINTENANCE_OPERATION, wOffsetToExtendedMaintenanceFlags, 264, 2, 0x0200),
                 LAYOUT_FIELD(MAINTENANCE_OPERATION, wMaximumPhysicalDevicesSupported, 266, 2, 0x0400),
                 LAYOUT_FIELD(MAINTENANCE_OPERATION, dwTotalStructureLength, 268, 4, 0x00000600),
                 LAYOUT_FIELD(MAINTENANCE_OPERATION, dwFixedStructureLength, 272, 4, 0x00000114),
             });
    expectFieldsDecode<PERFORM_DEVICE_MANAGEMENT_BUFFER>(
        8, {
               LAYOUT_FIELD(PERFORM_DEVICE_MANAGEMENT_BUFFER, dwDetail, 0, 4, 0x00000001),
               LAYOUT_FIELD(PERFORM_DEVICE_MANAGEMENT_BUFFER, dwDeviceSpecifier, 4, 4, 0x00010105),
           });
    // The failure reason here is an eight-byte array from 1 to 8, while OFA_ABORT_DATA below has a
    // single byte at the same offset.
    expectFieldsDecode<OFA_RESPONSE_DATA>(16,
                                          {
                                              LAYOUT_FIELD(OFA_RESPONSE_DATA, bResponseCode, 0, 1, 0x01),
                                              LAYOUT_FIELD(OFA_RESPONSE_DATA, bFailureReason[0], 1, 1, 0x02),
                                              LAYOUT_FIELD(OFA_RESPONSE_DATA, bFailureReason[7], 8, 1, 0x09),
                                          });
    // Two one-byte fields are followed by two two-byte fields, packed with no gap from 0 to 5.
    expectFieldsDecode<OFA_INITIATE_STATUS_DATA>(
        16, {
                LAYOUT_FIELD(OFA_INITIATE_STATUS_DATA, bCurrentStatus, 0, 1, 0x03),
                LAYOUT_FIELD(OFA_INITIATE_STATUS_DATA, bPercentComplete, 1, 1, 75),
                LAYOUT_FIELD(OFA_INITIATE_STATUS_DATA, wDelayTimeSet, 2, 2, 0x0102),
                LAYOUT_FIELD(OFA_INITIATE_STATUS_DATA, wDelayTimeRemaining, 4, 2, 0x0304),
            });
    expectFieldsDecode<OFA_ABORT_DATA>(16, {
                                               LAYOUT_FIELD(OFA_ABORT_DATA, bResponseCode, 0, 1, 0x01),
                                               LAYOUT_FIELD(OFA_ABORT_DATA, bFailureReason, 1, 1, 0x05),
                                           });
}

TEST(FeaturePageMaintenanceLayoutTest, ControllerEventRecord)
{
    // The event-specific data spans 10 to 73, with index 63 at 73, and ends just before the
    // message text that the test writes at 74 afterwards.
    expectFieldsDecode<NOTIFY_ON_EVENT>(
        512, {
                 LAYOUT_FIELD(NOTIFY_ON_EVENT, dwRelativeControllerTime, 0, 4, 0x00010203),
                 LAYOUT_FIELD(NOTIFY_ON_EVENT, wEventClassCode, 4, 2, 0x0004),
                 LAYOUT_FIELD(NOTIFY_ON_EVENT, wEventSubClassCode, 6, 2, 0x0006),
                 LAYOUT_FIELD(NOTIFY_ON_EVENT, wEventDetailCode, 8, 2, 0x0008),
                 LAYOUT_FIELD(NOTIFY_ON_EVENT, bEventSpecificDataFields[63], 73, 1, 0x49),
                 LAYOUT_FIELD(NOTIFY_ON_EVENT, dwEventTag, 154, 4, 0x9A9B9C9D),
                 LAYOUT_FIELD(NOTIFY_ON_EVENT, bEventDay, 158, 1, 30),
                 LAYOUT_FIELD(NOTIFY_ON_EVENT, bEventMonth, 159, 1, 7),
                 LAYOUT_FIELD(NOTIFY_ON_EVENT, wEventYear, 160, 2, 2018),
                 LAYOUT_FIELD(NOTIFY_ON_EVENT, dwEventSeconds, 162, 4, 0x0000A8C0),
                 LAYOUT_FIELD(NOTIFY_ON_EVENT, dwSSPFlags, 184, 4, 0xB8B9BABB),
             });
    // The 28-character message is written at 74 and read back through sMessage, which shows the
    // text field follows the event data directly.
    LayoutTestBuffer buffer(512);
    buffer.putText(74, "Physical drive status change");
    EXPECT_EQ(fieldString(buffer.decode<NOTIFY_ON_EVENT>().sMessage), "Physical drive status change");
}
