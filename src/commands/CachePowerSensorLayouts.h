// Generated code: the packed layouts of the controller's data structures. Do not edit by hand.

#pragma once

#include "commands/LayoutTypes.h"

#include <cstddef>
#include <cstdint>

// Cache, power and sensor layouts. Cache configuration and state, the logical-unit cache (SSD caching)
// pages, the sensor and management-bus information replies, and the board power and power-mode replies and
// parameter blocks. Every structure is packed and little-endian; the static_asserts pin each field to its
// offset in the controller buffer.

// FLUSH_DISABLE_CACHE, 512 bytes. Parameter block of a cache flush and disable: one 16-bit disable flag.
struct FLUSH_DISABLE_CACHE
{
    Layout::Word wDisableFlag;
    std::uint8_t reserved[510];
};

static_assert(offsetof(FLUSH_DISABLE_CACHE, wDisableFlag) == 0);
static_assert(offsetof(FLUSH_DISABLE_CACHE, reserved) == 2);
static_assert(sizeof(FLUSH_DISABLE_CACHE) == 512);
static_assert(Layout::isControllerLayout<FLUSH_DISABLE_CACHE>);

// CACHE_CONFIG_STATUS, 512 bytes. Reply of SenseControllerCacheConfigStatusTrait, default length 512; the
// two-phase send takes the declared length from dwTotalStructureLength at 16, and dwFixedStructureLength
// stands at 24. Per-logical-drive maps: dwCacheDisabledMap (0) and dwCacheFailureMap (211), with extended
// maps located by wOffsetToExtendedCacheDisabledMap (9), wOffsetToExtendedCacheFailureMap (11),
// wOffsetToExtendedReadCacheDisabledMap (13) and wOffsetToExtendedWriteCacheDisabledMap (22); the drive
// maps read the cache-disabled map. bErrorLog holds 160 bytes at 48. Backup power state runs from
// bBackupPowerStatus (232) to dwCacheBackupTimeNeeded (261), including the 8-byte
// bDetailedLumvarHardwareStatus of the cache backup module (248).
struct CACHE_CONFIG_STATUS
{
    Layout::DWord dwCacheDisabledMap;
    Layout::Word wReadCacheSize;
    Layout::Word wWriteCacheSize;
    std::uint8_t bDisableFlag;
    Layout::Word wOffsetToExtendedCacheDisabledMap;
    Layout::Word wOffsetToExtendedCacheFailureMap;
    Layout::Word wOffsetToExtendedReadCacheDisabledMap;
    std::uint8_t bCacheConfigurationFlags;
    Layout::DWord dwTotalStructureLength;
    Layout::Word wMaximumLogicalDevicesSupported;
    Layout::Word wOffsetToExtendedWriteCacheDisabledMap;
    Layout::DWord dwFixedStructureLength;
    Layout::DWord dwMoreCacheConfigFlags;
    Layout::DWord dwStatus;
    Layout::Word wCacheDisableCode;
    Layout::Word wTotalMemorySize;
    Layout::Word wBatteryCount;
    Layout::Word wBatteryStatus;
    Layout::Word wParityReadErrors;
    Layout::Word wParityWriteErrors;
    std::uint8_t bErrorLog[160];
    Layout::Word wFailedBatteries;
    std::uint8_t bBoardPresent;
    Layout::DWord dwCacheFailureMap;
    std::uint8_t bMaxErrorLogEntries;
    std::uint8_t bNVRAMLoadStatus;
    std::uint8_t bMemorySizeShiftFactor;
    Layout::Word wNonBatteryBackedMemorySize;
    std::uint8_t bMemoryState;
    std::uint8_t bCacheAutoRev;
    Layout::Word wTotalAvailableMemorySize;
    std::uint8_t bPercentReadCache;
    std::uint8_t bPercentWriteCache;
    std::uint8_t bDefaultPercentReadCache;
    std::uint8_t bDefaultPercentWriteCache;
    Layout::Word wInstalledBatteries;
    std::uint8_t bCacheSupportFlags;
    std::uint8_t reserved2;
    std::uint8_t bBackupPowerStatus;
    Layout::Word wTotalNumberOfBackups;
    Layout::DWord dwLastBackupTime;
    Layout::DWord dwLastRestoreTime;
    std::uint8_t bGreenBackupProcessorVersionMajor;
    std::uint8_t bGreenBackupProcessorVersionMinor;
    Layout::Word wBackupHardwareError;
    std::uint8_t bGreenBackupFlags;
    std::uint8_t bDetailedLumvarHardwareStatus[8];
    std::uint8_t bRequiredBackupPowerType;
    Layout::DWord dwCacheBackupPowerNeeded;
    Layout::DWord dwCacheBackupTimeNeeded;
    std::uint8_t reserved1[247];
};

