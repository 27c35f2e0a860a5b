/*
 * Checks the byte layout of the surface-analysis and performance-monitoring structures. Each
 * expectFieldsDecode call takes a structure type, a size and a list of LAYOUT_FIELD entries. Each
 * entry gives a member path, the byte offset and width the test expects for it, and a value of
 * that width. Only the listed members are checked. Array entries are spread across each array, so
 * the offsets of the first elements and the array lengths can be worked back from them.
 */
#include "commands/SurfaceAnalysisPerformanceLayouts.h"

#include "LayoutTestBuffer.h"

#include <gtest/gtest.h>

TEST(SurfaceAnalysisPerformanceLayoutTest, SurfaceStatusSmallBigAndExtendedForms)
{
    // pwCurrentCylinder[31] at 96 puts element 0 at 96 - 31*2 = 34. pdwCurrentBlock[31] at 102 +
    // 31*4 = 226 ends at 230.
    expectFieldsDecode<SURFACE_STATUS>(
        7168,
        {
            LAYOUT_FIELD(SURFACE_STATUS, wCurrentDrive, 0, 2, 0x0102),
            LAYOUT_FIELD(SURFACE_STATUS, pwCurrentCylinder[31], 96, 2, 0x6061),
            LAYOUT_FIELD(SURFACE_STATUS, wSurfaceDelay, 100, 2, 0x0003),
            LAYOUT_FIELD(SURFACE_STATUS, pdwCurrentBlock[0], 102, 4, 0x66676869),
            LAYOUT_FIELD(SURFACE_STATUS, pdwCurrentBlock[31], 226, 4, 0xE2E3E4E5),
            LAYOUT_FIELD(SURFACE_STATUS, pbSurfaceAnalysisStatus[7], 237, 1, 0xED),
            LAYOUT_FIELD(SURFACE_STATUS, pdwInconsistentBlock[7], 266, 4, 0x0A0B0C0D),
            LAYOUT_FIELD(SURFACE_STATUS, pdwSurfaceAnalysisPassTime[0], 270, 4, 0x0E0F1011),
            LAYOUT_FIELD(SURFACE_STATUS, pdwSurfaceAnalysisPassCount[0], 398, 4, 0x8E8F9091),
            LAYOUT_FIELD(SURFACE_STATUS, pwControllerResets[31], 588, 2, 0x4C4D),
            LAYOUT_FIELD(SURFACE_STATUS, pdwBlocksReassigned[0], 590, 4, 0x4E4F5051),
            LAYOUT_FIELD(SURFACE_STATUS, pdwBigCurrentBlock[127], 1226, 4, 0xCACBCCCD),
            LAYOUT_FIELD(SURFACE_STATUS, pbBigSurfaceAnalysisStatus[0], 1230, 1, 0xCE),
            LAYOUT_FIELD(SURFACE_STATUS, pdwBigInconsistentBlock[31], 1386, 4, 0x6A6B6C6D),
            LAYOUT_FIELD(SURFACE_STATUS, wCurrentVolume, 1390, 2, 0x0007),
            LAYOUT_FIELD(SURFACE_STATUS, bInitializationPercentageComplete, 1392, 1, 55),
            LAYOUT_FIELD(SURFACE_STATUS, reserved2, 1393, 1, 0x71),
            LAYOUT_FIELD(SURFACE_STATUS, dwOffsetToExtendedSurfaceAnalysisStatus, 1394, 4, 0x00001C00),
            LAYOUT_FIELD(SURFACE_STATUS, dwOffsetToExtendedSurfaceAnalysisPassTime, 1398, 4, 0x00001C40),
            LAYOUT_FIELD(SURFACE_STATUS, dwOffsetToExtendedSurfaceAnalysisPassCount, 1402, 4, 0x00001C80),
            LAYOUT_FIELD(SURFACE_STATUS, dwOffsetToExtendedBlocksReassigned, 1410, 4, 0x00001CC0),
            LAYOUT_FIELD(SURFACE_STATUS, dwOffsetToExtendedCurrentBlock, 1418, 4, 0x00001D00),
            LAYOUT_FIELD(SURFACE_STATUS, dwTotalStructureLength, 1422, 4, 0x00002000),
            LAYOUT_FIELD(SURFACE_STATUS, wMaximumLogicalDevicesSupported, 1426, 2, 0x0040),
            LAYOUT_FIELD(SURFACE_STATUS, wMaximumPhysicalDevicesSupported, 1428, 2, 0x0100),
            LAYOUT_FIELD(SURFACE_STATUS, dwFixedStructureLength, 1430, 4, 0x000005A8),
            LAYOUT_FIELD(SURFACE_STATUS, dwOffsetToExtendedInitializationPercentComplete, 1442, 4,
                         0x00001E00),
            LAYOUT_FIELD(SURFACE_STATUS, bMaxParallelScanLimit, 1446, 1, 0x08),
            LAYOUT_FIELD(SURFACE_STATUS, bCurrentParallelScanLimit, 1447, 1, 0x04),
        });
    // A two-byte delay followed directly by a one-byte scan count at offset 2.
    expectFieldsDecode<SURFACE_DELAY>(512, {
                                               LAYOUT_FIELD(SURFACE_DELAY, wDelay, 0, 2, 0x0102),
                                               LAYOUT_FIELD(SURFACE_DELAY, bParallelScanCount, 2, 1, 0x03),
                                           });
}

