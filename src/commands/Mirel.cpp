/*
 * Builds a controller's deferred update image in one byte vector. build clears all state,
 * zero-fills the fixed sections and writes the header, status and request fields.
 * buildInstructions then assembles a program of instruction objects, the image is sized from their
 * count and the data size, and each object's 40-byte record is copied after the request section.
 * The payload follows the records and the checksums come last. read32, write32 and writeText index
 * m_image directly, so each offset they use must already lie inside the sized image. Each
 * instruction keeps a reusable record buffer that record() refills from its current fields.
 */
#include "commands/Mirel.h"

#include "platform/Clock.h"

#include "common/NumberConversion.h"
#include "core/LibraryVersion.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace
{

// Header fields.
constexpr std::size_t HeaderCrc = 8;
// Each section has an offset, size and CRC word in the header, at 12, 24 and 36.
constexpr std::size_t HeaderStatusOffset = 12;
constexpr std::size_t HeaderStatusSize = 16;
constexpr std::size_t HeaderStatusCrc = 20;
constexpr std::size_t HeaderRequestOffset = 24;
constexpr std::size_t HeaderRequestSize = 28;
constexpr std::size_t HeaderRequestCrc = 32;
constexpr std::size_t HeaderDataOffset = 36;
constexpr std::size_t HeaderDataSize = 40;
constexpr std::size_t HeaderDataCrc = 44;
// The header CRC starts here, after the signature, header size and the CRC word itself, so it
// covers all three section triples.
constexpr std::size_t HeaderCrcStart = 12;

// Status fields, from the image's start.
constexpr std::size_t StatusStatus = Mirel::StatusOffset + 8;
// setRequestDateTime packs the date and the time into one 32-bit word each.
constexpr std::size_t StatusRequestDate = Mirel::StatusOffset + 12;
constexpr std::size_t StatusRequestTime = Mirel::StatusOffset + 16;
constexpr std::size_t StatusOldRomVersion = Mirel::StatusOffset + 28;

// Request fields, from the image's start.
constexpr std::size_t Request = Mirel::RequestOffset;
// These are absolute image offsets; the request section starts at 92, so the flags word is at byte
// 96.
constexpr std::size_t RequestFlags = Request + 4;
constexpr std::size_t RequestComponentName = Request + 8;
constexpr std::size_t RequestComponentVersion = Request + 40;
constexpr std::size_t RequestComponentRomVersion = Request + 44;
constexpr std::size_t RequestMinimumEngineVersion = Request + 48;
constexpr std::size_t RequestVendorId = Request + 52;
constexpr std::size_t RequestProductId = Request + 60;
constexpr std::size_t RequestFirmwareRevision = Request + 76;
constexpr std::size_t RequestSerialNumber = Request + 80;
// Holds the records' offset from the request start; initRequest sets it to 112, so the first
// record lands at 92 + 112 = 204, exactly FixedSize.
constexpr std::size_t RequestInstructionOff = Request + 100;
constexpr std::size_t RequestInstructionCount = Request + 104;
constexpr std::size_t RequestInstructionSize = Request + 108;

// deviceModel is split into an 8-byte vendor and a 16-byte product field; the serial is
// right-aligned to 16 and cut to 20.
constexpr std::size_t VendorIdWidth = 8;
constexpr std::size_t ProductIdWidth = 16;
constexpr std::size_t SerialAlignWidth = 16;
constexpr std::size_t SerialWidth = 20;

// Little-endian: the low byte goes first.
void put16(std::uint8_t* at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The WRITE BUFFER pieces of the base program: one in modes 5 and 10, else
// pieces of the transfer size (none of size 0).
std::uint64_t pieceCount(std::uint64_t payloadSize, std::uint8_t mode, std::uint32_t transferSize)
{
    // An empty payload has no pieces, just as the loop in buildInstructions never runs for size 0.
    if (payloadSize == 0)
    {
        return 0;
    }
    // These modes send the whole payload in one WRITE BUFFER, whatever the transfer size.
    if (mode == 5 || mode == 10)
    {
        return 1;
    }
    // Ceiling division: 100000 bytes at 32768 give (100000 + 32767) / 32768 = 4 pieces, the last
    // of 1696 bytes. A transfer size of 0 gives none, matching the loop that stops on a zero piece
    // size.
    return transferSize == 0 ? 0 : (payloadSize + transferSize - 1) / transferSize;
}

std::uint32_t crcOf(const std::uint8_t* bytes, std::size_t length)
{
    // zlib crc32 seeded with 0; the length is narrowed to uInt.
    return static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(length)));
}

} // namespace

