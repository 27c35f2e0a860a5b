#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The records exchanged with the host's storage drivers through
// Platform::DeviceIo: one definition for the system that builds them and for
// whatever answers them (the simulated machine, test fakes).
//
// Every record is a byte buffer: little-endian fields at fixed offsets, given
// here in bytes from the start of the buffer (never host structs cast over
// memory). Bytes not named are zero on input.
//
// Pointer fields of the host records (the DataBuffer of the pass-through
// direct records, the self address of the adapter control record) are never
// filled in: they stay zero, and a data buffer travels as the second span of
// Platform::DeviceIo::ioControl (see platform/DeviceIo.h).
namespace Platform::StorageIo
{

// ---------------------------------------------------------------------------
// Byte access. Every accessor checks that the field lies inside the buffer
// and throws std::out_of_range otherwise, so a short buffer never leads to a
// read or write past its end.

bool fits(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t size);

std::uint8_t readU8(std::span<const std::uint8_t> bytes, std::size_t offset);
std::uint16_t readLe16(std::span<const std::uint8_t> bytes, std::size_t offset);
std::uint32_t readLe32(std::span<const std::uint8_t> bytes, std::size_t offset);
std::uint64_t readLe64(std::span<const std::uint8_t> bytes, std::size_t offset);
std::uint16_t readBe16(std::span<const std::uint8_t> bytes, std::size_t offset);
std::uint32_t readBe32(std::span<const std::uint8_t> bytes, std::size_t offset);
std::uint64_t readBe64(std::span<const std::uint8_t> bytes, std::size_t offset);

void writeU8(std::span<std::uint8_t> bytes, std::size_t offset, std::uint8_t value);
void writeLe16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value);
void writeLe32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value);
void writeLe64(std::span<std::uint8_t> bytes, std::size_t offset, std::uint64_t value);
void writeBe16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value);
void writeBe32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value);
void writeBe64(std::span<std::uint8_t> bytes, std::size_t offset, std::uint64_t value);

// The `size` bytes at `offset` (a view into `bytes`).
std::span<std::uint8_t> field(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t size);
std::span<const std::uint8_t> field(std::span<const std::uint8_t> bytes, std::size_t offset,
                                    std::size_t size);

// Copies `source` to `offset`.
void writeBytes(std::span<std::uint8_t> bytes, std::size_t offset, std::span<const std::uint8_t> source);
// Fills `target` with the target.size() bytes at `offset`.
void readBytes(std::span<const std::uint8_t> bytes, std::size_t offset, std::span<std::uint8_t> target);

// A fixed-size text field: written zero-padded (cut to `size`), read up to
// its first NUL or `size` characters.
void writeText(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t size, std::string_view text);
std::string readText(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t size);

// ---------------------------------------------------------------------------
// I/O control codes. Input and output are the same buffer in every call.
namespace IoctlCode
{
constexpr std::uint32_t ScsiMiniport = 0x4D008;
constexpr std::uint32_t ScsiPassThroughDirect = 0x4D014;
constexpr std::uint32_t AtaPassThroughDirect = 0x4D030;
// Sent without any buffer.
constexpr std::uint32_t ScsiRescanBus = 0x4101C;
} // namespace IoctlCode

// ---------------------------------------------------------------------------
// Miniport header (SRB_IO_CONTROL): the first 28 bytes of every
// IOCTL_SCSI_MINIPORT buffer.
namespace MiniportHeader
{
constexpr std::size_t Size = 28;
constexpr std::size_t HeaderLength = 0; // 4: = 28
constexpr std::size_t Signature = 4;    // 8: ASCII, zero-padded
constexpr std::size_t SignatureSize = 8;
constexpr std::size_t Timeout = 12;     // 4: seconds
constexpr std::size_t ControlCode = 16; // 4
constexpr std::size_t ReturnCode = 20;  // 4: 0 on input, the driver's answer
constexpr std::size_t Length = 24;      // 4: buffer size - 28 (some requests differ)
} // namespace MiniportHeader

