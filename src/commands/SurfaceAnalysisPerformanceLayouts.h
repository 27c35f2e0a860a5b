// Generated code: the packed layouts of the controller's data structures. Do not edit by hand.

#pragma once

#include "commands/LayoutTypes.h"

#include <cstddef>
#include <cstdint>

// Surface analysis and performance statistics layouts. The surface analysis status reply and delay block,
// the performance monitoring record with its per-volume and per-drive records, and the per-volume request
// profiles by period. Every structure is packed and little-endian; the static_asserts pin each field to
// its offset in the controller buffer.

// SURFACE_STATUS, 7168 bytes. Reply of SenseSurfaceStatusTrait, default length 7168; the two-phase send
// takes the declared length from dwTotalStructureLength at 1422, and dwFixedStructureLength stands at
// 1430. Three arrays come in a small and a big form: pdwCurrentBlock (32 entries at 102) and
// pdwBigCurrentBlock (128 at 718), pbSurfaceAnalysisStatus (8 bytes at 230) and pbBigSurfaceAnalysisStatus
// (32 at 1230), pdwInconsistentBlock (8 entries at 238) and pdwBigInconsistentBlock (32 at 1262). Seven
// 32-bit offsets from 1394 to 1418 locate the extended forms of the status, pass time, pass count,
// controller reset, reassigned block, inconsistent block and current block arrays; three more (1434 to
// 1442) locate the parity repair counts and the extended initialisation percentage. The status, pass time,
// pass count, reassigned-block and initialisation arrays hold one entry per logical drive; the drive maps
// read them in their small or extended form.
struct SURFACE_STATUS
{
    Layout::Word wCurrentDrive;
    std::uint8_t pbCurrentHead[32];
    Layout::Word pwCurrentCylinder[32];
    Layout::Word wTimerRemaining;
    Layout::Word wSurfaceDelay;
    Layout::DWord pdwCurrentBlock[32];
    std::uint8_t pbSurfaceAnalysisStatus[8];
    Layout::DWord pdwInconsistentBlock[8];
    Layout::DWord pdwSurfaceAnalysisPassTime[32];
    Layout::DWord pdwSurfaceAnalysisPassCount[32];
    Layout::Word pwControllerResets[32];
    Layout::DWord pdwBlocksReassigned[32];
    Layout::DWord pdwBigCurrentBlock[128];
    std::uint8_t pbBigSurfaceAnalysisStatus[32];
    Layout::DWord pdwBigInconsistentBlock[32];
    Layout::Word wCurrentVolume;
    std::uint8_t bInitializationPercentageComplete;
    std::uint8_t reserved2;
    Layout::DWord dwOffsetToExtendedSurfaceAnalysisStatus;
    Layout::DWord dwOffsetToExtendedSurfaceAnalysisPassTime;
    Layout::DWord dwOffsetToExtendedSurfaceAnalysisPassCount;
    Layout::DWord dwOffsetToExtendedControllerResets;
    Layout::DWord dwOffsetToExtendedBlocksReassigned;
    Layout::DWord dwOffsetToExtendedInconsistentBlock;
    Layout::DWord dwOffsetToExtendedCurrentBlock;
    Layout::DWord dwTotalStructureLength;
    Layout::Word wMaximumLogicalDevicesSupported;
    Layout::Word wMaximumPhysicalDevicesSupported;
    Layout::DWord dwFixedStructureLength;
    Layout::DWord dwOffsetToVolumeParityInconsistenciesRepaired;
    Layout::DWord dwOffsetToDriveParityInconsistenciesRepaired;
    Layout::DWord dwOffsetToExtendedInitializationPercentComplete;
    std::uint8_t bMaxParallelScanLimit;
    std::uint8_t bCurrentParallelScanLimit;
    std::uint8_t reserved1[5720];
};

