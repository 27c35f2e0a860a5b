#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorArrayController.h"

#include <cstdint>
#include <span>
#include <string>

namespace Operations
{

// Writes a new firmware image into an array controller and has it flashed,
// or runs one command of the controller's online firmware activation.
//
// ATTR_NAME_CMD chooses: absent or ATTR_VALUE_CMD_SIMPLE_FLASH the flash,
// ATTR_VALUE_CMD_OFA_VALIDATE, ATTR_VALUE_CMD_OFA_INITIATE (with
// ATTR_NAME_OFA_INITIATE_DELAY, minutes, default 0) or ATTR_VALUE_CMD_OFA_ABORT
// the activation commands; any other text is ATTR_VALUE_STATUS_ARGUMENT_INVALID.
// While an activation runs only the abort is sent; everything else fails
// with ATTR_VALUE_OPERATION_FAILURE_REASON_OFA_RUNNING.
//
// The flash takes the image as a registered buffer (ATTR_NAME_BUFFER_ADDRESS
// and ATTR_NAME_BUFFER_SIZE) or a file (ATTR_NAME_FIRMWARE_FILE_NAME), of at
// most MaximumImageSize bytes. Background activity is paused, the collected
// buffer freed, the image sent in pieces of PieceSize bytes (Collect Buffer),
// the controller told to flash them (index word 2 when ATTR_NAME_VAMO is
// ATTR_VALUE_VAMO_ENABLE), and background activity resumed whatever
// happened; the first piece that fails ends the download.
//
// A controller that refuses a validate answers with its reasons in
// ATTR_NAME_VALIDATE_FAILURE_REASON, the run successful; one that refuses an
// initiate gives ATTR_VALUE_STATUS_FAILURE with the same reasons, one that
// refuses an abort, ATTR_VALUE_STATUS_FAILURE with its reason in
// ATTR_NAME_ABORT_FAILURE_REASON.
class WriteFlashArrayControllerFirmware : public Schema::VisitorArrayController,
                                          public Core::DeviceOperation,
                                          public Core::CapabilityPublisher
{
public:
    static constexpr std::uint32_t PieceSize = 16384;
    // Piece numbers and counts travel in 16 bits; the last count the
    // controller takes is 65534.
    static constexpr std::uint32_t MaximumPieces = 65534;
    static constexpr std::uint32_t MaximumImageSize = MaximumPieces * PieceSize;
    // Time-out of the flash command of the buffer form without the VAMO
    // option, in seconds.
    static constexpr std::uint32_t FlashTimeoutSeconds = 60;
    static constexpr std::uint16_t MaximumInitiateDelay = 65535;

    WriteFlashArrayControllerFirmware();

    Common::shared_ptr<Core::Capability> capability(Common::shared_ptr<Core::Device> device) override;
    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    // The Collect Buffer index word of piece `number` (from 1) of `count`.
    static std::uint32_t pieceIndex(std::uint16_t number, std::uint16_t count);

private:
    enum class ImageForm
    {
        Buffer,
        File,
    };

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    void simpleFlash(Schema::ArrayController& controller, Core::OperationReturn& result) const;
    void collectAndFlash(Schema::ArrayController& controller, std::span<const std::uint8_t> image,
                         ImageForm form, Core::OperationReturn& result) const;

    void ofaValidate(Schema::ArrayController& controller, Core::OperationReturn& result) const;
    void ofaInitiate(Schema::ArrayController& controller, Core::OperationReturn& result) const;
    void ofaAbort(Schema::ArrayController& controller, Core::OperationReturn& result) const;
    // A refusal in a validate or initiate answer: the reasons of its set
    // bits (the status untouched). True when the answer is a refusal.
    static bool publishOFAFailureReasons(Core::OperationReturn& result, std::span<const std::uint8_t> reply);
};

} // namespace Operations
