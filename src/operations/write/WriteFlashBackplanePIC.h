#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorStorageEnclosure.h"

#include <string>

namespace Operations
{

// Writes firmware to the backplane microcontroller of a storage enclosure.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class WriteFlashBackplanePIC : public Schema::VisitorStorageEnclosure,
                               public Core::DeviceOperation,
                               public Core::CapabilityPublisher,
                               public NotYetBuilt
{
public:
    WriteFlashBackplanePIC();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;
};

} // namespace Operations
