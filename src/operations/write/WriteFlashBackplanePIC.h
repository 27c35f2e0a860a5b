#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorStorageEnclosure.h"

#include <string>

namespace Operations
{

// Has the enclosure's array controller write an image into the
// microcontroller (PIC) of the enclosure's backplane: the whole image (a
// registered buffer, ATTR_NAME_BUFFER_ADDRESS and ATTR_NAME_BUFFER_SIZE, at
// most 65535 bytes) in one flash command naming the box by its index. An
// enclosure without an array controller above it is not applicable.
class WriteFlashBackplanePIC : public Schema::VisitorStorageEnclosure,
                               public Core::DeviceOperation,
                               public Core::CapabilityPublisher
{
public:
    WriteFlashBackplanePIC();

    Common::shared_ptr<Core::Capability> capability(Common::shared_ptr<Core::Device> device) override;
    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;

private:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
