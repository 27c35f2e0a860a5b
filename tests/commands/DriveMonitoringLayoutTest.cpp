/*
 * Checks that the drive monitoring structures decode from raw reply bytes at fixed offsets. Each
 * expectFieldsDecode call takes a buffer size and a list of LAYOUT_FIELD entries, each giving a
 * field, its byte offset, its width and a value to find there. The statistics test also writes
 * identity text into a LayoutTestBuffer and decodes the whole structure to read the text fields
 * back.
 */
#include "commands/DriveMonitoringLayouts.h"

#include "LayoutTestBuffer.h"

#include <gtest/gtest.h>

TEST(DriveMonitoringLayoutTest, StatisticsIdentityAndCounters)
{
    // Most values are built from the byte numbers they span, as 0x44454647 at offset 68 (0x44), so
    // a field read one position off would pick up its neighbour's bytes and fail. The revision
    // array is pinned at both ends, index 0 at 190 and index 7 at 197, which makes it eight bytes
    // wide.
    expectFieldsDecode<SENSE_MNP_STATISTICS>(
        512, {
                 LAYOUT_FIELD(SENSE_MNP_STATISTICS, dwReferenceTime, 68, 4, 0x44454647),
                 LAYOUT_FIELD(SENSE_MNP_STATISTICS, qwSectorsRead, 72, 8, 0x48494A4B4C4D4E4F),
                 LAYOUT_FIELD(SENSE_MNP_STATISTICS, dwReadErrorsHard, 80, 4, 0x50515253),
                 LAYOUT_FIELD(SENSE_MNP_STATISTICS, qwReadErrorsECCCorrected, 88, 8, 0x58595A5B5C5D5E5F),
                 LAYOUT_FIELD(SENSE_MNP_STATISTICS, qwSectorsWritten, 96, 8, 0x6061626364656667),
                 LAYOUT_FIELD(SENSE_MNP_STATISTICS, qwSeekCount, 112, 8, 0x7071727374757677),
                 LAYOUT_FIELD(SENSE_MNP_STATISTICS, qwSeekErrors, 120, 8, 0x78797A7B7C7D7E7F),
                 LAYOUT_FIELD(SENSE_MNP_STATISTICS, wSpinUpTime, 132, 2, 0x8485),
                 LAYOUT_FIELD(SENSE_MNP_STATISTICS, dwReallocationSectors, 142, 4, 0x8E8F9091),
                 LAYOUT_FIELD(SENSE_MNP_STATISTICS, dwReallocatedSectors, 146, 4, 0x92939495),
                 LAYOUT_FIELD(SENSE_MNP_STATISTICS, wDRQTimeOuts, 150, 2, 0x9697),
                 LAYOUT_FIELD(SENSE_MNP_STATISTICS, dwHotPlugCount, 182, 4, 0xB6B7B8B9),
                 LAYOUT_FIELD(SENSE_MNP_STATISTICS, bBackgroundFirmwareRevision[0], 190, 1, 'B'),
                 LAYOUT_FIELD(SENSE_MNP_STATISTICS, bBackgroundFirmwareRevision[7], 197, 1, '7'),
                 LAYOUT_FIELD(SENSE_MNP_STATISTICS, wMediaFailures, 198, 2, 0xC6C7),
                 LAYOUT_FIELD(SENSE_MNP_STATISTICS, dwPredictiveFailureErrors, 208, 4, 0xD0D1D2D3),
             });

    LayoutTestBuffer buffer(512);
    // The serial and firmware texts are exactly 20 and 8 characters, the spans between offsets 0,
    // 20 and 28, so a text field that is too short or too wide would cut or overrun the expected
    // text.
    buffer.putText(0, "DRIVESERIAL000000001").putText(20, "FW123456").putText(28, "PRODUCT REVISION");
    const SENSE_MNP_STATISTICS statistics = buffer.decode<SENSE_MNP_STATISTICS>();
    EXPECT_EQ(fieldText(statistics.bSerialNumber), "DRIVESERIAL000000001");
    EXPECT_EQ(fieldText(statistics.bFirmwareRevision), "FW123456");
    EXPECT_EQ(fieldString(statistics.bProductRevision), "PRODUCT REVISION");
}

