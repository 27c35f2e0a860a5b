#pragma once

#include "commands/Mirel.h"
#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorPhysicalDrive.h"

#include <cstdint>
#include <string>

namespace Operations
{

// Hands a physical drive's firmware image to the drive's RAID controller,
// which updates the drive at its next boot. The image is wrapped in a
// deferred-update image (Mirel) with the drive's program, sent to the
// controller in 32768-byte segments (the last zero-filled up to a multiple
// of 512 bytes), and queued for the next reboot.
//
// Arguments: ATTR_NAME_BUFFER_ADDRESS (the handle of a registered image) and
// ATTR_NAME_BUFFER_SIZE (its bytes to send), required;
// ATTR_NAME_SCSI_WRITE_BUFFER_MODE (modulo 256, default 7) and
// ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE (default 32768; 0 is
// ATTR_VALUE_STATUS_ARGUMENT_INVALID). An image that needs more segments
// than the controller can number (255) is refused naming
// ATTR_NAME_BUFFER_SIZE before anything is sent: the count follows from the
// firmware's size, the mode and the transfer size before the image is built
// (only a reset the drive asks for, at most 80 bytes, is known after).
class PhysicalDriveWriteDeferredUpdate : public Schema::VisitorPhysicalDrive,
                                         public Core::DeviceOperation,
                                         public Core::CapabilityPublisher
{
public:
    static constexpr std::uint32_t SegmentSize = 32768;
    static constexpr std::uint32_t SegmentAlignment = 512;
    static constexpr std::uint32_t MaximumSegments = 255;
    static constexpr std::uint8_t DefaultMode = 7;
    static constexpr std::uint32_t DefaultTransferSize = 32768;
    // SetDeferredUpdateStatus: run the update at the next reboot.
    static constexpr std::uint32_t QueueOnNextReboot = 2;

    // The image builder for one physical drive behind a RAID controller: the
    // drive's model, revision (trimmed, four characters), serial number and
    // the instruction-engine version its interface needs; its program adds a
    // bus device reset, with or without a pause, when the drive needs one to
    // take new firmware into use (modes 5 and 7; read from its standard
    // INQUIRY and Extended INQUIRY Data page), and always ends with a pause,
    // START STOP UNIT and TEST UNIT READY.
    class PhysicalDriveMirel : public Mirel
    {
    public:
        static constexpr std::uint16_t ResetPause = 10000;
        static constexpr std::uint16_t FinalPause = 2000;

        std::string deviceModel() const override;
        std::string deviceFirmwareRevision() const override;
        std::string deviceSerialNumber() const override;
        std::string minimumEngineVersion() const override;

    protected:
        void buildInstructions(std::span<const std::uint8_t> payload, std::uint8_t mode, bool callerFlag,
                               std::uint32_t transferSize) override;
        // The base program and the closing three; not the reset, which the
        // drive's answers decide.
        std::uint64_t leastInstructionCount(std::uint64_t payloadSize, std::uint8_t mode,
                                            std::uint32_t transferSize) const override;

    private:
        std::string attributeText(const char* name) const;
        void addReset();
    };

    PhysicalDriveWriteDeferredUpdate();

    Common::shared_ptr<Core::Capability> capability(Common::shared_ptr<Core::Device> device) override;
    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

    // The segments of the image, each through WriteDeferredUpdate; stops at
    // the first that fails.
    Core::OperationReturn sendMirelImage(Schema::PhysicalDrive& drive, const Mirel& builder);
    // SetDeferredUpdateStatus: the update runs at the next reboot.
    Core::OperationReturn queueDeferredUpdate(Schema::PhysicalDrive& drive);

    // The padded length of an image and its number of segments.
    static std::uint64_t paddedSize(std::uint64_t imageSize);
    static std::uint64_t segmentCount(std::uint64_t imageSize);

private:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