// --- Instructions ---------------------------------------------------------

void Mirel::InstructionInterface::reset()
{
    // The tag is kept because it names the record's kind ('S' or 'C').
    m_timeout = 0;
    m_flags = 0;
    m_dataOffset = 0;
    m_dataLength = 0;
    m_repeatCount = 0;
    m_repeatDelay = 0;
}

void Mirel::InstructionInterface::setData(std::uint32_t offset, std::uint32_t length)
{
    m_dataOffset = offset;
    m_dataLength = length;
}

std::array<std::uint8_t, Mirel::InstructionSize>& Mirel::InstructionInterface::freshRecord()
{
    // Made once and reused, so the pointer record() returns stays valid until the next record()
    // call or the instruction's destruction.
    if (!m_record)
    {
        m_record = std::make_unique<std::array<std::uint8_t, InstructionSize>>();
    }
    // Zeroing first leaves every byte a subtype doesn't write as 0.
    m_record->fill(0);
    writeCommon(*m_record);
    return *m_record;
}

void Mirel::InstructionInterface::clearRecord()
{
    if (m_record)
    {
        m_record->fill(0);
    }
}

void Mirel::InstructionInterface::writeCommon(std::span<std::uint8_t, InstructionSize> record) const
{
    // Bytes 4 to 7 and 20 to 39 are left to the subtype.
    record[0] = m_tag;
    record[1] = m_timeout;
    put16(&record[2], m_flags);
    put32(&record[8], m_dataOffset);
    put32(&record[12], m_dataLength);
    put16(&record[16], m_repeatCount);
    put16(&record[18], m_repeatDelay);
}

Mirel::ScsiInstruction::ScsiInstruction() : InstructionInterface(Tag) {}

const std::uint8_t* Mirel::ScsiInstruction::record()
{
    // No CDB means no record: writeInstructions leaves that slot zero but still counts it.
    if (m_cdbLength == 0)
    {
        return nullptr;
    }
    std::array<std::uint8_t, InstructionSize>& r = freshRecord();
    // Parameter flags in 4 to 7, sense key, ASC and ASCQ in 20 to 22, the CDB length in 23 and up
    // to 16 CDB bytes from 24, ending exactly at byte 39.
    put32(&r[4], m_parameterFlags);
    r[20] = m_senseKey;
    r[21] = m_asc;
    r[22] = m_ascq;
    r[23] = m_cdbLength;
    std::copy_n(m_cdb.begin(), std::min<std::size_t>(m_cdbLength, m_cdb.size()), r.begin() + 24);
    return r.data();
}

std::uint32_t Mirel::ScsiInstruction::recordSize() const
{
    return m_cdbLength != 0 ? InstructionSize : 0;
}

void Mirel::ScsiInstruction::reset()
{
    InstructionInterface::reset();
    clearCdb();
    clearRecord();
}

void Mirel::ScsiInstruction::clearCdb()
{
    m_cdb.fill(0);
    m_cdbLength = 0;
    m_senseKey = 0;
    m_asc = 0;
    m_ascq = 0;
    m_parameterFlags = 0;
}

void Mirel::ScsiInstruction::setCdb(std::span<const std::uint8_t> cdb)
{
    m_cdb.fill(0);
    // A CDB longer than 16 bytes keeps only its first 16; the rest of m_cdb stays zero from the
    // fill.
    const std::size_t length = std::min(cdb.size(), m_cdb.size());
    std::copy_n(cdb.begin(), length, m_cdb.begin());
    m_cdbLength = static_cast<std::uint8_t>(length);
    // Every CDB set also sets the 60 timeout; flags and repeat fields are left to each subclass.
    m_timeout = Timeout;
}

Mirel::RequestSenseInstruction::RequestSenseInstruction()
{
    // REQUEST SENSE, opcode 0x03, with an allocation length of 0.
    setCdb(std::array<std::uint8_t, 6>{0x03, 0, 0, 0, 0, 0});
    m_flags = 1;
}

