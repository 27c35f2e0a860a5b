// Generated code: the packed layouts of the controller's data structures. Do not edit by hand.

#pragma once

#include "commands/LayoutTypes.h"

#include <cstddef>
#include <cstdint>

// Deferred update layouts. The fixed record (header, status and request), the instruction records and the
// image pieces of a deferred drive update that the controller processes at its next boot, and the
// deferred-update status reply. Every structure is packed and little-endian; the static_asserts pin each
// field to its offset in the controller buffer.

// PLOV_HEADER, 48 bytes. Header of the image: signature, header size and header CRC, then offset, size and
// CRC of the status part, the request part and the data, in that order.
struct PLOV_HEADER
{
    Layout::DWord dwSignature;
    Layout::DWord dwHeaderSize;
    Layout::DWord dwCRC;
    Layout::DWord dwStatusOffset;
    Layout::DWord dwStatusSize;
    Layout::DWord dwStatusCRC;
    Layout::DWord dwRequestOffset;
    Layout::DWord dwRequestSize;
    Layout::DWord dwRequestCRC;
    Layout::DWord dwDataOffset;
    Layout::DWord dwDataSize;
    Layout::DWord dwDataCRC;
};

static_assert(offsetof(PLOV_HEADER, dwSignature) == 0);
static_assert(offsetof(PLOV_HEADER, dwHeaderSize) == 4);
static_assert(offsetof(PLOV_HEADER, dwCRC) == 8);
static_assert(offsetof(PLOV_HEADER, dwStatusOffset) == 12);
static_assert(offsetof(PLOV_HEADER, dwStatusSize) == 16);
static_assert(offsetof(PLOV_HEADER, dwStatusCRC) == 20);
static_assert(offsetof(PLOV_HEADER, dwRequestOffset) == 24);
static_assert(offsetof(PLOV_HEADER, dwRequestSize) == 28);
static_assert(offsetof(PLOV_HEADER, dwRequestCRC) == 32);
static_assert(offsetof(PLOV_HEADER, dwDataOffset) == 36);
static_assert(offsetof(PLOV_HEADER, dwDataSize) == 40);
static_assert(offsetof(PLOV_HEADER, dwDataCRC) == 44);
static_assert(sizeof(PLOV_HEADER) == 48);
static_assert(Layout::isControllerLayout<PLOV_HEADER>);

// PLOV_STATUS, 44 bytes. Status part: fixed size, global and detailed status, request and update date and
// time, the previous ROM version (4 characters), the offset of the instruction being processed, the SCSI
// address of the drive, and the transport status, sense key, ASC and ASCQ of the last command.
struct PLOV_STATUS
{
    Layout::DWord dwFixedSize;
    Layout::DWord dwGlobalStatus;
    Layout::DWord dwStatus;
    Layout::DWord dwRequestDate;
    Layout::DWord dwRequestTime;
    Layout::DWord dwUpdateDate;
    Layout::DWord dwUpdateTime;
    char sOldRomVersion[4];
    Layout::DWord dwInstructionOffset;
    std::uint8_t bScsiTargetId;
    std::uint8_t bScsiBus;
    std::uint8_t bScsiLun;
    std::uint8_t reserved;
    std::uint8_t bCamStatus;
    std::uint8_t bSenseKey;
    std::uint8_t bASC;
    std::uint8_t bASCQ;
};

static_assert(offsetof(PLOV_STATUS, dwFixedSize) == 0);
static_assert(offsetof(PLOV_STATUS, dwGlobalStatus) == 4);
static_assert(offsetof(PLOV_STATUS, dwStatus) == 8);
static_assert(offsetof(PLOV_STATUS, dwRequestDate) == 12);
static_assert(offsetof(PLOV_STATUS, dwRequestTime) == 16);
static_assert(offsetof(PLOV_STATUS, dwUpdateDate) == 20);
static_assert(offsetof(PLOV_STATUS, dwUpdateTime) == 24);
static_assert(offsetof(PLOV_STATUS, sOldRomVersion) == 28);
static_assert(offsetof(PLOV_STATUS, dwInstructionOffset) == 32);
static_assert(offsetof(PLOV_STATUS, bScsiTargetId) == 36);
static_assert(offsetof(PLOV_STATUS, bScsiBus) == 37);
static_assert(offsetof(PLOV_STATUS, bScsiLun) == 38);
static_assert(offsetof(PLOV_STATUS, reserved) == 39);
static_assert(offsetof(PLOV_STATUS, bCamStatus) == 40);
static_assert(offsetof(PLOV_STATUS, bSenseKey) == 41);
static_assert(offsetof(PLOV_STATUS, bASC) == 42);
static_assert(offsetof(PLOV_STATUS, bASCQ) == 43);
static_assert(sizeof(PLOV_STATUS) == 44);
static_assert(Layout::isControllerLayout<PLOV_STATUS>);

