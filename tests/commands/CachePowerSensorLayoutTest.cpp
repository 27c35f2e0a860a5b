#include "commands/CachePowerSensorLayouts.h"

#include "LayoutTestBuffer.h"

#include <gtest/gtest.h>

// Each LAYOUT_FIELD names a field with its byte offset, width and expected value. Offsets 8, 9, 11
// and 13 carry a byte and then three words with no gap between them. bErrorLog[159] at 207 puts
// the array's start at 48, and bDetailedLumvarHardwareStatus[7] at 255 puts that array at 248.
// Many values are built from the field's own offsets (dwStatus at 32 is 0x20212223).
// dwFixedStructureLength, 0x109 or 265, equals the end of the last listed field, 261 + 4.
TEST(CachePowerSensorLayoutTest, CacheConfigStatusSizesMapsAndBackupPower)
{
    expectFieldsDecode<CACHE_CONFIG_STATUS>(
        512, {
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, dwCacheDisabledMap, 0, 4, 0x00000003),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, wReadCacheSize, 4, 2, 0x0400),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, wWriteCacheSize, 6, 2, 0x0C00),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, bDisableFlag, 8, 1, 0x01),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, wOffsetToExtendedCacheDisabledMap, 9, 2, 0x0200),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, wOffsetToExtendedCacheFailureMap, 11, 2, 0x0240),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, wOffsetToExtendedReadCacheDisabledMap, 13, 2, 0x0280),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, dwTotalStructureLength, 16, 4, 0x00000300),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, wMaximumLogicalDevicesSupported, 20, 2, 0x0040),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, wOffsetToExtendedWriteCacheDisabledMap, 22, 2, 0x02C0),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, dwFixedStructureLength, 24, 4, 0x00000109),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, dwStatus, 32, 4, 0x20212223),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, wTotalMemorySize, 38, 2, 0x1000),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, wBatteryStatus, 42, 2, 0x2A2B),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, bErrorLog[159], 207, 1, 0xCF),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, bBoardPresent, 210, 1, 0x01),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, dwCacheFailureMap, 211, 4, 0xD3D4D5D6),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, wTotalAvailableMemorySize, 222, 2, 0x0F00),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, bPercentReadCache, 224, 1, 10),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, bPercentWriteCache, 225, 1, 90),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, reserved2, 231, 1, 0xE7),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, bBackupPowerStatus, 232, 1, 0x02),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, wTotalNumberOfBackups, 233, 2, 0xE9EA),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, dwLastBackupTime, 235, 4, 0xEBECEDEE),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, bDetailedLumvarHardwareStatus[7], 255, 1, 0xFF),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, bRequiredBackupPowerType, 256, 1, 0x01),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, dwCacheBackupPowerNeeded, 257, 4, 0x01020304),
                 LAYOUT_FIELD(CACHE_CONFIG_STATUS, dwCacheBackupTimeNeeded, 261, 4, 0x05060708),
             });
}

// wValidDataLength 0x4C is 76, one past bWarmDepth at 75, the last field listed for this page.
TEST(CachePowerSensorLayoutTest, LogicalUnitCachePages)
{
    expectFieldsDecode<LU_CACHE_SENSE>(
        512, {
                 LAYOUT_FIELD(LU_CACHE_SENSE, wValidDataLength, 0, 2, 0x004C),
                 LAYOUT_FIELD(LU_CACHE_SENSE, wPrimaryLUN, 5, 2, 0x0102),
                 LAYOUT_FIELD(LU_CACHE_SENSE, dwCacheLineSizeBlocks, 7, 4, 0x03040506),
                 LAYOUT_FIELD(LU_CACHE_SENSE, bRequestedWritePolicy, 13, 1, 0x01),
                 LAYOUT_FIELD(LU_CACHE_SENSE, bWritePolicyReason, 14, 1, 0x02),
                 LAYOUT_FIELD(LU_CACHE_SENSE, bWarmDepth, 75, 1, 0x4B),
             });
    // Shares the offset of bWarmDepth, 75, with the sense page.
    expectFieldsDecode<LU_CACHE_CREATE>(512, {
                                                 LAYOUT_FIELD(LU_CACHE_CREATE, bMaxReadCommands, 12, 1, 0x0C),
                                                 LAYOUT_FIELD(LU_CACHE_CREATE, bWarmDepth, 75, 1, 0x4B),
                                             });
    // The 8-byte counters at 8 and 76 use values made of the eight offsets they cover, 0x08 to
    // 0x0F and 0x4C to 0x53.
    expectFieldsDecode<LU_CACHE_STATS>(
        512, {
                 LAYOUT_FIELD(LU_CACHE_STATS, bCacheState, 3, 1, 0x03),
                 LAYOUT_FIELD(LU_CACHE_STATS, dwDirtyCacheLines, 4, 4, 0x04050607),
                 LAYOUT_FIELD(LU_CACHE_STATS, qwReadCacheHits, 8, 8, 0x08090A0B0C0D0E0F),
                 LAYOUT_FIELD(LU_CACHE_STATS, dwLoadFailures, 72, 4, 0x48494A4B),
                 LAYOUT_FIELD(LU_CACHE_STATS, qwReadCacheMissTotal, 76, 8, 0x4C4D4E4F50515253),
                 LAYOUT_FIELD(LU_CACHE_STATS, dwStartingDirtyCacheLines, 108, 4, 0x6C6D6E6F),
             });
    // Both 4-byte fields start at odd offsets, 3 and 7, and the word follows at 13.
    expectFieldsDecode<LU_CACHE_RAM_INFO>(
        512, {
                 LAYOUT_FIELD(LU_CACHE_RAM_INFO, dwMemoryUsedForLUCacheBytes, 3, 4, 0x03040506),
                 LAYOUT_FIELD(LU_CACHE_RAM_INFO, dwMemoryAvailableForLUCacheBytes, 7, 4, 0x0708090A),
                 LAYOUT_FIELD(LU_CACHE_RAM_INFO, wAlgo0FixedHeaderSizeBytes, 13, 2, 0x0D0E),
                 LAYOUT_FIELD(LU_CACHE_RAM_INFO, bAlgo3MaxDataVolumeSizeBits, 38, 1, 0x26),
             });
}

