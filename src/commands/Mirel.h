#pragma once

#include "common/SharedPtr.h"
#include "core/Device.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The deferred drive-update image a RAID controller runs at its next boot:
// a 48-byte header, a 44-byte status and a 112-byte request section
// (MIREL_PLOV_FIXED), one 40-byte record per instruction, then the firmware
// bytes unchanged. The controller reads every field: offsets, widths and
// constants are fixed, numbers little-endian, texts without a NUL. The header
// carries four CRC-32 (zlib's crc32 from 0): of the status section, of the
// request section with the records, of the payload, and last of header bytes
// 12 to 47, which hold the other three.
//
// Mirel builds the image from a program of instructions; subclasses supply
// the program and the identity texts of the device the image is for.
class Mirel
{
public:
    static constexpr std::uint32_t Signature = 0x436C4272; // "rBlC"
    static constexpr std::uint32_t HeaderSize = 48;
    static constexpr std::uint32_t StatusOffset = 48;
    static constexpr std::uint32_t StatusSize = 44;
    static constexpr std::uint32_t RequestOffset = 92;
    static constexpr std::uint32_t RequestFixedSize = 112;
    static constexpr std::uint32_t FixedSize = 204;
    static constexpr std::uint32_t InstructionSize = 40;
    // The controller's status record: the status and the request section.
    static constexpr std::uint32_t StatusRecordSize = StatusSize + RequestFixedSize;

    // Request flags.
    static constexpr std::uint32_t FlagOlderComponent = 0x02;
    static constexpr std::uint32_t FlagSameVersion = 0x04;
    static constexpr std::uint32_t FlagCaller = 0x10;

    // One instruction of the program: the fields common to SCSI and
    // controller instructions (record bytes 0 to 3 and 8 to 19).
    class InstructionInterface
    {
    public:
        explicit InstructionInterface(std::uint8_t tag) : m_tag(tag) {}
        virtual ~InstructionInterface() = default;
        InstructionInterface(const InstructionInterface&) = delete;
        InstructionInterface& operator=(const InstructionInterface&) = delete;

        // The 40-byte record; null when the instruction has nothing to send.
        virtual const std::uint8_t* record() = 0;
        // InstructionSize, or 0 when record is null.
        virtual std::uint32_t recordSize() const = 0;
        // Every field but the tag to 0.
        virtual void reset();

        std::uint8_t tag() const { return m_tag; }
        std::uint32_t dataOffset() const { return m_dataOffset; }
        std::uint32_t dataLength() const { return m_dataLength; }
        void setData(std::uint32_t offset, std::uint32_t length);

    protected:
        // The record buffer (made on first use and kept), zeroed, with the
        // common fields written.
        std::array<std::uint8_t, InstructionSize>& freshRecord();
        // Zeroes the record buffer when there is one.
        void clearRecord();

        std::uint8_t m_tag;
        std::uint8_t m_timeout = 0;
        std::uint16_t m_flags = 0;
        std::uint32_t m_dataOffset = 0;
        std::uint32_t m_dataLength = 0;
        std::uint16_t m_repeatCount = 0;
        std::uint16_t m_repeatDelay = 0;

    private:
        void writeCommon(std::span<std::uint8_t, InstructionSize> record) const;

        std::unique_ptr<std::array<std::uint8_t, InstructionSize>> m_record;
    };

    // A SCSI command the controller sends to the drive (tag 'S').
    class ScsiInstruction : public InstructionInterface
    {
    public:
        static constexpr std::uint8_t Tag = 'S';
        static constexpr std::uint8_t Timeout = 60;
        // Parameter flags: data goes to the drive; the caller's flag adds
        // CallerParameterFlags to the activation.
        static constexpr std::uint32_t DataOut = 0x04;
        static constexpr std::uint32_t CallerParameterFlags = 0x60;

        ScsiInstruction();

        const std::uint8_t* record() override;
        std::uint32_t recordSize() const override;
        void reset() override;
        virtual void clearCdb();

    protected:
        void setCdb(std::span<const std::uint8_t> cdb);

        std::array<std::uint8_t, 16> m_cdb{};
        std::uint8_t m_cdbLength = 0;
        std::uint8_t m_senseKey = 0;
        std::uint8_t m_asc = 0;
        std::uint32_t m_parameterFlags = 0;
        std::uint8_t m_ascq = 0;
    };

    class RequestSenseInstruction : public ScsiInstruction
    {
    public:
        RequestSenseInstruction();
    };

    // One piece of the firmware (WRITE BUFFER(10) with the mode, the piece's
    // offset and length), or, by activation(), the activation of deferred
    // microcode (mode 0x0F, no data).
    class WriteBufferInstruction : public ScsiInstruction
    {
    public:
        static constexpr std::uint8_t ActivateMode = 0x0F;

        WriteBufferInstruction(std::uint8_t mode, std::uint32_t bufferOffset, std::uint32_t length);
        static std::unique_ptr<WriteBufferInstruction> activation(bool callerFlag);
    };

    class StartStopUnitInstruction : public ScsiInstruction
    {
    public:
        StartStopUnitInstruction();
    };

    class TestUnitReadyInstruction : public ScsiInstruction
    {
    public:
        TestUnitReadyInstruction();
    };