static_assert(offsetof(SURFACE_STATUS, wCurrentDrive) == 0);
static_assert(offsetof(SURFACE_STATUS, pbCurrentHead) == 2);
static_assert(offsetof(SURFACE_STATUS, pwCurrentCylinder) == 34);
static_assert(offsetof(SURFACE_STATUS, wTimerRemaining) == 98);
static_assert(offsetof(SURFACE_STATUS, wSurfaceDelay) == 100);
static_assert(offsetof(SURFACE_STATUS, pdwCurrentBlock) == 102);
static_assert(offsetof(SURFACE_STATUS, pbSurfaceAnalysisStatus) == 230);
static_assert(offsetof(SURFACE_STATUS, pdwInconsistentBlock) == 238);
static_assert(offsetof(SURFACE_STATUS, pdwSurfaceAnalysisPassTime) == 270);
static_assert(offsetof(SURFACE_STATUS, pdwSurfaceAnalysisPassCount) == 398);
static_assert(offsetof(SURFACE_STATUS, pwControllerResets) == 526);
static_assert(offsetof(SURFACE_STATUS, pdwBlocksReassigned) == 590);
static_assert(offsetof(SURFACE_STATUS, pdwBigCurrentBlock) == 718);
static_assert(offsetof(SURFACE_STATUS, pbBigSurfaceAnalysisStatus) == 1230);
static_assert(offsetof(SURFACE_STATUS, pdwBigInconsistentBlock) == 1262);
static_assert(offsetof(SURFACE_STATUS, wCurrentVolume) == 1390);
static_assert(offsetof(SURFACE_STATUS, bInitializationPercentageComplete) == 1392);
static_assert(offsetof(SURFACE_STATUS, reserved2) == 1393);
static_assert(offsetof(SURFACE_STATUS, dwOffsetToExtendedSurfaceAnalysisStatus) == 1394);
static_assert(offsetof(SURFACE_STATUS, dwOffsetToExtendedSurfaceAnalysisPassTime) == 1398);
static_assert(offsetof(SURFACE_STATUS, dwOffsetToExtendedSurfaceAnalysisPassCount) == 1402);
static_assert(offsetof(SURFACE_STATUS, dwOffsetToExtendedControllerResets) == 1406);
static_assert(offsetof(SURFACE_STATUS, dwOffsetToExtendedBlocksReassigned) == 1410);
static_assert(offsetof(SURFACE_STATUS, dwOffsetToExtendedInconsistentBlock) == 1414);
static_assert(offsetof(SURFACE_STATUS, dwOffsetToExtendedCurrentBlock) == 1418);
static_assert(offsetof(SURFACE_STATUS, dwTotalStructureLength) == 1422);
static_assert(offsetof(SURFACE_STATUS, wMaximumLogicalDevicesSupported) == 1426);
static_assert(offsetof(SURFACE_STATUS, wMaximumPhysicalDevicesSupported) == 1428);
static_assert(offsetof(SURFACE_STATUS, dwFixedStructureLength) == 1430);
static_assert(offsetof(SURFACE_STATUS, dwOffsetToVolumeParityInconsistenciesRepaired) == 1434);
static_assert(offsetof(SURFACE_STATUS, dwOffsetToDriveParityInconsistenciesRepaired) == 1438);
static_assert(offsetof(SURFACE_STATUS, dwOffsetToExtendedInitializationPercentComplete) == 1442);
static_assert(offsetof(SURFACE_STATUS, bMaxParallelScanLimit) == 1446);
static_assert(offsetof(SURFACE_STATUS, bCurrentParallelScanLimit) == 1447);
static_assert(offsetof(SURFACE_STATUS, reserved1) == 1448);
static_assert(sizeof(SURFACE_STATUS) == 7168);
static_assert(Layout::isControllerLayout<SURFACE_STATUS>);

// SURFACE_DELAY, 512 bytes. Parameter block with the surface analysis delay and the parallel scan count.
struct SURFACE_DELAY
{
    Layout::Word wDelay;
    std::uint8_t bParallelScanCount;
    std::uint8_t reserved[509];
};

static_assert(offsetof(SURFACE_DELAY, wDelay) == 0);
static_assert(offsetof(SURFACE_DELAY, bParallelScanCount) == 2);
static_assert(offsetof(SURFACE_DELAY, reserved) == 3);
static_assert(sizeof(SURFACE_DELAY) == 512);
static_assert(Layout::isControllerLayout<SURFACE_DELAY>);

// VOLUME_PROFILE_DATA, 1740 bytes. Request profile of one period: its date and seven arrays of 24 64-bit
// counters (read and write requests, blocks read and written, cache hits, flush requests, posted-write
// bypasses), and reserved bytes.
struct VOLUME_PROFILE_DATA
{
    Layout::DWord dwDate;
    Layout::QWord qwReadRequest[24];
    Layout::QWord qwWriteRequest[24];
    Layout::QWord qwBlocksRead[24];
    Layout::QWord qwBlocksWritten[24];
    Layout::QWord qwCacheHits[24];
    Layout::QWord qwFlushRequest[24];
    Layout::QWord qwPostedWriteByPass[24];
    std::uint8_t reserved[392];
};

