#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorArrayController.h"

#include <string>

namespace Operations
{

// Writes an image into the 256-byte NVRAM of an I2C device that the array
// controller reaches through its NVRAM pass-through, then reads it back and
// compares: a read-back that differs from the image fails the run.
//
// Arguments (all required): ATTR_NAME_BUFFER_ADDRESS (the handle of a
// registered image), ATTR_NAME_BUFFER_SIZE (1 to 256 bytes of it) and
// ATTR_NAME_BMIC_I2C_ID (decimal, taken modulo 256; 8 only on the two
// families that offer it). A size of 0, or the id 8 on another family, is
// ATTR_VALUE_STATUS_ARGUMENT_INVALID naming no argument. The capability
// offers the ids of the controller's buses with drive bays (4, 5) and 8 on
// those families; its size class has no maximum.
class WriteFlashNVRAM : public Schema::VisitorArrayController,
                        public Core::DeviceOperation,
                        public Core::CapabilityPublisher
{
public:
    WriteFlashNVRAM();

    Common::shared_ptr<Core::Capability> capability(Common::shared_ptr<Core::Device> device) override;
    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

private:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
