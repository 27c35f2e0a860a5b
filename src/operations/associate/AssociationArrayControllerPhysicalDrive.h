#pragma once

#include "core/DeviceAssociationOperation.h"

#include <string>

namespace Operations
{

// Links an array controller to its unassigned drives (ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE;
// the drives get nothing back). Runs only while the controller's status is OK.
class AssociationArrayControllerPhysicalDrive : public Core::DeviceAssociationOperation
{
public:
    AssociationArrayControllerPhysicalDrive();

    std::string name() const override;
    Core::OperationReturn visit(Core::Device& device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