static_assert(offsetof(VOLUME_PROFILE_DATA, dwDate) == 0);
static_assert(offsetof(VOLUME_PROFILE_DATA, qwReadRequest) == 4);
static_assert(offsetof(VOLUME_PROFILE_DATA, qwWriteRequest) == 196);
static_assert(offsetof(VOLUME_PROFILE_DATA, qwBlocksRead) == 388);
static_assert(offsetof(VOLUME_PROFILE_DATA, qwBlocksWritten) == 580);
static_assert(offsetof(VOLUME_PROFILE_DATA, qwCacheHits) == 772);
static_assert(offsetof(VOLUME_PROFILE_DATA, qwFlushRequest) == 964);
static_assert(offsetof(VOLUME_PROFILE_DATA, qwPostedWriteByPass) == 1156);
static_assert(offsetof(VOLUME_PROFILE_DATA, reserved) == 1348);
static_assert(sizeof(VOLUME_PROFILE_DATA) == 1740);
static_assert(Layout::isControllerLayout<VOLUME_PROFILE_DATA>);

// VOLUME_PROFILE_DATA_TOTAL, 24368 bytes. Fourteen VOLUME_PROFILE_DATA records followed by the start date
// and time of the profile.
struct VOLUME_PROFILE_DATA_TOTAL
{
    VOLUME_PROFILE_DATA volumeProfileData[14];
    Layout::DWord dwStartDate;
    Layout::DWord dwStartTime;
};

static_assert(offsetof(VOLUME_PROFILE_DATA_TOTAL, volumeProfileData) == 0);
static_assert(offsetof(VOLUME_PROFILE_DATA_TOTAL, dwStartDate) == 24360);
static_assert(offsetof(VOLUME_PROFILE_DATA_TOTAL, dwStartTime) == 24364);
static_assert(sizeof(VOLUME_PROFILE_DATA_TOTAL) == 24368);
static_assert(Layout::isControllerLayout<VOLUME_PROFILE_DATA_TOTAL>);

// PMS_RECORD, 5464 bytes. Performance monitoring record: sample interval, structure version, volume mask,
// busy and active percentages, command list and request statistics, free-resource averages,
// dwTotalStructureLength (72), the logical and physical drive limits, the offsets of the per-volume and
// per-drive data (dwOffsetToVolumeData at 80, dwOffsetToPhysicalData at 84), the fixed-fields length, and
// the sizes of one volume and one drive record (100, 102).
struct PMS_RECORD
{
    Layout::DWord dwSampleInterval;
    Layout::DWord dwStructureVersion;
    Layout::DWord dwVolumeMask;
    Layout::DWord dwPercentBusy;
    Layout::DWord dwCommandListCount;
    Layout::DWord dwAvgCommandListLatency;
    Layout::DWord dwPercentActive;
    Layout::DWord dwLogicalRequestCount;
    Layout::DWord dwMaxOutstandingCmdLists;
    Layout::DWord dwAvgFreePhysicalRequests;
    Layout::DWord dwAvgFreeLogicalRequests;
    Layout::DWord dwAvgFreeTotalXbufSectors;
    Layout::DWord dwAvgFreeLargestXbufSectors;
    Layout::DWord dwAvgFreeProcessorRAM;
    Layout::DWord dwAvgLockedStripes;
    Layout::DWord dwAvgLockedStripesWaiting;
    Layout::DWord dwMaxDMAXferQueueDepth;
    Layout::DWord dwPercentTimeWaitingForDMA;
    Layout::DWord dwTotalStructureLength;
    Layout::Word wMaxLogicalDrivesSupported;
    Layout::Word wMaxPhysicalDrivesSupported;
    Layout::DWord dwOffsetToVolumeData;
    Layout::DWord dwOffsetToPhysicalData;
    Layout::DWord dwFixedFieldsLength;
    Layout::DWord dwAvgWriteCacheSectorsAvailable;
    Layout::DWord dwAvgDirtyCacheLines;
    Layout::Word wSizeOfStructureVolumeData;
    Layout::Word wSizeOfStructurePhysicalData;
    std::uint8_t reserved1[5360];
};

