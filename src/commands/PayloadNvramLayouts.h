// Generated code: the packed layouts of the controller's data structures. Do not edit by hand.

#pragma once

#include "commands/LayoutTypes.h"

#include <cstddef>
#include <cstdint>

// Payload, pass-through and controller NVRAM layouts. Plain blocks of bytes carried by controller commands
// (images, collected data, NVRAM and CLP pass-through, messages, read and write buffers) and the
// controller NVRAM images of three controller families with their common error record. Every structure is
// packed and little-endian; the static_asserts pin each field to its offset in the controller buffer.

// NO_PAYLOAD, 512 bytes. Placeholder of 512 bytes for commands that carry no data; its one field is named
// EMPTY.
struct NO_PAYLOAD
{
    std::uint8_t EMPTY[512];
};

static_assert(offsetof(NO_PAYLOAD, EMPTY) == 0);
static_assert(sizeof(NO_PAYLOAD) == 512);
static_assert(Layout::isControllerLayout<NO_PAYLOAD>);

// DUMMY_PAYLOAD, 512 bytes. The same 512-byte placeholder under a second name.
struct DUMMY_PAYLOAD
{
    std::uint8_t EMPTY[512];
};

static_assert(offsetof(DUMMY_PAYLOAD, EMPTY) == 0);
static_assert(sizeof(DUMMY_PAYLOAD) == 512);
static_assert(Layout::isControllerLayout<DUMMY_PAYLOAD>);

// CHAR_PAYLOAD, 512 bytes. 512 characters of text in one field, sDatax.
struct CHAR_PAYLOAD
{
    char sDatax[512];
};

static_assert(offsetof(CHAR_PAYLOAD, sDatax) == 0);
static_assert(sizeof(CHAR_PAYLOAD) == 512);
static_assert(Layout::isControllerLayout<CHAR_PAYLOAD>);

// CLP_PASS_THROUGH_BUFFER, 4352 bytes. CLP pass-through block: 256 bytes of command and 4096 of response.
struct CLP_PASS_THROUGH_BUFFER
{
    std::uint8_t bCommand[256];
    std::uint8_t bResponse[4096];
};

static_assert(offsetof(CLP_PASS_THROUGH_BUFFER, bCommand) == 0);
static_assert(offsetof(CLP_PASS_THROUGH_BUFFER, bResponse) == 256);
static_assert(sizeof(CLP_PASS_THROUGH_BUFFER) == 4352);
static_assert(Layout::isControllerLayout<CLP_PASS_THROUGH_BUFFER>);

// READ_WRITE_BUFFER, 512 bytes. A 512-byte block in one field named ARRAY.
struct READ_WRITE_BUFFER
{
    std::uint8_t ARRAY[512];
};

static_assert(offsetof(READ_WRITE_BUFFER, ARRAY) == 0);
static_assert(sizeof(READ_WRITE_BUFFER) == 512);
static_assert(Layout::isControllerLayout<READ_WRITE_BUFFER>);

// COLLECT_BUFFER_PAYLOAD, 16384 bytes. Block of CollectBufferTrait, default length 16384.
struct COLLECT_BUFFER_PAYLOAD
{
    std::uint8_t ARRAY[16384];
};

static_assert(offsetof(COLLECT_BUFFER_PAYLOAD, ARRAY) == 0);
static_assert(sizeof(COLLECT_BUFFER_PAYLOAD) == 16384);
static_assert(Layout::isControllerLayout<COLLECT_BUFFER_PAYLOAD>);

// NVRAM_PASS_THROUGH_PAYLOAD, 256 bytes. Block of NVRAMPassThroughTrait, default length 256, read and
// written.
struct NVRAM_PASS_THROUGH_PAYLOAD
{
    std::uint8_t ARRAY[256];
};

static_assert(offsetof(NVRAM_PASS_THROUGH_PAYLOAD, ARRAY) == 0);
static_assert(sizeof(NVRAM_PASS_THROUGH_PAYLOAD) == 256);
static_assert(Layout::isControllerLayout<NVRAM_PASS_THROUGH_PAYLOAD>);

// FLASH_FBWC_PAYLOAD, 49152 bytes. Image piece of FlashFBWCTrait, default length 49152.
struct FLASH_FBWC_PAYLOAD
{
    std::uint8_t ARRAY[49152];
};

static_assert(offsetof(FLASH_FBWC_PAYLOAD, ARRAY) == 0);
static_assert(sizeof(FLASH_FBWC_PAYLOAD) == 49152);
static_assert(Layout::isControllerLayout<FLASH_FBWC_PAYLOAD>);

// FLASH_DRIVE_OSTREL_CARRIER_PAYLOAD, 32768 bytes. Image piece of FlashDriveOstrelCarrierTrait, default
// length 32768.
struct FLASH_DRIVE_OSTREL_CARRIER_PAYLOAD
{
    std::uint8_t ARRAY[32768];
};