// PLOV_REQUEST, 112 bytes. Request part: fixed size and flags, component name (32 characters), component
// and component ROM version, minimum engine version (4 characters each), the drive's vendor (8), product
// (16), firmware revision (4) and serial number (20), and the offset, count and size of the instruction
// records.
struct PLOV_REQUEST
{
    Layout::DWord dwFixedSize;
    Layout::DWord dwFlags;
    char sComponentName[32];
    char sComponentVersion[4];
    char sComponentROMVersion[4];
    char sMinimumEngineVersion[4];
    char sDeviceVendorId[8];
    char sDeviceProductId[16];
    char sDeviceFWRevision[4];
    char sDeviceSerialNumber[20];
    Layout::DWord dwInstructionOff;
    Layout::DWord dwInstructionCount;
    Layout::DWord dwInstructionSize;
};

static_assert(offsetof(PLOV_REQUEST, dwFixedSize) == 0);
static_assert(offsetof(PLOV_REQUEST, dwFlags) == 4);
static_assert(offsetof(PLOV_REQUEST, sComponentName) == 8);
static_assert(offsetof(PLOV_REQUEST, sComponentVersion) == 40);
static_assert(offsetof(PLOV_REQUEST, sComponentROMVersion) == 44);
static_assert(offsetof(PLOV_REQUEST, sMinimumEngineVersion) == 48);
static_assert(offsetof(PLOV_REQUEST, sDeviceVendorId) == 52);
static_assert(offsetof(PLOV_REQUEST, sDeviceProductId) == 60);
static_assert(offsetof(PLOV_REQUEST, sDeviceFWRevision) == 76);
static_assert(offsetof(PLOV_REQUEST, sDeviceSerialNumber) == 80);
static_assert(offsetof(PLOV_REQUEST, dwInstructionOff) == 100);
static_assert(offsetof(PLOV_REQUEST, dwInstructionCount) == 104);
static_assert(offsetof(PLOV_REQUEST, dwInstructionSize) == 108);
static_assert(sizeof(PLOV_REQUEST) == 112);
static_assert(Layout::isControllerLayout<PLOV_REQUEST>);

// PLOV_CTRL_INST, 40 bytes. Controller instruction record: tag, timeout, flags, data offset and length,
// repeat count and delay, then a controller command byte with its length and 15 parameter bytes.
struct PLOV_CTRL_INST
{
    std::uint8_t bTag;
    std::uint8_t bTimeout;
    Layout::Word wFlags;
    Layout::DWord dwReserved004;
    Layout::DWord dwDataOffset;
    Layout::DWord dwDataLength;
    Layout::Word wRepeatCount;
    Layout::Word wRepeatDelay;
    std::uint8_t bReserved020[3];
    std::uint8_t bCommandLength;
    std::uint8_t bCommand;
    std::uint8_t bParameters[15];
};

static_assert(offsetof(PLOV_CTRL_INST, bTag) == 0);
static_assert(offsetof(PLOV_CTRL_INST, bTimeout) == 1);
static_assert(offsetof(PLOV_CTRL_INST, wFlags) == 2);
static_assert(offsetof(PLOV_CTRL_INST, dwReserved004) == 4);
static_assert(offsetof(PLOV_CTRL_INST, dwDataOffset) == 8);
static_assert(offsetof(PLOV_CTRL_INST, dwDataLength) == 12);
static_assert(offsetof(PLOV_CTRL_INST, wRepeatCount) == 16);
static_assert(offsetof(PLOV_CTRL_INST, wRepeatDelay) == 18);
static_assert(offsetof(PLOV_CTRL_INST, bReserved020) == 20);
static_assert(offsetof(PLOV_CTRL_INST, bCommandLength) == 23);
static_assert(offsetof(PLOV_CTRL_INST, bCommand) == 24);
static_assert(offsetof(PLOV_CTRL_INST, bParameters) == 25);
static_assert(sizeof(PLOV_CTRL_INST) == 40);
static_assert(Layout::isControllerLayout<PLOV_CTRL_INST>);