static_assert(offsetof(PMS_RECORD, dwSampleInterval) == 0);
static_assert(offsetof(PMS_RECORD, dwStructureVersion) == 4);
static_assert(offsetof(PMS_RECORD, dwVolumeMask) == 8);
static_assert(offsetof(PMS_RECORD, dwPercentBusy) == 12);
static_assert(offsetof(PMS_RECORD, dwCommandListCount) == 16);
static_assert(offsetof(PMS_RECORD, dwAvgCommandListLatency) == 20);
static_assert(offsetof(PMS_RECORD, dwPercentActive) == 24);
static_assert(offsetof(PMS_RECORD, dwLogicalRequestCount) == 28);
static_assert(offsetof(PMS_RECORD, dwMaxOutstandingCmdLists) == 32);
static_assert(offsetof(PMS_RECORD, dwAvgFreePhysicalRequests) == 36);
static_assert(offsetof(PMS_RECORD, dwAvgFreeLogicalRequests) == 40);
static_assert(offsetof(PMS_RECORD, dwAvgFreeTotalXbufSectors) == 44);
static_assert(offsetof(PMS_RECORD, dwAvgFreeLargestXbufSectors) == 48);
static_assert(offsetof(PMS_RECORD, dwAvgFreeProcessorRAM) == 52);
static_assert(offsetof(PMS_RECORD, dwAvgLockedStripes) == 56);
static_assert(offsetof(PMS_RECORD, dwAvgLockedStripesWaiting) == 60);
static_assert(offsetof(PMS_RECORD, dwMaxDMAXferQueueDepth) == 64);
static_assert(offsetof(PMS_RECORD, dwPercentTimeWaitingForDMA) == 68);
static_assert(offsetof(PMS_RECORD, dwTotalStructureLength) == 72);
static_assert(offsetof(PMS_RECORD, wMaxLogicalDrivesSupported) == 76);
static_assert(offsetof(PMS_RECORD, wMaxPhysicalDrivesSupported) == 78);
static_assert(offsetof(PMS_RECORD, dwOffsetToVolumeData) == 80);
static_assert(offsetof(PMS_RECORD, dwOffsetToPhysicalData) == 84);
static_assert(offsetof(PMS_RECORD, dwFixedFieldsLength) == 88);
static_assert(offsetof(PMS_RECORD, dwAvgWriteCacheSectorsAvailable) == 92);
static_assert(offsetof(PMS_RECORD, dwAvgDirtyCacheLines) == 96);
static_assert(offsetof(PMS_RECORD, wSizeOfStructureVolumeData) == 100);
static_assert(offsetof(PMS_RECORD, wSizeOfStructurePhysicalData) == 102);
static_assert(offsetof(PMS_RECORD, reserved1) == 104);
static_assert(sizeof(PMS_RECORD) == 5464);
static_assert(Layout::isControllerLayout<PMS_RECORD>);

// PMS_VOLUME_DATA, 320 bytes. Per-volume performance data: request, latency, cache and flush counters, and
// request counts by size (12 buckets) and by LBA zone (16 buckets), for reads and writes.
struct PMS_VOLUME_DATA
{
    Layout::DWord dwLogicalWrites;
    Layout::DWord dwLogicalReads;
    Layout::DWord dwAvgQueueDepth;
    Layout::DWord dwCacheHits;
    Layout::DWord dwCacheMisses;
    Layout::DWord dwReadAheadSectorCount;
    Layout::DWord dwSectorsRead;
    Layout::DWord dwSectorsWritten;
    Layout::DWord dwUnalignedReads;
    Layout::DWord dwUnalignedWrites;
    Layout::DWord dwNonSeqReads;
    Layout::DWord dwNonSeqWrites;
    Layout::DWord dwAvgReadLatency;
    Layout::DWord dwAvgWriteLatency;
    Layout::DWord dwMaxReadRequestLatency;
    Layout::DWord dwMaxWriteRequestLatency;
    Layout::DWord dwPostedWrites;
    Layout::DWord dwFlushWriteRequests;
    Layout::DWord dwSectorsFlushed;
    Layout::DWord dwVolumeFlags;
    Layout::DWord dwFlushReadRequests;
    Layout::DWord dwCoalescedRequests;
    std::uint8_t reserved1[8];
    Layout::DWord dwReadRequestCountsBySize[12];
    Layout::DWord dwWriteRequestCountsBySize[12];
    Layout::DWord dwReadRequestCountsByLBAZone[16];
    Layout::DWord dwWriteRequestCountsByLBAZone[16];
};

