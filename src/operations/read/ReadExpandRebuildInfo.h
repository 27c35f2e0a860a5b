#pragma once

#include "core/DeviceOperation.h"
#include "core/Filter.h"
#include "schema/VisitorLogicalDrive.h"

#include <string>

namespace Operations
{

// Refreshes the progress of a running rebuild or expansion of one logical
// drive when a client asks: reads the drive's status from the controller
// (never from the read cache) and publishes the blocks left and the
// percentage complete on the drive and in the result. No pass of a
// re-enumeration runs it.
class ReadExpandRebuildInfo : public Schema::VisitorLogicalDrive, public Core::DeviceOperation
{
public:
    ReadExpandRebuildInfo();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Offers the progress read on a logical drive the logical drive read found
// rebuilding or expanding: one carrying its status, blocks per drive, usable
// blocks and blocks left to expand or to rebuild.
class ReadExpandRebuildInfoFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

} // namespace Operations
