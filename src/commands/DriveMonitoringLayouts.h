// Generated code: the packed layouts of the controller's data structures. Do not edit by hand.

#pragma once

#include "commands/LayoutTypes.h"

#include <cstddef>
#include <cstdint>

// Drive monitoring layouts. Per-drive health and performance monitoring: the statistics reply, the
// thresholds and violation replies, the parameter control block with one control word per statistics
// field, and the monitoring status and delay blocks. Every structure is packed and little-endian; the
// static_asserts pin each field to its offset in the controller buffer.

// SENSE_MNP_STATISTICS, 512 bytes. Reply of SenseMNPStatisticsTrait, default length 512, for one drive:
// serial number (20 characters), firmware revision (8), product revision (40), a reference time and the
// counters, 32-bit or 64-bit as declared.
struct SENSE_MNP_STATISTICS
{
    char bSerialNumber[20];
    char bFirmwareRevision[8];
    char bProductRevision[40];
    Layout::DWord dwReferenceTime;
    Layout::QWord qwSectorsRead;
    Layout::DWord dwReadErrorsHard;
    Layout::DWord dwReadErrorsRetryRecovered;
    Layout::QWord qwReadErrorsECCCorrected;
    Layout::QWord qwSectorsWritten;
    Layout::DWord dwWriteErrorsHard;
    Layout::DWord dwWriteErrorsRetryRecovered;
    Layout::QWord qwSeekCount;
    Layout::QWord qwSeekErrors;
    Layout::DWord dwSpinCycles;
    Layout::Word wSpinUpTime;
    Layout::Word wPerformanceTest1;
    Layout::Word wPerformanceTest2;
    Layout::Word wPerformanceTest3;
    Layout::Word wPerformanceTest4;
    Layout::DWord dwReallocationSectors;
    Layout::DWord dwReallocatedSectors;
    Layout::Word wDRQTimeOuts;
    Layout::Word wOtherTimeOuts;
    Layout::Word wDriveRebuildCount;
    Layout::Word wSpinRetries;
    Layout::Word wRecoversFailedRead;
    Layout::Word wRecoversFailedWrite;
    Layout::Word wFormatErrors;
    Layout::Word wSelfTestFailures;
    Layout::DWord dwNotReadyFailures;
    Layout::DWord dwRemapAbortFailures;
    Layout::DWord dwIRQDeglitchCount;
    Layout::DWord dwBusFaults;
    Layout::DWord dwHotPlugCount;
    Layout::Word wTrackRewriteErrors;
    Layout::Word wWriteErrorsAfterRemap;
    std::uint8_t bBackgroundFirmwareRevision[8];
    Layout::Word wMediaFailures;
    Layout::Word wHardwareErrors;
    Layout::Word wAbortedCommandFailures;
    Layout::Word wSpinUpFailures;
    Layout::Word wBadTargetCount;
    Layout::DWord dwPredictiveFailureErrors;
    std::uint8_t reserved[300];
};

