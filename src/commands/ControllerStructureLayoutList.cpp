// Generated code: the controller's data structures with their rows, in registration order. Do not edit
// by hand.

#include "commands/ControllerStructureLayouts.h"
#include "commands/LayoutRegistration.h"

#include <array>

namespace
{

// Rows of each structure, top to bottom; a row without a name is an unnamed gap: its bytes belong to the
// structure, but no field is registered for them.

constexpr LayoutRowDescription kNO_PAYLOAD[] = {
    {"EMPTY", 512, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kNO_PAYLOAD) == sizeof(NO_PAYLOAD));

constexpr LayoutRowDescription kDUMMY_PAYLOAD[] = {
    {"EMPTY", 512, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kDUMMY_PAYLOAD) == sizeof(DUMMY_PAYLOAD));

constexpr LayoutRowDescription kCHAR_PAYLOAD[] = {
    {"sDatax", 512, "char []"},
};
static_assert(layoutRowsTotal(kCHAR_PAYLOAD) == sizeof(CHAR_PAYLOAD));

constexpr LayoutRowDescription kCLP_PASS_THROUGH_BUFFER[] = {
    {"bCommand", 256, "OA_BYTE []"},
    {"bResponse", 4096, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kCLP_PASS_THROUGH_BUFFER) == sizeof(CLP_PASS_THROUGH_BUFFER));

constexpr LayoutRowDescription kERASE_STATE[] = {
    {"wOffsetToPhysicalDriveEraseState", 4, "OA_DWORD"},
    {"wOffsetToLogicalDriveEraseState", 4, "OA_DWORD"},
    {"wMaximumPhysicalDevicesSupported", 2, "OA_WORD"},
    {"wMaximumLogicalDevicesSupported", 2, "OA_WORD"},
    {"dwTotalStructureLength", 4, "OA_DWORD"},
    {"dwFixedStructureLength", 4, "OA_DWORD"},
    {"bSupportFlags", 1, "OA_BYTE"},
    {"bOptionFlags", 1, "OA_BYTE"},
    {"reserved", 1002, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kERASE_STATE) == sizeof(ERASE_STATE));

constexpr LayoutRowDescription kPHYSICAL_DRIVE_ERROR_LOG_ENTRY[] = {
    {"bErrorType", 1, "OA_BYTE"},
    {"bSCSIOperationCode", 1, "OA_BYTE"},
    {"bSCSIStatus", 1, "OA_BYTE"},
    {"bCAMStatus", 1, "OA_BYTE"},
    {"bSenseKey", 1, "OA_BYTE"},
    {"bQualifier", 1, "OA_BYTE"},
    {"bSenseCode", 1, "OA_BYTE"},
    {"bBlockValid", 1, "OA_BYTE"},
    {"dwBlock", 4, "OA_DWORD"},
    {"dwReferenceTime", 4, "OA_DWORD"},
    {"wAdditionalInformation", 2, "OA_WORD"},
    {"reserved", 2, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kPHYSICAL_DRIVE_ERROR_LOG_ENTRY) == sizeof(PHYSICAL_DRIVE_ERROR_LOG_ENTRY));

constexpr LayoutRowDescription kPARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG[] = {
    {"bEntrySize", 1, "OA_BYTE"},
    {"wEntryCount", 2, "OA_WORD"},
    {"bNextEntryOffset", 1, "OA_BYTE"},
    {"dwErrorsLogged", 4, "OA_DWORD"},
    {"PhysicalDriveErrorLogEntries", 400, "PHYSICAL_DRIVE_ERROR_LOG_ENTRY []"},
    {"dwReferenceTime", 4, "OA_DWORD"},
    {"reserved", 100, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kPARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG) ==
              sizeof(PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG));

constexpr LayoutRowDescription kSERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG[] = {
    {"bEntrySize", 1, "OA_BYTE"},
    {"wEntryCount", 2, "OA_WORD"},
    {"bNextEntryOffset", 1, "OA_BYTE"},
    {"dwErrorsLogged", 4, "OA_DWORD"},
    {"PhysicalDriveErrorLogEntries", 1280, "PHYSICAL_DRIVE_ERROR_LOG_ENTRY []"},
    {"dwReferenceTime", 4, "OA_DWORD"},
    {"reserved", 244, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kSERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG) ==
              sizeof(SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG));

constexpr LayoutRowDescription kSENSE_MNP_STATISTICS[] = {
    {"bSerialNumber", 20, "char []"},
    {"bFirmwareRevision", 8, "char []"},
    {"bProductRevision", 40, "char []"},
    {"dwReferenceTime", 4, "OA_DWORD"},
    {"qwSectorsRead", 8, "OA_QWORD"},
    {"dwReadErrorsHard", 4, "OA_DWORD"},
    {"dwReadErrorsRetryRecovered", 4, "OA_DWORD"},
    {"qwReadErrorsECCCorrected", 8, "OA_QWORD"},
    {"qwSectorsWritten", 8, "OA_QWORD"},
    {"dwWriteErrorsHard", 4, "OA_DWORD"},
    {"dwWriteErrorsRetryRecovered", 4, "OA_DWORD"},
    {"qwSeekCount", 8, "OA_QWORD"},
    {"qwSeekErrors", 8, "OA_QWORD"},
    {"dwSpinCycles", 4, "OA_DWORD"},
    {"wSpinUpTime", 2, "OA_WORD"},
    {"wPerformanceTest1", 2, "OA_WORD"},
    {"wPerformanceTest2", 2, "OA_WORD"},
    {"wPerformanceTest3", 2, "OA_WORD"},
    {"wPerformanceTest4", 2, "OA_WORD"},
    {"dwReallocationSectors", 4, "OA_DWORD"},
    {"dwReallocatedSectors", 4, "OA_DWORD"},
    {"wDRQTimeOuts", 2, "OA_WORD"},
    {"wOtherTimeOuts", 2, "OA_WORD"},
    {"wDriveRebuildCount", 2, "OA_WORD"},
    {"wSpinRetries", 2, "OA_WORD"},
    {"wRecoversFailedRead", 2, "OA_WORD"},
    {"wRecoversFailedWrite", 2, "OA_WORD"},
    {"wFormatErrors", 2, "OA_WORD"},
    {"wSelfTestFailures", 2, "OA_WORD"},
    {"dwNotReadyFailures", 4, "OA_DWORD"},
    {"dwRemapAbortFailures", 4, "OA_DWORD"},
    {"dwIRQDeglitchCount", 4, "OA_DWORD"},
    {"dwBusFaults", 4, "OA_DWORD"},
    {"dwHotPlugCount", 4, "OA_DWORD"},
    {"wTrackRewriteErrors", 2, "OA_WORD"},
    {"wWriteErrorsAfterRemap", 2, "OA_WORD"},
    {"bBackgroundFirmwareRevision", 8, "OA_BYTE []"},
    {"wMediaFailures", 2, "OA_WORD"},
    {"wHardwareErrors", 2, "OA_WORD"},
    {"wAbortedCommandFailures", 2, "OA_WORD"},
    {"wSpinUpFailures", 2, "OA_WORD"},
    {"wBadTargetCount", 2, "OA_WORD"},
    {"dwPredictiveFailureErrors", 4, "OA_DWORD"},
    {"reserved", 300, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kSENSE_MNP_STATISTICS) == sizeof(SENSE_MNP_STATISTICS));

constexpr LayoutRowDescription kSENSE_MNP_THRESHOLDS[] = {
    {"wThresholdFlags", 2, "OA_WORD"},
    {"dwReferenceTime", 4, "OA_DWORD"},
    {"dwReadErrorsHard", 4, "OA_DWORD"},
    {"dwReadErrorsRetryRecovered", 4, "OA_DWORD"},
    {"qwReadErrorsECCCorrected", 8, "OA_QWORD"},
    {"dwWriteErrorsHard", 4, "OA_DWORD"},
    {"dwWriteErrorsRetryRecovered", 4, "OA_DWORD"},
    {"qwSeekErrors", 8, "OA_QWORD"},
    {"dwSpinCycles", 4, "OA_DWORD"},
    {"wSpinUpTime", 2, "OA_WORD"},
    {"wPerformanceTest1", 2, "OA_WORD"},
    {"wPerformanceTest2", 2, "OA_WORD"},
    {"wPerformanceTest3", 2, "OA_WORD"},
    {"wPerformanceTest4", 2, "OA_WORD"},
    {"dwReallocatedSectors", 4, "OA_DWORD"},
    {"wDRQTimeouts", 2, "OA_WORD"},
    {"wOtherTimeOuts", 2, "OA_WORD"},
    {"wDriveRebuildCount", 2, "OA_WORD"},
    {"wSpinRetries", 2, "OA_WORD"},
    {"wRecoversFailedRead", 2, "OA_WORD"},
    {"wRecoversFailedWrite", 2, "OA_WORD"},
    {"wFormatErrors", 2, "OA_WORD"},
    {"wSelfTestFailures", 2, "OA_WORD"},
    {"dwNotReadyFailures", 4, "OA_DWORD"},
    {"dwRemapAbortFailures", 4, "OA_DWORD"},
    {"dwIRQDeglitchCount", 4, "OA_DWORD"},
    {"dwBusFaults", 4, "OA_DWORD"},
    {"dwHotPlugCount", 4, "OA_DWORD"},
    {"wTrackRewriteErrors", 2, "OA_WORD"},
    {"wWriteErrorsAfterRemap", 2, "OA_WORD"},
    {"wMediaFailures", 2, "OA_WORD"},
    {"wHardwareErrors", 2, "OA_WORD"},
    {"wAbortedCommandFailures", 2, "OA_WORD"},
    {"wSpinUpFailures", 2, "OA_WORD"},
    {"wBadTargetCount", 2, "OA_WORD"},
    {"dwMaxPredictiveFailureErrors", 4, "OA_DWORD"},
    {"reserved", 50, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kSENSE_MNP_THRESHOLDS) == sizeof(SENSE_MNP_THRESHOLDS));

constexpr LayoutRowDescription kSENSE_MNP_VIOLATIONS[] = {
    {"pbThresholdViolationFlags", 256, "OA_BYTE []"},
    {"wOffsetToExtendedThresholdViolationFlags", 2, "OA_WORD"},
    {"wMaximumPhysicalDevicesSupported", 2, "OA_WORD"},
    {"dwTotalStructureLength", 4, "OA_DWORD"},
    {"dwFixedStructureLength", 4, "OA_DWORD"},
    {"reserved", 244, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kSENSE_MNP_VIOLATIONS) == sizeof(SENSE_MNP_VIOLATIONS));

constexpr LayoutRowDescription kMNP_PARAMETER_CONTROL[] = {
    {"wSerialNumber", 2, "OA_WORD"},
    {"wFirmwareRevision", 2, "OA_WORD"},
    {"wProductRevision", 2, "OA_WORD"},
    {"wReferenceTime", 2, "OA_WORD"},
    {"wSectorsRead", 2, "OA_WORD"},
    {"wReadErrorsHard", 2, "OA_WORD"},
    {"wReadErrorsRetryRecovered", 2, "OA_WORD"},
    {"wReadErrorsECCCorrected", 2, "OA_WORD"},
    {"wSectorsWritten", 2, "OA_WORD"},
    {"wWriteErrorsHard", 2, "OA_WORD"},
    {"wWriteErrorsRetryRecovered", 2, "OA_WORD"},
    {"wSeekCount", 2, "OA_WORD"},
    {"wSeekErrors", 2, "OA_WORD"},
    {"wSpinCycles", 2, "OA_WORD"},
    {"wSpinUpTime", 2, "OA_WORD"},
    {"wPerformanceTest1", 2, "OA_WORD"},
    {"wPerformanceTest2", 2, "OA_WORD"},
    {"wPerformanceTest3", 2, "OA_WORD"},
    {"wPerformanceTest4", 2, "OA_WORD"},
    {"wReallocationSects", 2, "OA_WORD"},
    {"wReallocatedSects", 2, "OA_WORD"},
    {"wDRQTimeouts", 2, "OA_WORD"},
    {"wOtherTimeouts", 2, "OA_WORD"},
    {"wDriveRebuildCount", 2, "OA_WORD"},
    {"wSpinRetries", 2, "OA_WORD"},
    {"wRecoversFailedRead", 2, "OA_WORD"},
    {"wRecoversFailedWrite", 2, "OA_WORD"},
    {"wFormatErrors", 2, "OA_WORD"},
    {"wSelfTestFailures", 2, "OA_WORD"},
    {"wNotReadyFailures", 2, "OA_WORD"},
    {"wRemapAbortFailures", 2, "OA_WORD"},
    {"wIRQDeglitchCount", 2, "OA_WORD"},
    {"wBusFaults", 2, "OA_WORD"},
    {"wHotPlugCount", 2, "OA_WORD"},
    {"wTrackRewriteErrors", 2, "OA_WORD"},
    {"wWriteErrorsAfterRemap", 2, "OA_WORD"},
    {"wBackgroundFirmwareRevision", 2, "OA_WORD"},
    {"wMediaFailures", 2, "OA_WORD"},
    {"wHardwareErrors", 2, "OA_WORD"},
    {"wAbortedCommandFailures", 2, "OA_WORD"},
    {"wSpinUpFailures", 2, "OA_WORD"},
    {"wBadTargetCount", 2, "OA_WORD"},
    {"wPredictiveFailureErrors", 2, "OA_WORD"},
    {"reserved", 42, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kMNP_PARAMETER_CONTROL) == sizeof(MNP_PARAMETER_CONTROL));

constexpr LayoutRowDescription kMIRROR_DRIVE_PAIR_INFO[] = {
    {"pwPairedDrive", 512, "OA_WORD []"},
    {"wOffsetToExtendedPairedDrive", 2, "OA_WORD"},
    {"wMaximumPhysicalDrivesPerLogicalUnit", 2, "OA_WORD"},
    {"dwTotalStructureLength", 4, "OA_DWORD"},
    {"dwFixedStructureLength", 4, "OA_DWORD"},
    {"reserved", 1012, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kMIRROR_DRIVE_PAIR_INFO) == sizeof(MIRROR_DRIVE_PAIR_INFO));

constexpr LayoutRowDescription kREAD_WRITE_BUFFER[] = {
    {"ARRAY", 512, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kREAD_WRITE_BUFFER) == sizeof(READ_WRITE_BUFFER));

constexpr LayoutRowDescription kCOLLECT_BUFFER_PAYLOAD[] = {
    {"ARRAY", 16384, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kCOLLECT_BUFFER_PAYLOAD) == sizeof(COLLECT_BUFFER_PAYLOAD));

constexpr LayoutRowDescription kNVRAM_PASS_THROUGH_PAYLOAD[] = {
    {"ARRAY", 256, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kNVRAM_PASS_THROUGH_PAYLOAD) == sizeof(NVRAM_PASS_THROUGH_PAYLOAD));

constexpr LayoutRowDescription kFLASH_FBWC_PAYLOAD[] = {
    {"ARRAY", 49152, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kFLASH_FBWC_PAYLOAD) == sizeof(FLASH_FBWC_PAYLOAD));

constexpr LayoutRowDescription kCLEAR_CONTROLLER_CONFIG[] = {
    {"dwActionBits", 4, "OA_DWORD"},
    {"dwDriveSpecifier", 4, "OA_DWORD"},
    {"reserved1", 504, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kCLEAR_CONTROLLER_CONFIG) == sizeof(CLEAR_CONTROLLER_CONFIG));

constexpr LayoutRowDescription kPLOV_HEADER[] = {
    {"dwSignature", 4, "OA_DWORD"},     {"dwHeaderSize", 4, "OA_DWORD"},  {"dwCRC", 4, "OA_DWORD"},
    {"dwStatusOffset", 4, "OA_DWORD"},  {"dwStatusSize", 4, "OA_DWORD"},  {"dwStatusCRC", 4, "OA_DWORD"},
    {"dwRequestOffset", 4, "OA_DWORD"}, {"dwRequestSize", 4, "OA_DWORD"}, {"dwRequestCRC", 4, "OA_DWORD"},
    {"dwDataOffset", 4, "OA_DWORD"},    {"dwDataSize", 4, "OA_DWORD"},    {"dwDataCRC", 4, "OA_DWORD"},
};
static_assert(layoutRowsTotal(kPLOV_HEADER) == sizeof(PLOV_HEADER));

constexpr LayoutRowDescription kPLOV_STATUS[] = {
    {"dwFixedSize", 4, "OA_DWORD"},
    {"dwGlobalStatus", 4, "OA_DWORD"},
    {"dwStatus", 4, "OA_DWORD"},
    {"dwRequestDate", 4, "OA_DWORD"},
    {"dwRequestTime", 4, "OA_DWORD"},
    {"dwUpdateDate", 4, "OA_DWORD"},
    {"dwUpdateTime", 4, "OA_DWORD"},
    {"sOldRomVersion", 4, "char []"},
    {"dwInstructionOffset", 4, "OA_DWORD"},
    {"bScsiTargetId", 1, "OA_BYTE"},
    {"bScsiBus", 1, "OA_BYTE"},
    {"bScsiLun", 1, "OA_BYTE"},
    {"reserved", 1, "OA_RESERVED"},
    {"bCamStatus", 1, "OA_BYTE"},
    {"bSenseKey", 1, "OA_BYTE"},
    {"bASC", 1, "OA_BYTE"},
    {"bASCQ", 1, "OA_BYTE"},
};
static_assert(layoutRowsTotal(kPLOV_STATUS) == sizeof(PLOV_STATUS));

constexpr LayoutRowDescription kPLOV_REQUEST[] = {
    {"dwFixedSize", 4, "OA_DWORD"},         {"dwFlags", 4, "OA_DWORD"},
    {"sComponentName", 32, "char []"},      {"sComponentVersion", 4, "char []"},
    {"sComponentROMVersion", 4, "char []"}, {"sMinimumEngineVersion", 4, "char []"},
    {"sDeviceVendorId", 8, "char []"},      {"sDeviceProductId", 16, "char []"},
    {"sDeviceFWRevision", 4, "char []"},    {"sDeviceSerialNumber", 20, "char []"},
    {"dwInstructionOff", 4, "OA_DWORD"},    {"dwInstructionCount", 4, "OA_DWORD"},
    {"dwInstructionSize", 4, "OA_DWORD"},
};
static_assert(layoutRowsTotal(kPLOV_REQUEST) == sizeof(PLOV_REQUEST));

constexpr LayoutRowDescription kPLOV_CTRL_INST[] = {
    {"bTag", 1, "OA_BYTE"},           {"bTimeout", 1, "OA_BYTE"},      {"wFlags", 2, "OA_WORD"},
    {"dwReserved004", 4, "OA_DWORD"}, {"dwDataOffset", 4, "OA_DWORD"}, {"dwDataLength", 4, "OA_DWORD"},
    {"wRepeatCount", 2, "OA_WORD"},   {"wRepeatDelay", 2, "OA_WORD"},  {"bReserved020", 3, "OA_BYTE []"},
    {"bCommandLength", 1, "OA_BYTE"}, {"bCommand", 1, "OA_BYTE"},      {"bParameters", 15, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kPLOV_CTRL_INST) == sizeof(PLOV_CTRL_INST));

constexpr LayoutRowDescription kPLOV_SCSI_INST[] = {
    {"bTag", 1, "OA_BYTE"},          {"bTimeout", 1, "OA_BYTE"},
    {"wFlags", 2, "OA_WORD"},        {"dwSCSIParameterFlags", 4, "OA_DWORD"},
    {"dwDataOffset", 4, "OA_DWORD"}, {"dwDataLength", 4, "OA_DWORD"},
    {"wRepeatCount", 2, "OA_WORD"},  {"wRepeatDelay", 2, "OA_WORD"},
    {"bKey", 1, "OA_BYTE"},          {"bASC", 1, "OA_BYTE"},
    {"bASCQ", 1, "OA_BYTE"},         {"bCDBLength", 1, "OA_BYTE"},
    {"bCDB", 16, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kPLOV_SCSI_INST) == sizeof(PLOV_SCSI_INST));

constexpr LayoutRowDescription kMIREL_PLOV_FIXED[] = {
    {"PLOVHeader", 48, "PLOV_HEADER"},
    {"PLOVStatus", 44, "PLOV_STATUS"},
    {"PLOVRequest", 112, "PLOV_REQUEST"},
};
static_assert(layoutRowsTotal(kMIREL_PLOV_FIXED) == sizeof(MIREL_PLOV_FIXED));

constexpr LayoutRowDescription kMIREL_PLOV_CHUNK[] = {
    {"PLOVChunk", 32768, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kMIREL_PLOV_CHUNK) == sizeof(MIREL_PLOV_CHUNK));

constexpr LayoutRowDescription kSENSE_DEFERRED_UPDATE_STATUS[] = {
    {"PLOVStatus", 44, "PLOV_STATUS"},
    {"PLOVREquest", 112, "PLOV_REQUEST"},
};
static_assert(layoutRowsTotal(kSENSE_DEFERRED_UPDATE_STATUS) == sizeof(SENSE_DEFERRED_UPDATE_STATUS));

constexpr LayoutRowDescription kFLASH_DRIVE_OSTREL_CARRIER_PAYLOAD[] = {
    {"ARRAY", 32768, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kFLASH_DRIVE_OSTREL_CARRIER_PAYLOAD) ==
              sizeof(FLASH_DRIVE_OSTREL_CARRIER_PAYLOAD));

constexpr LayoutRowDescription kINJECT_FAULT[] = {
    {"dwTimeToFirstFault", 4, "OA_DWORD"}, {"dwTimeBetweenFaults", 4, "OA_DWORD"},
    {"dwFailureTypes", 4, "OA_DWORD"},     {"dwErrorTypes", 4, "OA_DWORD"},
    {"dwBusMap", 4, "OA_DWORD"},           {"pbDriveMap", 16, "OA_BYTE []"},
    {"reserved", 2, "OA_RESERVED []"},     {"bCAMStatus", 1, "OA_BYTE"},
    {"bSCSIStatus", 1, "OA_BYTE"},         {"bSenseKey", 1, "OA_BYTE"},
    {"bSenseCode", 1, "OA_BYTE"},          {"bSenseCodeQualifier", 1, "OA_BYTE"},
    {"bSenseByte0", 1, "OA_BYTE"},         {"dwSenseDataInfo", 4, "OA_DWORD"},
    {"reserved1", 464, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kINJECT_FAULT) == sizeof(INJECT_FAULT));

constexpr LayoutRowDescription kMARK_BAD_SECTOR[] = {
    {"bDriveNumber", 1, "OA_BYTE"},
    {"bBytesToInvert", 1, "OA_BYTE"},
    {"wStartingByteToInvert", 2, "OA_WORD"},
    {"dwTargetBlock", 4, "OA_DWORD"},
};
static_assert(layoutRowsTotal(kMARK_BAD_SECTOR) == sizeof(MARK_BAD_SECTOR));

constexpr LayoutRowDescription kMESSAGE[] = {
    {"pMessage", 256, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kMESSAGE) == sizeof(MESSAGE));

constexpr LayoutRowDescription kREDUNDANT_CONTROLLER_PARAMETERS[] = {
    {"bSupportedControllerModes", 1, "OA_BYTE"},
    {"bCurrentControllerMode", 1, "OA_BYTE"},
    {"bControllerStatus", 1, "OA_BYTE"},
    {"bRedundantFailureReason", 1, "OA_BYTE"},
    {"dwRedundantWarningCodes", 4, "OA_DWORD"},
    {"bSlotControlFlags", 1, "OA_BYTE"},
    {"bLinkedIRQ", 1, "OA_BYTE"},
    {"wLinked16bitIOAddress", 2, "OA_WORD"},
    {"dwLinkedMemoryAddress", 4, "OA_DWORD"},
    {"sCurrentControllerIdentifier", 32, "char []"},
    {"sLinkedControllerIdentifier", 32, "char []"},
    {"sCommonControllerIdentifier", 32, "char []"},
    {"bCurrentControllerType", 1, "OA_BYTE"},
    {"bLinkedControllerType", 1, "OA_BYTE"},
    {"wMoreSlotControlFlags", 2, "OA_WORD"},
    {"dwLinked32bitIOAddress", 4, "OA_DWORD"},
    {"pbPhysicalSlots", 2, "OA_BYTE []"},
    {"pbControllerOrder", 2, "OA_BYTE []"},
    {"dwCurrentLunOwnership", 4, "OA_DWORD"},
    {"dwPreferedLunOwnership", 4, "OA_DWORD"},
    {"bMinimumPercentProxiedRequests", 1, "OA_BYTE"},
    {"bMinimumRequestsForImplicitPathChange", 1, "OA_BYTE"},
    {"bMinimumPathOwnershipTimeAfterBoot", 1, "OA_BYTE"},
    {"bMinimumPathOwnershipTimeAfterPathChange", 1, "OA_BYTE"},
    {"wOffsetToExtendedCurrentLunOwnership", 2, "OA_WORD"},
    {"wOffsetToExtendedPreferedLunOwnership", 2, "OA_WORD"},
    {"dwTotalStructureLength", 4, "OA_DWORD"},
    {"wMaximumLogicalDevicesSupported", 2, "OA_WORD"},
    {"dwFixedStructureLength", 4, "OA_DWORD"},
    {"reserved1", 362, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kREDUNDANT_CONTROLLER_PARAMETERS) == sizeof(REDUNDANT_CONTROLLER_PARAMETERS));

constexpr LayoutRowDescription kMNP_DELAY[] = {
    {"wDelay", 2, "OA_WORD"},
    {"reserved", 510, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kMNP_DELAY) == sizeof(MNP_DELAY));

constexpr LayoutRowDescription kFLUSH_DISABLE_CACHE[] = {
    {"wDisableFlag", 2, "OA_WORD"},
    {"reserved", 510, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kFLUSH_DISABLE_CACHE) == sizeof(FLUSH_DISABLE_CACHE));

constexpr LayoutRowDescription kLABEL_LOGICAL_DRIVE[] = {
    {"dwLogicalDriveIdentifier", 4, "OA_DWORD"},
    {"pbLogicalDriveLabel", 64, "OA_BYTE []"},
    {"reserved", 444, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kLABEL_LOGICAL_DRIVE) == sizeof(LABEL_LOGICAL_DRIVE));

constexpr LayoutRowDescription kREORDER_LOGICAL_DRIVES[] = {
    {"pbUnitNumber", 32, "OA_BYTE []"},
    {"wOffsetToExtendedUnitNumber", 2, "OA_WORD"},
    {"wMaximumLogicalDevicesSupported", 2, "OA_WORD"},
    {"dwTotalStructureLength", 4, "OA_DWORD"},
    {"dwFixedStructureLength", 4, "OA_DWORD"},
    {"reserved", 468, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kREORDER_LOGICAL_DRIVES) == sizeof(REORDER_LOGICAL_DRIVES));

constexpr LayoutRowDescription kSURFACE_STATUS[] = {
    {"wCurrentDrive", 2, "OA_WORD"},
    {"pbCurrentHead", 32, "OA_BYTE []"},
    {"pwCurrentCylinder", 64, "OA_WORD []"},
    {"wTimerRemaining", 2, "OA_WORD"},
    {"wSurfaceDelay", 2, "OA_WORD"},
    {"pdwCurrentBlock", 128, "OA_DWORD []"},
    {"pbSurfaceAnalysisStatus", 8, "OA_BYTE []"},
    {"pdwInconsistentBlock", 32, "OA_DWORD []"},
    {"pdwSurfaceAnalysisPassTime", 128, "OA_DWORD []"},
    {"pdwSurfaceAnalysisPassCount", 128, "OA_DWORD []"},
    {"pwControllerResets", 64, "OA_WORD []"},
    {"pdwBlocksReassigned", 128, "OA_DWORD []"},
    {"pdwBigCurrentBlock", 512, "OA_DWORD []"},
    {"pbBigSurfaceAnalysisStatus", 32, "OA_BYTE []"},
    {"pdwBigInconsistentBlock", 128, "OA_DWORD []"},
    {"wCurrentVolume", 2, "OA_WORD"},
    {"bInitializationPercentageComplete", 1, "OA_BYTE"},
    {"reserved2", 1, "OA_RESERVED"},
    {"dwOffsetToExtendedSurfaceAnalysisStatus", 4, "OA_DWORD"},
    {"dwOffsetToExtendedSurfaceAnalysisPassTime", 4, "OA_DWORD"},
    {"dwOffsetToExtendedSurfaceAnalysisPassCount", 4, "OA_DWORD"},
    {"dwOffsetToExtendedControllerResets", 4, "OA_DWORD"},
    {"dwOffsetToExtendedBlocksReassigned", 4, "OA_DWORD"},
    {"dwOffsetToExtendedInconsistentBlock", 4, "OA_DWORD"},
    {"dwOffsetToExtendedCurrentBlock", 4, "OA_DWORD"},
    {"dwTotalStructureLength", 4, "OA_DWORD"},
    {"wMaximumLogicalDevicesSupported", 2, "OA_WORD"},
    {"wMaximumPhysicalDevicesSupported", 2, "OA_WORD"},
    {"dwFixedStructureLength", 4, "OA_DWORD"},
    {"dwOffsetToVolumeParityInconsistenciesRepaired", 4, "OA_DWORD"},
    {"dwOffsetToDriveParityInconsistenciesRepaired", 4, "OA_DWORD"},
    {"dwOffsetToExtendedInitializationPercentComplete", 4, "OA_DWORD"},
    {"bMaxParallelScanLimit", 1, "OA_BYTE"},
    {"bCurrentParallelScanLimit", 1, "OA_BYTE"},
    {"reserved1", 5720, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kSURFACE_STATUS) == sizeof(SURFACE_STATUS));

constexpr LayoutRowDescription kMNP_STATUS[] = {
    {"wCurrentDrive", 2, "OA_WORD"}, {"wTimerRemaining", 2, "OA_WORD"}, {"wMNPDelay", 2, "OA_WORD"},
    {"wMNPStatus", 2, "OA_WORD"},    {"reserved", 8, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kMNP_STATUS) == sizeof(MNP_STATUS));

constexpr LayoutRowDescription kSURFACE_DELAY[] = {
    {"wDelay", 2, "OA_WORD"},
    {"bParallelScanCount", 1, "OA_BYTE"},
    {"reserved", 509, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kSURFACE_DELAY) == sizeof(SURFACE_DELAY));

constexpr LayoutRowDescription kIDENTIFY_CONTROLLER[] = {
    {"bConfiguredLogicalDrives", 1, "OA_BYTE"},
    {"dwConfigurationSignature", 4, "OA_DWORD"},
    {"sRAMFirmwareRev", 4, "char []"},
    {"sROMFirmwareRev", 4, "char []"},
    {"bHardwareRevision", 1, "OA_BYTE"},
    {"sBootBlockRevision", 4, "char []"},
    {"dwDrivePresentMap", 4, "OA_DWORD"},
    {"dwExternalDriveMap", 4, "OA_DWORD"},
    {"dwBoardID", 4, "OA_DWORD"},
    {"bSwappedCableFlags", 1, "OA_BYTE"},
    {"dwNonDiskMap", 4, "OA_DWORD"},
    {"bBadHostRAMAddr", 1, "OA_BYTE"},
    {"bCPURev", 1, "OA_BYTE"},
    {"bPDPIRev", 1, "OA_BYTE"},
    {"bEPICRev", 1, "OA_BYTE"},
    {"bWCXCRev", 1, "OA_BYTE"},
    {"cMarketingRevision", 1, "char"},
    {"bControllerFlags", 1, "OA_BYTE"},
    {"bHostFlags", 1, "OA_BYTE"},
    {"bExpandDisableCode", 1, "OA_BYTE"},
    {"bProtocolChipCount", 1, "OA_BYTE"},
    {"dwMaximumBlocks", 4, "OA_DWORD"},
    {"dwControllerClock", 4, "OA_DWORD"},
    {"bDrivesPerBus", 1, "OA_BYTE"},
    {"pbBigDrivePresentMap", 16, "OA_BYTE []"},
    {"pbBigExternalDriveMap", 16, "OA_BYTE []"},
    {"pbBigNonDiskMap", 16, "OA_BYTE []"},
    {"wTaskFlags", 2, "OA_WORD"},
    {"bBussesForICL", 1, "OA_BYTE"},
    {"bSupportedRedundantControllerModes", 1, "OA_BYTE"},
    {"bCurrentRedundantControllerMode", 1, "OA_BYTE"},
    {"bRedundantControllerStatus", 1, "OA_BYTE"},
    {"bRedundantFailureReason", 1, "OA_BYTE"},
    {"bUnsupportedNILEBusses", 1, "OA_BYTE"},
    {"bHostI2CAutorev", 1, "OA_BYTE"},
    {"bCPLDRevision", 1, "OA_BYTE"},
    {"bFibreChipCount", 1, "OA_BYTE"},
    {"bDaughterboardType", 1, "OA_BYTE"},
    {"bMoreSwappedCableFlags", 1, "OA_BYTE"},
    {nullptr, 1, nullptr},
    {"bAccessModuleStatus", 1, "OA_BYTE"},
    {"bPZTSupport", 1, "OA_BYTE"},
    {"pbFeaturesSupported", 11, "OA_BYTE []"},
    {"sROMInactiveRev", 4, "char []"},
    {"bActiveROMStatus", 1, "OA_BYTE"},
    {"bPPCtoPCIBridgeStatus", 1, "OA_BYTE"},
    {"dwRedundantServerInfo", 4, "OA_DWORD"},
    {"bPercentWriteCache", 1, "OA_BYTE"},
    {"wDaughterboardSizeInMB", 2, "OA_WORD"},
    {"bCacheBatteryCount", 1, "OA_BYTE"},
    {"wTotalAvailableMemorySize", 2, "OA_WORD"},
    {"bMoreControllerFlags", 1, "OA_BYTE"},
    {"bXBoardHostI2CAutorev", 1, "OA_BYTE"},
    {"bBatteryPICRev", 1, "OA_BYTE"},
    {"sPLOVVersion", 4, "char []"},
    {"wMaximumLogicalDevicesSupported", 2, "OA_WORD"},
    {"wExtendedLogicalUnitCount", 2, "OA_WORD"},
    {"wMaximumPhysicalDevicesSupported", 2, "OA_WORD"},
    {"wMaximumPhysicalDrivesPerLogicalUnit", 2, "OA_WORD"},
    {"bEnclosureCount", 1, "OA_BYTE"},
    {"bExpanderCount", 1, "OA_BYTE"},
    {"wOffsetToExtendedDrivePresentMap", 2, "OA_WORD"},
    {"wOffsetToExtendedExternalDriveMap", 2, "OA_WORD"},
    {"wOffsetToExtendedNonDiskMap", 2, "OA_WORD"},
    {"bInternalPortStatus", 8, "OA_BYTE []"},
    {"bExternalPortStatus", 8, "OA_BYTE []"},
    {"dwYetMoreControllerFlags", 4, "OA_DWORD"},
    {"bLastLockup", 1, "OA_BYTE"},
    {"bPCISlot", 1, "OA_BYTE"},
    {"wFirmwareBuildNumber", 2, "OA_WORD"},
    {"dwMaximumSafeFullStripeSizeMB", 4, "OA_DWORD"},
    {"dwTotalStructureLength", 4, "OA_DWORD"},
    {"sVendorID", 8, "char []"},
    {"sProductID", 16, "char []"},
    {"dwExtendedLastLockup", 4, "OA_DWORD"},
    {"wMaximumRAID01StripeSize", 2, "OA_WORD"},
    {"wMaximumRAID45StripeSize", 2, "OA_WORD"},
    {"wMaximumRAID6StripeSize", 2, "OA_WORD"},
    {"wYetMoreSwappedCableFlags", 2, "OA_WORD"},
    {"bMaximumDevicePaths", 1, "OA_BYTE"},
    {"bPowerUpNVRAMFlags", 1, "OA_BYTE"},
    {"wOffsetToZonedInDriveMap", 2, "OA_WORD"},
    {"dwFixedStructureLength", 4, "OA_DWORD"},
    {"sFirmwareCompileTimeStamp", 24, "char []"},
    {"dwEvenMoreControllerFlags", 4, "OA_DWORD"},
    {"wHostInitializationCode", 2, "OA_WORD"},
    {"wTeskImageSize", 2, "OA_WORD"},
    {"sOptionRomFWRev", 4, "char []"},
    {"wOptionRomFWBuild", 2, "OA_WORD"},
    {"dwEncryptionStatus", 4, "OA_DWORD"},
    {"dwExtraControllerFlags", 4, "OA_DWORD"},
    {"bPCIEGeneration", 1, "OA_BYTE"},
    {"bPCIEWidth", 1, "OA_BYTE"},
    {"bCurrentControllerMode", 1, "OA_BYTE"},
    {"sPartNumber", 32, "char []"},
    {"sFWTag", 32, "char []"},
    {"dwSimultaneousSpinupCount", 4, "OA_DWORD"},
    {"dwDriveSpinupDelay", 4, "OA_DWORD"},
    {"wPCIDeviceID", 2, "OA_WORD"},
    {"wPCIVendorID", 2, "OA_WORD"},
    {"wPCISSDeviceID", 2, "OA_WORD"},
    {"wPCISSVendorID", 2, "OA_WORD"},
    {"dwPCIMaxLinkRate", 4, "OA_DWORD"},
    {"dwPCIMaxLinkWidth", 4, "OA_DWORD"},
    {"dwMaxHostRequest", 4, "OA_DWORD"},
    {"wMinRAID01StripSize", 2, "OA_WORD"},
    {"wMinParityStripSize", 2, "OA_WORD"},
    {"sFamilyID", 32, "char []"},
    {"sBoardConfigurationHash", 32, "char []"},
    {"wExtendedPCISlot", 2, "OA_WORD"},
    {"reserved1", 569, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kIDENTIFY_CONTROLLER) == sizeof(IDENTIFY_CONTROLLER));

constexpr LayoutRowDescription kCONTROLLER_PARAMETERS[] = {
    {"bLEDFlag", 1, "OA_BYTE"},
    {"bCmdListVerification", 1, "OA_BYTE"},
    {"bBackedOutWriteDrives", 1, "OA_BYTE"},
    {"wParityStripes", 2, "OA_WORD"},
    {"bControllerConfigurationFlags", 1, "OA_BYTE"},
    {"wQueueDepth", 2, "OA_WORD"},
    {"wElevatorTrend", 2, "OA_WORD"},
    {"bElevatorState", 1, "OA_BYTE"},
    {"bForceScanComplete", 1, "OA_BYTE"},
    {"bForcedTransferMode", 1, "OA_BYTE"},
    {"bForcedTransferWidth", 1, "OA_BYTE"},
    {"bRebuildPriority", 1, "OA_BYTE"},
    {"bExpandPriority", 1, "OA_BYTE"},
    {"bHostSdbASICFix", 1, "OA_BYTE"},
    {"bPDPIBurstDisabled", 1, "OA_BYTE"},
    {"sSoftwareName", 64, "char []"},
    {"sHardwareName", 32, "char []"},
    {"bBridgeRevision", 1, "OA_BYTE"},
    {"bSnapshotPriority", 1, "OA_BYTE"},
    {"dwOSSpecific", 4, "OA_DWORD"},
    {"bPOSTPromptTimeout", 1, "OA_BYTE"},
    {"bAutomaticDriveSlamming", 1, "OA_BYTE"},
    {"bDevicePathSelectionMethod", 1, "OA_BYTE"},
    {"bNVRAMFlags", 1, "OA_BYTE"},
    {"bCacheNVRAMFlags", 1, "OA_BYTE"},
    {"bDriveConfigurationFlags", 1, "OA_BYTE"},
    {"reserved2", 2, "OA_RESERVED []"},
    {"bOverTemperatureWarning", 1, "OA_BYTE"},
    {"bOverTemperatureShutdown", 1, "OA_BYTE"},
    {"bOverTemperatureConditionCancelled", 1, "OA_BYTE"},
    {"bMaxCoalesceCommands", 1, "OA_BYTE"},
    {"dwMaxCoalesceDelay", 4, "OA_DWORD"},
    {"sTESKPassword", 4, "char []"},
    {"sAccessID", 16, "char []"},
    {"sPrimaryBootLUN", 16, "OA_BYTE []"},
    {"sSecondaryBootLUN", 16, "OA_BYTE []"},
    {"dwTotalStructureLength", 4, "OA_DWORD"},
    {"wRAMDriveNumber", 2, "OA_WORD"},
    {"wRAMDriveSizeInMiB", 2, "OA_WORD"},
    {"dwMoreConfigFlags", 4, "OA_DWORD"},
    {"dwMoreNVRAMFlags", 4, "OA_DWORD"},
    {"wElevatorLatencySetting", 2, "OA_WORD"},
    {"bSASRequestFairnessQueueingMode", 1, "OA_BYTE"},
    {"bConnectorMode", 16, "OA_BYTE []"},
    {"bNumOSBootableDrives", 1, "OA_BYTE"},
    {"dwBigBlockCacheLineBypassLimit", 4, "OA_DWORD"},
    {"dwRTCCentury", 4, "OA_DWORD"},
    {"dwRTCYear", 4, "OA_DWORD"},
    {"dwRTCMonth", 4, "OA_DWORD"},
    {"dwRTCDay", 4, "OA_DWORD"},
    {"dwRTCHour", 4, "OA_DWORD"},
    {"dwRTCMinute", 4, "OA_DWORD"},
    {"dwRTCSecond", 4, "OA_DWORD"},
    {"bDcacheErrorHandling", 1, "OA_BYTE"},
    {"bIcacheErrorHandling", 1, "OA_BYTE"},
    {"bWriteVerifyStatus", 1, "OA_BYTE"},
    {"bConnectorMaxPhyRateLimit", 16, "OA_BYTE []"},
    {"bPeriodicTimerCount", 1, "OA_BYTE"},
    {"wOffsetToPeriodicTimers", 2, "OA_WORD"},
    {"bConnectorModeFlags", 1, "OA_BYTE"},
    {"bSanitizePolicy", 1, "OA_BYTE"},
    {"bDriveWriteCachePolicy", 6, "OA_BYTE []"},
    {"reserved1", 226, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kCONTROLLER_PARAMETERS) == sizeof(CONTROLLER_PARAMETERS));

constexpr LayoutRowDescription kTRANSFER_DATA[] = {
    {"address_high_direction", 1, "OA_BYTE"},
    {"address_low", 2, "OA_WORD"},
    {"transfer_count", 2, "OA_WORD"},
};
static_assert(layoutRowsTotal(kTRANSFER_DATA) == sizeof(TRANSFER_DATA));

constexpr LayoutRowDescription kCACHE_CONFIG_STATUS[] = {
    {"dwCacheDisabledMap", 4, "OA_DWORD"},
    {"wReadCacheSize", 2, "OA_WORD"},
    {"wWriteCacheSize", 2, "OA_WORD"},
    {"bDisableFlag", 1, "OA_BYTE"},
    {"wOffsetToExtendedCacheDisabledMap", 2, "OA_WORD"},
    {"wOffsetToExtendedCacheFailureMap", 2, "OA_WORD"},
    {"wOffsetToExtendedReadCacheDisabledMap", 2, "OA_WORD"},
    {"bCacheConfigurationFlags", 1, "OA_BYTE"},
    {"dwTotalStructureLength", 4, "OA_DWORD"},
    {"wMaximumLogicalDevicesSupported", 2, "OA_WORD"},
    {"wOffsetToExtendedWriteCacheDisabledMap", 2, "OA_WORD"},
    {"dwFixedStructureLength", 4, "OA_DWORD"},
    {"dwMoreCacheConfigFlags", 4, "OA_DWORD"},
    {"dwStatus", 4, "OA_DWORD"},
    {"wCacheDisableCode", 2, "OA_WORD"},
    {"wTotalMemorySize", 2, "OA_WORD"},
    {"wBatteryCount", 2, "OA_WORD"},
    {"wBatteryStatus", 2, "OA_WORD"},
    {"wParityReadErrors", 2, "OA_WORD"},
    {"wParityWriteErrors", 2, "OA_WORD"},
    {"bErrorLog", 160, "OA_BYTE []"},
    {"wFailedBatteries", 2, "OA_WORD"},
    {"bBoardPresent", 1, "OA_BYTE"},
    {"dwCacheFailureMap", 4, "OA_DWORD"},
    {"bMaxErrorLogEntries", 1, "OA_BYTE"},
    {"bNVRAMLoadStatus", 1, "OA_BYTE"},
    {"bMemorySizeShiftFactor", 1, "OA_BYTE"},
    {"wNonBatteryBackedMemorySize", 2, "OA_WORD"},
    {"bMemoryState", 1, "OA_BYTE"},
    {"bCacheAutoRev", 1, "OA_BYTE"},
    {"wTotalAvailableMemorySize", 2, "OA_WORD"},
    {"bPercentReadCache", 1, "OA_BYTE"},
    {"bPercentWriteCache", 1, "OA_BYTE"},
    {"bDefaultPercentReadCache", 1, "OA_BYTE"},
    {"bDefaultPercentWriteCache", 1, "OA_BYTE"},
    {"wInstalledBatteries", 2, "OA_WORD"},
    {"bCacheSupportFlags", 1, "OA_BYTE"},
    {"reserved2", 1, "OA_BYTE"},
    {"bBackupPowerStatus", 1, "OA_BYTE"},
    {"wTotalNumberOfBackups", 2, "OA_WORD"},
    {"dwLastBackupTime", 4, "OA_DWORD"},
    {"dwLastRestoreTime", 4, "OA_DWORD"},
    {"bGreenBackupProcessorVersionMajor", 1, "OA_BYTE"},
    {"bGreenBackupProcessorVersionMinor", 1, "OA_BYTE"},
    {"wBackupHardwareError", 2, "OA_WORD"},
    {"bGreenBackupFlags", 1, "OA_BYTE"},
    {"bDetailedLumvarHardwareStatus", 8, "OA_BYTE []"},
    {"bRequiredBackupPowerType", 1, "OA_BYTE"},
    {"dwCacheBackupPowerNeeded", 4, "OA_DWORD"},
    {"dwCacheBackupTimeNeeded", 4, "OA_DWORD"},
    {"reserved1", 247, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kCACHE_CONFIG_STATUS) == sizeof(CACHE_CONFIG_STATUS));

constexpr LayoutRowDescription kLU_CACHE_SENSE[] = {
    {"wValidDataLength", 2, "OA_WORD"},
    {"bVersion", 1, "OA_BYTE"},
    {"bCachingAlgorithm", 1, "OA_BYTE"},
    {"bWritePolicy", 1, "OA_BYTE"},
    {"wPrimaryLUN", 2, "OA_WORD"},
    {"dwCacheLineSizeBlocks", 4, "OA_DWORD"},
    {"bMaxWriteCommands", 1, "OA_BYTE"},
    {"bMaxReadCommands", 1, "OA_BYTE"},
    {"bRequestedWritePolicy", 1, "OA_BYTE"},
    {"bWritePolicyReason", 1, "OA_BYTE"},
    {"reserved1", 49, "OA_RESERVED []"},
    {"reserved2", 11, "OA_RESERVED []"},
    {"bWarmDepth", 1, "OA_BYTE"},
    {"reserved3", 436, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kLU_CACHE_SENSE) == sizeof(LU_CACHE_SENSE));

constexpr LayoutRowDescription kLU_CACHE_CREATE[] = {
    {"wValidDataLength", 2, "OA_WORD"},  {"bVersion", 1, "OA_BYTE"},
    {"bCachingAlgorithm", 1, "OA_BYTE"}, {"bWritePolicy", 1, "OA_BYTE"},
    {"wPrimaryLUN", 2, "OA_WORD"},       {"dwCacheLineSizeBlocks", 4, "OA_DWORD"},
    {"bMaxWriteCommands", 1, "OA_BYTE"}, {"bMaxReadCommands", 1, "OA_BYTE"},
    {"reserved1", 51, "OA_RESERVED []"}, {"reserved2", 11, "OA_RESERVED []"},
    {"bWarmDepth", 1, "OA_BYTE"},        {"reserved3", 436, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kLU_CACHE_CREATE) == sizeof(LU_CACHE_CREATE));

constexpr LayoutRowDescription kLU_CACHE_STATS[] = {
    {"wValidDataLength", 2, "OA_WORD"},
    {"bVersion", 1, "OA_BYTE"},
    {"bCacheState", 1, "OA_BYTE"},
    {"dwDirtyCacheLines", 4, "OA_DWORD"},
    {"qwReadCacheHits", 8, "OA_QWORD"},
    {"qwReadCacheMissDoLoad", 8, "OA_QWORD"},
    {"qwReadCacheMissLoading", 8, "OA_QWORD"},
    {"qwReadCacheMissSkip", 8, "OA_QWORD"},
    {"qwWriteCacheHits", 8, "OA_QWORD"},
    {"qwWriteCacheMissDoLoad", 8, "OA_QWORD"},
    {"qwWriteCacheMissLoading", 8, "OA_QWORD"},
    {"qwWriteCacheMissSkip", 8, "OA_QWORD"},
    {"dwLoadFailures", 4, "OA_DWORD"},
    {"qwReadCacheMissTotal", 8, "OA_QWORD"},
    {"qwWriteCacheMissTotal", 8, "OA_QWORD"},
    {"qwReadCacheMissLocked", 8, "OA_QWORD"},
    {"qwWriteCacheMissLocked", 8, "OA_QWORD"},
    {"dwStartingDirtyCacheLines", 4, "OA_DWORD"},
    {"reserved1", 400, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kLU_CACHE_STATS) == sizeof(LU_CACHE_STATS));

constexpr LayoutRowDescription kLU_CACHE_RAM_INFO[] = {
    {"wValidDataLength", 2, "OA_WORD"},
    {"bVersion", 1, "OA_BYTE"},
    {"dwMemoryUsedForLUCacheBytes", 4, "OA_DWORD"},
    {"dwMemoryAvailableForLUCacheBytes", 4, "OA_DWORD"},
    {"bAlgo0Type", 1, "OA_BYTE"},
    {"bAlgo0BytesPerCacheLine", 1, "OA_BYTE"},
    {"wAlgo0FixedHeaderSizeBytes", 2, "OA_WORD"},
    {"bAlgo0DataVolumesPerCacheVolume", 1, "OA_BYTE"},
    {"bAlgo0MaxCacheVolumeSizeBits", 1, "OA_BYTE"},
    {"bAlgo0MaxDataVolumeSizeBits", 1, "OA_BYTE"},
    {"bAlgo1Type", 1, "OA_BYTE"},
    {"bAlgo1BytesPerCacheLine", 1, "OA_BYTE"},
    {"wAlgo1FixedHeaderSizeBytes", 2, "OA_WORD"},
    {"bAlgo1DataVolumesPerCacheVolume", 1, "OA_BYTE"},
    {"bAlgo1MaxCacheVolumeSizeBits", 1, "OA_BYTE"},
    {"bAlgo1MaxDataVolumeSizeBits", 1, "OA_BYTE"},
    {"bAlgo2Type", 1, "OA_BYTE"},
    {"bAlgo2BytesPerCacheLine", 1, "OA_BYTE"},
    {"wAlgo2FixedHeaderSizeBytes", 2, "OA_WORD"},
    {"bAlgo2DataVolumesPerCacheVolume", 1, "OA_BYTE"},
    {"bAlgo2MaxCacheVolumeSizeBits", 1, "OA_BYTE"},
    {"bAlgo2MaxDataVolumeSizeBits", 1, "OA_BYTE"},
    {"bAlgo3Type", 1, "OA_BYTE"},
    {"bAlgo3BytesPerCacheLine", 1, "OA_BYTE"},
    {"wAlgo3FixedHeaderSizeBytes", 2, "OA_WORD"},
    {"bAlgo3DataVolumesPerCacheVolume", 1, "OA_BYTE"},
    {"bAlgo3MaxCacheVolumeSizeBits", 1, "OA_BYTE"},
    {"bAlgo3MaxDataVolumeSizeBits", 1, "OA_BYTE"},
    {"reserved1", 473, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kLU_CACHE_RAM_INFO) == sizeof(LU_CACHE_RAM_INFO));

constexpr LayoutRowDescription kSENSOR_INFO[] = {
    {"dwNumberOfSensors", 4, "OA_DWORD"},
    {"dwVersion", 4, "OA_DWORD"},
    {"dwSizeOfSensorInfoStructure", 4, "OA_DWORD"},
    {"bData", 1504, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kSENSOR_INFO) == sizeof(SENSOR_INFO));

constexpr LayoutRowDescription kDRIVE_PARAMETERS[] = {
    {"dwDriveIndex", 4, "OA_DWORD"},
    {"bPhyRate", 1, "OA_BYTE"},
    {"bData", 251, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kDRIVE_PARAMETERS) == sizeof(DRIVE_PARAMETERS));

constexpr LayoutRowDescription kI2C_INFO[] = {
    {"bSlaveAddress", 1, "OA_BYTE"},
    {"bConfiguration", 1, "OA_BYTE"},
    {"wPadding", 2, "OA_WORD"},
    {"bData", 252, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kI2C_INFO) == sizeof(I2C_INFO));

constexpr LayoutRowDescription kMCTP_INFO[] = {
    {"bEID", 1, "OA_BYTE"},      {"bBus", 1, "OA_BYTE"},       {"bDevice", 1, "OA_BYTE"},
    {"bFunction", 1, "OA_BYTE"}, {"bData", 252, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kMCTP_INFO) == sizeof(MCTP_INFO));

constexpr LayoutRowDescription kENCRYPTION_SET_MODE[] = {
    {"bPassword", 16, "OA_BYTE []"},
    {"dwRole", 4, "OA_DWORD"},
    {"dwAction", 4, "OA_DWORD"},
    {"reserved1", 488, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_SET_MODE) == sizeof(ENCRYPTION_SET_MODE));

constexpr LayoutRowDescription kENCRYPTION_RETURN_TO_FACTORY[] = {
    {"dwAction", 4, "OA_DWORD"}, {"bKEK", 64, "OA_BYTE []"},       {"bPassword", 16, "OA_BYTE []"},
    {"dwRole", 4, "OA_DWORD"},   {"reserved1", 424, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_RETURN_TO_FACTORY) == sizeof(ENCRYPTION_RETURN_TO_FACTORY));

constexpr LayoutRowDescription kENCRYPTION_LOCK_FIRMWARE[] = {
    {"bPassword", 16, "OA_BYTE []"},
    {"dwRole", 4, "OA_DWORD"},
    {"dwAction", 4, "OA_DWORD"},
    {"reserved1", 488, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_LOCK_FIRMWARE) == sizeof(ENCRYPTION_LOCK_FIRMWARE));

constexpr LayoutRowDescription kENCRYPTION_PASSWORD[] = {
    {"dwMyRole", 4, "OA_DWORD"},        {"bMyPassword", 16, "OA_BYTE []"}, {"dwRoleToChange", 4, "OA_DWORD"},
    {"bNewPassword", 16, "OA_BYTE []"}, {"reserved1", 472, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_PASSWORD) == sizeof(ENCRYPTION_PASSWORD));

constexpr LayoutRowDescription kENCRYPTION_VERIFY_PASSWORD[] = {
    {"bPassword", 16, "OA_BYTE []"},
    {"dwRole", 4, "OA_DWORD"},
    {"reserved1", 492, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_VERIFY_PASSWORD) == sizeof(ENCRYPTION_VERIFY_PASSWORD));

constexpr LayoutRowDescription kENCRYPTION_LOCAL_KEK[] = {
    {"bPassword", 16, "OA_BYTE []"},
    {"dwRole", 4, "OA_DWORD"},
    {"bLocalKEK", 32, "OA_BYTE []"},
    {"reserved1", 460, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_LOCAL_KEK) == sizeof(ENCRYPTION_LOCAL_KEK));

constexpr LayoutRowDescription kENCRYPTION_IKEK[] = {
    {"bPassword", 16, "OA_BYTE []"},
    {"dwRole", 4, "OA_DWORD"},
    {"bIKEK", 64, "OA_BYTE []"},
    {"reserved1", 428, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_IKEK) == sizeof(ENCRYPTION_IKEK));

constexpr LayoutRowDescription kENCRYPTION_REKEY[] = {
    {"bPassword", 16, "OA_BYTE []"}, {"dwRole", 4, "OA_DWORD"},      {"dwKeyType", 4, "OA_DWORD"},
    {"dwIndex", 4, "OA_DWORD"},      {"dwDriveType", 4, "OA_DWORD"}, {"reserved1", 480, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_REKEY) == sizeof(ENCRYPTION_REKEY));

constexpr LayoutRowDescription kENCRYPTION_PASSWORD_RECOVERY[] = {
    {"bQuestion", 256, "OA_BYTE []"},
    {"reserved1", 256, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_PASSWORD_RECOVERY) == sizeof(ENCRYPTION_PASSWORD_RECOVERY));

constexpr LayoutRowDescription kENCRYPTION_GET_KEY[] = {
    {"bKey", 32, "OA_BYTE []"},
    {"reserved1", 480, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_GET_KEY) == sizeof(ENCRYPTION_GET_KEY));

constexpr LayoutRowDescription kENCRYPTION_GET_SERVER[] = {
    {"bServerName", 64, "OA_BYTE []"},
    {"reserved1", 448, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_GET_SERVER) == sizeof(ENCRYPTION_GET_SERVER));

constexpr LayoutRowDescription kENCRYPTION_PASSWORD_RECOVERY_PARAMS[] = {
    {"bPassword", 16, "OA_BYTE []"}, {"dwRole", 4, "OA_DWORD"},        {"bQuestion", 256, "OA_BYTE []"},
    {"bAnswer", 64, "OA_BYTE []"},   {"reserved1", 172, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_PASSWORD_RECOVERY_PARAMS) ==
              sizeof(ENCRYPTION_PASSWORD_RECOVERY_PARAMS));

constexpr LayoutRowDescription kENCRYPTION_PASSWORD_RECOVERY_PARAMS_CHECK[] = {
    {"bAnswer", 64, "OA_BYTE []"},
    {"bNewPassword", 16, "OA_BYTE []"},
    {"reserved1", 432, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_PASSWORD_RECOVERY_PARAMS_CHECK) ==
              sizeof(ENCRYPTION_PASSWORD_RECOVERY_PARAMS_CHECK));

constexpr LayoutRowDescription kENCRYPTION_SERVER_NAME[] = {
    {"bServerName", 64, "OA_BYTE []"},
    {"reserved1", 448, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_SERVER_NAME) == sizeof(ENCRYPTION_SERVER_NAME));

constexpr LayoutRowDescription kENCRYPTION_RESCAN_KEYS[] = {
    {"reserved1", 512, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_RESCAN_KEYS) == sizeof(ENCRYPTION_RESCAN_KEYS));

constexpr LayoutRowDescription kENCRYPTION_BOOT_PASSWORD[] = {
    {"bPassword", 16, "OA_BYTE []"},
    {"dwRole", 4, "OA_DWORD"},
    {"bBootPassword", 128, "OA_BYTE []"},
    {"reserved1", 364, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_BOOT_PASSWORD) == sizeof(ENCRYPTION_BOOT_PASSWORD));

constexpr LayoutRowDescription kENCRYPTION_UNLOCK_VOLUMES[] = {
    {"bCount", 1, "OA_BYTE"},
    {"bBootPassword", 3968, "OA_BYTE []"},
    {"reserved1", 127, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_UNLOCK_VOLUMES) == sizeof(ENCRYPTION_UNLOCK_VOLUMES));

constexpr LayoutRowDescription kENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT[] = {
    {"bPassword", 16, "OA_BYTE []"},
    {"dwRole", 4, "OA_DWORD"},
    {"bKeyName", 32, "OA_BYTE []"},
    {"reserved1", 460, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT) ==
              sizeof(ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT));

constexpr LayoutRowDescription kENCRYPTION_BOOT_PASSWORD_STATUS[] = {
    {"wStatus", 2, "OA_WORD"},
    {"reserved1", 510, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_BOOT_PASSWORD_STATUS) == sizeof(ENCRYPTION_BOOT_PASSWORD_STATUS));

constexpr LayoutRowDescription kENCRYPTION_BOOT_STATUS[] = {
    {"dwCompleteStatus", 4, "OA_DWORD"},
    {"dwBootStatus", 4, "OA_DWORD"},
    {"reserved1", 504, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_BOOT_STATUS) == sizeof(ENCRYPTION_BOOT_STATUS));

constexpr LayoutRowDescription kENCRYPTION_PASSWORD_STATUS[] = {
    {"dwNumberOfRoles", 4, "OA_DWORD"},
    {"dwCryptoAttemptsRemaining", 4, "OA_DWORD"},
    {"dwCryptoLockoutSecondsRemaining", 4, "OA_DWORD"},
    {"dwUserAttemptsRemaining", 4, "OA_DWORD"},
    {"dwUserLockoutSecondsRemaining", 4, "OA_DWORD"},
    {"reserved1", 492, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_PASSWORD_STATUS) == sizeof(ENCRYPTION_PASSWORD_STATUS));

constexpr LayoutRowDescription kENCRYPTION_KEY_MANAGER_STATUS[] = {
    {"bRetreivalStatus", 1, "OA_BYTE"},
    {"bConnectionStatus", 1, "OA_BYTE"},
    {"reserved1", 510, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_KEY_MANAGER_STATUS) == sizeof(ENCRYPTION_KEY_MANAGER_STATUS));

constexpr LayoutRowDescription kENCRYPTION_IKEK_STATUS[] = {
    {"bIkek", 1, "OA_BYTE"},
    {"bIkekReset", 1, "OA_BYTE"},
    {"bControllerKey", 1, "OA_BYTE"},
    {"reserved1", 509, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_IKEK_STATUS) == sizeof(ENCRYPTION_IKEK_STATUS));

constexpr LayoutRowDescription kENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES[] = {
    {"dwSupportedBits", 4, "OA_DWORD"},      {"wMinRetryAttempts", 2, "OA_WORD"},
    {"wMaxRetryAttempts", 2, "OA_WORD"},     {"wCurrentRetryAttempts", 2, "OA_WORD"},
    {"wMinRetryInterval", 2, "OA_WORD"},     {"wMaxRetryInterval", 2, "OA_WORD"},
    {"wCurrentRetryInterval", 2, "OA_WORD"}, {"dwFlags", 4, "OA_DWORD"},
    {"reserved1", 492, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES) ==
              sizeof(ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES));

constexpr LayoutRowDescription kENCRYPTION_LOCAL_KEK_CACHE[] = {
    {"bPassword", 16, "OA_BYTE []"},  {"dwRole", 4, "OA_DWORD"},        {"dwControl", 4, "OA_DWORD"},
    {"wRetryAttempts", 2, "OA_WORD"}, {"wRetryInterval", 2, "OA_WORD"}, {"reserved1", 484, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_LOCAL_KEK_CACHE) == sizeof(ENCRYPTION_LOCAL_KEK_CACHE));

constexpr LayoutRowDescription kENCRYPTION_ROLE_SERVICES[] = {
    {"dwRole", 4, "OA_DWORD"},    {"bPassword", 16, "OA_BYTE []"},  {"dwRoleToModify", 4, "OA_DWORD"},
    {"dwNewCaps", 4, "OA_DWORD"}, {"reserved1", 484, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_ROLE_SERVICES) == sizeof(ENCRYPTION_ROLE_SERVICES));

constexpr LayoutRowDescription kENCRYPTION_ROLE_SERVICES_RESET[] = {
    {"dwRole", 4, "OA_DWORD"},
    {"bPassword", 16, "OA_BYTE []"},
    {"reserved1", 492, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_ROLE_SERVICES_RESET) == sizeof(ENCRYPTION_ROLE_SERVICES_RESET));

constexpr LayoutRowDescription kENCRYPTION_DRIVE_FEATURES[] = {
    {"bPassword", 16, "OA_BYTE []"},  {"dwRole", 4, "OA_DWORD"},        {"wFeature", 2, "OA_WORD"},
    {"wOption", 2, "OA_WORD"},        {"dwDriveNumber", 4, "OA_DWORD"}, {"dwDriveType", 4, "OA_DWORD"},
    {"reserved1", 480, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_DRIVE_FEATURES) == sizeof(ENCRYPTION_DRIVE_FEATURES));

constexpr LayoutRowDescription kENCRYPTION_ROLE_ATTRIBUTES[] = {
    {"dwNumberOfROles", 4, "OA_DWORD"},
    {"bRoleValue0", 1, "OA_BYTE"},
    {"bRoleType0", 15, "OA_BYTE []"},
    {"dwSupportedDetailField0", 4, "OA_DWORD"},
    {"bRoleValue1", 1, "OA_BYTE"},
    {"bRoleType1", 15, "OA_BYTE []"},
    {"dwSupportedDetailField1", 4, "OA_DWORD"},
    {"bRoleValue2", 1, "OA_BYTE"},
    {"bRoleType2", 15, "OA_BYTE []"},
    {"dwSupportedDetailField2", 4, "OA_DWORD"},
    {"bRoleValue3", 1, "OA_BYTE"},
    {"bRoleType3", 15, "OA_BYTE []"},
    {"dwSupportedDetailField3", 4, "OA_DWORD"},
    {"bRoleValue4", 1, "OA_BYTE"},
    {"bRoleType4", 15, "OA_BYTE []"},
    {"dwSupportedDetailField4", 4, "OA_DWORD"},
    {"bRoleValue5", 1, "OA_BYTE"},
    {"bRoleType5", 15, "OA_BYTE []"},
    {"dwSupportedDetailField5", 4, "OA_DWORD"},
    {"bRoleValue6", 1, "OA_BYTE"},
    {"bRoleType6", 15, "OA_BYTE []"},
    {"dwSupportedDetailField6", 4, "OA_DWORD"},
    {"bRoleValue7", 1, "OA_BYTE"},
    {"bRoleType7", 15, "OA_BYTE []"},
    {"dwSupportedDetailField7", 4, "OA_DWORD"},
    {"bRoleValue8", 1, "OA_BYTE"},
    {"bRoleType8", 15, "OA_BYTE []"},
    {"dwSupportedDetailField8", 4, "OA_DWORD"},
    {"bRoleValue9", 1, "OA_BYTE"},
    {"bRoleType9", 15, "OA_BYTE []"},
    {"dwSupportedDetailField9", 4, "OA_DWORD"},
    {"reserved1", 308, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_ROLE_ATTRIBUTES) == sizeof(ENCRYPTION_ROLE_ATTRIBUTES));

constexpr LayoutRowDescription kENCRYPTION_AVAILABLE_FEATURES[] = {
    {"bNumberOfFeatures", 1, "OA_BYTE"},
    {"bReserved", 3, "OA_BYTE []"},
    {"dwFeatures", 4, "OA_DWORD"},
    {"reserved1", 504, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kENCRYPTION_AVAILABLE_FEATURES) == sizeof(ENCRYPTION_AVAILABLE_FEATURES));

constexpr LayoutRowDescription kDRIVE_PARAM_TABLE[] = {
    {"wMaxCylinders", 2, "OA_WORD"},         {"bMaxHeads", 1, "OA_BYTE"},
    {"bTranslationSignature", 1, "OA_BYTE"}, {"bPhysSectorsPerTrack", 1, "OA_BYTE"},
    {"wPreCompCylinder", 2, "OA_WORD"},      {"bMaxECCBurst", 1, "OA_BYTE"},
    {"bDriveControl", 1, "OA_BYTE"},         {"wMaxPhysicalCylinders", 2, "OA_WORD"},
    {"bMaxPhysicalHeads", 1, "OA_BYTE"},     {"wLandingZone", 2, "OA_WORD"},
    {"bSectorsPerTrack", 1, "OA_BYTE"},      {"bChecksum", 1, "OA_BYTE"},
};
static_assert(layoutRowsTotal(kDRIVE_PARAM_TABLE) == sizeof(DRIVE_PARAM_TABLE));

constexpr LayoutRowDescription kLOGICAL_DRIVE_CONFIG[] = {
    {"dwSignature", 4, "OA_DWORD"},
    {"wCPCPort", 2, "OA_WORD"},
    {"bDataDistributionMode", 1, "OA_BYTE"},
    {"bSurfaceAnalysisControl", 1, "OA_BYTE"},
    {"wPhysicalDrives", 2, "OA_WORD"},
    {"wAssignedDrives", 2, "OA_WORD"},
    {"wFaultToleranceMode", 2, "OA_WORD"},
    {"wDrivesConsumedForFaultTolerance", 2, "OA_WORD"},
    {"qwBigBlocksInLogicalDrive", 8, "OA_QWORD"},
    {"wBlockSize", 2, "OA_WORD"},
    {"bMoreUnitFlags", 1, "OA_BYTE"},
    {"reserved1", 1, "OA_RESERVED []"},
    {"bFastParityInitialization", 1, "OA_BYTE"},
    {"bNumberOfParityGroups", 1, "OA_BYTE"},
    {"logicalDriveParamTable", 16, "DRIVE_PARAM_TABLE"},
    {"dwDriveAssignmentMap", 4, "OA_DWORD"},
    {"wDistributionBlocks", 2, "OA_WORD"},
    {"dwSpareAssignmentMap", 4, "OA_DWORD"},
    {"bBreakUpFlags", 1, "OA_BYTE"},
    {"bConfigurationFlags", 1, "OA_BYTE"},
    {"dwOtherVolumeSignature", 4, "OA_DWORD"},
    {"wOS", 2, "OA_WORD"},
    {"bControllerOrder", 1, "OA_BYTE"},
    {"bAdditionalInfo", 1, "OA_BYTE"},
    {"dwDataOffset", 4, "OA_DWORD"},
    {"bBackedOutWriteDrives", 1, "OA_BYTE"},
    {"bParityDistributionMode", 1, "OA_BYTE"},
    {"bParityShiftFactor", 1, "OA_BYTE"},
    {"bBIOSDisableFlag", 1, "OA_BYTE"},
    {"dwBlocksOnVolume", 4, "OA_DWORD"},
    {"dwBlocksPerDrive", 4, "OA_DWORD"},
    {"bVTLScratchPadConfigModMajorVer", 1, "OA_BYTE"},
    {"bVTLScratchPadConfigModMinorVer", 1, "OA_BYTE"},
    {"bVTLScratchPadGUIMajorVer", 1, "OA_BYTE"},
    {"bVTLScratchPadGUIMinorVer", 1, "OA_BYTE"},
    {"bVTLScratchPadGUIOptions", 1, "OA_BYTE"},
    {"bVTLScratchPadLogicalDriveProperty", 1, "OA_BYTE"},
    {"bVTLScratchPadVolumeAlignExponent", 1, "OA_BYTE"},
    {"dwVTLScratchPadBackupTimestamp", 4, "OA_DWORD"},
    {"bScratchPad", 5, "OA_BYTE []"},
    {"pbBigDriveAssignmentMap", 16, "OA_BYTE []"},
    {"pbBigSpareAssignmentMap", 16, "OA_BYTE []"},
    {"bSnapshotSourceVolume", 1, "OA_BYTE"},
    {"bDriveTypeMixFlag", 1, "OA_BYTE"},
    {"reserved2", 96, "OA_RESERVED []"},
    {"bSnapshotResourceVolumeFlag", 1, "OA_BYTE"},
    {"bSnapshotRISCounter", 1, "OA_BYTE"},
    {"wExtendedSnapshotSourceVolume", 2, "OA_WORD"},
    {"wOtherVolumeDriveNumber", 2, "OA_WORD"},
    {"qwExtendedOffsetToData", 8, "OA_QWORD"},
    {"qwExtendedBlocksPerDrive", 8, "OA_QWORD"},
    {"wOffsetToExtendedDriveAssignmentMap", 2, "OA_WORD"},
    {"wOffsetToExtendedSpareAssignmentMap", 2, "OA_WORD"},
    {"wOffsetToExtendedPhysicalDriveOrderList", 2, "OA_WORD"},
    {"dwTotalStructureLength", 4, "OA_DWORD"},
    {"wMaximumPhysicalDevicesSupported", 2, "OA_WORD"},
    {"wMaximumPhysicalDrivesPerLogicalUnit", 2, "OA_WORD"},
    {"dwFixedStructureLength", 4, "OA_DWORD"},
    {"bLUCacheBits", 1, "OA_BYTE"},
    {"bLUCacheState", 1, "OA_BYTE"},
    {"bLUCacheNumberOfPrimaryUnits", 1, "OA_BYTE"},
    {"wLUCacheOtherUnitNumber", 2, "OA_WORD"},
    {"bLUCacheCachingAlgorithm", 1, "OA_BYTE"},
    {"bLUCacheWritePolicy", 1, "OA_BYTE"},
    {"dwCacheLineSizeBlocks", 4, "OA_DWORD"},
    {"bLUMaxWriteCmds", 1, "OA_BYTE"},
    {"bLUMaxReadCmds", 1, "OA_BYTE"},
    {"reserved3", 7, "OA_RESERVED []"},
    {"bLUCacheAlgorithmDetails", 12, "OA_BYTE []"},
    {"reserved5", 724, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kLOGICAL_DRIVE_CONFIG) == sizeof(LOGICAL_DRIVE_CONFIG));

constexpr LayoutRowDescription kIDENTIFY_LOGICAL_DRIVE[] = {
    {"wBlockSize", 2, "OA_WORD"},
    {"dwBlocksOnVolume", 4, "OA_DWORD"},
    {"logicalDriveParamTable", 16, "DRIVE_PARAM_TABLE"},
    {"bFaultToleranceMode", 1, "OA_BYTE"},
    {"reserved3", 1, "OA_RESERVED"},
    {"bBIOSDisableFlag", 1, "OA_BYTE"},
    {"reserved2", 1, "OA_RESERVED"},
    {"dwVolumeIdentifier", 4, "OA_DWORD"},
    {"sVolumeLabel", 64, "char []"},
    {"qwBigBlocksInLogicalDrive", 8, "OA_QWORD"},
    {"bPage83Identifier", 16, "OA_BYTE []"},
    {"reserved1", 394, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kIDENTIFY_LOGICAL_DRIVE) == sizeof(IDENTIFY_LOGICAL_DRIVE));

constexpr LayoutRowDescription kLOGICAL_DRIVE_STATUS[] = {
    {"bUnitStatus", 1, "OA_BYTE"},
    {"dwDriveFailureMap", 4, "OA_DWORD"},
    {"wMissingDriveCount", 2, "OA_WORD"},
    {"reserved99", 126, "OA_BYTE []"},
    {"bDriveErrorData", 256, "OA_BYTE []"},
    {"bDRQTimeOutCount", 32, "OA_BYTE []"},
    {"dwBlocksLeftToRecover", 4, "OA_DWORD"},
    {"bDriveRebuilding", 1, "OA_BYTE"},
    {"wRemapCount", 64, "OA_WORD []"},
    {"dwReplacementDriveMap", 4, "OA_DWORD"},
    {"dwActiveSpareMap", 4, "OA_DWORD"},
    {"bSpareStatus", 1, "OA_BYTE"},
    {"bSpareToReplaceMap", 32, "OA_BYTE []"},
    {"dwReplacedMarkedOKMap", 4, "OA_DWORD"},
    {"bMediaExchanged", 1, "OA_BYTE"},
    {"bCacheFailure", 1, "OA_BYTE"},
    {"bExpandFailure", 1, "OA_BYTE"},
    {"bUnitFlags", 1, "OA_BYTE"},
    {"pbBigDriveFailureMap", 16, "OA_BYTE []"},
    {"pwBigRemapCount", 256, "OA_WORD []"},
    {"pbBigReplacementDriveMap", 16, "OA_BYTE []"},
    {"pbBigActiveSpareMap", 16, "OA_BYTE []"},
    {"pbBigSpareToReplaceMap", 128, "OA_BYTE []"},
    {"pbBigReplacedMarkedOKMap", 16, "OA_BYTE []"},
    {"bBigDriveRebuilding", 1, "OA_BYTE"},
    {"qwBigBlocksLeftToRecover", 8, "OA_QWORD"},
    {"wNeverAccessedLBAZonesMap", 2, "OA_WORD"},
    {"wUnwrittenLBAZonesMap", 2, "OA_WORD"},
    {"bSourceResourceVolumeFlag", 1, "OA_BYTE"},
    {"bReplicaState", 1, "OA_BYTE"},
    {"wExtendedDriveRebuilding", 2, "OA_WORD"},
    {"wOffsetToExtendedDriveFailureMap", 2, "OA_WORD"},
    {"wOffsetToExtendedReplacementDriveMap", 2, "OA_WORD"},
    {"wOffsetToExtendedActiveSpareMap", 2, "OA_WORD"},
    {"wOffsetToExtendedReplacedMarkedOKMap", 2, "OA_WORD"},
    {"wOffsetToExtendedSpareToReplaceMap", 2, "OA_WORD"},
    {"wOffsetToExtendedRemapCount", 2, "OA_WORD"},
    {"wOffsetToDriveRebuildPercentage", 2, "OA_WORD"},
    {"wMaximumPhysicalDevicesSupported", 2, "OA_WORD"},
    {"dwTotalStructureLength", 4, "OA_DWORD"},
    {"wOffsetToExtendedRedundantPathFailureMap", 2, "OA_WORD"},
    {"bEncryptionFlags", 1, "OA_BYTE"},
    {"bRedundantCablingFlags", 1, "OA_BYTE"},
    {"pbBigRedundantPathFailureMap", 16, "OA_BYTE []"},
    {"dwFixedStructureLength", 4, "OA_DWORD"},
    {"wOffsetToExtendedDriveOfflineMap", 2, "OA_WORD"},
    {"bSecondaryUnitStatus", 1, "OA_BYTE"},
    {"bAdditionalEncryptionFlags", 1, "OA_BYTE"},
    {"dwLogicalDriveStateBitField", 4, "OA_DWORD"},
    {"reserved1", 2528, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kLOGICAL_DRIVE_STATUS) == sizeof(LOGICAL_DRIVE_STATUS));

constexpr LayoutRowDescription kPHYSICAL_DRIVE_STATUS[] = {
    {"bSCSIBus", 1, "OA_BYTE"},
    {"bSCSIID", 1, "OA_BYTE"},
    {"wLogicalBlockSize", 2, "OA_WORD"},
    {"dwTotalBlocks", 4, "OA_DWORD"},
    {"dwReservedBlocks", 4, "OA_DWORD"},
    {"sDriveModel", 40, "char []"},
    {"sDriveSerialNumber", 40, "char []"},
    {"sDriveFirmwareRevision", 8, "char []"},
    {"bSCSIInquiryBits", 1, "OA_BYTE"},
    {"bDriveStamped", 1, "OA_BYTE"},
    {"bLastFailureReason", 1, "OA_BYTE"},
    {"bDeviceFlags", 1, "OA_BYTE"},
    {"bMoreDeviceFlags", 1, "OA_BYTE"},
    {"bSCSILun", 1, "OA_BYTE"},
    {"bYetMoreDeviceFlags", 1, "OA_BYTE"},
    {"bEvenMoreDeviceFlags", 1, "OA_BYTE"},
    {"dwSpiSpeedRules", 4, "OA_DWORD"},
    {"sPhysicalPort", 2, "char []"},
    {"bPhysicalBox", 1, "OA_BYTE"},
    {"bPhysicalBay", 1, "OA_BYTE"},
    {"dwRPM", 4, "OA_DWORD"},
    {"bDeviceType", 1, "OA_BYTE"},
    {"bSATAVersion", 1, "OA_BYTE"},
    {"qwBIGTotalBlockCount", 8, "OA_QWORD"},
    {"qwRISStartingLBA", 8, "OA_QWORD"},
    {"dwRISSize", 4, "OA_DWORD"},
    {"bWWID", 20, "OA_BYTE []"},
    {"bControllerPHYMap", 32, "OA_BYTE []"},
    {"wPHYCount", 2, "OA_WORD"},
    {"bPHYConnectedDeviceType", 256, "OA_BYTE []"},
    {"bPHYToDriveBayNumber", 256, "OA_BYTE []"},
    {"wPHYToAttachedDeviceIndex", 512, "OA_WORD []"},
    {"bBoxIndex", 1, "OA_BYTE"},
    {"bKTASupport", 1, "OA_BYTE"},
    {"wExtraDeviceFlags", 2, "OA_WORD"},
    {"bNegotiatedLogicalLinkRate", 256, "OA_BYTE []"},
    {"bPhyToPhyMap", 256, "OA_BYTE []"},
    {"bRedundantPathPresentMap", 1, "OA_BYTE"},
    {"bRedundantPathFailureMap", 1, "OA_BYTE"},
    {"bActivePathNumber", 1, "OA_BYTE"},
    {"bMultiPathPort", 16, "portName []"},
    {"bMultiPathBox", 8, "OA_BYTE []"},
    {"bMultiLUNDeviceLUNCount", 1, "OA_BYTE"},
    {"sMinimumGoodFirmwareRevision", 8, "char []"},
    {"bVendorUniqueInquiryBytes", 20, "OA_BYTE []"},
    {"bCurrentTemperature", 1, "OA_BYTE"},
    {"bTemperatureThreshold", 1, "OA_BYTE"},
    {"bMaximumTemperature", 1, "OA_BYTE"},
    {"bLogicalBlocksPerPhysicalBlockExponent", 1, "OA_BYTE"},
    {"wCurrentQDepthLimit", 2, "OA_WORD"},
    {"pbSwitchName", 10, "OA_BYTE []"},
    {"wSwitchPort", 2, "OA_WORD"},
    {"pbAlternatePathsSwitchName", 40, "OA_BYTE []"},
    {"pbAlternatePathsSwitchPort", 8, "OA_BYTE []"},
    {"wPowerOnHours", 2, "OA_WORD"},
    {"wPercentEnduranceUsed", 2, "OA_WORD"},
    {"bDriveAuthentication", 1, "OA_BYTE"},
    {"bOstrelCarrierAuthentication", 1, "OA_BYTE"},
    {"bOstrelCarrierApplicationVersion", 1, "OA_BYTE"},
    {"bOstrelCarrierBootloaderVersion", 1, "OA_BYTE"},
    {"bSanitizeEraseSupport", 1, "OA_BYTE"},
    {"bEncryptionFlags", 1, "OA_BYTE"},
    {"sEncryptionKeyName", 64, "char []"},
    {"dwMiscDriveFlags", 4, "OA_DWORD"},
    {"wDEKIndex", 2, "OA_WORD"},
    {"wDriveEncryptionFlags", 2, "OA_WORD"},
    {"wMaxOverwriteTime", 2, "OA_WORD"},
    {"wMaxBlockEraseTime", 2, "OA_WORD"},
    {"wMaxCryptoEraseTime", 2, "OA_WORD"},
    {"bConnectorMode", 1, "OA_BYTE"},
    {"bConnectorInfo", 4, "OA_BYTE []"},
    {"bLongConnectorName", 64, "activeLongPortName []"},
    {"bDeviceUniqueID", 16, "OA_BYTE []"},
    {"bMaxLinkRate", 256, "OA_BYTE []"},
    {"bNegotiatedPhysicalLinkRate", 256, "OA_BYTE []"},
    {"bLongBoxConnectorName", 8, "OA_BYTE []"},
    {"bActiveConnectorMap", 1, "OA_BYTE"},
    {"bSanitizePolicy", 1, "OA_BYTE"},
    {"bConnectorMap", 1, "OA_BYTE"},
    {"reserved", 518, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kPHYSICAL_DRIVE_STATUS) == sizeof(PHYSICAL_DRIVE_STATUS));

constexpr LayoutRowDescription kTOTAL_BOARD_POWER[] = {
    {"dwTotalBoardPower", 4, "OA_DWORD"},
};
static_assert(layoutRowsTotal(kTOTAL_BOARD_POWER) == sizeof(TOTAL_BOARD_POWER));

constexpr LayoutRowDescription kGET_POWER_MODE[] = {
    {"dwPowerModeOperational", 4, "OA_DWORD"}, {"dwPowerModeConfigured", 4, "OA_DWORD"},
    {"dwWarningMap", 4, "OA_DWORD"},           {"dwSurvivalModeThresholds", 4, "OA_DWORD"},
    {"bSelectedSurvivalMode", 1, "OA_BYTE"},
};
static_assert(layoutRowsTotal(kGET_POWER_MODE) == sizeof(GET_POWER_MODE));

constexpr LayoutRowDescription kGET_DEFAULT_POWER_MODE[] = {
    {"bDefaultPowerMode", 1, "OA_BYTE"},
};
static_assert(layoutRowsTotal(kGET_DEFAULT_POWER_MODE) == sizeof(GET_DEFAULT_POWER_MODE));

constexpr LayoutRowDescription kSET_POWER_MODE[] = {
    {"dwPowerMode", 4, "OA_DWORD"},
};
static_assert(layoutRowsTotal(kSET_POWER_MODE) == sizeof(SET_POWER_MODE));

constexpr LayoutRowDescription kSET_SURVIVAL_MODE[] = {
    {"bSurvivalMode", 1, "OA_BYTE"},
};
static_assert(layoutRowsTotal(kSET_SURVIVAL_MODE) == sizeof(SET_SURVIVAL_MODE));

constexpr LayoutRowDescription kMAINTENANCE_OPERATION[] = {
    {"dwDuration", 4, "OA_DWORD"},
    {"dwElapsed", 4, "OA_DWORD"},
    {"pbMaintenanceFlags", 256, "OA_BYTE []"},
    {"wOffsetToExtendedMaintenanceFlags", 2, "OA_WORD"},
    {"wMaximumPhysicalDevicesSupported", 2, "OA_WORD"},
    {"dwTotalStructureLength", 4, "OA_DWORD"},
    {"dwFixedStructureLength", 4, "OA_DWORD"},
    {"reserved", 236, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kMAINTENANCE_OPERATION) == sizeof(MAINTENANCE_OPERATION));

constexpr LayoutRowDescription kFAIL_PHYSICAL_DRIVE_OPERATION[] = {
    {"wPhysicalDrive", 2, "OA_WORD"},
    {"reserved", 510, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kFAIL_PHYSICAL_DRIVE_OPERATION) == sizeof(FAIL_PHYSICAL_DRIVE_OPERATION));

constexpr LayoutRowDescription kRESET_SCSI_DEVICE_OPERATION[] = {
    {"bSCSIBus", 1, "OA_BYTE"},
    {"bSCSIID", 1, "OA_BYTE"},
    {"reserved", 510, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kRESET_SCSI_DEVICE_OPERATION) == sizeof(RESET_SCSI_DEVICE_OPERATION));

constexpr LayoutRowDescription kPHYSICAL_PORT_INFO[] = {
    {"qwControllerPhyMap", 8, "OA_QWORD"},
    {"sPhysicalPort", 2, "char []"},
    {"reserved", 2, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kPHYSICAL_PORT_INFO) == sizeof(PHYSICAL_PORT_INFO));

constexpr LayoutRowDescription kADDITIONAL_PHYSICAL_PORT_INFO[] = {
    {"bSASAddress", 8, "OA_BYTE []"},    {"bConnectionNumber", 1, "OA_BYTE"},
    {"bConnectionMode", 1, "OA_BYTE"},   {"bConnModeSupport", 1, "OA_BYTE"},
    {"bConnPhyRateLimit", 1, "OA_BYTE"}, {"bConnectorFlags", 1, "OA_BYTE"},
    {"reserved", 19, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kADDITIONAL_PHYSICAL_PORT_INFO) == sizeof(ADDITIONAL_PHYSICAL_PORT_INFO));

constexpr LayoutRowDescription kMANAGED_CABLE_INFO[] = {
    {"dwCableState", 4, "OA_DWORD"},      {"bVendorPartNumber", 16, "OA_BYTE []"},
    {"bVendorRevision", 2, "OA_BYTE []"}, {"bVendorSerialNumber", 16, "OA_BYTE []"},
    {"wCableLength", 2, "OA_WORD"},
};
static_assert(layoutRowsTotal(kMANAGED_CABLE_INFO) == sizeof(MANAGED_CABLE_INFO));

constexpr LayoutRowDescription kLONG_CONNECTOR_NAME[] = {
    {"bConnectorName", 8, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kLONG_CONNECTOR_NAME) == sizeof(LONG_CONNECTOR_NAME));

constexpr LayoutRowDescription kSUBSYSTEM_PARAMETERS[] = {
    {"bControllerSlotNumber", 1, "OA_BYTE"},
    {"reserved4", 3, "OA_RESERVED []"},
    {"sChassisSerialNumber", 32, "char []"},
    {"bPortName", 8, "OA_BYTE []"},
    {"sControllerSerialNumber", 32, "char []"},
    {"sCacheSerialNumber", 32, "char []"},
    {"bLinkedPortName", 8, "OA_BYTE []"},
    {"sLinkedControllerSerialNumber", 32, "char []"},
    {"sLinkedCacheSerialNumber", 32, "char []"},
    {"sSystemBoardSerialNumber", 32, "char []"},
    {"sPowerBackplaneSerialNumber", 32, "char []"},
    {"sSCSIDriveBackplaneSerialNumber", 32, "char []"},
    {"sFanModuleSerialNumber", 32, "char []"},
    {"sPowerSupply0SerialNumber", 32, "char []"},
    {"sPowerSupply1SerialNumber", 32, "char []"},
    {"sPowerBayFanModuleSerialNumber", 32, "char []"},
    {"sFibreDaughterBoardSerialNumber", 16, "char []"},
    {"bNodeName", 8, "char []"},
    {"sDriveBackplane1SerialNumber", 32, "char []"},
    {"sFanModule1SerialNumber", 32, "char []"},
    {"bInternalPortCount", 1, "OA_BYTE"},
    {"bExternalPortCount", 1, "OA_BYTE"},
    {"reserved3", 2, "OA_RESERVED []"},
    {"internalPortInfo", 96, "PHYSICAL_PORT_INFO []"},
    {"externalPortInfo", 96, "PHYSICAL_PORT_INFO []"},
    {"sProductID", 16, "char []"},
    {"dwTotalStructureLength", 4, "OA_DWORD"},
    {"additionalInternalPortInfo", 256, "ADDITIONAL_PHYSICAL_PORT_INFO []"},
    {"additionalExternalPortInfo", 256, "ADDITIONAL_PHYSICAL_PORT_INFO []"},
    {"bControllerTemperature", 1, "OA_BYTE"},
    {"bCacheModuleTemperature", 1, "OA_BYTE"},
    {"bSupercapTemperature", 1, "OA_BYTE"},
    {"reserved2", 1, "OA_RESERVED []"},
    {"sHBAFirmwareRev", 16, "OA_BYTE []"},
    {"sHBAModeOptionROMRev", 16, "OA_BYTE []"},
    {"wCacheModuleDataWidth", 2, "OA_WORD"},
    {"wCacheModuleXferRate", 2, "OA_WORD"},
    {"managedCableInfo", 320, "MANAGED_CABLE_INFO []"},
    {"dwCurrentControllerPowermW", 4, "OA_DWORD"},
    {"longConnectorNameInternal", 64, "LONG_CONNECTOR_NAME []"},
    {"longConnectorNameExternal", 64, "LONG_CONNECTOR_NAME []"},
    {"sDriverVersion", 32, "char []"},
    {"bReserved1", 304, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kSUBSYSTEM_PARAMETERS) == sizeof(SUBSYSTEM_PARAMETERS));

constexpr LayoutRowDescription kBOX_INQUIRY_DATA[] = {
    {"bPeripheralType", 1, "OA_BYTE"},   {"bRMB", 1, "OA_BYTE"},
    {"bVersions", 1, "OA_BYTE"},         {"bMisc", 1, "OA_BYTE"},
    {"bAdditionalLength", 1, "OA_BYTE"}, {"reserved", 2, "OA_RESERVED []"},
    {"bSupportBits", 1, "OA_BYTE"},      {"sVendorID", 8, "char []"},
    {"sProductID", 16, "char []"},       {"sProductRevision", 4, "char []"},
};
static_assert(layoutRowsTotal(kBOX_INQUIRY_DATA) == sizeof(BOX_INQUIRY_DATA));

constexpr LayoutRowDescription kALARM_STRUCTURE[] = {
    {"bAlarmStatus", 1, "OA_BYTE"},
    {"bTempStatus", 1, "OA_BYTE"},
    {"bValidAlarmBits", 1, "OA_BYTE"},
    {"wAlarmCount", 2, "OA_WORD"},
    {"wSpecificAlarmCounts", 16, "OA_WORD []"},
};
static_assert(layoutRowsTotal(kALARM_STRUCTURE) == sizeof(ALARM_STRUCTURE));

constexpr LayoutRowDescription kDORV_BACKPLANE_INFO[] = {
    {"bApplicationFWVersion", 1, "OA_BYTE"}, {"bBootloaderFWVersion", 1, "OA_BYTE"}, {"bType", 1, "OA_BYTE"},
    {"bPICInBootloader", 1, "OA_BYTE"},      {"sProductString", 16, "char []"},
};
static_assert(layoutRowsTotal(kDORV_BACKPLANE_INFO) == sizeof(DORV_BACKPLANE_INFO));

constexpr LayoutRowDescription kSENSE_BUS_PARAMETERS[] = {
    {"boxInquiryData", 36, "BOX_INQUIRY_DATA"},
    {"bInquiryValid", 1, "OA_BYTE"},
    {"dwInstalledDriveMap", 4, "OA_DWORD"},
    {"wHotPlugCount", 64, "OA_WORD []"},
    {"bPhysicalBox", 1, "OA_BYTE"},
    {"reserved3", 1, "OA_RESERVED"},
    {"alarmData", 21, "ALARM_STRUCTURE"},
    {"wConnectionFlags", 2, "OA_WORD"},
    {"bSCSIDeviceRevision", 1, "OA_BYTE"},
    {"bFanStatus", 1, "OA_BYTE"},
    {"bMoreInquiryData", 64, "OA_BYTE []"},
    {"dwSCSIDeviceType", 4, "OA_DWORD"},
    {"dwBusMap", 4, "OA_DWORD"},
    {"dwInterruptCount", 4, "OA_DWORD"},
    {"dwUltraBusFaults", 4, "OA_DWORD"},
    {"bSCSIInitiatorID", 1, "OA_BYTE"},
    {"bSCSITargetID", 1, "OA_BYTE"},
    {"sPhysicalPort", 2, "char []"},
    {"pbBigInstalledDriveMap", 16, "OA_BYTE []"},
    {"pbBigBusMap", 16, "OA_BYTE []"},
    {"pbBigBoxMap", 16, "OA_BYTE []"},
    {"bInstalledBoxMap", 1, "OA_BYTE"},
    {"bMoreConnectionFlags", 1, "OA_BYTE"},
    {"bBayCount", 1, "OA_BYTE"},
    {"bExpanderCount", 1, "OA_BYTE"},
    {"sChassisSerialNumber", 40, "char []"},
    {"dwFastBusFaults", 4, "OA_DWORD"},
    {"dwUltra2BusFaults", 4, "OA_DWORD"},
    {"dwUltra3BusFaults", 4, "OA_DWORD"},
    {"dwUltra320BusFaults", 4, "OA_DWORD"},
    {"bSEPCount", 1, "OA_BYTE"},
    {"bSEPDeviceTypes", 16, "OA_BYTE []"},
    {"wSEPDeviceNumbers", 32, "OA_WORD []"},
    {"wExpanderDeviceNumbers", 32, "OA_WORD []"},
    {"wOffsetToExtendedInstalledDriveMap", 2, "OA_WORD"},
    {"wOffsetToExtendedBusMap", 2, "OA_WORD"},
    {"wOffsetToExtendedBoxMap", 2, "OA_WORD"},
    {"reserved2", 1, "OA_RESERVED"},
    {"dwTotalStructureLength", 4, "OA_DWORD"},
    {"wOffsetToElementTypeModules", 2, "OA_WORD"},
    {"wMaximumPhysicalDevicesSupported", 2, "OA_WORD"},
    {"bIOModulePresentMap", 1, "OA_BYTE"},
    {"bActiveIOModuleNumber", 1, "OA_BYTE"},
    {"bIOModuleFailureMap", 1, "OA_BYTE"},
    {"bRedundantPathPresentMap", 1, "OA_BYTE"},
    {"bRedundantPathFailureMap", 1, "OA_BYTE"},
    {"bActivePathNumber", 1, "OA_BYTE"},
    {"bMultiPathPort", 16, "portName []"},
    {"bMultiPathBox1", 1, "OA_BYTE"},
    {"bMultiPathBox2", 1, "OA_BYTE"},
    {"bMultiPathBox3", 1, "OA_BYTE"},
    {"bMultiPathBox4", 1, "OA_BYTE"},
    {"bMultiPathBox5", 1, "OA_BYTE"},
    {"bMultiPathBox6", 1, "OA_BYTE"},
    {"bMultiPathBox7", 1, "OA_BYTE"},
    {"bMultiPathBox8", 1, "OA_BYTE"},
    {"pbZonedInEnclosureBayMap", 32, "OA_BYTE []"},
    {"dwFixedStructureLength", 4, "OA_DWORD"},
    {"wBigHotPlugCount", 512, "OA_WORD []"},
    {"pbSwitchName", 10, "OA_BYTE []"},
    {"wSwitchPort", 2, "OA_WORD"},
    {"pbAlternatePathsSwitchName", 40, "OA_BYTE []"},
    {"pbAlternatePathsSwitchPort", 8, "OA_BYTE []"},
    {"dwIOModuleErrorMap", 4, "OA_DWORD"},
    {"pbExpanderErrorInfo", 128, "OA_QWORD []"},
    {"dorvBackplaneInfo", 20, "DORV_BACKPLANE_INFO"},
    {"bLongConnectorName", 64, "activeLongPortName []"},
    {"bActiveConnectorMap", 1, "OA_BYTE"},
    {"bConnectorMap", 1, "OA_BYTE"},
    {"reserved1", 260, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kSENSE_BUS_PARAMETERS) == sizeof(SENSE_BUS_PARAMETERS));

constexpr LayoutRowDescription kEXTERNAL_BOX_PARAMETERS[] = {
    {"bFanStatus", 8, "OA_BYTE []"},
    {"bPowerSupplyStatus", 8, "OA_BYTE []"},
    {"bVoltageRegulatorModuleStatus", 8, "OA_BYTE []"},
    {"bTemperatureTripPoint", 1, "OA_BYTE"},
    {"bTemperatureAlarmPoint", 1, "OA_BYTE"},
    {"bTemperatureHysteresis", 1, "OA_BYTE"},
    {"reserved2", 1, "OA_RESERVED"},
    {"wTemperatureSensorStatus", 16, "OA_WORD []"},
    {"boxInquiryData", 36, "BOX_INQUIRY_DATA"},
    {"reserved1", 432, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kEXTERNAL_BOX_PARAMETERS) == sizeof(EXTERNAL_BOX_PARAMETERS));

constexpr LayoutRowDescription kVOLUME_PROFILE_DATA[] = {
    {"dwDate", 4, "OA_DWORD"},
    {"qwReadRequest", 192, "OA_QWORD []"},
    {"qwWriteRequest", 192, "OA_QWORD []"},
    {"qwBlocksRead", 192, "OA_QWORD []"},
    {"qwBlocksWritten", 192, "OA_QWORD []"},
    {"qwCacheHits", 192, "OA_QWORD []"},
    {"qwFlushRequest", 192, "OA_QWORD []"},
    {"qwPostedWriteByPass", 192, "OA_QWORD []"},
    {"reserved", 392, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kVOLUME_PROFILE_DATA) == sizeof(VOLUME_PROFILE_DATA));

constexpr LayoutRowDescription kVOLUME_PROFILE_DATA_TOTAL[] = {
    {"volumeProfileData", 24360, "VOLUME_PROFILE_DATA []"},
    {"dwStartDate", 4, "OA_DWORD"},
    {"dwStartTime", 4, "OA_DWORD"},
};
static_assert(layoutRowsTotal(kVOLUME_PROFILE_DATA_TOTAL) == sizeof(VOLUME_PROFILE_DATA_TOTAL));

constexpr LayoutRowDescription kSENSE_EXPANSION_ABILITY[] = {
    {"dwSupportFlags", 4, "OA_DWORD"},
    {"dwExpansionMemorySize", 4, "OA_DWORD"},
    {"pbTransformationCapabilityStatus", 32, "OA_BYTE []"},
    {"wOffsetToExtendedTransformationCapabilityStatus", 2, "OA_WORD"},
    {"wMaximumLogicalDevicesSupported", 2, "OA_WORD"},
    {"dwTotalStructureLength", 4, "OA_DWORD"},
    {"dwFixedStructureLength", 4, "OA_DWORD"},
    {"reserved1", 460, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kSENSE_EXPANSION_ABILITY) == sizeof(SENSE_EXPANSION_ABILITY));

constexpr LayoutRowDescription kSCSI_STANDARD_INQUIRY_DATA[] = {
    {"deviceInfo", 8, "SCSI_DEVICE_INFO"}, {"sVendorID", 8, "char []"},
    {"sProductID", 16, "char []"},         {"sProductRevisionLevel", 4, "char []"},
    {"bVendorSpecific1", 8, "OA_BYTE []"}, {"bVendorSpecific2", 12, "OA_BYTE []"},
    {"reserved", 200, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kSCSI_STANDARD_INQUIRY_DATA) == sizeof(SCSI_STANDARD_INQUIRY_DATA));

constexpr LayoutRowDescription kSCSI_DEVICE_INFORMATION[] = {
    {"bDeviceType", 1, "OA_BYTE"}, {"bPageCode", 1, "OA_BYTE"},      {"reserved2", 1, "OA_RESERVED"},
    {"bPageLength", 1, "OA_BYTE"}, {"sSerialNumber", 64, "char []"}, {"reserved1", 188, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kSCSI_DEVICE_INFORMATION) == sizeof(SCSI_DEVICE_INFORMATION));

constexpr LayoutRowDescription kSCSI_VENDOR_INQUIRY_DATA[] = {
    {"deviceInfo", 8, "SCSI_DEVICE_INFO"}, {"sVendorID", 8, "char []"},
    {"sProductID", 16, "char []"},         {"sProductRevisionLevel", 4, "char []"},
    {"reserved", 220, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kSCSI_VENDOR_INQUIRY_DATA) == sizeof(SCSI_VENDOR_INQUIRY_DATA));

constexpr LayoutRowDescription kPASS_THROUGH_SPECIAL_INQUIRY[] = {
    {"dwNumberInquiryCommands", 4, "OA_DWORD"},
    {"bInquiryCAMStatus", 1, "OA_BYTE"},
    {"bInquirySCSIStatus", 1, "OA_BYTE"},
    {"bInquirySenseErrorCode", 1, "OA_BYTE"},
    {"bInquirySenseKey", 1, "OA_BYTE"},
    {"dwInquirySenseInfo", 4, "OA_DWORD"},
    {"bInquiryAdditionalSenseCode", 1, "OA_BYTE"},
    {"bInquiryAdditionalSenseCodeQualifier", 1, "OA_BYTE"},
    {"standardInquiryResponse", 256, "SCSI_STANDARD_INQUIRY_DATA"},
    {"bDeviceInformationPageCAMStatus", 1, "OA_BYTE"},
    {"bDeviceInformationPageSCSIStatus", 1, "OA_BYTE"},
    {"bDeviceInformationPageSenseErrorCode", 1, "OA_BYTE"},
    {"bDeviceInformationPageSenseKey", 1, "OA_BYTE"},
    {"dwDeviceInformationPageSenseInfo", 4, "OA_DWORD"},
    {"bDeviceInformationPageAdditionalSenseCode", 1, "OA_BYTE"},
    {"bDeviceInformationPageAdditionalSenseCodeQualifier", 1, "OA_BYTE"},
    {"deviceInformationResponse", 256, "SCSI_DEVICE_INFORMATION"},
    {"bVendorInquiryPageCAMStatus", 1, "OA_BYTE"},
    {"bVendorInquiryPageSCSIStatus", 1, "OA_BYTE"},
    {"bVendorInquiryPageSenseErrorCode", 1, "OA_BYTE"},
    {"bVendorInquiryPageSenseKey", 1, "OA_BYTE"},
    {"dwVendorInquiryPageSenseInfo", 4, "OA_DWORD"},
    {"bVendorInquiryPageAdditionalSenseCode", 1, "OA_BYTE"},
    {"bVendorInquiryPageAdditionalSenseCodeQualifier", 1, "OA_BYTE"},
    {"vendorInquiryResponse", 256, "SCSI_VENDOR_INQUIRY_DATA"},
};
static_assert(layoutRowsTotal(kPASS_THROUGH_SPECIAL_INQUIRY) == sizeof(PASS_THROUGH_SPECIAL_INQUIRY));

constexpr LayoutRowDescription kNOTIFY_ON_EVENT[] = {
    {"dwRelativeControllerTime", 4, "OA_DWORD"},
    {"wEventClassCode", 2, "OA_WORD"},
    {"wEventSubClassCode", 2, "OA_WORD"},
    {"wEventDetailCode", 2, "OA_WORD"},
    {"bEventSpecificDataFields", 64, "OA_BYTE []"},
    {"sMessage", 80, "char []"},
    {"dwEventTag", 4, "OA_DWORD"},
    {"bEventDay", 1, "OA_BYTE"},
    {"bEventMonth", 1, "OA_BYTE"},
    {"wEventYear", 2, "OA_WORD"},
    {"dwEventSeconds", 4, "OA_DWORD"},
    {"reserved2", 18, "OA_RESERVED []"},
    {"dwSSPFlags", 4, "OA_DWORD"},
    {"reserved1", 324, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kNOTIFY_ON_EVENT) == sizeof(NOTIFY_ON_EVENT));

constexpr LayoutRowDescription kLOCAL_NVRAM_ERROR[] = {
    {"wTrapAddressHighOrPostResults", 2, "OA_WORD"},
    {"wLockupReasonOrPostError", 2, "OA_WORD"},
    {"dwRISUpdatesOrPostErrorDetail", 4, "OA_DWORD"},
    {"wFirmwareVersion", 2, "OA_WORD"},
    {"wTrapAddressLow", 2, "OA_WORD"},
};
static_assert(layoutRowsTotal(kLOCAL_NVRAM_ERROR) == sizeof(LOCAL_NVRAM_ERROR));

constexpr LayoutRowDescription kMELKAR_LOCAL_NVRAM[] = {
    {"bReserved2", 1, "OA_RESERVED"},
    {"bGPIOFlag", 1, "OA_BYTE"},
    {"dwBoardID", 4, "OA_DWORD"},
    {"dwGlobalConfigurationSignature", 4, "OA_DWORD"},
    {"dwConfigurationSignature", 128, "OA_DWORD []"},
    {"ErrorLog", 192, "LOCAL_NVRAM_ERROR []"},
    {"bMemoryState", 1, "OA_BYTE"},
    {"bBridgeRevision", 1, "OA_BYTE"},
    {"bNVRAMFlags", 1, "OA_BYTE"},
    {"sCurrentHostSerialNumber", 16, "char []"},
    {"wIncarnationNumber", 2, "OA_WORD"},
    {"sPreviousHostSerialNumber1", 16, "char []"},
    {"sPreviousHostSerialNumber2", 16, "char []"},
    {"sPreviousHostSerialNumber3", 16, "char []"},
    {"sAccessID", 16, "char []"},
    {"bLastLockup", 1, "OA_BYTE"},
    {"bPCISlot", 1, "OA_BYTE"},
    {"dwSASPhySettings", 32, "OA_DWORD []"},
    {"bPhySettingsValid", 1, "OA_BYTE"},
    {"bPhyEnable", 1, "OA_BYTE"},
    {"bCLPFlags", 1, "OA_BYTE"},
    {"bWWIDNumber", 8, "OA_BYTE []"},
    {"dwConfigurationSignature2", 128, "OA_DWORD []"},
    {nullptr, 256, nullptr},
    {"reserved1", 178, "OA_RESERVED []"},
    {"wChecksum", 2, "OA_WORD"},
};
static_assert(layoutRowsTotal(kMELKAR_LOCAL_NVRAM) == sizeof(MELKAR_LOCAL_NVRAM));

constexpr LayoutRowDescription kTULVEN_LOCAL_NVRAM[] = {
    {"bReserved2", 1, "OA_RESERVED"},
    {"bGPIOFlag", 1, "OA_BYTE"},
    {"dwBoardID", 4, "OA_DWORD"},
    {"dwGlobalConfigurationSignature", 4, "OA_DWORD"},
    {"dwConfigurationSignature1", 128, "OA_DWORD []"},
    {"ErrorLog", 192, "LOCAL_NVRAM_ERROR []"},
    {"bMemoryState", 1, "OA_BYTE"},
    {"bBridgeRevision", 1, "OA_BYTE"},
    {"bNVRAMFlags", 1, "OA_BYTE"},
    {"sCurrentHostSerialNumber", 16, "char []"},
    {"wIncarnationNumber", 2, "OA_WORD"},
    {"sPreviousHostSerialNumber1", 16, "char []"},
    {"sPreviousHostSerialNumber2", 16, "char []"},
    {"sPreviousHostSerialNumber3", 16, "char []"},
    {"sAccessID", 16, "char []"},
    {"bLastLockup", 1, "OA_BYTE"},
    {"bPCISlot", 1, "OA_BYTE"},
    {"dwSASPhySettings", 32, "OA_DWORD []"},
    {"bPhySettingsValid", 1, "OA_BYTE"},
    {"bPhyEnable", 1, "OA_BYTE"},
    {"bCLPFlags", 1, "OA_BYTE"},
    {"bWWIDNumber", 8, "OA_BYTE []"},
    {"dwConfigurationSignature2", 128, "OA_DWORD []"},
    {nullptr, 256, nullptr},
    {"reserved2", 178, "OA_RESERVED []"},
    {"wChecksum1", 2, "OA_WORD"},
    {"reserved1", 7166, "OA_RESERVED []"},
    {"wChecksum2", 2, "OA_WORD"},
};
static_assert(layoutRowsTotal(kTULVEN_LOCAL_NVRAM) == sizeof(TULVEN_LOCAL_NVRAM));

constexpr LayoutRowDescription kSEPHIN_LOCAL_NVRAM[] = {
    {"bRawNVRAM", 4096, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kSEPHIN_LOCAL_NVRAM) == sizeof(SEPHIN_LOCAL_NVRAM));

constexpr LayoutRowDescription kPMS_RECORD[] = {
    {"dwSampleInterval", 4, "OA_DWORD"},
    {"dwStructureVersion", 4, "OA_DWORD"},
    {"dwVolumeMask", 4, "OA_DWORD"},
    {"dwPercentBusy", 4, "OA_DWORD"},
    {"dwCommandListCount", 4, "OA_DWORD"},
    {"dwAvgCommandListLatency", 4, "OA_DWORD"},
    {"dwPercentActive", 4, "OA_DWORD"},
    {"dwLogicalRequestCount", 4, "OA_DWORD"},
    {"dwMaxOutstandingCmdLists", 4, "OA_DWORD"},
    {"dwAvgFreePhysicalRequests", 4, "OA_DWORD"},
    {"dwAvgFreeLogicalRequests", 4, "OA_DWORD"},
    {"dwAvgFreeTotalXbufSectors", 4, "OA_DWORD"},
    {"dwAvgFreeLargestXbufSectors", 4, "OA_DWORD"},
    {"dwAvgFreeProcessorRAM", 4, "OA_DWORD"},
    {"dwAvgLockedStripes", 4, "OA_DWORD"},
    {"dwAvgLockedStripesWaiting", 4, "OA_DWORD"},
    {"dwMaxDMAXferQueueDepth", 4, "OA_DWORD"},
    {"dwPercentTimeWaitingForDMA", 4, "OA_DWORD"},
    {"dwTotalStructureLength", 4, "OA_DWORD"},
    {"wMaxLogicalDrivesSupported", 2, "OA_WORD"},
    {"wMaxPhysicalDrivesSupported", 2, "OA_WORD"},
    {"dwOffsetToVolumeData", 4, "OA_DWORD"},
    {"dwOffsetToPhysicalData", 4, "OA_DWORD"},
    {"dwFixedFieldsLength", 4, "OA_DWORD"},
    {"dwAvgWriteCacheSectorsAvailable", 4, "OA_DWORD"},
    {"dwAvgDirtyCacheLines", 4, "OA_DWORD"},
    {"wSizeOfStructureVolumeData", 2, "OA_WORD"},
    {"wSizeOfStructurePhysicalData", 2, "OA_WORD"},
    {"reserved1", 5360, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kPMS_RECORD) == sizeof(PMS_RECORD));

constexpr LayoutRowDescription kPMS_VOLUME_DATA[] = {
    {"dwLogicalWrites", 4, "OA_DWORD"},
    {"dwLogicalReads", 4, "OA_DWORD"},
    {"dwAvgQueueDepth", 4, "OA_DWORD"},
    {"dwCacheHits", 4, "OA_DWORD"},
    {"dwCacheMisses", 4, "OA_DWORD"},
    {"dwReadAheadSectorCount", 4, "OA_DWORD"},
    {"dwSectorsRead", 4, "OA_DWORD"},
    {"dwSectorsWritten", 4, "OA_DWORD"},
    {"dwUnalignedReads", 4, "OA_DWORD"},
    {"dwUnalignedWrites", 4, "OA_DWORD"},
    {"dwNonSeqReads", 4, "OA_DWORD"},
    {"dwNonSeqWrites", 4, "OA_DWORD"},
    {"dwAvgReadLatency", 4, "OA_DWORD"},
    {"dwAvgWriteLatency", 4, "OA_DWORD"},
    {"dwMaxReadRequestLatency", 4, "OA_DWORD"},
    {"dwMaxWriteRequestLatency", 4, "OA_DWORD"},
    {"dwPostedWrites", 4, "OA_DWORD"},
    {"dwFlushWriteRequests", 4, "OA_DWORD"},
    {"dwSectorsFlushed", 4, "OA_DWORD"},
    {"dwVolumeFlags", 4, "OA_DWORD"},
    {"dwFlushReadRequests", 4, "OA_DWORD"},
    {"dwCoalescedRequests", 4, "OA_DWORD"},
    {"reserved1", 8, "OA_RESERVED []"},
    {"dwReadRequestCountsBySize", 48, "OA_DWORD []"},
    {"dwWriteRequestCountsBySize", 48, "OA_DWORD []"},
    {"dwReadRequestCountsByLBAZone", 64, "OA_DWORD []"},
    {"dwWriteRequestCountsByLBAZone", 64, "OA_DWORD []"},
};
static_assert(layoutRowsTotal(kPMS_VOLUME_DATA) == sizeof(PMS_VOLUME_DATA));

constexpr LayoutRowDescription kPMS_PHYSICAL_DATA[] = {
    {"dwReadRequests", 4, "OA_DWORD"},      {"dwWriteRequests", 4, "OA_DWORD"},
    {"dwMaxQueueDepth", 4, "OA_DWORD"},     {"dwAvgRequestLatency", 4, "OA_DWORD"},
    {"dwMaxRequestLatency", 4, "OA_DWORD"}, {"dwMaxWaitTimeBetweenCompletions", 4, "OA_DWORD"},
    {"dwPhysicalFlags", 4, "OA_DWORD"},     {"reserved1", 24, "OA_RESERVED []"},
};
static_assert(layoutRowsTotal(kPMS_PHYSICAL_DATA) == sizeof(PMS_PHYSICAL_DATA));

constexpr LayoutRowDescription kMANUFACTURING_DATA[] = {
    {"pWWID", 8, "OA_BYTE []"},
    {"pSerialNumber", 15, "OA_BYTE []"},
    {"pSparePartNumber", 15, "OA_BYTE []"},
    {"pWellnessLog", 12, "OA_BYTE []"},
    {"bRevision", 1, "OA_BYTE"},
    {"pPartNumber", 15, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kMANUFACTURING_DATA) == sizeof(MANUFACTURING_DATA));

constexpr LayoutRowDescription kPERFORM_DEVICE_MANAGEMENT_BUFFER[] = {
    {"dwDetail", 4, "OA_DWORD"},
    {"dwDeviceSpecifier", 4, "OA_DWORD"},
};
static_assert(layoutRowsTotal(kPERFORM_DEVICE_MANAGEMENT_BUFFER) == sizeof(PERFORM_DEVICE_MANAGEMENT_BUFFER));

constexpr LayoutRowDescription kOFA_RESPONSE_DATA[] = {
    {"bResponseCode", 1, "OA_BYTE"},
    {"bFailureReason", 8, "OA_BYTE []"},
    {"bReserved", 7, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kOFA_RESPONSE_DATA) == sizeof(OFA_RESPONSE_DATA));

constexpr LayoutRowDescription kOFA_INITIATE_STATUS_DATA[] = {
    {"bCurrentStatus", 1, "OA_BYTE"}, {"bPercentComplete", 1, "OA_BYTE"},
    {"wDelayTimeSet", 2, "OA_WORD"},  {"wDelayTimeRemaining", 2, "OA_WORD"},
    {"bReserved", 10, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kOFA_INITIATE_STATUS_DATA) == sizeof(OFA_INITIATE_STATUS_DATA));

constexpr LayoutRowDescription kOFA_ABORT_DATA[] = {
    {"bResponseCode", 1, "OA_BYTE"},
    {"bFailureReason", 1, "OA_BYTE"},
    {"bReserved", 14, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kOFA_ABORT_DATA) == sizeof(OFA_ABORT_DATA));

constexpr LayoutRowDescription kOFA_INITIATE_DATA[] = {
    {"wDelayTimeMinutes", 2, "OA_WORD"},
    {"bReserved", 14, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kOFA_INITIATE_DATA) == sizeof(OFA_INITIATE_DATA));

constexpr LayoutRowDescription kSENSE_FEATURE_STARTING_HEADER[] = {
    {"bRequestedPage", 1, "OA_BYTE"},
    {"bRequestedSubPage", 1, "OA_BYTE"},
    {"wTotalLength", 2, "OA_WORD"},
};
static_assert(layoutRowsTotal(kSENSE_FEATURE_STARTING_HEADER) == sizeof(SENSE_FEATURE_STARTING_HEADER));

constexpr LayoutRowDescription kSENSE_FEATURE_PAGE_HEADER[] = {
    {"bPageCode", 1, "OA_BYTE"},
    {"bSubPageCode", 1, "OA_BYTE"},
    {"wPageLength", 2, "OA_WORD"},
};
static_assert(layoutRowsTotal(kSENSE_FEATURE_PAGE_HEADER) == sizeof(SENSE_FEATURE_PAGE_HEADER));

constexpr LayoutRowDescription kSENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_1[] = {
    {"PageHeader", 4, "SENSE_FEATURE_PAGE_HEADER"},
    {"bFlags", 1, "OA_BYTE"},
};
static_assert(layoutRowsTotal(kSENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_1) ==
              sizeof(SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_1));

constexpr LayoutRowDescription kSENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE[] = {
    {"PageHeader", 4, "SENSE_FEATURE_PAGE_HEADER"},
    {"bFlags", 1, "OA_BYTE"},
    {nullptr, 1, nullptr},
    {"bLUCacheVersion", 1, "OA_BYTE"},
    {"dwMaxStripSize", 4, "OA_DWORD"},
    {"dwMinStripSize", 4, "OA_DWORD"},
    {"dwMaxStripeSize", 4, "OA_DWORD"},
    {"dwMinStripeSize", 4, "OA_DWORD"},
    {"bSupportedCacheLineSizes", 1, "OA_BYTE"},
};
static_assert(layoutRowsTotal(kSENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE) ==
              sizeof(SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE));

constexpr LayoutRowDescription kSENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1[] = {
    {"PageHeader", 4, "SENSE_FEATURE_PAGE_HEADER"},
    {"bFlags", 1, "OA_BYTE"},
    {"bFlags2", 1, "OA_BYTE"},
    {"bFlagsForSpares", 1, "OA_BYTE"},
    {nullptr, 1, nullptr},
    {"dwRAIDLevelSupportBitmap", 4, "OA_DWORD"},
};
static_assert(layoutRowsTotal(kSENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1) ==
              sizeof(SENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1));

constexpr LayoutRowDescription kSENSE_FEATURE_PAGE_3_BACKUP_SUB_PAGE_1[] = {
    {"PageHeader", 4, "SENSE_FEATURE_PAGE_HEADER"},
    {"bFlags", 1, "OA_BYTE"},
};
static_assert(layoutRowsTotal(kSENSE_FEATURE_PAGE_3_BACKUP_SUB_PAGE_1) ==
              sizeof(SENSE_FEATURE_PAGE_3_BACKUP_SUB_PAGE_1));

constexpr LayoutRowDescription kSENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_1[] = {
    {"PageHeader", 4, "SENSE_FEATURE_PAGE_HEADER"},
    {"bFlags1", 1, "OA_BYTE"},
    {"bMonitoringFlags", 1, "OA_BYTE"},
    {nullptr, 1, nullptr},
    {"bFlags2", 1, "OA_BYTE"},
};
static_assert(layoutRowsTotal(kSENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_1) ==
              sizeof(SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_1));

constexpr LayoutRowDescription kSENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_2_ERASE[] = {
    {"PageHeader", 4, "SENSE_FEATURE_PAGE_HEADER"},
    {"bWriteEraseSupport", 1, "OA_BYTE"},
    {"bSanitizeEraseSupport", 1, "OA_BYTE"},
    {"bSanitizeLockSupport", 1, "OA_BYTE"},
};
static_assert(layoutRowsTotal(kSENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_2_ERASE) ==
              sizeof(SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_2_ERASE));

constexpr LayoutRowDescription kSENSE_FEATURE_PAGE_5_CONNECTIVITY_SUB_PAGE_1[] = {
    {"PageHeader", 4, "SENSE_FEATURE_PAGE_HEADER"},
    {"bFlags", 1, "OA_BYTE"},
    {"bFlags2", 1, "OA_BYTE"},
    {"bHighRateLimitDefault", 1, "OA_BYTE"},
    {"bSupportedHighRateBitmap", 1, "OA_BYTE"},
};
static_assert(layoutRowsTotal(kSENSE_FEATURE_PAGE_5_CONNECTIVITY_SUB_PAGE_1) ==
              sizeof(SENSE_FEATURE_PAGE_5_CONNECTIVITY_SUB_PAGE_1));

constexpr LayoutRowDescription kSENSE_FEATURE_PAGE_6_DRIVE_SUB_PAGE_1[] = {
    {"PageHeader", 4, "SENSE_FEATURE_PAGE_HEADER"},
    {"bFlags1", 1, "OA_BYTE"},
    {"bFlags2", 1, "OA_BYTE"},
    {"bZKEFlags1", 1, "OA_BYTE"},
};
static_assert(layoutRowsTotal(kSENSE_FEATURE_PAGE_6_DRIVE_SUB_PAGE_1) ==
              sizeof(SENSE_FEATURE_PAGE_6_DRIVE_SUB_PAGE_1));

constexpr LayoutRowDescription kSENSE_FEATURE_PAGE_7_ENCRYPTION_SUB_PAGE_1[] = {
    {"PageHeader", 4, "SENSE_FEATURE_PAGE_HEADER"},
    {"bFlags1", 1, "OA_BYTE"},
};
static_assert(layoutRowsTotal(kSENSE_FEATURE_PAGE_7_ENCRYPTION_SUB_PAGE_1) ==
              sizeof(SENSE_FEATURE_PAGE_7_ENCRYPTION_SUB_PAGE_1));

constexpr LayoutRowDescription kSENSE_FEATURE_PAGE_8_IO_SUB_PAGE_1[] = {
    {"PageHeader", 4, "SENSE_FEATURE_PAGE_HEADER"},
    {"bFlags", 1, "OA_BYTE"},
};
static_assert(layoutRowsTotal(kSENSE_FEATURE_PAGE_8_IO_SUB_PAGE_1) ==
              sizeof(SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_1));

constexpr LayoutRowDescription kSENSE_FEATURE_PAGE_9_POWER_MANAGEMENT_SUB_PAGE_1[] = {
    {"PageHeader", 4, "SENSE_FEATURE_PAGE_HEADER"},
    {"bPowerModeSupportBitmap", 1, "OA_BYTE"},
    {"bSurvivalModeFlag", 1, "OA_BYTE"},
    {"bPowerModeSubCommandSupportBitmap", 1, "OA_BYTE"},
};
static_assert(layoutRowsTotal(kSENSE_FEATURE_PAGE_9_POWER_MANAGEMENT_SUB_PAGE_1) ==
              sizeof(SENSE_FEATURE_PAGE_9_POWER_MANAGEMENT_SUB_PAGE_1));

constexpr LayoutRowDescription kSENSE_FEATURE_PAGE_A_SOFTWARE_RAID_SUB_PAGE_1[] = {
    {"PageHeader", 4, "SENSE_FEATURE_PAGE_HEADER"},
    {"bFlags1", 1, "OA_BYTE"},
};
static_assert(layoutRowsTotal(kSENSE_FEATURE_PAGE_A_SOFTWARE_RAID_SUB_PAGE_1) ==
              sizeof(SENSE_FEATURE_PAGE_A_SOFTWARE_RAID_SUB_PAGE_1));

constexpr LayoutRowDescription kSENSE_FEATURE_PAGE_B_BRAVIK_SUB_PAGE_1[] = {
    {"PageHeader", 4, "SENSE_FEATURE_PAGE_HEADER"},
    {"bFlags1", 1, "OA_BYTE"},
};
static_assert(layoutRowsTotal(kSENSE_FEATURE_PAGE_B_BRAVIK_SUB_PAGE_1) ==
              sizeof(SENSE_FEATURE_PAGE_B_BRAVIK_SUB_PAGE_1));

constexpr LayoutRowDescription kSENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1[] = {
    {"PageHeader", 4, "SENSE_FEATURE_PAGE_HEADER"},
    {"bFlags1", 1, "OA_BYTE"},
    {"bFlags2", 1, "OA_BYTE"},
    {nullptr, 1, nullptr},
    {"bFlags3", 1, "OA_BYTE"},
    {"bConfigurationUtilityKeyBind", 1, "OA_BYTE"},
};
static_assert(layoutRowsTotal(kSENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1) ==
              sizeof(SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1));

constexpr LayoutRowDescription kSENSE_FEATURE_PAGE_D_NVME_SUB_PAGE_1[] = {
    {"PageHeader", 4, "SENSE_FEATURE_PAGE_HEADER"},
    {"bNVMeFlags", 1, "OA_BYTE"},
    {"bReserved", 1, "OA_BYTE"},
    {"wMaxNVMeStripSize", 2, "OA_WORD"},
};
static_assert(layoutRowsTotal(kSENSE_FEATURE_PAGE_D_NVME_SUB_PAGE_1) ==
              sizeof(SENSE_FEATURE_PAGE_D_NVME_SUB_PAGE_1));

constexpr LayoutRowDescription kSENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_2_PERFORM_DEVICE_MGMT[] = {
    {"PageHeader", 4, "SENSE_FEATURE_PAGE_HEADER"},
    {"bBMICOpcode", 1, "OA_BYTE"},
    {"dwDetailBitsSupported", 4, "OA_DWORD"},
};
static_assert(layoutRowsTotal(kSENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_2_PERFORM_DEVICE_MGMT) ==
              sizeof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_2_PERFORM_DEVICE_MGMT));