namespace MiniportSignature
{
constexpr std::string_view Ciss = "ZYRCISS";
constexpr std::string_view CsmiAll = "CSMIALL";
constexpr std::string_view CsmiSas = "CSMISAS";
constexpr std::string_view ZyrCsmi = "ZYRCSMI";
constexpr std::string_view AacApi = "AACAPI";
constexpr std::string_view NvmeMini = "NvmeMini";
// Requests that travel inside a CDB (wrapped forms) carry no signature.
constexpr std::string_view None = "";
} // namespace MiniportSignature

// Fills the header of a zeroed miniport buffer: HeaderLength 28, the
// signature, timeout, control code, ReturnCode 0 and Length = size - 28.
void writeMiniportHeader(std::span<std::uint8_t> buffer, std::string_view signature,
                         std::uint32_t timeoutSeconds, std::uint32_t controlCode);
std::string readMiniportSignature(std::span<const std::uint8_t> buffer);

// ---------------------------------------------------------------------------
// Controller pass-through of one CDB to an 8-byte LUN address ("ZYRCISS").
namespace CissPassThrough
{
constexpr std::uint32_t ControlCode = 2;
constexpr std::uint32_t Timeout = 180;
constexpr std::size_t Size = 148;      // without the data
constexpr std::size_t LunAddress = 28; // 8
constexpr std::size_t LunAddressSize = 8;
constexpr std::size_t CommandTimeout = 36; // 2: = 180
constexpr std::size_t CdbLength = 38;      // 1
constexpr std::size_t Cdb = 40;            // 16
constexpr std::size_t CdbSize = 16;
constexpr std::size_t Direction = 56;     // 4
constexpr std::size_t ScsiStatus = 76;    // 1 (out)
constexpr std::size_t CommandStatus = 78; // 2 (out)
// 4 (out): on a data underrun, the bytes of the data area that were not
// transferred.
constexpr std::size_t ResidualCount = 80;
constexpr std::size_t Sense = 92; // 40 (out)
constexpr std::size_t SenseSize = 40;
constexpr std::size_t Data = 148;
// A request without data still carries a data area of this many bytes.
constexpr std::size_t MinimumNoDataSize = 8;

constexpr std::uint32_t DirectionIn = 1;
constexpr std::uint32_t DirectionOut = 2;
constexpr std::uint32_t DirectionNone = 4;

// Command statuses of a command that completed at the device; any other
// status means it never did (no device at the address, a malformed request,
// a lost connection, an abort or a timeout).
constexpr std::uint16_t StatusSuccess = 0;
constexpr std::uint16_t StatusTargetStatus = 1;
constexpr std::uint16_t StatusDataUnderrun = 2;
constexpr std::uint16_t StatusDataOverrun = 3;
} // namespace CissPassThrough