// PLOV_SCSI_INST, 40 bytes. SCSI instruction record: tag, timeout, flags, SCSI parameter flags, data
// offset and length, repeat count and delay, the expected sense key, ASC and ASCQ, and a CDB of up to 16
// bytes with its length.
struct PLOV_SCSI_INST
{
    std::uint8_t bTag;
    std::uint8_t bTimeout;
    Layout::Word wFlags;
    Layout::DWord dwSCSIParameterFlags;
    Layout::DWord dwDataOffset;
    Layout::DWord dwDataLength;
    Layout::Word wRepeatCount;
    Layout::Word wRepeatDelay;
    std::uint8_t bKey;
    std::uint8_t bASC;
    std::uint8_t bASCQ;
    std::uint8_t bCDBLength;
    std::uint8_t bCDB[16];
};

static_assert(offsetof(PLOV_SCSI_INST, bTag) == 0);
static_assert(offsetof(PLOV_SCSI_INST, bTimeout) == 1);
static_assert(offsetof(PLOV_SCSI_INST, wFlags) == 2);
static_assert(offsetof(PLOV_SCSI_INST, dwSCSIParameterFlags) == 4);
static_assert(offsetof(PLOV_SCSI_INST, dwDataOffset) == 8);
static_assert(offsetof(PLOV_SCSI_INST, dwDataLength) == 12);
static_assert(offsetof(PLOV_SCSI_INST, wRepeatCount) == 16);
static_assert(offsetof(PLOV_SCSI_INST, wRepeatDelay) == 18);
static_assert(offsetof(PLOV_SCSI_INST, bKey) == 20);
static_assert(offsetof(PLOV_SCSI_INST, bASC) == 21);
static_assert(offsetof(PLOV_SCSI_INST, bASCQ) == 22);
static_assert(offsetof(PLOV_SCSI_INST, bCDBLength) == 23);
static_assert(offsetof(PLOV_SCSI_INST, bCDB) == 24);
static_assert(sizeof(PLOV_SCSI_INST) == 40);
static_assert(Layout::isControllerLayout<PLOV_SCSI_INST>);

// MIREL_PLOV_FIXED, 204 bytes. Parameter block of WriteDeferredUpdateTrait, default length 204: header,
// status and request nested in that order.
struct MIREL_PLOV_FIXED
{
    PLOV_HEADER PLOVHeader;
    PLOV_STATUS PLOVStatus;
    PLOV_REQUEST PLOVRequest;
};

static_assert(offsetof(MIREL_PLOV_FIXED, PLOVHeader) == 0);
static_assert(offsetof(MIREL_PLOV_FIXED, PLOVStatus) == 48);
static_assert(offsetof(MIREL_PLOV_FIXED, PLOVRequest) == 92);
static_assert(sizeof(MIREL_PLOV_FIXED) == 204);
static_assert(Layout::isControllerLayout<MIREL_PLOV_FIXED>);

// MIREL_PLOV_CHUNK, 32768 bytes. One 32768-byte piece of the image.
struct MIREL_PLOV_CHUNK
{
    std::uint8_t PLOVChunk[32768];
};

static_assert(offsetof(MIREL_PLOV_CHUNK, PLOVChunk) == 0);
static_assert(sizeof(MIREL_PLOV_CHUNK) == 32768);
static_assert(Layout::isControllerLayout<MIREL_PLOV_CHUNK>);

// SENSE_DEFERRED_UPDATE_STATUS, 156 bytes. Reply of SenseDeferredUpdateStatusTrait, default length 156:
// the status part followed by the request part.
struct SENSE_DEFERRED_UPDATE_STATUS
{
    PLOV_STATUS PLOVStatus;
    PLOV_REQUEST PLOVREquest;
};

static_assert(offsetof(SENSE_DEFERRED_UPDATE_STATUS, PLOVStatus) == 0);
static_assert(offsetof(SENSE_DEFERRED_UPDATE_STATUS, PLOVREquest) == 44);
static_assert(sizeof(SENSE_DEFERRED_UPDATE_STATUS) == 156);
static_assert(Layout::isControllerLayout<SENSE_DEFERRED_UPDATE_STATUS>);