TEST(SurfaceAnalysisPerformanceLayoutTest, PerformanceRecordsAndVolumeProfiles)
{
    // 5464 is 0x1558, the value given for dwTotalStructureLength. The volume data starts at 0x68 =
    // 104, equal to the fixed-fields length. The physical data at 0xA68 = 2664 is 104 + 8*320,
    // which leaves room for eight 320-byte volume records.
    expectFieldsDecode<PMS_RECORD>(5464,
                                   {
                                       LAYOUT_FIELD(PMS_RECORD, dwSampleInterval, 0, 4, 0x0000003C),
                                       LAYOUT_FIELD(PMS_RECORD, dwPercentBusy, 12, 4, 0x0000004B),
                                       LAYOUT_FIELD(PMS_RECORD, dwTotalStructureLength, 72, 4, 0x00001558),
                                       LAYOUT_FIELD(PMS_RECORD, wMaxLogicalDrivesSupported, 76, 2, 0x0040),
                                       LAYOUT_FIELD(PMS_RECORD, wMaxPhysicalDrivesSupported, 78, 2, 0x0100),
                                       LAYOUT_FIELD(PMS_RECORD, dwOffsetToVolumeData, 80, 4, 0x00000068),
                                       LAYOUT_FIELD(PMS_RECORD, dwOffsetToPhysicalData, 84, 4, 0x00000A68),
                                       LAYOUT_FIELD(PMS_RECORD, dwFixedFieldsLength, 88, 4, 0x00000068),
                                       LAYOUT_FIELD(PMS_RECORD, wSizeOfStructureVolumeData, 100, 2, 320),
                                       LAYOUT_FIELD(PMS_RECORD, wSizeOfStructurePhysicalData, 102, 2, 52),
                                   });
    // dwWriteRequestCountsBySize[11] at 188 puts its element 0 at 144, so each by-size array has
    // 12 entries from 96 on. The LBA-zone arrays have 16 entries, and the last one ends exactly at
    // the 320-byte size.
    expectFieldsDecode<PMS_VOLUME_DATA>(
        320, {
                 LAYOUT_FIELD(PMS_VOLUME_DATA, dwLogicalWrites, 0, 4, 0x00010203),
                 LAYOUT_FIELD(PMS_VOLUME_DATA, dwCoalescedRequests, 84, 4, 0x54555657),
                 LAYOUT_FIELD(PMS_VOLUME_DATA, dwReadRequestCountsBySize[0], 96, 4, 0x60616263),
                 LAYOUT_FIELD(PMS_VOLUME_DATA, dwWriteRequestCountsBySize[11], 188, 4, 0xBCBDBEBF),
                 LAYOUT_FIELD(PMS_VOLUME_DATA, dwReadRequestCountsByLBAZone[15], 252, 4, 0xFCFDFEFF),
                 LAYOUT_FIELD(PMS_VOLUME_DATA, dwWriteRequestCountsByLBAZone[15], 316, 4, 0x3C3D3E3F),
             });
    expectFieldsDecode<PMS_PHYSICAL_DATA>(
        52, {
                LAYOUT_FIELD(PMS_PHYSICAL_DATA, dwReadRequests, 0, 4, 0x00000100),
                LAYOUT_FIELD(PMS_PHYSICAL_DATA, dwMaxWaitTimeBetweenCompletions, 20, 4, 0x14151617),
                LAYOUT_FIELD(PMS_PHYSICAL_DATA, dwPhysicalFlags, 24, 4, 0x18191A1B),
            });
    // volumeProfileData[1] at 1740 gives a stride of 1740 bytes. qwReadRequest[23] at 188 puts
    // element 0 at 4, right after dwDate. Fourteen elements end at 14*1740 = 24360, where
    // dwStartDate sits, and dwStartTime ends at the 24368-byte size.
    expectFieldsDecode<VOLUME_PROFILE_DATA_TOTAL>(
        24368, {
                   LAYOUT_FIELD(VOLUME_PROFILE_DATA_TOTAL, volumeProfileData[0].dwDate, 0, 4, 0x20180730),
                   LAYOUT_FIELD(VOLUME_PROFILE_DATA_TOTAL, volumeProfileData[0].qwReadRequest[23], 188, 8,
                                0x0102030405060708),
                   LAYOUT_FIELD(VOLUME_PROFILE_DATA_TOTAL, volumeProfileData[0].qwPostedWriteByPass[0], 1156,
                                8, 0x1112131415161718),
                   LAYOUT_FIELD(VOLUME_PROFILE_DATA_TOTAL, volumeProfileData[1].dwDate, 1740, 4, 0x20180731),
                   LAYOUT_FIELD(VOLUME_PROFILE_DATA_TOTAL, volumeProfileData[13].qwCacheHits[0],
                                13 * 1740 + 772, 8, 0x2122232425262728),
                   LAYOUT_FIELD(VOLUME_PROFILE_DATA_TOTAL, dwStartDate, 24360, 4, 0x20180101),
                   LAYOUT_FIELD(VOLUME_PROFILE_DATA_TOTAL, dwStartTime, 24364, 4, 0x00123456),
               });
}