static_assert(offsetof(CACHE_CONFIG_STATUS, dwCacheDisabledMap) == 0);
static_assert(offsetof(CACHE_CONFIG_STATUS, wReadCacheSize) == 4);
static_assert(offsetof(CACHE_CONFIG_STATUS, wWriteCacheSize) == 6);
static_assert(offsetof(CACHE_CONFIG_STATUS, bDisableFlag) == 8);
static_assert(offsetof(CACHE_CONFIG_STATUS, wOffsetToExtendedCacheDisabledMap) == 9);
static_assert(offsetof(CACHE_CONFIG_STATUS, wOffsetToExtendedCacheFailureMap) == 11);
static_assert(offsetof(CACHE_CONFIG_STATUS, wOffsetToExtendedReadCacheDisabledMap) == 13);
static_assert(offsetof(CACHE_CONFIG_STATUS, bCacheConfigurationFlags) == 15);
static_assert(offsetof(CACHE_CONFIG_STATUS, dwTotalStructureLength) == 16);
static_assert(offsetof(CACHE_CONFIG_STATUS, wMaximumLogicalDevicesSupported) == 20);
static_assert(offsetof(CACHE_CONFIG_STATUS, wOffsetToExtendedWriteCacheDisabledMap) == 22);
static_assert(offsetof(CACHE_CONFIG_STATUS, dwFixedStructureLength) == 24);
static_assert(offsetof(CACHE_CONFIG_STATUS, dwMoreCacheConfigFlags) == 28);
static_assert(offsetof(CACHE_CONFIG_STATUS, dwStatus) == 32);
static_assert(offsetof(CACHE_CONFIG_STATUS, wCacheDisableCode) == 36);
static_assert(offsetof(CACHE_CONFIG_STATUS, wTotalMemorySize) == 38);
static_assert(offsetof(CACHE_CONFIG_STATUS, wBatteryCount) == 40);
static_assert(offsetof(CACHE_CONFIG_STATUS, wBatteryStatus) == 42);
static_assert(offsetof(CACHE_CONFIG_STATUS, wParityReadErrors) == 44);
static_assert(offsetof(CACHE_CONFIG_STATUS, wParityWriteErrors) == 46);
static_assert(offsetof(CACHE_CONFIG_STATUS, bErrorLog) == 48);
static_assert(offsetof(CACHE_CONFIG_STATUS, wFailedBatteries) == 208);
static_assert(offsetof(CACHE_CONFIG_STATUS, bBoardPresent) == 210);
static_assert(offsetof(CACHE_CONFIG_STATUS, dwCacheFailureMap) == 211);
static_assert(offsetof(CACHE_CONFIG_STATUS, bMaxErrorLogEntries) == 215);
static_assert(offsetof(CACHE_CONFIG_STATUS, bNVRAMLoadStatus) == 216);
static_assert(offsetof(CACHE_CONFIG_STATUS, bMemorySizeShiftFactor) == 217);
static_assert(offsetof(CACHE_CONFIG_STATUS, wNonBatteryBackedMemorySize) == 218);
static_assert(offsetof(CACHE_CONFIG_STATUS, bMemoryState) == 220);
static_assert(offsetof(CACHE_CONFIG_STATUS, bCacheAutoRev) == 221);
static_assert(offsetof(CACHE_CONFIG_STATUS, wTotalAvailableMemorySize) == 222);
static_assert(offsetof(CACHE_CONFIG_STATUS, bPercentReadCache) == 224);
static_assert(offsetof(CACHE_CONFIG_STATUS, bPercentWriteCache) == 225);
static_assert(offsetof(CACHE_CONFIG_STATUS, bDefaultPercentReadCache) == 226);
static_assert(offsetof(CACHE_CONFIG_STATUS, bDefaultPercentWriteCache) == 227);
static_assert(offsetof(CACHE_CONFIG_STATUS, wInstalledBatteries) == 228);
static_assert(offsetof(CACHE_CONFIG_STATUS, bCacheSupportFlags) == 230);
static_assert(offsetof(CACHE_CONFIG_STATUS, reserved2) == 231);
static_assert(offsetof(CACHE_CONFIG_STATUS, bBackupPowerStatus) == 232);
static_assert(offsetof(CACHE_CONFIG_STATUS, wTotalNumberOfBackups) == 233);
static_assert(offsetof(CACHE_CONFIG_STATUS, dwLastBackupTime) == 235);
static_assert(offsetof(CACHE_CONFIG_STATUS, dwLastRestoreTime) == 239);
static_assert(offsetof(CACHE_CONFIG_STATUS, bGreenBackupProcessorVersionMajor) == 243);
static_assert(offsetof(CACHE_CONFIG_STATUS, bGreenBackupProcessorVersionMinor) == 244);
static_assert(offsetof(CACHE_CONFIG_STATUS, wBackupHardwareError) == 245);
static_assert(offsetof(CACHE_CONFIG_STATUS, bGreenBackupFlags) == 247);
static_assert(offsetof(CACHE_CONFIG_STATUS, bDetailedLumvarHardwareStatus) == 248);
static_assert(offsetof(CACHE_CONFIG_STATUS, bRequiredBackupPowerType) == 256);
static_assert(offsetof(CACHE_CONFIG_STATUS, dwCacheBackupPowerNeeded) == 257);
static_assert(offsetof(CACHE_CONFIG_STATUS, dwCacheBackupTimeNeeded) == 261);
static_assert(offsetof(CACHE_CONFIG_STATUS, reserved1) == 265);
static_assert(sizeof(CACHE_CONFIG_STATUS) == 512);
static_assert(Layout::isControllerLayout<CACHE_CONFIG_STATUS>);

