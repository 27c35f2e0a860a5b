#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorPhysicalDrive.h"

#include <string>

namespace Operations
{

// Has the drive's array controller write an image into the microcontroller
// of the drive's carrier: the whole image (a registered buffer,
// ATTR_NAME_BUFFER_ADDRESS and ATTR_NAME_BUFFER_SIZE, at most 65535 bytes)
// in one flash command naming the drive by its number. A drive without an
// array controller to send it is not applicable. The capability offers the
// firmware file name, which the visit does not read.
class WriteFlashDriveOstrelCarrier : public Schema::VisitorPhysicalDrive,
                                     public Core::DeviceOperation,
                                     public Core::CapabilityPublisher
{
public:
    WriteFlashDriveOstrelCarrier();

    Common::shared_ptr<Core::Capability> capability(Common::shared_ptr<Core::Device> device) override;
    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

private:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
