#pragma once

#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorArrayController.h"
#include "schema/VisitorHostBusAdapter.h"

#include <string>

namespace Operations
{

// Finds the operating system's volumes on the disks of an array controller or
// a host bus adapter.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class DiscoverStorageVolume : public Schema::VisitorArrayController,
                              public Schema::VisitorHostBusAdapter,
                              public Core::DeviceOperation,
                              public NotYetBuilt
{
public:
    DiscoverStorageVolume();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;
};

} // namespace Operations