// LU_CACHE_SENSE, 512 bytes. Settings page of a logical-unit cache, one of the pages read with
// SenseSSDCacheLUNTrait: caching algorithm, write policy, primary unit, cache line size in blocks, command
// limits, the requested write policy and the reason for the current one, and the warm depth at 75.
struct LU_CACHE_SENSE
{
    Layout::Word wValidDataLength;
    std::uint8_t bVersion;
    std::uint8_t bCachingAlgorithm;
    std::uint8_t bWritePolicy;
    Layout::Word wPrimaryLUN;
    Layout::DWord dwCacheLineSizeBlocks;
    std::uint8_t bMaxWriteCommands;
    std::uint8_t bMaxReadCommands;
    std::uint8_t bRequestedWritePolicy;
    std::uint8_t bWritePolicyReason;
    std::uint8_t reserved1[49];
    std::uint8_t reserved2[11];
    std::uint8_t bWarmDepth;
    std::uint8_t reserved3[436];
};

static_assert(offsetof(LU_CACHE_SENSE, wValidDataLength) == 0);
static_assert(offsetof(LU_CACHE_SENSE, bVersion) == 2);
static_assert(offsetof(LU_CACHE_SENSE, bCachingAlgorithm) == 3);
static_assert(offsetof(LU_CACHE_SENSE, bWritePolicy) == 4);
static_assert(offsetof(LU_CACHE_SENSE, wPrimaryLUN) == 5);
static_assert(offsetof(LU_CACHE_SENSE, dwCacheLineSizeBlocks) == 7);
static_assert(offsetof(LU_CACHE_SENSE, bMaxWriteCommands) == 11);
static_assert(offsetof(LU_CACHE_SENSE, bMaxReadCommands) == 12);
static_assert(offsetof(LU_CACHE_SENSE, bRequestedWritePolicy) == 13);
static_assert(offsetof(LU_CACHE_SENSE, bWritePolicyReason) == 14);
static_assert(offsetof(LU_CACHE_SENSE, reserved1) == 15);
static_assert(offsetof(LU_CACHE_SENSE, reserved2) == 64);
static_assert(offsetof(LU_CACHE_SENSE, bWarmDepth) == 75);
static_assert(offsetof(LU_CACHE_SENSE, reserved3) == 76);
static_assert(sizeof(LU_CACHE_SENSE) == 512);
static_assert(Layout::isControllerLayout<LU_CACHE_SENSE>);

