#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorPhysicalDrive.h"

#include <cstdint>
#include <string>

namespace Operations
{

// Writes firmware to a physical drive behind a RAID controller through the
// drive's SCSI transport: WRITE BUFFER (modes 5, 7, 14, and 239 for mode 14
// then the activation, mode 15), or, when
// ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND is given, ATA
// DOWNLOAD MICROCODE (subcommands 3, 7, 14, and 239 for 14 then 15).
//
// Arguments: ATTR_NAME_BUFFER_ADDRESS (the handle of a registered image) and
// ATTR_NAME_BUFFER_SIZE, required; the mode or subcommand (modulo 256;
// default mode 7) and the piece length of the piece modes
// (ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE or
// ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_TRANSFER_SIZE, default 32768;
// 0 is ATTR_VALUE_STATUS_ARGUMENT_INVALID). DOWNLOAD MICROCODE goes to any
// drive (the capability offers it on SATA drives only; another drive answers
// with its own status), in whole 512-byte blocks: an image or piece length
// that is not is refused, never cut.
class WriteFlashPhysicalDrive : public Schema::VisitorPhysicalDrive,
                                public Core::DeviceOperation,
                                public Core::CapabilityPublisher
{
public:
    WriteFlashPhysicalDrive();

    Common::shared_ptr<Core::Capability> capability(Common::shared_ptr<Core::Device> device) override;
    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

    // The class of a piece length: its one instance, the default, is
    // `shown`; its maximum the driver's transfer limit.
    static Common::shared_ptr<Core::Capability>
    transferSizeCapability(const char* name, const Common::shared_ptr<Core::Device>& drive,
                           std::uint32_t shown);

private:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