static_assert(offsetof(FLASH_DRIVE_OSTREL_CARRIER_PAYLOAD, ARRAY) == 0);
static_assert(sizeof(FLASH_DRIVE_OSTREL_CARRIER_PAYLOAD) == 32768);
static_assert(Layout::isControllerLayout<FLASH_DRIVE_OSTREL_CARRIER_PAYLOAD>);

// MESSAGE, 256 bytes. A 256-byte message block.
struct MESSAGE
{
    std::uint8_t pMessage[256];
};

static_assert(offsetof(MESSAGE, pMessage) == 0);
static_assert(sizeof(MESSAGE) == 256);
static_assert(Layout::isControllerLayout<MESSAGE>);

// LOCAL_NVRAM_ERROR, 12 bytes. One error record of the controller NVRAM: trap address or power-on self-
// test results, lockup reason or self-test error, update count or error detail, firmware version and the
// low trap address.
struct LOCAL_NVRAM_ERROR
{
    Layout::Word wTrapAddressHighOrPostResults;
    Layout::Word wLockupReasonOrPostError;
    Layout::DWord dwRISUpdatesOrPostErrorDetail;
    Layout::Word wFirmwareVersion;
    Layout::Word wTrapAddressLow;
};

static_assert(offsetof(LOCAL_NVRAM_ERROR, wTrapAddressHighOrPostResults) == 0);
static_assert(offsetof(LOCAL_NVRAM_ERROR, wLockupReasonOrPostError) == 2);
static_assert(offsetof(LOCAL_NVRAM_ERROR, dwRISUpdatesOrPostErrorDetail) == 4);
static_assert(offsetof(LOCAL_NVRAM_ERROR, wFirmwareVersion) == 8);
static_assert(offsetof(LOCAL_NVRAM_ERROR, wTrapAddressLow) == 10);
static_assert(sizeof(LOCAL_NVRAM_ERROR) == 12);
static_assert(Layout::isControllerLayout<LOCAL_NVRAM_ERROR>);

// MELKAR_LOCAL_NVRAM, 1024 bytes. NVRAM image of one controller family: board identifier, configuration
// signatures (32 each at 10 and 460), 16 error records at 138, host serial numbers, access identifier,
// lockup and slot, SAS PHY settings (8 double words at 417), WWID, and a 16-bit checksum at 1022. Bytes
// 588 to 843 are an unnamed gap.
struct MELKAR_LOCAL_NVRAM
{
    std::uint8_t bReserved2;
    std::uint8_t bGPIOFlag;
    Layout::DWord dwBoardID;
    Layout::DWord dwGlobalConfigurationSignature;
    Layout::DWord dwConfigurationSignature[32];
    LOCAL_NVRAM_ERROR ErrorLog[16];
    std::uint8_t bMemoryState;
    std::uint8_t bBridgeRevision;
    std::uint8_t bNVRAMFlags;
    char sCurrentHostSerialNumber[16];
    Layout::Word wIncarnationNumber;
    char sPreviousHostSerialNumber1[16];
    char sPreviousHostSerialNumber2[16];
    char sPreviousHostSerialNumber3[16];
    char sAccessID[16];
    std::uint8_t bLastLockup;
    std::uint8_t bPCISlot;
    Layout::DWord dwSASPhySettings[8];
    std::uint8_t bPhySettingsValid;
    std::uint8_t bPhyEnable;
    std::uint8_t bCLPFlags;
    std::uint8_t bWWIDNumber[8];
    Layout::DWord dwConfigurationSignature2[32];
    std::uint8_t unnamedGapAt588[256];
    std::uint8_t reserved1[178];
    Layout::Word wChecksum;
};

static_assert(offsetof(MELKAR_LOCAL_NVRAM, bReserved2) == 0);
static_assert(offsetof(MELKAR_LOCAL_NVRAM, bGPIOFlag) == 1);
static_assert(offsetof(MELKAR_LOCAL_NVRAM, dwBoardID) == 2);
static_assert(offsetof(MELKAR_LOCAL_NVRAM, dwGlobalConfigurationSignature) == 6);
static_assert(offsetof(MELKAR_LOCAL_NVRAM, dwConfigurationSignature) == 10);
static_assert(offsetof(MELKAR_LOCAL_NVRAM, ErrorLog) == 138);
static_assert(offsetof(MELKAR_LOCAL_NVRAM, bMemoryState) == 330);
static_assert(offsetof(MELKAR_LOCAL_NVRAM, bBridgeRevision) == 331);
static_assert(offsetof(MELKAR_LOCAL_NVRAM, bNVRAMFlags) == 332);
static_assert(offsetof(MELKAR_LOCAL_NVRAM, sCurrentHostSerialNumber) == 333);
static_assert(offsetof(MELKAR_LOCAL_NVRAM, wIncarnationNumber) == 349);
static_assert(offsetof(MELKAR_LOCAL_NVRAM, sPreviousHostSerialNumber1) == 351);
static_assert(offsetof(MELKAR_LOCAL_NVRAM, sPreviousHostSerialNumber2) == 367);
static_assert(offsetof(MELKAR_LOCAL_NVRAM, sPreviousHostSerialNumber3) == 383);
static_assert(offsetof(MELKAR_LOCAL_NVRAM, sAccessID) == 399);
static_assert(offsetof(MELKAR_LOCAL_NVRAM, bLastLockup) == 415);
static_assert(offsetof(MELKAR_LOCAL_NVRAM, bPCISlot) == 416);
static_assert(offsetof(MELKAR_LOCAL_NVRAM, dwSASPhySettings) == 417);
static_assert(offsetof(MELKAR_LOCAL_NVRAM, bPhySettingsValid) == 449);
static_assert(offsetof(MELKAR_LOCAL_NVRAM, bPhyEnable) == 450);
static_assert(offsetof(MELKAR_LOCAL_NVRAM, bCLPFlags) == 451);
static_assert(offsetof(MELKAR_LOCAL_NVRAM, bWWIDNumber) == 452);
static_assert(offsetof(MELKAR_LOCAL_NVRAM, dwConfigurationSignature2) == 460);
static_assert(offsetof(MELKAR_LOCAL_NVRAM, unnamedGapAt588) == 588);
static_assert(offsetof(MELKAR_LOCAL_NVRAM, reserved1) == 844);
static_assert(offsetof(MELKAR_LOCAL_NVRAM, wChecksum) == 1022);
static_assert(sizeof(MELKAR_LOCAL_NVRAM) == 1024);
static_assert(Layout::isControllerLayout<MELKAR_LOCAL_NVRAM>);