Mirel::WriteBufferInstruction::WriteBufferInstruction(std::uint8_t mode, std::uint32_t bufferOffset,
                                                      std::uint32_t length)
{
    // WRITE BUFFER(10): opcode 0x3B, the mode in byte 1, buffer ID 0, then a 24-bit big-endian
    // buffer offset (bytes 3 to 5) and parameter list length (6 to 8). Offset 0x012345 becomes 01
    // 23 45; bits above 24 are dropped.
    setCdb(std::array<std::uint8_t, 10>{
        0x3B, mode, 0, static_cast<std::uint8_t>(bufferOffset >> 16),
        static_cast<std::uint8_t>(bufferOffset >> 8), static_cast<std::uint8_t>(bufferOffset),
        static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 8),
        static_cast<std::uint8_t>(length), 0});
    // Marks the transfer as data to the drive; the bytes come from the range assignData gives the
    // piece.
    m_parameterFlags = DataOut;
}

std::unique_ptr<Mirel::WriteBufferInstruction> Mirel::WriteBufferInstruction::activation(bool callerFlag)
{
    // The activation carries no data: offset and length 0, and buildInstructions never calls
    // assignData for it.
    auto instruction = std::make_unique<WriteBufferInstruction>(ActivateMode, 0, 0);
    if (callerFlag)
    {
        instruction->m_parameterFlags |= CallerParameterFlags;
    }
    return instruction;
}

Mirel::StartStopUnitInstruction::StartStopUnitInstruction()
{
    // START STOP UNIT with byte 4 = 0x01, the START bit; the repeat count and delay go to record
    // bytes 16 to 19.
    setCdb(std::array<std::uint8_t, 6>{0x1B, 0, 0, 0, 0x01, 0});
    m_flags = 1;
    m_repeatCount = 120;
    m_repeatDelay = 500;
}

Mirel::TestUnitReadyInstruction::TestUnitReadyInstruction()
{
    // TEST UNIT READY is the all-zero six-byte CDB.
    setCdb(std::array<std::uint8_t, 6>{0, 0, 0, 0, 0, 0});
    m_flags = 1;
    m_repeatCount = 120;
    m_repeatDelay = 500;
}

Mirel::CtrlInstruction::CtrlInstruction() : InstructionInterface(Tag) {}

const std::uint8_t* Mirel::CtrlInstruction::record()
{
    // Command 0 means none is set; recordSize gives 0 in the same case.
    if (m_command == 0)
    {
        return nullptr;
    }
    std::array<std::uint8_t, InstructionSize>& r = freshRecord();
    // Byte 23 counts the command byte plus its parameters; all 15 parameter slots are copied,
    // unused ones as 0.
    r[23] = m_commandLength;
    r[24] = m_command;
    std::copy(m_parameters.begin(), m_parameters.end(), r.begin() + 25);
    return r.data();
}

std::uint32_t Mirel::CtrlInstruction::recordSize() const
{
    return m_command != 0 ? InstructionSize : 0;
}

void Mirel::CtrlInstruction::reset()
{
    InstructionInterface::reset();
    clearCommand();
    clearRecord();
}

void Mirel::CtrlInstruction::setCommand(std::uint8_t command)
{
    // The first command counts its own byte. Switching to a different command drops the old
    // parameters but keeps that count; setting the same command again keeps them. Sleep plus two
    // parameters gives a length of 3.
    if (m_command == 0)
    {
        ++m_commandLength;
    }
    else if (m_command != command)
    {
        clearParameters();
    }
    m_command = command;
}

void Mirel::CtrlInstruction::clearCommand()
{
    m_commandLength = 0;
    m_command = 0;
    m_parameters.fill(0);
    m_parametersUsed = 0;
}

void Mirel::CtrlInstruction::clearParameters()
{
    // Only parameter bytes are subtracted, so the command byte stays counted.
    if (m_parametersUsed != 0)
    {
        m_parameters.fill(0);
        m_commandLength = static_cast<std::uint8_t>(m_commandLength - m_parametersUsed);
        m_parametersUsed = 0;
    }
}

void Mirel::CtrlInstruction::addParameter(std::uint8_t value)
{
    // Parameters past the 15th are ignored and do not change the length.
    if (m_parametersUsed < m_parameters.size())
    {
        m_parameters[m_parametersUsed++] = value;
        ++m_commandLength;
    }
}