    // An action of the controller itself (tag 'C').
    class CtrlInstruction : public InstructionInterface
    {
    public:
        static constexpr std::uint8_t Tag = 'C';
        static constexpr std::uint8_t Sleep = 1;
        static constexpr std::uint8_t BusDeviceReset = 2;

        CtrlInstruction();

        const std::uint8_t* record() override;
        std::uint32_t recordSize() const override;
        void reset() override;
        virtual void setCommand(std::uint8_t command);
        virtual void clearCommand();
        virtual void clearParameters();

    protected:
        void addParameter(std::uint8_t value);

        std::uint8_t m_commandLength = 0;
        std::uint8_t m_command = 0;
        std::array<std::uint8_t, 15> m_parameters{};
        std::uint8_t m_parametersUsed = 0;
    };

    class CtrlSleepInstruction : public CtrlInstruction
    {
    public:
        explicit CtrlSleepInstruction(std::uint16_t milliseconds);
    };

    class CtrlBusDeviceResetInstruction : public CtrlInstruction
    {
    public:
        CtrlBusDeviceResetInstruction();
    };

    Mirel() = default;
    virtual ~Mirel();
    Mirel(const Mirel&) = delete;
    Mirel& operator=(const Mirel&) = delete;

    // Builds the whole image anew for the device: header, status and request
    // sections, the program (buildInstructions), the records, the payload
    // and the checksums. Checks nothing: the caller passes a transfer size of
    // at least 1 and an image whose size fits 32 bits.
    virtual void build(const Common::shared_ptr<Core::Device>& device, std::span<const std::uint8_t> payload,
                       std::uint8_t mode, bool callerFlag, std::uint32_t transferSize);

    const std::vector<std::uint8_t>& image() const { return m_image; }
    std::uint32_t imageSize() const { return static_cast<std::uint32_t>(m_image.size()); }
    std::size_t instructionCount() const { return m_instructions.size(); }
    // The text dump of the image (dumpMirelBuffer), whole or in pieces.
    std::string dump() const;
    void dump(std::size_t pieceSize, const std::function<void(const std::string&)>& piece) const;
    // The size of the image build makes for a payload of `payloadSize` bytes
    // with the program's fewest instructions (leastInstructionCount), known
    // before anything is built.
    std::uint64_t leastImageSize(std::uint64_t payloadSize, std::uint8_t mode,
                                 std::uint32_t transferSize) const;

    // The identity texts of the image.
    virtual std::string deviceModel() const { return std::string(); }
    virtual std::string deviceFirmwareRevision() const { return std::string(); }
    virtual std::string deviceSerialNumber() const { return std::string(); }
    virtual std::string minimumEngineVersion() const { return std::string(); }
    // The device's own revision: the format records it as the component's.
    virtual std::string componentVersion() const { return deviceFirmwareRevision(); }
    // "VORPAPI " and the library version, e.g. VORPAPI 3.35.14.0.
    virtual std::string componentName() const;

protected:
    virtual void initHeader();
    virtual void initStatus();
    virtual void initRequest(bool callerFlag);
    // The base program: REQUEST SENSE, the firmware in pieces of the transfer
    // size (one piece in modes 5 and 10), and for modes 13 and 14 the
    // activation; the payload size goes to dwDataSize.
    virtual void buildInstructions(std::span<const std::uint8_t> payload, std::uint8_t mode, bool callerFlag,
                                   std::uint32_t transferSize);
    // The number of instructions buildInstructions adds at least for a
    // payload of that size: all of them, but those it adds only on what the
    // device answers.
    virtual std::uint64_t leastInstructionCount(std::uint64_t payloadSize, std::uint8_t mode,
                                                std::uint32_t transferSize) const;

    void addInstruction(std::unique_ptr<InstructionInterface> instruction);
    // Assigns the instruction the next `length` bytes of the payload.
    void assignData(InstructionInterface& instruction, std::uint32_t length);
    void setDataSize(std::uint32_t size);

    const Common::shared_ptr<Core::Device>& device() const { return m_device; }

private:
    void clear();
    void reserveImage();
    void writeInstructions();
    void computeCRCs();
    void setRequestFlags(bool callerFlag);
    void setRequestDateTime();

    std::uint32_t read32(std::size_t offset) const;
    void write32(std::size_t offset, std::uint32_t value);
    void writeText(std::size_t offset, std::size_t width, const std::string& text);

    Common::shared_ptr<Core::Device> m_device;
    std::vector<std::unique_ptr<InstructionInterface>> m_instructions;
    std::vector<std::uint8_t> m_image;
    std::uint32_t m_dataOffset = 0;
    std::uint32_t m_payloadStart = 0;
};

// The text dump of a whole image (it starts with the signature) or of the
// controller's 156-byte status record (anything else): hexDump blocks of
// the header ("N/A" for a status record), status and request sections, then
// the instruction records that the length holds.
std::string dumpMirelBuffer(std::span<const std::uint8_t> bytes);
// The same text handed to `piece` in consecutive pieces of `pieceSize`
// characters (the last one shorter), without holding all of it at once.
void dumpMirelBuffer(std::span<const std::uint8_t> bytes, std::size_t pieceSize,
                     const std::function<void(const std::string&)>& piece);

// Rows of 16 bytes, highest address first in the hexadecimal part, with the
// row offset and the printable characters.
std::string hexDump(std::span<const std::uint8_t> bytes);
