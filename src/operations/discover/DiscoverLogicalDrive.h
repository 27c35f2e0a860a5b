#pragma once

#include "core/DeviceOperation.h"
#include "schema/VisitorArray.h"

#include <string>

namespace Operations
{

// Creates the logical drives of an array from the list the array discovery
// gave it (number and device path of each, in ascending number). A
// re-enumeration that started at the array itself takes the array's logical
// drive map instead and asks the operating system for the device paths.
class DiscoverLogicalDrive : public Schema::VisitorArray, public Core::DeviceOperation
{
public:
    DiscoverLogicalDrive();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::Array& array) override;

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