// ---------------------------------------------------------------------------
// CSMI requests: the miniport header, then the CSMI structure.
namespace Csmi
{
constexpr std::uint32_t Timeout = 60;

namespace ControlCode
{
constexpr std::uint32_t GetDriverInfo = 1;
constexpr std::uint32_t GetControllerConfig = 2;
constexpr std::uint32_t GetControllerStatus = 3;
constexpr std::uint32_t GetPhyInfo = 20;
constexpr std::uint32_t SmpPassThrough = 23;
constexpr std::uint32_t SspPassThrough = 24;
constexpr std::uint32_t PauseActivity = 37;
constexpr std::uint32_t ResumeActivity = 38;
} // namespace ControlCode

// Driver information (control code 1), under "CSMIALL" or "ZYRCSMI".
namespace DriverInfo
{
constexpr std::size_t Size = 204;
constexpr std::uint32_t LengthCsmiAll = 176;
constexpr std::uint32_t LengthZyrCsmi = 172;
constexpr std::size_t Name = 28; // 81 characters
constexpr std::size_t NameSize = 81;
constexpr std::size_t Description = 109; // 81 characters
constexpr std::size_t DescriptionSize = 81;
constexpr std::size_t MajorRevision = 190; // 2 each
constexpr std::size_t MinorRevision = 192;
constexpr std::size_t BuildRevision = 194;
constexpr std::size_t ReleaseRevision = 196;
} // namespace DriverInfo

// Controller configuration (control code 2).
namespace ControllerConfig
{
constexpr std::size_t SizeCsmiAll = 208;
constexpr std::uint32_t LengthCsmiAll = 180;
constexpr std::size_t SizeZyrCsmi = 196;
constexpr std::uint32_t LengthZyrCsmi = 168;
constexpr std::size_t SlotNumber = 44; // 2
constexpr std::size_t BusNumber = 48;  // 1
constexpr std::size_t DeviceNumber = 49;
constexpr std::size_t FunctionNumber = 50;
// Under "ZYRCSMI" only: the segment at 54 is valid when the word at 52 is
// non-zero.
constexpr std::size_t SegmentValid = 52; // 2
constexpr std::size_t Segment = 54;      // 2
constexpr std::size_t SerialNumber = 80; // 81 characters
constexpr std::size_t SerialNumberSize = 81;
constexpr std::size_t MajorRevision = 162; // 2 each
constexpr std::size_t MinorRevision = 164;
constexpr std::size_t BuildRevision = 166;
constexpr std::size_t ReleaseRevision = 168;
constexpr std::size_t BiosMajorRevision = 170;
constexpr std::size_t BiosMinorRevision = 172;
constexpr std::size_t BiosBuildRevision = 174;
constexpr std::size_t BiosReleaseRevision = 176;
} // namespace ControllerConfig

// Controller status (control code 3).
namespace ControllerStatus
{
constexpr std::size_t Size = 64;
constexpr std::uint32_t Length = 36;
constexpr std::size_t Status = 28;        // 4
constexpr std::size_t OfflineReason = 32; // 4
constexpr std::size_t FailureCode = 36;   // 2

constexpr std::uint32_t Good = 1;
constexpr std::uint32_t Failed = 2;
constexpr std::uint32_t Offline = 3;
constexpr std::uint32_t PowerOff = 4;
} // namespace ControllerStatus

// Phy information (control code 20): 32 phy entities of 64 bytes.
namespace PhyInfo
{
constexpr std::size_t Size = 2080;
constexpr std::size_t NumberOfPhys = 28; // 1
constexpr std::size_t FirstEntity = 32;
constexpr std::size_t EntitySize = 64;
constexpr std::size_t MaxPhys = 32;

// Offsets inside one entity.
constexpr std::size_t IdentifySasAddress = 12; // 8
constexpr std::size_t IdentifyPhyIdentifier = 20;
constexpr std::size_t PortIdentifier = 28;
constexpr std::size_t NegotiatedLinkRate = 29;
constexpr std::size_t AttachedDeviceType = 36;
constexpr std::size_t AttachedTargetPortProtocol = 39;
constexpr std::size_t AttachedSasAddress = 48; // 8

constexpr std::size_t entity(std::size_t index)
{
    return FirstEntity + index * EntitySize;
}

constexpr std::uint8_t DeviceTypeEndDevice = 0x10;
constexpr std::uint8_t DeviceTypeEdgeExpander = 0x20;
constexpr std::uint8_t DeviceTypeFanoutExpander = 0x30;
constexpr std::uint8_t ProtocolSata = 0x01;
constexpr std::uint8_t ProtocolSmp = 0x02;
constexpr std::uint8_t ProtocolStp = 0x04;
constexpr std::uint8_t ProtocolSsp = 0x08;
} // namespace PhyInfo

// SMP pass-through (control code 23).
namespace SmpPassThrough
{
constexpr std::size_t Size = 2092;
constexpr std::uint32_t Length = 2064;
constexpr std::size_t PhyIdentifier = 28;
constexpr std::size_t PortIdentifier = 29;
constexpr std::size_t ConnectionRate = 30;
constexpr std::size_t DestinationSasAddress = 32; // 8
constexpr std::size_t RequestLength = 40;         // 4: request bytes after the frame's first four
constexpr std::size_t RequestFrameType = 44;
constexpr std::size_t RequestFunction = 45;
constexpr std::size_t RequestByte2 = 46; // wrapped form only
constexpr std::size_t RequestByte3 = 47; // wrapped form only
constexpr std::size_t Request = 48;      // 1016
constexpr std::size_t RequestSize = 1016;
constexpr std::size_t ConnectionStatus = 1064;  // out
constexpr std::size_t ResponseByteCount = 1068; // 4, out
constexpr std::size_t ResponseFrameType = 1072;
constexpr std::size_t ResponseFunction = 1073;
constexpr std::size_t FunctionResult = 1074;
constexpr std::size_t ResponseByte3 = 1075;
constexpr std::size_t Response = 1076; // 1016
constexpr std::size_t ResponseSize = 1016;
} // namespace SmpPassThrough

// SSP pass-through (control code 24): 368 bytes, then the data (and 4 spare
// bytes in the wrapped form).
namespace SspPassThrough
{
constexpr std::size_t Size = 368; // without the data
constexpr std::size_t WrappedSpare = 4;
constexpr std::size_t PhyIdentifier = 28;
constexpr std::size_t PortIdentifier = 29;
constexpr std::size_t ConnectionRate = 30;
constexpr std::size_t DestinationSasAddress = 32; // 8
constexpr std::size_t Lun = 40;                   // 8
constexpr std::size_t CdbLength = 48;
constexpr std::size_t Cdb = 52; // 16
constexpr std::size_t CdbSize = 16;
constexpr std::size_t Flags = 68;             // 4
constexpr std::size_t DataLength = 96;        // 4
constexpr std::size_t ConnectionStatus = 100; // out
constexpr std::size_t SspStatus = 101;        // out
constexpr std::size_t DataPresent = 104;      // out
constexpr std::size_t ScsiStatus = 105;       // out
constexpr std::size_t ResponseLength = 106;   // 2, most significant byte first (out)
constexpr std::size_t Response = 108;         // 256 (out)
constexpr std::size_t ResponseSize = 256;
constexpr std::size_t DataBytes = 364; // 4: bytes transferred (out)
constexpr std::size_t Data = 368;

constexpr std::uint32_t FlagRead = 1;
constexpr std::uint32_t FlagWrite = 2;
constexpr std::uint32_t FlagReadWrite = 3;
constexpr std::uint32_t FlagUnspecified = 4;
constexpr std::uint8_t DataPresentSense = 2;
constexpr std::uint8_t AnyPort = 0xFF;
} // namespace SspPassThrough

// Background-activity control (control codes 37 pause, 38 resume).
namespace ActivityControl
{
constexpr std::size_t Size = 100;
constexpr std::size_t SasAddress = 28; // 8
} // namespace ActivityControl

} // namespace Csmi