Mirel::CtrlSleepInstruction::CtrlSleepInstruction(std::uint16_t milliseconds)
{
    setCommand(Sleep);
    // Little-endian over two parameters: 1000 = 0x03E8 is stored as E8 03.
    addParameter(static_cast<std::uint8_t>(milliseconds));
    addParameter(static_cast<std::uint8_t>(milliseconds >> 8));
}

Mirel::CtrlBusDeviceResetInstruction::CtrlBusDeviceResetInstruction()
{
    setCommand(BusDeviceReset);
}

// --- Builder --------------------------------------------------------------

Mirel::~Mirel()
{
    // Releases the instruction objects and the image.
    clear();
}

std::string Mirel::componentName() const
{
    // The fourth version field is always 0.
    return "VORPAPI " + Common::ucharToString(Core::getMajorVersion()) + "." +
           Common::ucharToString(Core::getMinorVersion()) + "." +
           Common::ucharToString(Core::getBuildNumber()) + "." + Common::ucharToString(0);
}

void Mirel::build(const Common::shared_ptr<Core::Device>& device, std::span<const std::uint8_t> payload,
                  std::uint8_t mode, bool callerFlag, std::uint32_t transferSize)
{
    // Clearing first makes each build start from an empty program and image.
    clear();
    // The 204 zero bytes let the init steps address the fixed sections; fields they skip stay 0.
    m_image.assign(FixedSize, 0);
    m_device = device;
    initHeader();
    initStatus();
    initRequest(callerFlag);
    // The program must exist before reserveImage, which sizes the image from the instruction count
    // and the data size setDataSize stored.
    buildInstructions(payload, mode, callerFlag, transferSize);
    reserveImage();
    // This grows the request size in the header, so the data offset below must be read afterwards.
    writeInstructions();
    if (!payload.empty())
    {
        // With 3 instructions the request size is 112 + 120 = 232, so data starts at 92 + 232 =
        // 324 = 204 + 3 * 40.
        const std::uint32_t dataOffset = read32(HeaderRequestOffset) + read32(HeaderRequestSize);
        write32(HeaderDataOffset, dataOffset);
        // The program's data covers the payload; bytes beyond it are not
        // described by any instruction and not copied.
        const std::size_t start = std::size_t{dataOffset} + m_payloadStart;
        // Clamps the copy to the image: the data area holds the data size, which equals the
        // payload size when pieces were made and is 0 otherwise (transfer size 0), so nothing is
        // copied then.
        const std::size_t room = m_image.size() > start ? m_image.size() - start : 0;
        std::copy_n(payload.begin(), std::min(payload.size(), room),
                    m_image.begin() + static_cast<long>(start));
    }
    // Runs last so every CRC covers final bytes.
    computeCRCs();
}

void Mirel::initHeader()
{
    write32(0, Signature);
    write32(4, HeaderSize);
    write32(HeaderStatusOffset, StatusOffset);
    write32(HeaderStatusSize, StatusSize);
    write32(HeaderRequestOffset, RequestOffset);
    write32(HeaderRequestSize, RequestFixedSize);
}

void Mirel::initStatus()
{
    // The status section opens with its own size, as the request section does.
    write32(StatusOffset, StatusSize);
    setRequestDateTime();
    write32(StatusStatus, 1);
    // The device's firmware revision fills the 4-byte old ROM field, space-padded.
    writeText(StatusOldRomVersion, 4, deviceFirmwareRevision());
}

void Mirel::initRequest(bool callerFlag)
{
    write32(Request, RequestFixedSize);
    setRequestFlags(callerFlag);
    writeText(RequestComponentName, 32, componentName());
    // By default this is deviceFirmwareRevision, so both fields hold the same text.
    const std::string version = componentVersion();
    writeText(RequestComponentVersion, 4, version);
    writeText(RequestComponentRomVersion, 4, version);
    writeText(RequestMinimumEngineVersion, 4, minimumEngineVersion());
    const std::string model = deviceModel();
    // A model of up to 8 characters leaves the product field as zero bytes, not spaces.
    writeText(RequestVendorId, VendorIdWidth, model.substr(0, VendorIdWidth));
    if (model.size() > VendorIdWidth)
    {
        writeText(RequestProductId, ProductIdWidth, model.substr(VendorIdWidth, ProductIdWidth));
    }
    writeText(RequestFirmwareRevision, 4, deviceFirmwareRevision());
    std::string serial = deviceSerialNumber();
    // Right-aligned in 16 with leading spaces, then cut to 20: "ABC123" gets 10 spaces in front,
    // and a 24-character serial keeps its first 20. A 16-character result leaves bytes 16 to 19
    // zero.
    if (serial.size() < SerialAlignWidth)
    {
        serial.insert(0, SerialAlignWidth - serial.size(), ' ');
    }
    serial.resize(std::min(serial.size(), SerialWidth));
    std::copy(serial.begin(), serial.end(), m_image.begin() + RequestSerialNumber);
    // The instruction count stays 0 here; writeInstructions counts it up.
    write32(RequestInstructionOff, RequestFixedSize);
    write32(RequestInstructionSize, InstructionSize);
}