// LU_CACHE_CREATE, 512 bytes. The same settings as a parameter block for creating a logical-unit cache,
// without bRequestedWritePolicy and bWritePolicyReason; the warm depth stays at 75.
struct LU_CACHE_CREATE
{
    Layout::Word wValidDataLength;
    std::uint8_t bVersion;
    std::uint8_t bCachingAlgorithm;
    std::uint8_t bWritePolicy;
    Layout::Word wPrimaryLUN;
    Layout::DWord dwCacheLineSizeBlocks;
    std::uint8_t bMaxWriteCommands;
    std::uint8_t bMaxReadCommands;
    std::uint8_t reserved1[51];
    std::uint8_t reserved2[11];
    std::uint8_t bWarmDepth;
    std::uint8_t reserved3[436];
};

static_assert(offsetof(LU_CACHE_CREATE, wValidDataLength) == 0);
static_assert(offsetof(LU_CACHE_CREATE, bVersion) == 2);
static_assert(offsetof(LU_CACHE_CREATE, bCachingAlgorithm) == 3);
static_assert(offsetof(LU_CACHE_CREATE, bWritePolicy) == 4);
static_assert(offsetof(LU_CACHE_CREATE, wPrimaryLUN) == 5);
static_assert(offsetof(LU_CACHE_CREATE, dwCacheLineSizeBlocks) == 7);
static_assert(offsetof(LU_CACHE_CREATE, bMaxWriteCommands) == 11);
static_assert(offsetof(LU_CACHE_CREATE, bMaxReadCommands) == 12);
static_assert(offsetof(LU_CACHE_CREATE, reserved1) == 13);
static_assert(offsetof(LU_CACHE_CREATE, reserved2) == 64);
static_assert(offsetof(LU_CACHE_CREATE, bWarmDepth) == 75);
static_assert(offsetof(LU_CACHE_CREATE, reserved3) == 76);
static_assert(sizeof(LU_CACHE_CREATE) == 512);
static_assert(Layout::isControllerLayout<LU_CACHE_CREATE>);

// LU_CACHE_STATS, 512 bytes. Statistics page of a logical-unit cache (SenseSSDCacheLUNTrait): state, dirty
// cache lines, 64-bit hit and miss counters for reads and writes, load failures.
struct LU_CACHE_STATS
{
    Layout::Word wValidDataLength;
    std::uint8_t bVersion;
    std::uint8_t bCacheState;
    Layout::DWord dwDirtyCacheLines;
    Layout::QWord qwReadCacheHits;
    Layout::QWord qwReadCacheMissDoLoad;
    Layout::QWord qwReadCacheMissLoading;
    Layout::QWord qwReadCacheMissSkip;
    Layout::QWord qwWriteCacheHits;
    Layout::QWord qwWriteCacheMissDoLoad;
    Layout::QWord qwWriteCacheMissLoading;
    Layout::QWord qwWriteCacheMissSkip;
    Layout::DWord dwLoadFailures;
    Layout::QWord qwReadCacheMissTotal;
    Layout::QWord qwWriteCacheMissTotal;
    Layout::QWord qwReadCacheMissLocked;
    Layout::QWord qwWriteCacheMissLocked;
    Layout::DWord dwStartingDirtyCacheLines;
    std::uint8_t reserved1[400];
};

