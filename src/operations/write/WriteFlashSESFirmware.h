#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorSEP.h"

#include <cstdint>
#include <string>

namespace Operations
{

// Sends one firmware download, one activation, or a download followed by an
// activation, to one SEP in the WRITE BUFFER mode the client names; it knows
// no enclosure models and selects, pauses and resets nothing else.
//
// Arguments: ATTR_NAME_SCSI_WRITE_BUFFER_MODE (decimal, required): 1, 5, 7,
// 14 or 15 as WRITE BUFFER has them, or 239 for a 14 download followed by a
// 15 activation; every mode but 15 also needs the image, ATTR_NAME_BUFFER_ADDRESS
// (the handle of an image registered with Common::ImageBufferRegistry) and
// ATTR_NAME_BUFFER_SIZE (the bytes of it to send). ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE
// is the piece size of modes 1, 7, 14 and 239 (default 4096, at least 1;
// logged, not used, with mode 15); ATTR_NAME_SCSI_WRITE_BUFFER_ID the buffer
// id of the download (default 0). Another mode is refused before anything is
// sent (ATTR_VALUE_STATUS_ARGUMENT_INVALID, with the SEP's unique id, logged
// as a failed flash).
//
// Below an array controller a successful run then waits up to 60 seconds for
// the SEP to answer again (asked every 15 seconds); its absence is logged
// and does not change the result. A failed 239 download adds its INFORMATION
// field as ATTR_NAME_ADDITIONAL_STATUS and activates nothing.
class WriteFlashSESFirmware : public Schema::VisitorSEP,
                              public Core::DeviceOperation,
                              public Core::CapabilityPublisher
{
public:
    static constexpr std::uint8_t ModeDeferThenActivate = 239;
    static constexpr int WaitSeconds = 60;
    static constexpr std::uint32_t WaitStepMs = 15000;
    static constexpr std::uint32_t DefaultTransferSize = 4096;

    WriteFlashSESFirmware();

    Common::shared_ptr<Core::Capability> capability(Common::shared_ptr<Core::Device> device) override;
    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::SEP& sep) override;

private:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