// ---------------------------------------------------------------------------
// Adapter API requests ("AACAPI").
namespace AacApi
{
constexpr std::uint32_t Timeout = 180;

namespace ControlCode
{
constexpr std::uint32_t AdapterControl = 0x4203F;
constexpr std::uint32_t AdapterQuery = 0x4203B;
constexpr std::uint32_t AdapterInformation = 0x42033;
constexpr std::uint32_t RequestBlock = 0x42260;
constexpr std::uint32_t ScsiRequestBlock = 0x42264;
} // namespace ControlCode

namespace AdapterControl
{
constexpr std::size_t Size = 118;
constexpr std::uint32_t Length = 2;
constexpr std::size_t ControlByte = 28;
constexpr std::size_t ParameterWord = 30; // 2: = 88
constexpr std::uint16_t ParameterWordValue = 88;
constexpr std::size_t ParameterByte = 32; // = 2
constexpr std::uint8_t ParameterByteValue = 2;
constexpr std::size_t ParameterDword = 46; // 4: = 30
constexpr std::uint32_t ParameterDwordValue = 30;
constexpr std::size_t SelfAddress = 54; // 8: a pointer in the host record; zero here
constexpr std::uint32_t SuccessReturnCode = 1;
} // namespace AdapterControl

namespace AdapterQuery
{
constexpr std::size_t Size = 32;
constexpr std::uint32_t Length = 1;
constexpr std::size_t QueryByte = 28; // = 1
} // namespace AdapterQuery

namespace AdapterInformation
{
constexpr std::size_t Size = 540;
constexpr std::uint32_t Length = 512;
constexpr std::size_t Request = 28; // 4: bit 1 asks for the extended block
constexpr std::uint32_t RequestExtended = 0x2;
constexpr std::size_t FeatureByte = 284; // bit 1: an extended block exists
constexpr std::uint8_t FeatureExtended = 0x2;
constexpr std::size_t ExtendedValue1 = 288; // 4
constexpr std::size_t ExtendedValue2 = 292; // 4
} // namespace AdapterInformation

// Adapter request block: the 512 bytes after the header; offsets below from
// the buffer start.
namespace RequestBlock
{
constexpr std::size_t Size = 540;
constexpr std::size_t AllocatedSize = 2076;
constexpr std::uint32_t Length = 512;
constexpr std::size_t Block = 28;
constexpr std::size_t BlockSize = 512;
constexpr std::size_t Kind = 28; // 4: = 1
constexpr std::uint32_t KindValue = 1;
constexpr std::size_t Command = 32;     // 2
constexpr std::size_t CommandByte = 34; // = 4
constexpr std::uint8_t CommandByteValue = 4;
constexpr std::size_t Parameter = 36; // 4: = 0x02000004
constexpr std::uint32_t ParameterValue = 0x02000004;
constexpr std::size_t Argument = 60; // 4: = 0

constexpr std::uint16_t CommandQuery = 703;
constexpr std::uint16_t CommandScsiAddress = 706;

// In the answer.
constexpr std::size_t AnswerFlags = 28 + 112; // 4: bit 16 = a SCSI address follows
constexpr std::uint32_t AnswerFlagScsiAddress = 0x10000;
constexpr std::size_t AnswerPath = 28 + 232;   // 2
constexpr std::size_t AnswerTarget = 28 + 234; // 2
constexpr std::size_t AnswerLun = 28 + 236;    // 2
} // namespace RequestBlock

// SCSI request block: the header, SCSI_REQUEST_BLOCK at 28 (88 bytes), the
// sense area at 116, the data at dataOffset(sense size).
namespace ScsiRequestBlock
{
constexpr std::size_t SrbLength = 28; // 2: = 88
constexpr std::uint16_t SrbLengthValue = 88;
constexpr std::size_t Function = 30; // 0: execute SCSI
constexpr std::size_t SrbStatus = 31;
constexpr std::size_t ScsiStatus = 32;
constexpr std::size_t PathId = 33;
constexpr std::size_t TargetId = 34;
constexpr std::size_t Lun = 35;
constexpr std::size_t CdbLength = 38;
constexpr std::size_t SenseInfoBufferLength = 39;
constexpr std::size_t SrbFlags = 40;           // 4
constexpr std::size_t DataTransferLength = 44; // 4
constexpr std::size_t TimeOutValue = 48;       // 4: = 60
constexpr std::uint32_t TimeOutValueSeconds = 60;
constexpr std::size_t Cdb = 100; // 16
constexpr std::size_t CdbSize = 16;
constexpr std::size_t Sense = 116;

constexpr std::uint32_t FlagNoSense = 0x20;
constexpr std::uint32_t FlagDataIn = 0x40;
constexpr std::uint32_t FlagDataOut = 0x80;

// SRB statuses (low six bits) of a request that found no device to take it.
constexpr std::uint8_t StatusMask = 0x3F;
constexpr std::uint8_t StatusInvalidPathId = 0x05;
constexpr std::uint8_t StatusNoDevice = 0x08;
constexpr std::uint8_t StatusSelectionTimeout = 0x0A;
constexpr std::uint8_t StatusInvalidLun = 0x20;
constexpr std::uint8_t StatusInvalidTargetId = 0x22;

constexpr std::size_t dataOffset(std::size_t senseSize)
{
    return (senseSize + 123) / 8 * 8;
}
} // namespace ScsiRequestBlock

} // namespace AacApi

