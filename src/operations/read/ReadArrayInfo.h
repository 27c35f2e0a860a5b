#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorArray.h"

#include <string>

namespace Operations
{

// Reads the state, space and type of an array.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class ReadArrayInfo : public Schema::VisitorArray,
                      public Core::CapabilityPublisher,
                      public Core::DeviceOperation,
                      public NotYetBuilt
{
public:
    ReadArrayInfo();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::Array& array) override;
};

} // namespace Operations
