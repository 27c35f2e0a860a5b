#pragma once

#include "commands/ControllerStructureLayouts.h"
#include "commands/DriveMapTemplates.h"
#include "common/CopyPtr.h"

#include <cstddef>

// The drive maps the operations read, each named after the reply field it
// reads; positions come from the layouts.

// Drives present, external drives and non-disk devices of the controller.
using IdentifyControllerDrivePresentMap =
    PhysicalDriveDriveMapTemplate3<Common::copy_ptr<IDENTIFY_CONTROLLER>,
                                   offsetof(IDENTIFY_CONTROLLER, dwDrivePresentMap), 4,
                                   offsetof(IDENTIFY_CONTROLLER, pbBigDrivePresentMap), 16,
                                   offsetof(IDENTIFY_CONTROLLER, wOffsetToExtendedDrivePresentMap), 2>;
using IdentifyControllerExternalDriveMap =
    PhysicalDriveDriveMapTemplate3<Common::copy_ptr<IDENTIFY_CONTROLLER>,
                                   offsetof(IDENTIFY_CONTROLLER, dwExternalDriveMap), 4,
                                   offsetof(IDENTIFY_CONTROLLER, pbBigExternalDriveMap), 16,
                                   offsetof(IDENTIFY_CONTROLLER, wOffsetToExtendedExternalDriveMap), 2>;
using IdentifyControllerNonDiskMap =
    PhysicalDriveDriveMapTemplate3<Common::copy_ptr<IDENTIFY_CONTROLLER>,
                                   offsetof(IDENTIFY_CONTROLLER, dwNonDiskMap), 4,
                                   offsetof(IDENTIFY_CONTROLLER, pbBigNonDiskMap), 16,
                                   offsetof(IDENTIFY_CONTROLLER, wOffsetToExtendedNonDiskMap), 2>;

// Data and spare drives of a logical drive.
using LogicalDriveConfigDriveAssignmentMap =
    PhysicalDriveDriveMapTemplate3<Common::copy_ptr<LOGICAL_DRIVE_CONFIG>,
                                   offsetof(LOGICAL_DRIVE_CONFIG, dwDriveAssignmentMap), 4,
                                   offsetof(LOGICAL_DRIVE_CONFIG, pbBigDriveAssignmentMap), 16,
                                   offsetof(LOGICAL_DRIVE_CONFIG, wOffsetToExtendedDriveAssignmentMap), 2>;
using LogicalDriveConfigSpareAssignmentMap =
    PhysicalDriveDriveMapTemplate3<Common::copy_ptr<LOGICAL_DRIVE_CONFIG>,
                                   offsetof(LOGICAL_DRIVE_CONFIG, dwSpareAssignmentMap), 4,
                                   offsetof(LOGICAL_DRIVE_CONFIG, pbBigSpareAssignmentMap), 16,
                                   offsetof(LOGICAL_DRIVE_CONFIG, wOffsetToExtendedSpareAssignmentMap), 2>;

// Failed, replacement and active spare drives, spare to replace and rebuild
// percentage per drive of a logical drive.
using LogicalDriveStatusDriveFailureMap =
    PhysicalDriveDriveMapTemplate3<Common::copy_ptr<LOGICAL_DRIVE_STATUS>,
                                   offsetof(LOGICAL_DRIVE_STATUS, dwDriveFailureMap), 4,
                                   offsetof(LOGICAL_DRIVE_STATUS, pbBigDriveFailureMap), 16,
                                   offsetof(LOGICAL_DRIVE_STATUS, wOffsetToExtendedDriveFailureMap), 2>;
using LogicalDriveStatusReplacementDriveMap =
    PhysicalDriveDriveMapTemplate3<Common::copy_ptr<LOGICAL_DRIVE_STATUS>,
                                   offsetof(LOGICAL_DRIVE_STATUS, dwReplacementDriveMap), 4,
                                   offsetof(LOGICAL_DRIVE_STATUS, pbBigReplacementDriveMap), 16,
                                   offsetof(LOGICAL_DRIVE_STATUS, wOffsetToExtendedReplacementDriveMap), 2>;
using LogicalDriveStatusActiveSpareMap =
    PhysicalDriveDriveMapTemplate3<Common::copy_ptr<LOGICAL_DRIVE_STATUS>,
                                   offsetof(LOGICAL_DRIVE_STATUS, dwActiveSpareMap), 4,
                                   offsetof(LOGICAL_DRIVE_STATUS, pbBigActiveSpareMap), 16,
                                   offsetof(LOGICAL_DRIVE_STATUS, wOffsetToExtendedActiveSpareMap), 2>;
