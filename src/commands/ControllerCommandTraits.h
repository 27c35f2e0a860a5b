#pragma once

#include "commands/ControllerStructureLayouts.h"
#include "commands/LayoutTypes.h"

#include <cstddef>
#include <cstdint>

// The traits of the controller commands: per command, the opcode, the reply
// size used before the controller has said otherwise, and the structure of
// the reply (the element type of the command's reply buffer). A two-phase
// trait's structure states its own total length in dwTotalStructureLength;
// the first read of such an opcode asks the controller for it.
//
// Every reply structure is a controller layout: its multi-byte fields hold
// the controller's little-endian bytes and assemble host values on access,
// so a reply needs no byte-order conversion after it arrives, and a buffer
// filled through the fields is already in the controller's order.

template <std::uint8_t OpcodeValue, std::uint32_t DefaultSize, class Reply>
struct ControllerCommandTrait
{
    static_assert(Layout::isControllerLayout<Reply>);

    using Structure = Reply;
    static constexpr std::uint8_t Opcode = OpcodeValue;
    static constexpr std::uint32_t DefaultReplySize = DefaultSize;
    static constexpr bool TwoPhase = false;
    static constexpr std::size_t LengthPosition = 0;
};

template <std::uint8_t OpcodeValue, std::uint32_t DefaultSize, class Reply>
struct TwoPhaseCommandTrait : ControllerCommandTrait<OpcodeValue, DefaultSize, Reply>
{
    static constexpr bool TwoPhase = true;
    static constexpr std::size_t LengthPosition = offsetof(Reply, dwTotalStructureLength);
    static_assert(LengthPosition + sizeof(Layout::DWord) <= DefaultSize,
                  "the default reply holds the declared length");
};

// Controller identity, parameters, subsystem and buses.
struct IdentifyControllerTrait : TwoPhaseCommandTrait<0x11, 1024, IDENTIFY_CONTROLLER>
{
};
struct SenseControllerParametersTrait : ControllerCommandTrait<0x64, 512, CONTROLLER_PARAMETERS>
{
};
struct SenseBusParametersTrait : TwoPhaseCommandTrait<0x65, 1536, SENSE_BUS_PARAMETERS>
{
};
struct SenseSubsystemInformationTrait : TwoPhaseCommandTrait<0x66, 2048, SUBSYSTEM_PARAMETERS>
{
};
struct SenseSurfaceStatusTrait : TwoPhaseCommandTrait<0x70, 7168, SURFACE_STATUS>
{
};
struct SenseExpansionAbilityTrait : TwoPhaseCommandTrait<0x59, 512, SENSE_EXPANSION_ABILITY>
{
};

// Cache. The logical-unit cache pages (settings, statistics, RAM
// information) share one opcode with the cache status and are all 512
// bytes; callers decode the page they asked for from the reply bytes.
struct SenseControllerCacheConfigStatusTrait : TwoPhaseCommandTrait<0xC1, 512, CACHE_CONFIG_STATUS>
{
};
struct SenseSSDCacheLUNTrait : ControllerCommandTrait<0xC1, 512, LU_CACHE_SENSE>
{
};

// Erase, maintenance and drive monitoring.
struct SenseDriveEraseProgressTrait : TwoPhaseCommandTrait<0xE5, 1024, ERASE_STATE>
{
};
struct SenseMaintenanceTrait : TwoPhaseCommandTrait<0x17, 512, MAINTENANCE_OPERATION>
{
};
// Written, never read: its declared length is never asked for.
struct SetMaintenanceTrait : TwoPhaseCommandTrait<0x16, 512, MAINTENANCE_OPERATION>
{
};
struct SenseMNPStatusTrait : ControllerCommandTrait<0x72, 16, MNP_STATUS>
{
};
struct SenseMNPStatisticsTrait : ControllerCommandTrait<0xA0, 512, SENSE_MNP_STATISTICS>
{
};
struct SenseFeaturePagesTrait : ControllerCommandTrait<0x61, 512, SENSE_FEATURE>
{
};

// Power and sensors. The two power-mode reads share an opcode with
// different reply sizes.
struct GetPowerModeTrait : ControllerCommandTrait<0xEE, 17, GET_POWER_MODE>
{
};
struct GetDefaultPowerModeTrait : ControllerCommandTrait<0xEE, 1, GET_DEFAULT_POWER_MODE>
{
};
struct GetTotalBoardPowerTrait : ControllerCommandTrait<0xED, 4, TOTAL_BOARD_POWER>
{
};
struct SenseI2CInfoTrait : ControllerCommandTrait<0x80, 256, I2C_INFO>
{
};
struct SenseMCTPInfoTrait : ControllerCommandTrait<0x80, 256, MCTP_INFO>
{
};
struct SenseSensorInfoTrait : ControllerCommandTrait<0x78, 1516, SENSOR_INFO>
{
};

