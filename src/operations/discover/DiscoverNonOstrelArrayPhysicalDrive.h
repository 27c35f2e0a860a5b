#pragma once

#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorHostBusAdapter.h"
#include "schema/VisitorStorageEnclosure.h"

#include <string>

namespace Operations
{

// Finds the drives that no array controller manages, below a host bus adapter
// or a storage enclosure.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class DiscoverNonOstrelArrayPhysicalDrive : public Schema::VisitorHostBusAdapter,
                                            public Schema::VisitorStorageEnclosure,
                                            public Core::DeviceOperation,
                                            public NotYetBuilt
{
public:
    DiscoverNonOstrelArrayPhysicalDrive();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;
};

} // namespace Operations