static_assert(offsetof(SENSE_MNP_STATISTICS, bSerialNumber) == 0);
static_assert(offsetof(SENSE_MNP_STATISTICS, bFirmwareRevision) == 20);
static_assert(offsetof(SENSE_MNP_STATISTICS, bProductRevision) == 28);
static_assert(offsetof(SENSE_MNP_STATISTICS, dwReferenceTime) == 68);
static_assert(offsetof(SENSE_MNP_STATISTICS, qwSectorsRead) == 72);
static_assert(offsetof(SENSE_MNP_STATISTICS, dwReadErrorsHard) == 80);
static_assert(offsetof(SENSE_MNP_STATISTICS, dwReadErrorsRetryRecovered) == 84);
static_assert(offsetof(SENSE_MNP_STATISTICS, qwReadErrorsECCCorrected) == 88);
static_assert(offsetof(SENSE_MNP_STATISTICS, qwSectorsWritten) == 96);
static_assert(offsetof(SENSE_MNP_STATISTICS, dwWriteErrorsHard) == 104);
static_assert(offsetof(SENSE_MNP_STATISTICS, dwWriteErrorsRetryRecovered) == 108);
static_assert(offsetof(SENSE_MNP_STATISTICS, qwSeekCount) == 112);
static_assert(offsetof(SENSE_MNP_STATISTICS, qwSeekErrors) == 120);
static_assert(offsetof(SENSE_MNP_STATISTICS, dwSpinCycles) == 128);
static_assert(offsetof(SENSE_MNP_STATISTICS, wSpinUpTime) == 132);
static_assert(offsetof(SENSE_MNP_STATISTICS, wPerformanceTest1) == 134);
static_assert(offsetof(SENSE_MNP_STATISTICS, wPerformanceTest2) == 136);
static_assert(offsetof(SENSE_MNP_STATISTICS, wPerformanceTest3) == 138);
static_assert(offsetof(SENSE_MNP_STATISTICS, wPerformanceTest4) == 140);
static_assert(offsetof(SENSE_MNP_STATISTICS, dwReallocationSectors) == 142);
static_assert(offsetof(SENSE_MNP_STATISTICS, dwReallocatedSectors) == 146);
static_assert(offsetof(SENSE_MNP_STATISTICS, wDRQTimeOuts) == 150);
static_assert(offsetof(SENSE_MNP_STATISTICS, wOtherTimeOuts) == 152);
static_assert(offsetof(SENSE_MNP_STATISTICS, wDriveRebuildCount) == 154);
static_assert(offsetof(SENSE_MNP_STATISTICS, wSpinRetries) == 156);
static_assert(offsetof(SENSE_MNP_STATISTICS, wRecoversFailedRead) == 158);
static_assert(offsetof(SENSE_MNP_STATISTICS, wRecoversFailedWrite) == 160);
static_assert(offsetof(SENSE_MNP_STATISTICS, wFormatErrors) == 162);
static_assert(offsetof(SENSE_MNP_STATISTICS, wSelfTestFailures) == 164);
static_assert(offsetof(SENSE_MNP_STATISTICS, dwNotReadyFailures) == 166);
static_assert(offsetof(SENSE_MNP_STATISTICS, dwRemapAbortFailures) == 170);
static_assert(offsetof(SENSE_MNP_STATISTICS, dwIRQDeglitchCount) == 174);
static_assert(offsetof(SENSE_MNP_STATISTICS, dwBusFaults) == 178);
static_assert(offsetof(SENSE_MNP_STATISTICS, dwHotPlugCount) == 182);
static_assert(offsetof(SENSE_MNP_STATISTICS, wTrackRewriteErrors) == 186);
static_assert(offsetof(SENSE_MNP_STATISTICS, wWriteErrorsAfterRemap) == 188);
static_assert(offsetof(SENSE_MNP_STATISTICS, bBackgroundFirmwareRevision) == 190);
static_assert(offsetof(SENSE_MNP_STATISTICS, wMediaFailures) == 198);
static_assert(offsetof(SENSE_MNP_STATISTICS, wHardwareErrors) == 200);
static_assert(offsetof(SENSE_MNP_STATISTICS, wAbortedCommandFailures) == 202);
static_assert(offsetof(SENSE_MNP_STATISTICS, wSpinUpFailures) == 204);
static_assert(offsetof(SENSE_MNP_STATISTICS, wBadTargetCount) == 206);
static_assert(offsetof(SENSE_MNP_STATISTICS, dwPredictiveFailureErrors) == 208);
static_assert(offsetof(SENSE_MNP_STATISTICS, reserved) == 212);
static_assert(sizeof(SENSE_MNP_STATISTICS) == 512);
static_assert(Layout::isControllerLayout<SENSE_MNP_STATISTICS>);

// SENSE_MNP_THRESHOLDS, 160 bytes. Thresholds for the same counters, led by a 16-bit threshold flag word.
struct SENSE_MNP_THRESHOLDS
{
    Layout::Word wThresholdFlags;
    Layout::DWord dwReferenceTime;
    Layout::DWord dwReadErrorsHard;
    Layout::DWord dwReadErrorsRetryRecovered;
    Layout::QWord qwReadErrorsECCCorrected;
    Layout::DWord dwWriteErrorsHard;
    Layout::DWord dwWriteErrorsRetryRecovered;
    Layout::QWord qwSeekErrors;
    Layout::DWord dwSpinCycles;
    Layout::Word wSpinUpTime;
    Layout::Word wPerformanceTest1;
    Layout::Word wPerformanceTest2;
    Layout::Word wPerformanceTest3;
    Layout::Word wPerformanceTest4;
    Layout::DWord dwReallocatedSectors;
    Layout::Word wDRQTimeouts;
    Layout::Word wOtherTimeOuts;
    Layout::Word wDriveRebuildCount;
    Layout::Word wSpinRetries;
    Layout::Word wRecoversFailedRead;
    Layout::Word wRecoversFailedWrite;
    Layout::Word wFormatErrors;
    Layout::Word wSelfTestFailures;
    Layout::DWord dwNotReadyFailures;
    Layout::DWord dwRemapAbortFailures;
    Layout::DWord dwIRQDeglitchCount;
    Layout::DWord dwBusFaults;
    Layout::DWord dwHotPlugCount;
    Layout::Word wTrackRewriteErrors;
    Layout::Word wWriteErrorsAfterRemap;
    Layout::Word wMediaFailures;
    Layout::Word wHardwareErrors;
    Layout::Word wAbortedCommandFailures;
    Layout::Word wSpinUpFailures;
    Layout::Word wBadTargetCount;
    Layout::DWord dwMaxPredictiveFailureErrors;
    std::uint8_t reserved[50];
};