static_assert(offsetof(PMS_VOLUME_DATA, dwLogicalWrites) == 0);
static_assert(offsetof(PMS_VOLUME_DATA, dwLogicalReads) == 4);
static_assert(offsetof(PMS_VOLUME_DATA, dwAvgQueueDepth) == 8);
static_assert(offsetof(PMS_VOLUME_DATA, dwCacheHits) == 12);
static_assert(offsetof(PMS_VOLUME_DATA, dwCacheMisses) == 16);
static_assert(offsetof(PMS_VOLUME_DATA, dwReadAheadSectorCount) == 20);
static_assert(offsetof(PMS_VOLUME_DATA, dwSectorsRead) == 24);
static_assert(offsetof(PMS_VOLUME_DATA, dwSectorsWritten) == 28);
static_assert(offsetof(PMS_VOLUME_DATA, dwUnalignedReads) == 32);
static_assert(offsetof(PMS_VOLUME_DATA, dwUnalignedWrites) == 36);
static_assert(offsetof(PMS_VOLUME_DATA, dwNonSeqReads) == 40);
static_assert(offsetof(PMS_VOLUME_DATA, dwNonSeqWrites) == 44);
static_assert(offsetof(PMS_VOLUME_DATA, dwAvgReadLatency) == 48);
static_assert(offsetof(PMS_VOLUME_DATA, dwAvgWriteLatency) == 52);
static_assert(offsetof(PMS_VOLUME_DATA, dwMaxReadRequestLatency) == 56);
static_assert(offsetof(PMS_VOLUME_DATA, dwMaxWriteRequestLatency) == 60);
static_assert(offsetof(PMS_VOLUME_DATA, dwPostedWrites) == 64);
static_assert(offsetof(PMS_VOLUME_DATA, dwFlushWriteRequests) == 68);
static_assert(offsetof(PMS_VOLUME_DATA, dwSectorsFlushed) == 72);
static_assert(offsetof(PMS_VOLUME_DATA, dwVolumeFlags) == 76);
static_assert(offsetof(PMS_VOLUME_DATA, dwFlushReadRequests) == 80);
static_assert(offsetof(PMS_VOLUME_DATA, dwCoalescedRequests) == 84);
static_assert(offsetof(PMS_VOLUME_DATA, reserved1) == 88);
static_assert(offsetof(PMS_VOLUME_DATA, dwReadRequestCountsBySize) == 96);
static_assert(offsetof(PMS_VOLUME_DATA, dwWriteRequestCountsBySize) == 144);
static_assert(offsetof(PMS_VOLUME_DATA, dwReadRequestCountsByLBAZone) == 192);
static_assert(offsetof(PMS_VOLUME_DATA, dwWriteRequestCountsByLBAZone) == 256);
static_assert(sizeof(PMS_VOLUME_DATA) == 320);
static_assert(Layout::isControllerLayout<PMS_VOLUME_DATA>);

// PMS_PHYSICAL_DATA, 52 bytes. Per-drive performance data: request counts, queue depth, latencies, the
// longest wait between completions and flags.
struct PMS_PHYSICAL_DATA
{
    Layout::DWord dwReadRequests;
    Layout::DWord dwWriteRequests;
    Layout::DWord dwMaxQueueDepth;
    Layout::DWord dwAvgRequestLatency;
    Layout::DWord dwMaxRequestLatency;
    Layout::DWord dwMaxWaitTimeBetweenCompletions;
    Layout::DWord dwPhysicalFlags;
    std::uint8_t reserved1[24];
};

static_assert(offsetof(PMS_PHYSICAL_DATA, dwReadRequests) == 0);
static_assert(offsetof(PMS_PHYSICAL_DATA, dwWriteRequests) == 4);
static_assert(offsetof(PMS_PHYSICAL_DATA, dwMaxQueueDepth) == 8);
static_assert(offsetof(PMS_PHYSICAL_DATA, dwAvgRequestLatency) == 12);
static_assert(offsetof(PMS_PHYSICAL_DATA, dwMaxRequestLatency) == 16);
static_assert(offsetof(PMS_PHYSICAL_DATA, dwMaxWaitTimeBetweenCompletions) == 20);
static_assert(offsetof(PMS_PHYSICAL_DATA, dwPhysicalFlags) == 24);
static_assert(offsetof(PMS_PHYSICAL_DATA, reserved1) == 28);
static_assert(sizeof(PMS_PHYSICAL_DATA) == 52);
static_assert(Layout::isControllerLayout<PMS_PHYSICAL_DATA>);