static_assert(offsetof(LU_CACHE_STATS, wValidDataLength) == 0);
static_assert(offsetof(LU_CACHE_STATS, bVersion) == 2);
static_assert(offsetof(LU_CACHE_STATS, bCacheState) == 3);
static_assert(offsetof(LU_CACHE_STATS, dwDirtyCacheLines) == 4);
static_assert(offsetof(LU_CACHE_STATS, qwReadCacheHits) == 8);
static_assert(offsetof(LU_CACHE_STATS, qwReadCacheMissDoLoad) == 16);
static_assert(offsetof(LU_CACHE_STATS, qwReadCacheMissLoading) == 24);
static_assert(offsetof(LU_CACHE_STATS, qwReadCacheMissSkip) == 32);
static_assert(offsetof(LU_CACHE_STATS, qwWriteCacheHits) == 40);
static_assert(offsetof(LU_CACHE_STATS, qwWriteCacheMissDoLoad) == 48);
static_assert(offsetof(LU_CACHE_STATS, qwWriteCacheMissLoading) == 56);
static_assert(offsetof(LU_CACHE_STATS, qwWriteCacheMissSkip) == 64);
static_assert(offsetof(LU_CACHE_STATS, dwLoadFailures) == 72);
static_assert(offsetof(LU_CACHE_STATS, qwReadCacheMissTotal) == 76);
static_assert(offsetof(LU_CACHE_STATS, qwWriteCacheMissTotal) == 84);
static_assert(offsetof(LU_CACHE_STATS, qwReadCacheMissLocked) == 92);
static_assert(offsetof(LU_CACHE_STATS, qwWriteCacheMissLocked) == 100);
static_assert(offsetof(LU_CACHE_STATS, dwStartingDirtyCacheLines) == 108);
static_assert(offsetof(LU_CACHE_STATS, reserved1) == 112);
static_assert(sizeof(LU_CACHE_STATS) == 512);
static_assert(Layout::isControllerLayout<LU_CACHE_STATS>);

// LU_CACHE_RAM_INFO, 512 bytes. RAM information page (SenseSSDCacheLUNTrait): memory used and available
// for logical-unit caching and four algorithm descriptions of seven bytes each (type, bytes per cache
// line, fixed header size, data volumes per cache volume, largest cache and data volume sizes as bit
// counts).
struct LU_CACHE_RAM_INFO
{
    Layout::Word wValidDataLength;
    std::uint8_t bVersion;
    Layout::DWord dwMemoryUsedForLUCacheBytes;
    Layout::DWord dwMemoryAvailableForLUCacheBytes;
    std::uint8_t bAlgo0Type;
    std::uint8_t bAlgo0BytesPerCacheLine;
    Layout::Word wAlgo0FixedHeaderSizeBytes;
    std::uint8_t bAlgo0DataVolumesPerCacheVolume;
    std::uint8_t bAlgo0MaxCacheVolumeSizeBits;
    std::uint8_t bAlgo0MaxDataVolumeSizeBits;
    std::uint8_t bAlgo1Type;
    std::uint8_t bAlgo1BytesPerCacheLine;
    Layout::Word wAlgo1FixedHeaderSizeBytes;
    std::uint8_t bAlgo1DataVolumesPerCacheVolume;
    std::uint8_t bAlgo1MaxCacheVolumeSizeBits;
    std::uint8_t bAlgo1MaxDataVolumeSizeBits;
    std::uint8_t bAlgo2Type;
    std::uint8_t bAlgo2BytesPerCacheLine;
    Layout::Word wAlgo2FixedHeaderSizeBytes;
    std::uint8_t bAlgo2DataVolumesPerCacheVolume;
    std::uint8_t bAlgo2MaxCacheVolumeSizeBits;
    std::uint8_t bAlgo2MaxDataVolumeSizeBits;
    std::uint8_t bAlgo3Type;
    std::uint8_t bAlgo3BytesPerCacheLine;
    Layout::Word wAlgo3FixedHeaderSizeBytes;
    std::uint8_t bAlgo3DataVolumesPerCacheVolume;
    std::uint8_t bAlgo3MaxCacheVolumeSizeBits;
    std::uint8_t bAlgo3MaxDataVolumeSizeBits;
    std::uint8_t reserved1[473];
};