constexpr LayoutRowDescription kSENSE_FEATURE[] = {
    {"StartingHeader", 4, "SENSE_FEATURE_STARTING_HEADER"},
    {"Pages", 508, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kSENSE_FEATURE) == sizeof(SENSE_FEATURE));

constexpr LayoutRowDescription kSENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND[] = {
    {"PageHeader", 4, "SENSE_FEATURE_PAGE_HEADER"},
    {"bBMICOpcode", 1, "OA_BYTE"},
    {"bSubcommandsSupported", 1, "OA_BYTE"},
    {"bInterfacesEnabled", 1, "OA_BYTE"},
    {"reserved", 2, "OA_BYTE []"},
};
static_assert(layoutRowsTotal(kSENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND) ==
              sizeof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND));

constexpr LayoutRowDescription kSENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_4_ID_CONTROLLER[] = {
    {"PageHeader", 4, "SENSE_FEATURE_PAGE_HEADER"},
    {"bFlags1", 4, "OA_DWORD"},
};
static_assert(layoutRowsTotal(kSENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_4_ID_CONTROLLER) ==
              sizeof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_4_ID_CONTROLLER));

constexpr LayoutRowDescription kSENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_5_CONTROLLER_PARAMETERS[] = {
    {"PageHeader", 4, "SENSE_FEATURE_PAGE_HEADER"},
    {"bFlags1", 1, "OA_BYTE"},
};
static_assert(layoutRowsTotal(kSENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_5_CONTROLLER_PARAMETERS) ==
              sizeof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_5_CONTROLLER_PARAMETERS));