void Mirel::buildInstructions(std::span<const std::uint8_t> payload, std::uint8_t mode, bool callerFlag,
                              std::uint32_t transferSize)
{
    // REQUEST SENSE always comes first, even without a payload.
    addInstruction(std::make_unique<RequestSenseInstruction>());
    // Resets the running data offset that assignData advances.
    m_dataOffset = 0;
    m_payloadStart = 0;
    // Narrowed to 32 bits; the caller keeps the image within that range.
    const auto size = static_cast<std::uint32_t>(payload.size());
    const std::uint32_t pieceSize = mode == 5 || mode == 10 ? size : transferSize;
    std::uint32_t offset = 0;
    // A zero piece size ends the loop, so transfer size 0 adds no pieces.
    while (offset < size && pieceSize != 0)
    {
        const std::uint32_t length = std::min(pieceSize, size - offset);
        auto piece = std::make_unique<WriteBufferInstruction>(mode, offset, length);
        // Pieces get consecutive data ranges: with 32768-byte pieces, offsets 0, 32768, 65536 and
        // so on.
        assignData(*piece, length);
        addInstruction(std::move(piece));
        offset += length;
    }
    // Modes 13 and 14 end with the activation after all pieces.
    if (mode == 0x0D || mode == 0x0E)
    {
        addInstruction(WriteBufferInstruction::activation(callerFlag));
    }
    // The total of assigned bytes: the payload size when pieces exist, else 0.
    setDataSize(m_dataOffset);
}

std::uint64_t Mirel::leastInstructionCount(std::uint64_t payloadSize, std::uint8_t mode,
                                           std::uint32_t transferSize) const
{
    // Mirrors buildInstructions: 100000 bytes, mode 0x0E, transfer 32768 give 1 + 4 + 1 = 6
    // instructions and an image of 204 + 240 + 100000 = 100444 bytes.
    const std::uint64_t activation = mode == 0x0D || mode == 0x0E ? 1 : 0;
    return 1 + pieceCount(payloadSize, mode, transferSize) + activation;
}

std::uint64_t Mirel::leastImageSize(std::uint64_t payloadSize, std::uint8_t mode,
                                    std::uint32_t transferSize) const
{
    // The image holds the payload bytes its pieces cover.
    const std::uint64_t data = pieceCount(payloadSize, mode, transferSize) != 0 ? payloadSize : 0;
    return FixedSize + InstructionSize * leastInstructionCount(payloadSize, mode, transferSize) + data;
}

void Mirel::addInstruction(std::unique_ptr<InstructionInterface> instruction)
{
    // The order added is the order of the records in the image.
    m_instructions.push_back(std::move(instruction));
}

void Mirel::assignData(InstructionInterface& instruction, std::uint32_t length)
{
    instruction.setData(m_dataOffset, length);
    m_dataOffset += length;
}

void Mirel::setDataSize(std::uint32_t size)
{
    write32(HeaderDataSize, size);
}

void Mirel::clear()
{
    m_dataOffset = 0;
    m_payloadStart = 0;
    m_image.clear();
    m_instructions.clear();
}

void Mirel::reserveImage()
{
    // Every instruction gets a 40-byte slot, null record or not, so slot positions follow from the
    // index alone.
    m_image.resize(std::size_t{FixedSize} + std::size_t{InstructionSize} * m_instructions.size() +
                       read32(HeaderDataSize),
                   0);
}

