#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorPhysicalDrive.h"

#include <string>

namespace Operations
{

// Reads the controller's record of the deferred firmware update of a
// physical drive (SenseDeferredUpdateStatus): its status section and the
// request section of the image, 156 bytes, copied unchanged into the
// caller's buffer. Nothing is decoded or published.
//
// Arguments (both required): ATTR_NAME_BUFFER_ADDRESS, the handle of a
// buffer registered with Common::OutputBufferRegistry, and
// ATTR_NAME_BUFFER_SIZE, which must be exactly 156. A size other than 156
// is ATTR_VALUE_STATUS_ARGUMENT_INVALID naming the size; a handle that names
// no buffer, or one shorter than 156 bytes, names the address. Nothing is
// sent then.
class SenseDeferredUpdate : public Schema::VisitorPhysicalDrive,
                            public Core::DeviceOperation,
                            public Core::CapabilityPublisher
{
public:
    SenseDeferredUpdate();

    Common::shared_ptr<Core::Capability> capability(Common::shared_ptr<Core::Device> device) override;
    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

private:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
