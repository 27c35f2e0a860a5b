#pragma once

#include "core/DeviceAssociationOperation.h"
#include "operations/associate/ActiveSparePairs.h"

#include <string>

namespace Operations
{

// Links an active spare and the data drive it stands in for, both ways, under
// ASSOCIATION_ACTIVE_SPARE. Searched from the spare drives of configured controllers; each logical
// drive's status is read once per association pass, whatever the number of spares and drives.
class AssociationPhysicalDrivePhysicalDrive : public Core::DeviceAssociationOperation
{
public:
    AssociationPhysicalDrivePhysicalDrive();

    std::string name() const override;
    Core::OperationReturn visit(Core::Device& device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    ActiveSparePairs m_pairs;
};

} // namespace Operations