using LogicalDriveStatusSpareToReplaceMap = PhysicalDriveByteByteWordArrayTemplate3<
    Common::copy_ptr<LOGICAL_DRIVE_STATUS>, offsetof(LOGICAL_DRIVE_STATUS, bSpareToReplaceMap), 32,
    offsetof(LOGICAL_DRIVE_STATUS, pbBigSpareToReplaceMap), 128,
    offsetof(LOGICAL_DRIVE_STATUS, wOffsetToExtendedSpareToReplaceMap), 2>;
using LogicalDriveStatusDriveRebuildPercentage =
    PhysicalDriveByteArrayTemplate1<Common::copy_ptr<LOGICAL_DRIVE_STATUS>,
                                    offsetof(LOGICAL_DRIVE_STATUS, wOffsetToDriveRebuildPercentage), 2>;

// Drives on a bus.
using SenseBusParametersBusMap =
    PhysicalDriveDriveMapTemplate3<Common::copy_ptr<SENSE_BUS_PARAMETERS>,
                                   offsetof(SENSE_BUS_PARAMETERS, dwBusMap), 4,
                                   offsetof(SENSE_BUS_PARAMETERS, pbBigBusMap), 16,
                                   offsetof(SENSE_BUS_PARAMETERS, wOffsetToExtendedBusMap), 2>;

// Logical drives with their cache disabled.
using CacheConfigStatusCacheDisabledMap =
    LogicalDriveDriveMapTemplate2<Common::copy_ptr<CACHE_CONFIG_STATUS>,
                                  offsetof(CACHE_CONFIG_STATUS, dwCacheDisabledMap), 4,
                                  offsetof(CACHE_CONFIG_STATUS, wOffsetToExtendedCacheDisabledMap), 2>;

// Surface analysis per logical drive.
using SurfaceStatusInitializationPercentComplete =
    LogicalDriveByteArrayTemplate1<Common::copy_ptr<SURFACE_STATUS>,
                                   offsetof(SURFACE_STATUS, dwOffsetToExtendedInitializationPercentComplete),
                                   4>;
using SurfaceStatusSurfaceAnalysisStatus =
    LogicalDriveByteWordArrayTemplate2<Common::copy_ptr<SURFACE_STATUS>,
                                       offsetof(SURFACE_STATUS, pbBigSurfaceAnalysisStatus), 32,
                                       offsetof(SURFACE_STATUS, dwOffsetToExtendedSurfaceAnalysisStatus), 4>;
using SurfaceStatusSurfaceAnalysisPassTime =
    LogicalDriveDWordArrayTemplate2<Common::copy_ptr<SURFACE_STATUS>,
                                    offsetof(SURFACE_STATUS, pdwSurfaceAnalysisPassTime), 128,
                                    offsetof(SURFACE_STATUS, dwOffsetToExtendedSurfaceAnalysisPassTime), 4>;
using SurfaceStatusSurfaceAnalysisPassCount =
    LogicalDriveDWordArrayTemplate2<Common::copy_ptr<SURFACE_STATUS>,
                                    offsetof(SURFACE_STATUS, pdwSurfaceAnalysisPassCount), 128,
                                    offsetof(SURFACE_STATUS, dwOffsetToExtendedSurfaceAnalysisPassCount), 4>;
using SurfaceStatusBlocksReassigned =
    LogicalDriveDWordArrayTemplate2<Common::copy_ptr<SURFACE_STATUS>,
                                    offsetof(SURFACE_STATUS, pdwBlocksReassigned), 128,
                                    offsetof(SURFACE_STATUS, dwOffsetToExtendedBlocksReassigned), 4>;

// Erase state per logical and per physical drive.
using EraseStateLogicalDriveEraseState =
    LogicalDriveWordArrayTemplate1<Common::copy_ptr<ERASE_STATE>,
                                   offsetof(ERASE_STATE, wOffsetToLogicalDriveEraseState), 4>;
using EraseStatePhysicalDriveEraseState =
    PhysicalDriveWordArrayTemplate1<Common::copy_ptr<ERASE_STATE>,
                                    offsetof(ERASE_STATE, wOffsetToPhysicalDriveEraseState), 4>;

// Maintenance flags per physical drive.
using MaintenanceOperationMaintenanceFlags =
    PhysicalDriveByteArrayTemplate2<Common::copy_ptr<MAINTENANCE_OPERATION>,
                                    offsetof(MAINTENANCE_OPERATION, pbMaintenanceFlags), 256,
                                    offsetof(MAINTENANCE_OPERATION, wOffsetToExtendedMaintenanceFlags), 2>;