void Mirel::writeInstructions()
{
    // Counts from zero, while the request size grows from 112 by 40 per instruction; this must run
    // once per build.
    write32(RequestInstructionCount, 0);
    for (std::size_t i = 0; i < m_instructions.size(); ++i)
    {
        // Slot i sits at 92 + 112 + 40i = 204 + 40i.
        const std::size_t at = std::size_t{RequestOffset} + read32(RequestInstructionOff) +
                               i * std::size_t{read32(RequestInstructionSize)};
        if (const std::uint8_t* record = m_instructions[i]->record(); record != nullptr)
        {
            std::copy_n(record, m_instructions[i]->recordSize(), m_image.begin() + static_cast<long>(at));
        }
        write32(HeaderRequestSize, read32(HeaderRequestSize) + read32(RequestInstructionSize));
        write32(RequestInstructionCount, read32(RequestInstructionCount) + 1);
    }
}

void Mirel::computeCRCs()
{
    const std::uint8_t* image = m_image.data();
    // Only the 44 status bytes at 48 are covered.
    write32(HeaderStatusCrc, crcOf(image + StatusOffset, StatusSize));
    // The grown request size makes this CRC cover the request section and every record.
    write32(HeaderRequestCrc, crcOf(image + RequestOffset, read32(HeaderRequestSize)));
    // The data offset stays 0 only when no payload was copied; then the CRC is that of no bytes,
    // 0.
    const std::uint32_t dataOffset = read32(HeaderDataOffset);
    const std::uint32_t dataSize = read32(HeaderDataSize);
    // Without a payload copied there are no data bytes to cover.
    write32(HeaderDataCrc, dataOffset == 0 ? crcOf(image, 0) : crcOf(image + dataOffset, dataSize));
    // Last, because the header CRC covers the other three CRC words.
    write32(HeaderCrc, crcOf(image + HeaderCrcStart, HeaderSize - HeaderCrcStart));
}

void Mirel::setRequestFlags(bool callerFlag)
{
    const std::string device = deviceFirmwareRevision();
    const std::string component = componentVersion();
    // Reads the still-zero flags word, so the flags are built fresh.
    std::uint32_t flags = read32(RequestFlags);
    if (component == device)
    {
        flags |= FlagSameVersion;
    }
    else
    {
        // atof reads a leading number, 0 for non-numeric text, in which case the texts are
        // compared instead. Device "2.10" against component "1.98" gives 2.1 > 1.98 and sets
        // FlagOlderComponent.
        const auto deviceNumber = static_cast<float>(std::atof(device.c_str()));
        const auto componentNumber = static_cast<float>(std::atof(component.c_str()));
        const bool older =
            deviceNumber > 0 && componentNumber > 0 ? deviceNumber > componentNumber : component < device;
        if (older)
        {
            flags |= FlagOlderComponent;
        }
    }
    if (callerFlag)
    {
        flags |= FlagCaller;
    }
    write32(RequestFlags, flags);
}

void Mirel::setRequestDateTime()
{
    // The year takes the top 16 bits, month and day one byte each; the time uses the same layout
    // with hour, minute and second.
    const Platform::Clock::LocalTime local = Platform::Clock::localTime();
    write32(StatusRequestDate, static_cast<std::uint32_t>(local.year << 16 | local.month << 8 | local.day));
    write32(StatusRequestTime,
            static_cast<std::uint32_t>(local.hour << 16 | local.minute << 8 | local.second));
}

std::uint32_t Mirel::read32(std::size_t offset) const
{
    std::uint32_t value = 0;
    // Little-endian: builds from byte 3 down, so bytes 01 00 00 00 read as 1.
    for (int i = 3; i >= 0; --i)
    {
        value = value << 8 | m_image[offset + static_cast<std::size_t>(i)];
    }
    return value;
}

void Mirel::write32(std::size_t offset, std::uint32_t value)
{
    put32(&m_image[offset], value);
}

void Mirel::writeText(std::size_t offset, std::size_t width, const std::string& text)
{
    // Spaces first, then at most `width` text bytes, with no NUL; longer text is cut off.
    std::fill_n(m_image.begin() + static_cast<long>(offset), width, ' ');
    std::copy_n(text.begin(), std::min(width, text.size()), m_image.begin() + static_cast<long>(offset));
}

std::string Mirel::dump() const
{
    return dumpMirelBuffer(m_image);
}

void Mirel::dump(std::size_t pieceSize, const std::function<void(const std::string&)>& piece) const
{
    dumpMirelBuffer(m_image, pieceSize, piece);
}