static_assert(offsetof(SENSE_MNP_THRESHOLDS, wThresholdFlags) == 0);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, dwReferenceTime) == 2);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, dwReadErrorsHard) == 6);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, dwReadErrorsRetryRecovered) == 10);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, qwReadErrorsECCCorrected) == 14);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, dwWriteErrorsHard) == 22);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, dwWriteErrorsRetryRecovered) == 26);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, qwSeekErrors) == 30);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, dwSpinCycles) == 38);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, wSpinUpTime) == 42);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, wPerformanceTest1) == 44);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, wPerformanceTest2) == 46);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, wPerformanceTest3) == 48);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, wPerformanceTest4) == 50);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, dwReallocatedSectors) == 52);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, wDRQTimeouts) == 56);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, wOtherTimeOuts) == 58);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, wDriveRebuildCount) == 60);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, wSpinRetries) == 62);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, wRecoversFailedRead) == 64);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, wRecoversFailedWrite) == 66);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, wFormatErrors) == 68);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, wSelfTestFailures) == 70);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, dwNotReadyFailures) == 72);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, dwRemapAbortFailures) == 76);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, dwIRQDeglitchCount) == 80);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, dwBusFaults) == 84);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, dwHotPlugCount) == 88);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, wTrackRewriteErrors) == 92);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, wWriteErrorsAfterRemap) == 94);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, wMediaFailures) == 96);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, wHardwareErrors) == 98);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, wAbortedCommandFailures) == 100);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, wSpinUpFailures) == 102);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, wBadTargetCount) == 104);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, dwMaxPredictiveFailureErrors) == 106);
static_assert(offsetof(SENSE_MNP_THRESHOLDS, reserved) == 110);
static_assert(sizeof(SENSE_MNP_THRESHOLDS) == 160);
static_assert(Layout::isControllerLayout<SENSE_MNP_THRESHOLDS>);

// SENSE_MNP_VIOLATIONS, 512 bytes. Threshold violation flags (256 bytes), with an extended offset at 256,
// the physical-device limit, dwTotalStructureLength (260) and dwFixedStructureLength (264).
struct SENSE_MNP_VIOLATIONS
{
    std::uint8_t pbThresholdViolationFlags[256];
    Layout::Word wOffsetToExtendedThresholdViolationFlags;
    Layout::Word wMaximumPhysicalDevicesSupported;
    Layout::DWord dwTotalStructureLength;
    Layout::DWord dwFixedStructureLength;
    std::uint8_t reserved[244];
};

static_assert(offsetof(SENSE_MNP_VIOLATIONS, pbThresholdViolationFlags) == 0);
static_assert(offsetof(SENSE_MNP_VIOLATIONS, wOffsetToExtendedThresholdViolationFlags) == 256);
static_assert(offsetof(SENSE_MNP_VIOLATIONS, wMaximumPhysicalDevicesSupported) == 258);
static_assert(offsetof(SENSE_MNP_VIOLATIONS, dwTotalStructureLength) == 260);
static_assert(offsetof(SENSE_MNP_VIOLATIONS, dwFixedStructureLength) == 264);
static_assert(offsetof(SENSE_MNP_VIOLATIONS, reserved) == 268);
static_assert(sizeof(SENSE_MNP_VIOLATIONS) == 512);
static_assert(Layout::isControllerLayout<SENSE_MNP_VIOLATIONS>);