// Encryption reports, all under one opcode; the index selects the report.
struct SenseEncryptionLocalKEKCacheAttributesTrait
    : ControllerCommandTrait<0x1E, 512, ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES>
{
};
// A read, despite its name.
struct SetEncryptionRecoveryParamsTrait
    : ControllerCommandTrait<0x1E, 512, ENCRYPTION_PASSWORD_RECOVERY_PARAMS>
{
};
struct SenseEncryptionBootPasswordStatusTrait
    : ControllerCommandTrait<0x1E, 512, ENCRYPTION_BOOT_PASSWORD_STATUS>
{
};
struct SenseEncryptionIKEKStatusTrait : ControllerCommandTrait<0x1E, 512, ENCRYPTION_IKEK_STATUS>
{
};
struct SenseEncryptionBootStatusTrait : ControllerCommandTrait<0x1E, 512, ENCRYPTION_BOOT_STATUS>
{
};
struct SenseEncryptionPasswordStatusTrait : ControllerCommandTrait<0x1E, 512, ENCRYPTION_PASSWORD_STATUS>
{
};
struct SenseEncryptionKeyManagerStatusTrait : ControllerCommandTrait<0x1E, 512, ENCRYPTION_KEY_MANAGER_STATUS>
{
};
struct SenseEncryptionFeaturesAttributesTrait
    : ControllerCommandTrait<0x1E, 512, ENCRYPTION_AVAILABLE_FEATURES>
{
};

// Online firmware activation, all under one opcode; the index selects the
// function.
struct SenseOFAValidateTrait : ControllerCommandTrait<0xD4, 16, OFA_RESPONSE_DATA>
{
};
struct SenseOFAInitiateStatusTrait : ControllerCommandTrait<0xD4, 16, OFA_INITIATE_STATUS_DATA>
{
};
struct SetOFAInitiateTrait : ControllerCommandTrait<0xD4, 16, OFA_INITIATE_DATA>
{
};
struct SetOFAAbortTrait : ControllerCommandTrait<0xD4, 16, OFA_ABORT_DATA>
{
};
struct PerformDeviceManagementTrait : ControllerCommandTrait<0x9A, 8, PERFORM_DEVICE_MANAGEMENT_BUFFER>
{
};

// Physical drives.
struct IdentifyPhysicalDriveTrait : ControllerCommandTrait<0x15, 3072, PHYSICAL_DRIVE_STATUS>
{
};
struct PassThroughSpecialInquiryTrait : ControllerCommandTrait<0x92, 802, PASS_THROUGH_SPECIAL_INQUIRY>
{
};

// Payloads, firmware images and controller actions without data.
struct NVRAMPassThroughTrait : ControllerCommandTrait<0x46, 256, NVRAM_PASS_THROUGH_PAYLOAD>
{
};
struct CollectBufferTrait : ControllerCommandTrait<0xD2, 16384, COLLECT_BUFFER_PAYLOAD>
{
};
struct FreeCollectedBufferTrait : ControllerCommandTrait<0xD3, 512, NO_PAYLOAD>
{
};
struct FlashControllerFirmwareTrait : ControllerCommandTrait<0xF7, 512, NO_PAYLOAD>
{
};
struct FlashFBWCTrait : ControllerCommandTrait<0x6C, 49152, FLASH_FBWC_PAYLOAD>
{
};
struct FlashDriveOstrelCarrierTrait : ControllerCommandTrait<0x6C, 32768, FLASH_DRIVE_OSTREL_CARRIER_PAYLOAD>
{
};
struct FlashDorvBackplaneTrait : ControllerCommandTrait<0x6C, 512, DUMMY_PAYLOAD>
{
};
struct PauseBackgroundActivityTrait : ControllerCommandTrait<0x98, 512, NO_PAYLOAD>
{
};
struct ResumeBackgroundActivityTrait : ControllerCommandTrait<0x99, 512, NO_PAYLOAD>
{
};
struct ToggleActiveRomTrait : ControllerCommandTrait<0xFC, 512, NO_PAYLOAD>
{
};
struct SoftResetControllerTrait : ControllerCommandTrait<0x40, 512, NO_PAYLOAD>
{
};

// Deferred drive updates.
struct SenseDeferredUpdateStatusTrait : ControllerCommandTrait<0x27, 156, SENSE_DEFERRED_UPDATE_STATUS>
{
};
// The parameter is one 32-bit status word.
struct SetDeferredUpdateStatusTrait : ControllerCommandTrait<0x37, 4, Layout::DWord>
{
};
struct WriteDeferredUpdateTrait : ControllerCommandTrait<0x36, 204, MIREL_PLOV_FIXED>
{
};

// Logical drives: the traits of the logical-drive commands.
struct IdentifyLogicalDriveTrait : ControllerCommandTrait<0x10, 512, IDENTIFY_LOGICAL_DRIVE>
{
};
struct SenseLogicalDriveConfigurationTrait : TwoPhaseCommandTrait<0x50, 1024, LOGICAL_DRIVE_CONFIG>
{
};
// Written, never read: its declared length is never asked for.
struct SetLogicalDriveConfigurationTrait : TwoPhaseCommandTrait<0x51, 1024, LOGICAL_DRIVE_CONFIG>
{
};
struct SenseOriginalLogicalDriveConfigurationTrait : TwoPhaseCommandTrait<0x55, 1024, LOGICAL_DRIVE_CONFIG>
{
};
struct SenseLogicalDriveStatusTrait : TwoPhaseCommandTrait<0x12, 3584, LOGICAL_DRIVE_STATUS>
{
};
struct MirrorDrivePairInfoTrait : TwoPhaseCommandTrait<0x5D, 1536, MIRROR_DRIVE_PAIR_INFO>
{
};
