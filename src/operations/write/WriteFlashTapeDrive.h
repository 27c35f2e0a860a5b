#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorTapeDrive.h"

#include <cstdint>
#include <string>

namespace Operations
{

// Writes firmware to a tape drive behind a RAID controller with WRITE
// BUFFER through the tape drive's SCSI transport: modes 4 and 5 in one
// command, 6, 7 and 14 in pieces, 239 for mode 14 then the activation (mode
// 15); the buffer id of ATTR_NAME_SCSI_WRITE_BUFFER_ID (default 0) in every
// command. After each command its completion record goes to the log.
//
// Arguments as for the physical drive's SCSI path; the piece length
// (ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE) defaults to 32768, while the
// capability shows ShownTransferSize as its default; 0 is
// ATTR_VALUE_STATUS_ARGUMENT_INVALID.
class WriteFlashTapeDrive : public Schema::VisitorTapeDrive,
                            public Core::DeviceOperation,
                            public Core::CapabilityPublisher
{
public:
    // The piece length the capability offers (and marks the default); a
    // request without the argument still sends pieces of 32768 bytes.
    static constexpr std::uint32_t ShownTransferSize = 4096;

    WriteFlashTapeDrive();

    Common::shared_ptr<Core::Capability> capability(Common::shared_ptr<Core::Device> device) override;
    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::TapeDrive& tape) override;

    static Common::shared_ptr<Core::Capability>
    transferSizeCapability(const Common::shared_ptr<Core::Device>& tape);

private:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