// MNP_PARAMETER_CONTROL, 128 bytes. One 16-bit control word per field of the statistics reply, 43 words in
// the same order, and 42 reserved bytes.
struct MNP_PARAMETER_CONTROL
{
    Layout::Word wSerialNumber;
    Layout::Word wFirmwareRevision;
    Layout::Word wProductRevision;
    Layout::Word wReferenceTime;
    Layout::Word wSectorsRead;
    Layout::Word wReadErrorsHard;
    Layout::Word wReadErrorsRetryRecovered;
    Layout::Word wReadErrorsECCCorrected;
    Layout::Word wSectorsWritten;
    Layout::Word wWriteErrorsHard;
    Layout::Word wWriteErrorsRetryRecovered;
    Layout::Word wSeekCount;
    Layout::Word wSeekErrors;
    Layout::Word wSpinCycles;
    Layout::Word wSpinUpTime;
    Layout::Word wPerformanceTest1;
    Layout::Word wPerformanceTest2;
    Layout::Word wPerformanceTest3;
    Layout::Word wPerformanceTest4;
    Layout::Word wReallocationSects;
    Layout::Word wReallocatedSects;
    Layout::Word wDRQTimeouts;
    Layout::Word wOtherTimeouts;
    Layout::Word wDriveRebuildCount;
    Layout::Word wSpinRetries;
    Layout::Word wRecoversFailedRead;
    Layout::Word wRecoversFailedWrite;
    Layout::Word wFormatErrors;
    Layout::Word wSelfTestFailures;
    Layout::Word wNotReadyFailures;
    Layout::Word wRemapAbortFailures;
    Layout::Word wIRQDeglitchCount;
    Layout::Word wBusFaults;
    Layout::Word wHotPlugCount;
    Layout::Word wTrackRewriteErrors;
    Layout::Word wWriteErrorsAfterRemap;
    Layout::Word wBackgroundFirmwareRevision;
    Layout::Word wMediaFailures;
    Layout::Word wHardwareErrors;
    Layout::Word wAbortedCommandFailures;
    Layout::Word wSpinUpFailures;
    Layout::Word wBadTargetCount;
    Layout::Word wPredictiveFailureErrors;
    std::uint8_t reserved[42];
};

static_assert(offsetof(MNP_PARAMETER_CONTROL, wSerialNumber) == 0);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wFirmwareRevision) == 2);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wProductRevision) == 4);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wReferenceTime) == 6);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wSectorsRead) == 8);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wReadErrorsHard) == 10);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wReadErrorsRetryRecovered) == 12);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wReadErrorsECCCorrected) == 14);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wSectorsWritten) == 16);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wWriteErrorsHard) == 18);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wWriteErrorsRetryRecovered) == 20);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wSeekCount) == 22);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wSeekErrors) == 24);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wSpinCycles) == 26);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wSpinUpTime) == 28);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wPerformanceTest1) == 30);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wPerformanceTest2) == 32);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wPerformanceTest3) == 34);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wPerformanceTest4) == 36);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wReallocationSects) == 38);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wReallocatedSects) == 40);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wDRQTimeouts) == 42);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wOtherTimeouts) == 44);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wDriveRebuildCount) == 46);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wSpinRetries) == 48);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wRecoversFailedRead) == 50);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wRecoversFailedWrite) == 52);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wFormatErrors) == 54);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wSelfTestFailures) == 56);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wNotReadyFailures) == 58);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wRemapAbortFailures) == 60);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wIRQDeglitchCount) == 62);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wBusFaults) == 64);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wHotPlugCount) == 66);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wTrackRewriteErrors) == 68);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wWriteErrorsAfterRemap) == 70);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wBackgroundFirmwareRevision) == 72);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wMediaFailures) == 74);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wHardwareErrors) == 76);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wAbortedCommandFailures) == 78);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wSpinUpFailures) == 80);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wBadTargetCount) == 82);
static_assert(offsetof(MNP_PARAMETER_CONTROL, wPredictiveFailureErrors) == 84);
static_assert(offsetof(MNP_PARAMETER_CONTROL, reserved) == 86);
static_assert(sizeof(MNP_PARAMETER_CONTROL) == 128);
static_assert(Layout::isControllerLayout<MNP_PARAMETER_CONTROL>);

// MNP_DELAY, 512 bytes. Parameter block with the monitoring delay (16-bit).
struct MNP_DELAY
{
    Layout::Word wDelay;
    std::uint8_t reserved[510];
};

static_assert(offsetof(MNP_DELAY, wDelay) == 0);
static_assert(offsetof(MNP_DELAY, reserved) == 2);
static_assert(sizeof(MNP_DELAY) == 512);
static_assert(Layout::isControllerLayout<MNP_DELAY>);

// MNP_STATUS, 16 bytes. Reply of SenseMNPStatusTrait, default length 16: the drive being monitored, the
// timer remaining, the monitoring delay and the monitoring status.
struct MNP_STATUS
{
    Layout::Word wCurrentDrive;
    Layout::Word wTimerRemaining;
    Layout::Word wMNPDelay;
    Layout::Word wMNPStatus;
    std::uint8_t reserved[8];
};

static_assert(offsetof(MNP_STATUS, wCurrentDrive) == 0);
static_assert(offsetof(MNP_STATUS, wTimerRemaining) == 2);
static_assert(offsetof(MNP_STATUS, wMNPDelay) == 4);
static_assert(offsetof(MNP_STATUS, wMNPStatus) == 6);
static_assert(offsetof(MNP_STATUS, reserved) == 8);
static_assert(sizeof(MNP_STATUS) == 16);
static_assert(Layout::isControllerLayout<MNP_STATUS>);
