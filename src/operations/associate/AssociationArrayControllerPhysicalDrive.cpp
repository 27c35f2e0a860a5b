/*
 * Links an array controller to each physical drive whose drive type is unassigned. Only the
 * controller records the link, because the predicate carries DEVICE_GETS_IT alone. The filter
 * returned by pFilterImpl decides which controllers are visited at all.
 */
#include "operations/associate/AssociationArrayControllerPhysicalDrive.h"

#include "core/Device.h"
#include "core/vocabulary/AssociationNames.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "schema/FilterControllerStatusNoEncryptionLockoutCheck.h"

namespace Operations
{

namespace
{

using Common::shared_ptr;
using Predicate = Core::DeviceAssociationOperation::AssociationPredicate;

class ArrayControllerUnassignedDrivePredicate : public Predicate
{
public:
    ArrayControllerUnassignedDrivePredicate()
        : Predicate(ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE, DEVICE_GETS_IT)
    {
    }

    bool test(shared_ptr<Core::Device>, shared_ptr<Core::Device> candidate) const override
    {
        // The device argument is ignored: every unassigned drive among the candidates is linked,
        // whichever controller asks.
        return candidate->attributeEquals(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_UNASSIGNED);
    }
};

} // namespace

AssociationArrayControllerPhysicalDrive::AssociationArrayControllerPhysicalDrive()
    : Core::DeviceAssociationOperation(ATTR_VALUE_TYPE_PHYSICAL_DRIVE)
{
}

std::string AssociationArrayControllerPhysicalDrive::name() const
{
    return OPERATION_ASSOCIATION_ARRAY_CONTROLLER_PHYSICAL_DRIVE;
}

Core::OperationReturn AssociationArrayControllerPhysicalDrive::visit(Core::Device& device)
{
    const shared_ptr<Core::Device> controller = device.GetSharedPtr();
    // The controller serves both as the device that gets the link and as the root whose candidates
    // are searched.
    associateWith(controller, ArrayControllerUnassignedDrivePredicate(), controller);
    return Core::OperationReturn();
}

Common::shared_ptr<Core::Filter> AssociationArrayControllerPhysicalDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new Schema::FilterControllerStatusNoEncryptionLockoutCheck());
}

} // namespace Operations
