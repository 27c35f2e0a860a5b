#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorArrayController.h"

#include <string>

namespace Operations
{

// Has the array controller write an image into its write-cache module: the
// whole image (a registered buffer, ATTR_NAME_BUFFER_ADDRESS and
// ATTR_NAME_BUFFER_SIZE, at most 65535 bytes) in one flash command. The
// capability offers the firmware file name, which the visit does not read.
class WriteFlashFBWC : public Schema::VisitorArrayController,
                       public Core::DeviceOperation,
                       public Core::CapabilityPublisher
{
public:
    WriteFlashFBWC();

    Common::shared_ptr<Core::Capability> capability(Common::shared_ptr<Core::Device> device) override;
    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

private:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