static_assert(offsetof(LU_CACHE_RAM_INFO, wValidDataLength) == 0);
static_assert(offsetof(LU_CACHE_RAM_INFO, bVersion) == 2);
static_assert(offsetof(LU_CACHE_RAM_INFO, dwMemoryUsedForLUCacheBytes) == 3);
static_assert(offsetof(LU_CACHE_RAM_INFO, dwMemoryAvailableForLUCacheBytes) == 7);
static_assert(offsetof(LU_CACHE_RAM_INFO, bAlgo0Type) == 11);
static_assert(offsetof(LU_CACHE_RAM_INFO, bAlgo0BytesPerCacheLine) == 12);
static_assert(offsetof(LU_CACHE_RAM_INFO, wAlgo0FixedHeaderSizeBytes) == 13);
static_assert(offsetof(LU_CACHE_RAM_INFO, bAlgo0DataVolumesPerCacheVolume) == 15);
static_assert(offsetof(LU_CACHE_RAM_INFO, bAlgo0MaxCacheVolumeSizeBits) == 16);
static_assert(offsetof(LU_CACHE_RAM_INFO, bAlgo0MaxDataVolumeSizeBits) == 17);
static_assert(offsetof(LU_CACHE_RAM_INFO, bAlgo1Type) == 18);
static_assert(offsetof(LU_CACHE_RAM_INFO, bAlgo1BytesPerCacheLine) == 19);
static_assert(offsetof(LU_CACHE_RAM_INFO, wAlgo1FixedHeaderSizeBytes) == 20);
static_assert(offsetof(LU_CACHE_RAM_INFO, bAlgo1DataVolumesPerCacheVolume) == 22);
static_assert(offsetof(LU_CACHE_RAM_INFO, bAlgo1MaxCacheVolumeSizeBits) == 23);
static_assert(offsetof(LU_CACHE_RAM_INFO, bAlgo1MaxDataVolumeSizeBits) == 24);
static_assert(offsetof(LU_CACHE_RAM_INFO, bAlgo2Type) == 25);
static_assert(offsetof(LU_CACHE_RAM_INFO, bAlgo2BytesPerCacheLine) == 26);
static_assert(offsetof(LU_CACHE_RAM_INFO, wAlgo2FixedHeaderSizeBytes) == 27);
static_assert(offsetof(LU_CACHE_RAM_INFO, bAlgo2DataVolumesPerCacheVolume) == 29);
static_assert(offsetof(LU_CACHE_RAM_INFO, bAlgo2MaxCacheVolumeSizeBits) == 30);
static_assert(offsetof(LU_CACHE_RAM_INFO, bAlgo2MaxDataVolumeSizeBits) == 31);
static_assert(offsetof(LU_CACHE_RAM_INFO, bAlgo3Type) == 32);
static_assert(offsetof(LU_CACHE_RAM_INFO, bAlgo3BytesPerCacheLine) == 33);
static_assert(offsetof(LU_CACHE_RAM_INFO, wAlgo3FixedHeaderSizeBytes) == 34);
static_assert(offsetof(LU_CACHE_RAM_INFO, bAlgo3DataVolumesPerCacheVolume) == 36);
static_assert(offsetof(LU_CACHE_RAM_INFO, bAlgo3MaxCacheVolumeSizeBits) == 37);
static_assert(offsetof(LU_CACHE_RAM_INFO, bAlgo3MaxDataVolumeSizeBits) == 38);
static_assert(offsetof(LU_CACHE_RAM_INFO, reserved1) == 39);
static_assert(sizeof(LU_CACHE_RAM_INFO) == 512);
static_assert(Layout::isControllerLayout<LU_CACHE_RAM_INFO>);

// SENSOR_INFO, 1516 bytes. Reply of SenseSensorInfoTrait, default length 1516: number of sensors, version,
// the size of one sensor record, and 1504 bytes of sensor records.
struct SENSOR_INFO
{
    Layout::DWord dwNumberOfSensors;
    Layout::DWord dwVersion;
    Layout::DWord dwSizeOfSensorInfoStructure;
    std::uint8_t bData[1504];
};

static_assert(offsetof(SENSOR_INFO, dwNumberOfSensors) == 0);
static_assert(offsetof(SENSOR_INFO, dwVersion) == 4);
static_assert(offsetof(SENSOR_INFO, dwSizeOfSensorInfoStructure) == 8);
static_assert(offsetof(SENSOR_INFO, bData) == 12);
static_assert(sizeof(SENSOR_INFO) == 1516);
static_assert(Layout::isControllerLayout<SENSOR_INFO>);

// I2C_INFO, 256 bytes. Reply of SenseI2CInfoTrait, default length 256: the I2C slave address, a
// configuration byte, a 16-bit pad and 252 data bytes.
struct I2C_INFO
{
    std::uint8_t bSlaveAddress;
    std::uint8_t bConfiguration;
    Layout::Word wPadding;
    std::uint8_t bData[252];
};