TEST(CachePowerSensorLayoutTest, SensorBusAndPowerReplies)
{
    // bData[0] at 12 and bData[1503] at 1515 mean the array fills every byte from the 12-byte
    // header to the end of the 1516-byte buffer.
    expectFieldsDecode<SENSOR_INFO>(
        1516, {
                  LAYOUT_FIELD(SENSOR_INFO, dwNumberOfSensors, 0, 4, 0x00000005),
                  LAYOUT_FIELD(SENSOR_INFO, dwVersion, 4, 4, 0x00000002),
                  LAYOUT_FIELD(SENSOR_INFO, dwSizeOfSensorInfoStructure, 8, 4, 0x00000010),
                  LAYOUT_FIELD(SENSOR_INFO, bData[0], 12, 1, 0x0C),
                  LAYOUT_FIELD(SENSOR_INFO, bData[1503], 1515, 1, 0xEB),
              });
    // bData[251] at 255 places the array at offset 4, running to the last of the 256 bytes.
    expectFieldsDecode<I2C_INFO>(256, {
                                          LAYOUT_FIELD(I2C_INFO, bSlaveAddress, 0, 1, 0xA0),
                                          LAYOUT_FIELD(I2C_INFO, bConfiguration, 1, 1, 0x01),
                                          LAYOUT_FIELD(I2C_INFO, bData[251], 255, 1, 0xFF),
                                      });
    // The first four bytes are single-byte fields, in the order EID, bus, device, function.
    expectFieldsDecode<MCTP_INFO>(256, {
                                           LAYOUT_FIELD(MCTP_INFO, bEID, 0, 1, 0x08),
                                           LAYOUT_FIELD(MCTP_INFO, bBus, 1, 1, 0x5E),
                                           LAYOUT_FIELD(MCTP_INFO, bDevice, 2, 1, 0x00),
                                           LAYOUT_FIELD(MCTP_INFO, bFunction, 3, 1, 0x01),
                                       });
    // Four 4-byte fields and one byte give 17 bytes, the buffer size used, so the last field ends
    // exactly at the buffer's end.
    expectFieldsDecode<GET_POWER_MODE>(
        17, {
                LAYOUT_FIELD(GET_POWER_MODE, dwPowerModeOperational, 0, 4, 0x00000002),
                LAYOUT_FIELD(GET_POWER_MODE, dwPowerModeConfigured, 4, 4, 0x00000003),
                LAYOUT_FIELD(GET_POWER_MODE, dwWarningMap, 8, 4, 0x08090A0B),
                LAYOUT_FIELD(GET_POWER_MODE, dwSurvivalModeThresholds, 12, 4, 0x0C0D0E0F),
                LAYOUT_FIELD(GET_POWER_MODE, bSelectedSurvivalMode, 16, 1, 0x01),
            });
    // One 4-byte field filling a 4-byte buffer.
    expectFieldsDecode<TOTAL_BOARD_POWER>(
        4, {LAYOUT_FIELD(TOTAL_BOARD_POWER, dwTotalBoardPower, 0, 4, 0x00004E20)});
    // The single-byte power replies below each fill a one-byte buffer.
    expectFieldsDecode<GET_DEFAULT_POWER_MODE>(
        1, {LAYOUT_FIELD(GET_DEFAULT_POWER_MODE, bDefaultPowerMode, 0, 1, 0x02)});
    expectFieldsDecode<SET_SURVIVAL_MODE>(1, {LAYOUT_FIELD(SET_SURVIVAL_MODE, bSurvivalMode, 0, 1, 0x01)});
    // The disable flag is a 2-byte field at offset 0 of a 512-byte buffer.
    expectFieldsDecode<FLUSH_DISABLE_CACHE>(512,
                                            {LAYOUT_FIELD(FLUSH_DISABLE_CACHE, wDisableFlag, 0, 2, 0x0001)});
}