TEST(DriveMonitoringLayoutTest, ThresholdsViolationsControlAndStatus)
{
    expectFieldsDecode<SENSE_MNP_THRESHOLDS>(
        160, {
                 LAYOUT_FIELD(SENSE_MNP_THRESHOLDS, wThresholdFlags, 0, 2, 0x0102),
                 LAYOUT_FIELD(SENSE_MNP_THRESHOLDS, dwReferenceTime, 2, 4, 0x03040506),
                 LAYOUT_FIELD(SENSE_MNP_THRESHOLDS, qwReadErrorsECCCorrected, 14, 8, 0x0E0F101112131415),
                 LAYOUT_FIELD(SENSE_MNP_THRESHOLDS, qwSeekErrors, 30, 8, 0x1E1F202122232425),
                 LAYOUT_FIELD(SENSE_MNP_THRESHOLDS, wDRQTimeouts, 56, 2, 0x3839),
                 LAYOUT_FIELD(SENSE_MNP_THRESHOLDS, dwMaxPredictiveFailureErrors, 106, 4, 0x6A6B6C6D),
             });
    // The flag array takes bytes 0 to 255, since index 255 sits at offset 255.
    // dwFixedStructureLength is given 0x10C, which is 268, the end of that same field (264 + 4).
    expectFieldsDecode<SENSE_MNP_VIOLATIONS>(
        512, {
                 LAYOUT_FIELD(SENSE_MNP_VIOLATIONS, pbThresholdViolationFlags[255], 255, 1, 0xFF),
                 LAYOUT_FIELD(SENSE_MNP_VIOLATIONS, wOffsetToExtendedThresholdViolationFlags, 256, 2, 0x0200),
                 LAYOUT_FIELD(SENSE_MNP_VIOLATIONS, wMaximumPhysicalDevicesSupported, 258, 2, 0x0400),
                 LAYOUT_FIELD(SENSE_MNP_VIOLATIONS, dwTotalStructureLength, 260, 4, 0x00000600),
                 LAYOUT_FIELD(SENSE_MNP_VIOLATIONS, dwFixedStructureLength, 264, 4, 0x0000010C),
             });
    // Only three of the two-byte control words are checked: the first at 0, and two at 72 and 84
    // inside the 128-byte buffer.
    expectFieldsDecode<MNP_PARAMETER_CONTROL>(
        128, {
                 LAYOUT_FIELD(MNP_PARAMETER_CONTROL, wSerialNumber, 0, 2, 0x0001),
                 LAYOUT_FIELD(MNP_PARAMETER_CONTROL, wBackgroundFirmwareRevision, 72, 2, 0x4849),
                 LAYOUT_FIELD(MNP_PARAMETER_CONTROL, wPredictiveFailureErrors, 84, 2, 0x5455),
             });
    // A 16-byte buffer is enough here because the four two-byte fields end at offset 8.
    expectFieldsDecode<MNP_STATUS>(16, {
                                           LAYOUT_FIELD(MNP_STATUS, wCurrentDrive, 0, 2, 0x0105),
                                           LAYOUT_FIELD(MNP_STATUS, wTimerRemaining, 2, 2, 0x0203),
                                           LAYOUT_FIELD(MNP_STATUS, wMNPDelay, 4, 2, 0x0405),
                                           LAYOUT_FIELD(MNP_STATUS, wMNPStatus, 6, 2, 0x0607),
                                       });
    expectFieldsDecode<MNP_DELAY>(512, {LAYOUT_FIELD(MNP_DELAY, wDelay, 0, 2, 0x0E10)});
}