static_assert(offsetof(I2C_INFO, bSlaveAddress) == 0);
static_assert(offsetof(I2C_INFO, bConfiguration) == 1);
static_assert(offsetof(I2C_INFO, wPadding) == 2);
static_assert(offsetof(I2C_INFO, bData) == 4);
static_assert(sizeof(I2C_INFO) == 256);
static_assert(Layout::isControllerLayout<I2C_INFO>);

// MCTP_INFO, 256 bytes. Reply of SenseMCTPInfoTrait, default length 256: the MCTP endpoint identifier, the
// PCI bus, device and function, and 252 data bytes.
struct MCTP_INFO
{
    std::uint8_t bEID;
    std::uint8_t bBus;
    std::uint8_t bDevice;
    std::uint8_t bFunction;
    std::uint8_t bData[252];
};

static_assert(offsetof(MCTP_INFO, bEID) == 0);
static_assert(offsetof(MCTP_INFO, bBus) == 1);
static_assert(offsetof(MCTP_INFO, bDevice) == 2);
static_assert(offsetof(MCTP_INFO, bFunction) == 3);
static_assert(offsetof(MCTP_INFO, bData) == 4);
static_assert(sizeof(MCTP_INFO) == 256);
static_assert(Layout::isControllerLayout<MCTP_INFO>);

// TOTAL_BOARD_POWER, 4 bytes. Reply of GetTotalBoardPowerTrait: one 32-bit value.
struct TOTAL_BOARD_POWER
{
    Layout::DWord dwTotalBoardPower;
};

static_assert(offsetof(TOTAL_BOARD_POWER, dwTotalBoardPower) == 0);
static_assert(sizeof(TOTAL_BOARD_POWER) == 4);
static_assert(Layout::isControllerLayout<TOTAL_BOARD_POWER>);

// GET_POWER_MODE, 17 bytes. Reply of GetPowerModeTrait, default length 17: operational and configured
// power modes, warning map, survival mode thresholds and the selected survival mode.
struct GET_POWER_MODE
{
    Layout::DWord dwPowerModeOperational;
    Layout::DWord dwPowerModeConfigured;
    Layout::DWord dwWarningMap;
    Layout::DWord dwSurvivalModeThresholds;
    std::uint8_t bSelectedSurvivalMode;
};

static_assert(offsetof(GET_POWER_MODE, dwPowerModeOperational) == 0);
static_assert(offsetof(GET_POWER_MODE, dwPowerModeConfigured) == 4);
static_assert(offsetof(GET_POWER_MODE, dwWarningMap) == 8);
static_assert(offsetof(GET_POWER_MODE, dwSurvivalModeThresholds) == 12);
static_assert(offsetof(GET_POWER_MODE, bSelectedSurvivalMode) == 16);
static_assert(sizeof(GET_POWER_MODE) == 17);
static_assert(Layout::isControllerLayout<GET_POWER_MODE>);

// GET_DEFAULT_POWER_MODE, 1 byte. Reply of GetDefaultPowerModeTrait: one byte.
struct GET_DEFAULT_POWER_MODE
{
    std::uint8_t bDefaultPowerMode;
};

static_assert(offsetof(GET_DEFAULT_POWER_MODE, bDefaultPowerMode) == 0);
static_assert(sizeof(GET_DEFAULT_POWER_MODE) == 1);
static_assert(Layout::isControllerLayout<GET_DEFAULT_POWER_MODE>);

// SET_POWER_MODE, 4 bytes. Parameter block with the power mode to set (32-bit).
struct SET_POWER_MODE
{
    Layout::DWord dwPowerMode;
};

static_assert(offsetof(SET_POWER_MODE, dwPowerMode) == 0);
static_assert(sizeof(SET_POWER_MODE) == 4);
static_assert(Layout::isControllerLayout<SET_POWER_MODE>);

// SET_SURVIVAL_MODE, 1 byte. Parameter block with the survival mode to set (one byte).
struct SET_SURVIVAL_MODE
{
    std::uint8_t bSurvivalMode;
};

static_assert(offsetof(SET_SURVIVAL_MODE, bSurvivalMode) == 0);
static_assert(sizeof(SET_SURVIVAL_MODE) == 1);
static_assert(Layout::isControllerLayout<SET_SURVIVAL_MODE>);