constexpr LayoutRowDescription kSENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_6_OFA[] = {
    {"PageHeader", 4, "SENSE_FEATURE_PAGE_HEADER"},
    {"bBMICOpcode", 1, "OA_BYTE"},
    {"bOFASupport", 1, "OA_BYTE"},
    {"bOFAVersion", 1, "OA_BYTE"},
};
static_assert(layoutRowsTotal(kSENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_6_OFA) ==
              sizeof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_6_OFA));

constexpr std::array<LayoutStructDescription, 147> kControllerStructureLayouts = {{
    {"NO_PAYLOAD", sizeof(NO_PAYLOAD), kNO_PAYLOAD},
    {"DUMMY_PAYLOAD", sizeof(DUMMY_PAYLOAD), kDUMMY_PAYLOAD},
    {"CHAR_PAYLOAD", sizeof(CHAR_PAYLOAD), kCHAR_PAYLOAD},
    {"CLP_PASS_THROUGH_BUFFER", sizeof(CLP_PASS_THROUGH_BUFFER), kCLP_PASS_THROUGH_BUFFER},
    {"ERASE_STATE", sizeof(ERASE_STATE), kERASE_STATE},
    {"PHYSICAL_DRIVE_ERROR_LOG_ENTRY", sizeof(PHYSICAL_DRIVE_ERROR_LOG_ENTRY),
     kPHYSICAL_DRIVE_ERROR_LOG_ENTRY},
    {"PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", sizeof(PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG),
     kPARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG},
    {"SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", sizeof(SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG),
     kSERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG},
    {"SENSE_MNP_STATISTICS", sizeof(SENSE_MNP_STATISTICS), kSENSE_MNP_STATISTICS},
    {"SENSE_MNP_THRESHOLDS", sizeof(SENSE_MNP_THRESHOLDS), kSENSE_MNP_THRESHOLDS},
    {"SENSE_MNP_VIOLATIONS", sizeof(SENSE_MNP_VIOLATIONS), kSENSE_MNP_VIOLATIONS},
    {"MNP_PARAMETER_CONTROL", sizeof(MNP_PARAMETER_CONTROL), kMNP_PARAMETER_CONTROL},
    {"MIRROR_DRIVE_PAIR_INFO", sizeof(MIRROR_DRIVE_PAIR_INFO), kMIRROR_DRIVE_PAIR_INFO},
    {"READ_WRITE_BUFFER", sizeof(READ_WRITE_BUFFER), kREAD_WRITE_BUFFER},
    {"COLLECT_BUFFER_PAYLOAD", sizeof(COLLECT_BUFFER_PAYLOAD), kCOLLECT_BUFFER_PAYLOAD},
    {"NVRAM_PASS_THROUGH_PAYLOAD", sizeof(NVRAM_PASS_THROUGH_PAYLOAD), kNVRAM_PASS_THROUGH_PAYLOAD},
    {"FLASH_FBWC_PAYLOAD", sizeof(FLASH_FBWC_PAYLOAD), kFLASH_FBWC_PAYLOAD},
    {"CLEAR_CONTROLLER_CONFIG", sizeof(CLEAR_CONTROLLER_CONFIG), kCLEAR_CONTROLLER_CONFIG},
    {"PLOV_HEADER", sizeof(PLOV_HEADER), kPLOV_HEADER},
    {"PLOV_STATUS", sizeof(PLOV_STATUS), kPLOV_STATUS},
    {"PLOV_REQUEST", sizeof(PLOV_REQUEST), kPLOV_REQUEST},
    {"PLOV_CTRL_INST", sizeof(PLOV_CTRL_INST), kPLOV_CTRL_INST},
    {"PLOV_SCSI_INST", sizeof(PLOV_SCSI_INST), kPLOV_SCSI_INST},
    {"MIREL_PLOV_FIXED", sizeof(MIREL_PLOV_FIXED), kMIREL_PLOV_FIXED},
    {"MIREL_PLOV_CHUNK", sizeof(MIREL_PLOV_CHUNK), kMIREL_PLOV_CHUNK},
    {"SENSE_DEFERRED_UPDATE_STATUS", sizeof(SENSE_DEFERRED_UPDATE_STATUS), kSENSE_DEFERRED_UPDATE_STATUS},
    {"FLASH_DRIVE_OSTREL_CARRIER_PAYLOAD", sizeof(FLASH_DRIVE_OSTREL_CARRIER_PAYLOAD),
     kFLASH_DRIVE_OSTREL_CARRIER_PAYLOAD},
    {"INJECT_FAULT", sizeof(INJECT_FAULT), kINJECT_FAULT},
    {"MARK_BAD_SECTOR", sizeof(MARK_BAD_SECTOR), kMARK_BAD_SECTOR},
    {"MESSAGE", sizeof(MESSAGE), kMESSAGE},
    {"REDUNDANT_CONTROLLER_PARAMETERS", sizeof(REDUNDANT_CONTROLLER_PARAMETERS),
     kREDUNDANT_CONTROLLER_PARAMETERS},
    {"MNP_DELAY", sizeof(MNP_DELAY), kMNP_DELAY},
    {"FLUSH_DISABLE_CACHE", sizeof(FLUSH_DISABLE_CACHE), kFLUSH_DISABLE_CACHE},
    {"LABEL_LOGICAL_DRIVE", sizeof(LABEL_LOGICAL_DRIVE), kLABEL_LOGICAL_DRIVE},
    {"REORDER_LOGICAL_DRIVES", sizeof(REORDER_LOGICAL_DRIVES), kREORDER_LOGICAL_DRIVES},
    {"SURFACE_STATUS", sizeof(SURFACE_STATUS), kSURFACE_STATUS},
    {"MNP_STATUS", sizeof(MNP_STATUS), kMNP_STATUS},
    {"SURFACE_DELAY", sizeof(SURFACE_DELAY), kSURFACE_DELAY},
    {"IDENTIFY_CONTROLLER", sizeof(IDENTIFY_CONTROLLER), kIDENTIFY_CONTROLLER},
    {"CONTROLLER_PARAMETERS", sizeof(CONTROLLER_PARAMETERS), kCONTROLLER_PARAMETERS},
    {"TRANSFER_DATA", sizeof(TRANSFER_DATA), kTRANSFER_DATA},
    {"CACHE_CONFIG_STATUS", sizeof(CACHE_CONFIG_STATUS), kCACHE_CONFIG_STATUS},
    {"LU_CACHE_SENSE", sizeof(LU_CACHE_SENSE), kLU_CACHE_SENSE},
    {"LU_CACHE_CREATE", sizeof(LU_CACHE_CREATE), kLU_CACHE_CREATE},
    {"LU_CACHE_STATS", sizeof(LU_CACHE_STATS), kLU_CACHE_STATS},
    {"LU_CACHE_RAM_INFO", sizeof(LU_CACHE_RAM_INFO), kLU_CACHE_RAM_INFO},
    {"SENSOR_INFO", sizeof(SENSOR_INFO), kSENSOR_INFO},
    {"DRIVE_PARAMETERS", sizeof(DRIVE_PARAMETERS), kDRIVE_PARAMETERS},
    {"I2C_INFO", sizeof(I2C_INFO), kI2C_INFO},
    {"MCTP_INFO", sizeof(MCTP_INFO), kMCTP_INFO},
    {"ENCRYPTION_SET_MODE", sizeof(ENCRYPTION_SET_MODE), kENCRYPTION_SET_MODE},
    {"ENCRYPTION_RETURN_TO_FACTORY", sizeof(ENCRYPTION_RETURN_TO_FACTORY), kENCRYPTION_RETURN_TO_FACTORY},
    {"ENCRYPTION_LOCK_FIRMWARE", sizeof(ENCRYPTION_LOCK_FIRMWARE), kENCRYPTION_LOCK_FIRMWARE},
    {"ENCRYPTION_PASSWORD", sizeof(ENCRYPTION_PASSWORD), kENCRYPTION_PASSWORD},
    {"ENCRYPTION_VERIFY_PASSWORD", sizeof(ENCRYPTION_VERIFY_PASSWORD), kENCRYPTION_VERIFY_PASSWORD},
    {"ENCRYPTION_LOCAL_KEK", sizeof(ENCRYPTION_LOCAL_KEK), kENCRYPTION_LOCAL_KEK},
    {"ENCRYPTION_IKEK", sizeof(ENCRYPTION_IKEK), kENCRYPTION_IKEK},
    {"ENCRYPTION_REKEY", sizeof(ENCRYPTION_REKEY), kENCRYPTION_REKEY},
    {"ENCRYPTION_PASSWORD_RECOVERY", sizeof(ENCRYPTION_PASSWORD_RECOVERY), kENCRYPTION_PASSWORD_RECOVERY},
    {"ENCRYPTION_GET_KEY", sizeof(ENCRYPTION_GET_KEY), kENCRYPTION_GET_KEY},
    {"ENCRYPTION_GET_SERVER", sizeof(ENCRYPTION_GET_SERVER), kENCRYPTION_GET_SERVER},
    {"ENCRYPTION_PASSWORD_RECOVERY_PARAMS", sizeof(ENCRYPTION_PASSWORD_RECOVERY_PARAMS),
     kENCRYPTION_PASSWORD_RECOVERY_PARAMS},
    {"ENCRYPTION_PASSWORD_RECOVERY_PARAMS_CHECK", sizeof(ENCRYPTION_PASSWORD_RECOVERY_PARAMS_CHECK),
     kENCRYPTION_PASSWORD_RECOVERY_PARAMS_CHECK},
    {"ENCRYPTION_SERVER_NAME", sizeof(ENCRYPTION_SERVER_NAME), kENCRYPTION_SERVER_NAME},
    {"ENCRYPTION_RESCAN_KEYS", sizeof(ENCRYPTION_RESCAN_KEYS), kENCRYPTION_RESCAN_KEYS},
    {"ENCRYPTION_BOOT_PASSWORD", sizeof(ENCRYPTION_BOOT_PASSWORD), kENCRYPTION_BOOT_PASSWORD},
    {"ENCRYPTION_UNLOCK_VOLUMES", sizeof(ENCRYPTION_UNLOCK_VOLUMES), kENCRYPTION_UNLOCK_VOLUMES},
    {"ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT", sizeof(ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT),
     kENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT},
    {"ENCRYPTION_BOOT_PASSWORD_STATUS", sizeof(ENCRYPTION_BOOT_PASSWORD_STATUS),
     kENCRYPTION_BOOT_PASSWORD_STATUS},
    {"ENCRYPTION_BOOT_STATUS", sizeof(ENCRYPTION_BOOT_STATUS), kENCRYPTION_BOOT_STATUS},
    {"ENCRYPTION_PASSWORD_STATUS", sizeof(ENCRYPTION_PASSWORD_STATUS), kENCRYPTION_PASSWORD_STATUS},
    {"ENCRYPTION_KEY_MANAGER_STATUS", sizeof(ENCRYPTION_KEY_MANAGER_STATUS), kENCRYPTION_KEY_MANAGER_STATUS},
    {"ENCRYPTION_IKEK_STATUS", sizeof(ENCRYPTION_IKEK_STATUS), kENCRYPTION_IKEK_STATUS},
    {"ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES", sizeof(ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES),
     kENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES},
    {"ENCRYPTION_LOCAL_KEK_CACHE", sizeof(ENCRYPTION_LOCAL_KEK_CACHE), kENCRYPTION_LOCAL_KEK_CACHE},
    {"ENCRYPTION_ROLE_SERVICES", sizeof(ENCRYPTION_ROLE_SERVICES), kENCRYPTION_ROLE_SERVICES},
    {"ENCRYPTION_ROLE_SERVICES_RESET", sizeof(ENCRYPTION_ROLE_SERVICES_RESET),
     kENCRYPTION_ROLE_SERVICES_RESET},
    {"ENCRYPTION_DRIVE_FEATURES", sizeof(ENCRYPTION_DRIVE_FEATURES), kENCRYPTION_DRIVE_FEATURES},
    {"ENCRYPTION_ROLE_ATTRIBUTES", sizeof(ENCRYPTION_ROLE_ATTRIBUTES), kENCRYPTION_ROLE_ATTRIBUTES},
    {"ENCRYPTION_AVAILABLE_FEATURES", sizeof(ENCRYPTION_AVAILABLE_FEATURES), kENCRYPTION_AVAILABLE_FEATURES},
    {"DRIVE_PARAM_TABLE", sizeof(DRIVE_PARAM_TABLE), kDRIVE_PARAM_TABLE},
    {"LOGICAL_DRIVE_CONFIG", sizeof(LOGICAL_DRIVE_CONFIG), kLOGICAL_DRIVE_CONFIG},
    {"IDENTIFY_LOGICAL_DRIVE", sizeof(IDENTIFY_LOGICAL_DRIVE), kIDENTIFY_LOGICAL_DRIVE},
    {"LOGICAL_DRIVE_STATUS", sizeof(LOGICAL_DRIVE_STATUS), kLOGICAL_DRIVE_STATUS},
    {"PHYSICAL_DRIVE_STATUS", sizeof(PHYSICAL_DRIVE_STATUS), kPHYSICAL_DRIVE_STATUS},
    {"TOTAL_BOARD_POWER", sizeof(TOTAL_BOARD_POWER), kTOTAL_BOARD_POWER},
    {"GET_POWER_MODE", sizeof(GET_POWER_MODE), kGET_POWER_MODE},
    {"GET_DEFAULT_POWER_MODE", sizeof(GET_DEFAULT_POWER_MODE), kGET_DEFAULT_POWER_MODE},
    {"SET_POWER_MODE", sizeof(SET_POWER_MODE), kSET_POWER_MODE},
    {"SET_SURVIVAL_MODE", sizeof(SET_SURVIVAL_MODE), kSET_SURVIVAL_MODE},
    {"MAINTENANCE_OPERATION", sizeof(MAINTENANCE_OPERATION), kMAINTENANCE_OPERATION},
    {"FAIL_PHYSICAL_DRIVE_OPERATION", sizeof(FAIL_PHYSICAL_DRIVE_OPERATION), kFAIL_PHYSICAL_DRIVE_OPERATION},
    {"RESET_SCSI_DEVICE_OPERATION", sizeof(RESET_SCSI_DEVICE_OPERATION), kRESET_SCSI_DEVICE_OPERATION},
    {"PHYSICAL_PORT_INFO", sizeof(PHYSICAL_PORT_INFO), kPHYSICAL_PORT_INFO},
    {"ADDITIONAL_PHYSICAL_PORT_INFO", sizeof(ADDITIONAL_PHYSICAL_PORT_INFO), kADDITIONAL_PHYSICAL_PORT_INFO},
    {"MANAGED_CABLE_INFO", sizeof(MANAGED_CABLE_INFO), kMANAGED_CABLE_INFO},
    {"LONG_CONNECTOR_NAME", sizeof(LONG_CONNECTOR_NAME), kLONG_CONNECTOR_NAME},
    {"SUBSYSTEM_PARAMETERS", sizeof(SUBSYSTEM_PARAMETERS), kSUBSYSTEM_PARAMETERS},
    {"BOX_INQUIRY_DATA", sizeof(BOX_INQUIRY_DATA), kBOX_INQUIRY_DATA},
    {"ALARM_STRUCTURE", sizeof(ALARM_STRUCTURE), kALARM_STRUCTURE},
    {"DORV_BACKPLANE_INFO", sizeof(DORV_BACKPLANE_INFO), kDORV_BACKPLANE_INFO},
    {"SENSE_BUS_PARAMETERS", sizeof(SENSE_BUS_PARAMETERS), kSENSE_BUS_PARAMETERS},
    {"EXTERNAL_BOX_PARAMETERS", sizeof(EXTERNAL_BOX_PARAMETERS), kEXTERNAL_BOX_PARAMETERS},
    {"VOLUME_PROFILE_DATA", sizeof(VOLUME_PROFILE_DATA), kVOLUME_PROFILE_DATA},
    {"VOLUME_PROFILE_DATA_TOTAL", sizeof(VOLUME_PROFILE_DATA_TOTAL), kVOLUME_PROFILE_DATA_TOTAL},
    {"SENSE_EXPANSION_ABILITY", sizeof(SENSE_EXPANSION_ABILITY), kSENSE_EXPANSION_ABILITY},
    {"SCSI_STANDARD_INQUIRY_DATA", sizeof(SCSI_STANDARD_INQUIRY_DATA), kSCSI_STANDARD_INQUIRY_DATA},
    {"SCSI_DEVICE_INFORMATION", sizeof(SCSI_DEVICE_INFORMATION), kSCSI_DEVICE_INFORMATION},
    {"SCSI_VENDOR_INQUIRY_DATA", sizeof(SCSI_VENDOR_INQUIRY_DATA), kSCSI_VENDOR_INQUIRY_DATA},
    {"PASS_THROUGH_SPECIAL_INQUIRY", sizeof(PASS_THROUGH_SPECIAL_INQUIRY), kPASS_THROUGH_SPECIAL_INQUIRY},
    {"NOTIFY_ON_EVENT", sizeof(NOTIFY_ON_EVENT), kNOTIFY_ON_EVENT},
    {"LOCAL_NVRAM_ERROR", sizeof(LOCAL_NVRAM_ERROR), kLOCAL_NVRAM_ERROR},
    {"MELKAR_LOCAL_NVRAM", sizeof(MELKAR_LOCAL_NVRAM), kMELKAR_LOCAL_NVRAM},
    {"TULVEN_LOCAL_NVRAM", sizeof(TULVEN_LOCAL_NVRAM), kTULVEN_LOCAL_NVRAM},
    {"SEPHIN_LOCAL_NVRAM", sizeof(SEPHIN_LOCAL_NVRAM), kSEPHIN_LOCAL_NVRAM},
    {"PMS_RECORD", sizeof(PMS_RECORD), kPMS_RECORD},
    {"PMS_VOLUME_DATA", sizeof(PMS_VOLUME_DATA), kPMS_VOLUME_DATA},
    {"PMS_PHYSICAL_DATA", sizeof(PMS_PHYSICAL_DATA), kPMS_PHYSICAL_DATA},
    {"MANUFACTURING_DATA", sizeof(MANUFACTURING_DATA), kMANUFACTURING_DATA},
    {"PERFORM_DEVICE_MANAGEMENT_BUFFER", sizeof(PERFORM_DEVICE_MANAGEMENT_BUFFER),
     kPERFORM_DEVICE_MANAGEMENT_BUFFER},
    {"OFA_RESPONSE_DATA", sizeof(OFA_RESPONSE_DATA), kOFA_RESPONSE_DATA},
    {"OFA_INITIATE_STATUS_DATA", sizeof(OFA_INITIATE_STATUS_DATA), kOFA_INITIATE_STATUS_DATA},
    {"OFA_ABORT_DATA", sizeof(OFA_ABORT_DATA), kOFA_ABORT_DATA},
    {"OFA_INITIATE_DATA", sizeof(OFA_INITIATE_DATA), kOFA_INITIATE_DATA},
    {"SENSE_FEATURE_STARTING_HEADER", sizeof(SENSE_FEATURE_STARTING_HEADER), kSENSE_FEATURE_STARTING_HEADER},
    {"SENSE_FEATURE_PAGE_HEADER", sizeof(SENSE_FEATURE_PAGE_HEADER), kSENSE_FEATURE_PAGE_HEADER},
    {"SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_1", sizeof(SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_1),
     kSENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_1},
    {"SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE", sizeof(SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE),
     kSENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE},
    {"SENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1", sizeof(SENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1),
     kSENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1},
    {"SENSE_FEATURE_PAGE_3_BACKUP_SUB_PAGE_1", sizeof(SENSE_FEATURE_PAGE_3_BACKUP_SUB_PAGE_1),
     kSENSE_FEATURE_PAGE_3_BACKUP_SUB_PAGE_1},
    {"SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_1", sizeof(SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_1),
     kSENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_1},
    {"SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_2_ERASE",
     sizeof(SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_2_ERASE),
     kSENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_2_ERASE},
    {"SENSE_FEATURE_PAGE_5_CONNECTIVITY_SUB_PAGE_1", sizeof(SENSE_FEATURE_PAGE_5_CONNECTIVITY_SUB_PAGE_1),
     kSENSE_FEATURE_PAGE_5_CONNECTIVITY_SUB_PAGE_1},
    {"SENSE_FEATURE_PAGE_6_DRIVE_SUB_PAGE_1", sizeof(SENSE_FEATURE_PAGE_6_DRIVE_SUB_PAGE_1),
     kSENSE_FEATURE_PAGE_6_DRIVE_SUB_PAGE_1},
    {"SENSE_FEATURE_PAGE_7_ENCRYPTION_SUB_PAGE_1", sizeof(SENSE_FEATURE_PAGE_7_ENCRYPTION_SUB_PAGE_1),
     kSENSE_FEATURE_PAGE_7_ENCRYPTION_SUB_PAGE_1},
    {"SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_1", sizeof(SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_1),
     kSENSE_FEATURE_PAGE_8_IO_SUB_PAGE_1},
    {"SENSE_FEATURE_PAGE_9_POWER_MANAGEMENT_SUB_PAGE_1",
     sizeof(SENSE_FEATURE_PAGE_9_POWER_MANAGEMENT_SUB_PAGE_1),
     kSENSE_FEATURE_PAGE_9_POWER_MANAGEMENT_SUB_PAGE_1},
    {"SENSE_FEATURE_PAGE_A_SOFTWARE_RAID_SUB_PAGE_1", sizeof(SENSE_FEATURE_PAGE_A_SOFTWARE_RAID_SUB_PAGE_1),
     kSENSE_FEATURE_PAGE_A_SOFTWARE_RAID_SUB_PAGE_1},
    {"SENSE_FEATURE_PAGE_B_BRAVIK_SUB_PAGE_1", sizeof(SENSE_FEATURE_PAGE_B_BRAVIK_SUB_PAGE_1),
     kSENSE_FEATURE_PAGE_B_BRAVIK_SUB_PAGE_1},
    {"SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1", sizeof(SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1),
     kSENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1},
    {"SENSE_FEATURE_PAGE_D_NVME_SUB_PAGE_1", sizeof(SENSE_FEATURE_PAGE_D_NVME_SUB_PAGE_1),
     kSENSE_FEATURE_PAGE_D_NVME_SUB_PAGE_1},
    {"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_2_PERFORM_DEVICE_MGMT",
     sizeof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_2_PERFORM_DEVICE_MGMT),
     kSENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_2_PERFORM_DEVICE_MGMT},
    {"SENSE_FEATURE", sizeof(SENSE_FEATURE), kSENSE_FEATURE},
    {"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND",
     sizeof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND),
     kSENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND},
    {"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_4_ID_CONTROLLER",
     sizeof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_4_ID_CONTROLLER),
     kSENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_4_ID_CONTROLLER},
    {"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_5_CONTROLLER_PARAMETERS",
     sizeof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_5_CONTROLLER_PARAMETERS),
     kSENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_5_CONTROLLER_PARAMETERS},
    {"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_6_OFA", sizeof(SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_6_OFA),
     kSENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_6_OFA},
}};

} // namespace

std::span<const LayoutStructDescription> controllerStructureLayouts()
{
    return kControllerStructureLayouts;
}
