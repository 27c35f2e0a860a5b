#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorArrayController.h"

#include <string>

namespace Operations
{

// Copies the 256-byte NVRAM of an I2C device behind the array controller
// into a file. Arguments (both required): ATTR_NAME_OUTPUT_FILE_NAME (created
// or truncated) and ATTR_NAME_BMIC_I2C_ID (decimal, taken modulo 256). A file
// that cannot be written fails the run. The capability offers the ids of the
// controller's buses with drive bays (4, 5).
class ReadNVRAM : public Schema::VisitorArrayController,
                  public Core::DeviceOperation,
                  public Core::CapabilityPublisher
{
public:
    ReadNVRAM();

    Common::shared_ptr<Core::Capability> capability(Common::shared_ptr<Core::Device> device) override;
    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

private:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