// ---------------------------------------------------------------------------
// SCSI_PASS_THROUGH_DIRECT (IOCTL_SCSI_PASS_THROUGH_DIRECT): 88 bytes in and
// out; the data travels as the data span of the call.
namespace ScsiPassThroughDirect
{
constexpr std::size_t Size = 88;
constexpr std::size_t Length = 0; // 2: = 56
constexpr std::uint16_t LengthValue = 56;
constexpr std::size_t ScsiStatus = 2;
constexpr std::size_t PathId = 3;
constexpr std::size_t TargetId = 4;
constexpr std::size_t Lun = 5;
constexpr std::size_t CdbLength = 6;
constexpr std::size_t SenseInfoLength = 7; // = 32
constexpr std::size_t DataIn = 8;
constexpr std::size_t DataTransferLength = 12; // 4
constexpr std::size_t TimeOutValue = 16;       // 4
constexpr std::size_t DataBuffer = 24;         // 8: zero here, see above
constexpr std::size_t SenseInfoOffset = 32;    // 4: = 56
constexpr std::size_t Cdb = 36;                // 16
constexpr std::size_t CdbSize = 16;
constexpr std::size_t Sense = 56; // 32
constexpr std::size_t SenseSize = 32;

constexpr std::uint8_t DataOut = 0;
constexpr std::uint8_t DataInValue = 1;
constexpr std::uint8_t DataUnspecified = 2;
} // namespace ScsiPassThroughDirect