// TULVEN_LOCAL_NVRAM, 8192 bytes. NVRAM image of a second family: the same first 1022 bytes (with
// dwConfigurationSignature1 for dwConfigurationSignature and reserved2 for reserved1), wChecksum1 at 1022,
// then 7166 reserved bytes and wChecksum2 at 8190.
struct TULVEN_LOCAL_NVRAM
{
    std::uint8_t bReserved2;
    std::uint8_t bGPIOFlag;
    Layout::DWord dwBoardID;
    Layout::DWord dwGlobalConfigurationSignature;
    Layout::DWord dwConfigurationSignature1[32];
    LOCAL_NVRAM_ERROR ErrorLog[16];
    std::uint8_t bMemoryState;
    std::uint8_t bBridgeRevision;
    std::uint8_t bNVRAMFlags;
    char sCurrentHostSerialNumber[16];
    Layout::Word wIncarnationNumber;
    char sPreviousHostSerialNumber1[16];
    char sPreviousHostSerialNumber2[16];
    char sPreviousHostSerialNumber3[16];
    char sAccessID[16];
    std::uint8_t bLastLockup;
    std::uint8_t bPCISlot;
    Layout::DWord dwSASPhySettings[8];
    std::uint8_t bPhySettingsValid;
    std::uint8_t bPhyEnable;
    std::uint8_t bCLPFlags;
    std::uint8_t bWWIDNumber[8];
    Layout::DWord dwConfigurationSignature2[32];
    std::uint8_t unnamedGapAt588[256];
    std::uint8_t reserved2[178];
    Layout::Word wChecksum1;
    std::uint8_t reserved1[7166];
    Layout::Word wChecksum2;
};

static_assert(offsetof(TULVEN_LOCAL_NVRAM, bReserved2) == 0);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, bGPIOFlag) == 1);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, dwBoardID) == 2);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, dwGlobalConfigurationSignature) == 6);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, dwConfigurationSignature1) == 10);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, ErrorLog) == 138);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, bMemoryState) == 330);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, bBridgeRevision) == 331);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, bNVRAMFlags) == 332);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, sCurrentHostSerialNumber) == 333);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, wIncarnationNumber) == 349);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, sPreviousHostSerialNumber1) == 351);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, sPreviousHostSerialNumber2) == 367);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, sPreviousHostSerialNumber3) == 383);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, sAccessID) == 399);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, bLastLockup) == 415);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, bPCISlot) == 416);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, dwSASPhySettings) == 417);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, bPhySettingsValid) == 449);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, bPhyEnable) == 450);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, bCLPFlags) == 451);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, bWWIDNumber) == 452);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, dwConfigurationSignature2) == 460);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, unnamedGapAt588) == 588);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, reserved2) == 844);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, wChecksum1) == 1022);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, reserved1) == 1024);
static_assert(offsetof(TULVEN_LOCAL_NVRAM, wChecksum2) == 8190);
static_assert(sizeof(TULVEN_LOCAL_NVRAM) == 8192);
static_assert(Layout::isControllerLayout<TULVEN_LOCAL_NVRAM>);

// SEPHIN_LOCAL_NVRAM, 4096 bytes. NVRAM image of a third family: 4096 raw bytes.
struct SEPHIN_LOCAL_NVRAM
{
    std::uint8_t bRawNVRAM[4096];
};

static_assert(offsetof(SEPHIN_LOCAL_NVRAM, bRawNVRAM) == 0);
static_assert(sizeof(SEPHIN_LOCAL_NVRAM) == 4096);
static_assert(Layout::isControllerLayout<SEPHIN_LOCAL_NVRAM>);