// ---------------------------------------------------------------------------
// ATA_PASS_THROUGH_DIRECT (IOCTL_ATA_PASS_THROUGH_DIRECT): 48 bytes in and
// out; the data travels as the data span of the call.
namespace AtaPassThroughDirect
{
constexpr std::size_t Size = 48;
constexpr std::size_t Length = 0;   // 2: = 48
constexpr std::size_t AtaFlags = 2; // 2
constexpr std::size_t PathId = 4;
constexpr std::size_t TargetId = 5;
constexpr std::size_t Lun = 6;
constexpr std::size_t DataTransferLength = 8; // 4
constexpr std::size_t TimeOutValue = 12;      // 4
constexpr std::size_t DataBuffer = 24;        // 8: zero here, see above
constexpr std::size_t PreviousTaskFile = 32;  // 8
constexpr std::size_t CurrentTaskFile = 40;   // 8 (out: the returned registers)
constexpr std::size_t TaskFileSize = 8;

constexpr std::uint16_t FlagDeviceReady = 0x01;
constexpr std::uint16_t FlagDataIn = 0x02;
constexpr std::uint16_t FlagDataOut = 0x04;
constexpr std::uint16_t Flag48Bit = 0x08;
} // namespace AtaPassThroughDirect

// ---------------------------------------------------------------------------
// NVMe pass-through ("NvmeMini").
namespace NvmeMiniport
{
constexpr std::uint32_t ControlCode = 0xE0002000;
// The buffer is 153 bytes plus the data; the data starts at 152.
constexpr std::size_t Size = 153;
constexpr std::size_t VendorSpecific = 28; // 24
constexpr std::size_t Command = 52;        // 64
constexpr std::size_t CommandSize = 64;
constexpr std::size_t Completion = 116; // 16 (out)
constexpr std::size_t CompletionSize = 16;
// Completion entry bytes 14..15: bit 0 phase tag, bits 1..15 the status
// (status code and status code type); 0 means the command succeeded.
constexpr std::size_t CompletionStatus = Completion + 14; // 2
constexpr std::size_t Direction = 132;                    // 4
constexpr std::size_t QueueId = 136;                      // 4
constexpr std::size_t DataBufferLength = 140;             // 4
constexpr std::size_t MetaDataLength = 144;               // 4
constexpr std::size_t ReturnBufferLength = 148;           // 4
constexpr std::size_t Data = 152;

constexpr std::uint32_t DirectionNone = 0;
constexpr std::uint32_t DirectionHostToDevice = 1;
constexpr std::uint32_t DirectionDeviceToHost = 2;
constexpr std::uint32_t DirectionBoth = 3;
constexpr std::uint8_t Filler = 0x55;
} // namespace NvmeMiniport

} // namespace Platform::StorageIo
