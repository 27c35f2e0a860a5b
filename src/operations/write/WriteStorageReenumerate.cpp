/*
 * Re-enumerates a device's subtree to the depth named by the reenumerate-type argument. capability
 * always publishes the default choice, and publishes the logical and physical choices only for
 * array controllers. The filter hands its whole verdict to the controller-status check that skips
 * the encryption lockout. visit picks one of three paths: a walk with LogicalReenumeratePredicate,
 * a refresh followed by rediscovering enclosures, or a walk with the default predicate. Each path
 * folds its list of results into a single success or failure status.
 */
#include "operations/write/WriteStorageReenumerate.h"

#include "core/Device.h"
#include "core/DeviceFinder.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/write/RootSettingCapability.h"
#include "schema/FilterControllerStatusNoEncryptionLockoutCheck.h"

namespace Operations
{

namespace
{

using Common::shared_ptr;

bool isType(const shared_ptr<Core::Device>& device, const char* type)
{
    return device->attributeEquals(ATTR_NAME_TYPE, type);
}

// The logical side of a controller: the controller runs only its array
// discovery (its arrays are found again without being marked deleted
// first); arrays and logical drives are rediscovered from scratch; reads run
// wherever the walk goes; the walk and the write registration stay on the
// controller, its arrays and its logical drives.
class LogicalReenumeratePredicate : public Core::Device::ReenumeratePredicate
{
public:
    // Any device that is neither the controller, an array nor a logical drive runs no discovery at
    // all.
    bool runDiscover(shared_ptr<Core::Device> device, const std::string& name) const override
    {
        if (isType(device, ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
        {
            return name == OPERATION_DISCOVER_ARRAYS;
        }
        return isLogical(device);
    }

    bool descend(shared_ptr<Core::Device> device, bool) const override
    {
        return isType(device, ATTR_VALUE_TYPE_ARRAY_CONTROLLER) || isLogical(device);
    }

    // Registration follows the walk exactly, and the operation name plays no part.
    bool registerWrite(shared_ptr<Core::Device> device, const std::string&) const override
    {
        return descend(device, true);
    }

    bool rediscoverChildren(shared_ptr<Core::Device> device) const override { return isLogical(device); }

private:
    static bool isLogical(const shared_ptr<Core::Device>& device)
    {
        return isType(device, ATTR_VALUE_TYPE_ARRAY) || isType(device, ATTR_VALUE_TYPE_LOGICAL_DRIVE);
    }
};

// Builds a new controller-status filter on each call and returns its verdict unchanged.
class WriteStorageReenumerateFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(shared_ptr<Core::Device> device) const override
    {
        return Schema::FilterControllerStatusNoEncryptionLockoutCheck().apply(device);
    }
};

// An empty list counts as success, so a walk that ran no operation does not fail the run.
bool allOperationsSucceeded(const Common::list<Core::OperationReturn>& results)
{
    for (const Core::OperationReturn& result : results)
    {
        if (!result.isSuccess())
        {
            return false;
        }
    }
    return true;
}

} // namespace

WriteStorageReenumerate::WriteStorageReenumerate() : Core::DeviceOperation(RunInPasses) {}

std::string WriteStorageReenumerate::name() const
{
    return OPERATION_WRITE_REENUMERATE;
}

Core::DeviceOperation::EnAction WriteStorageReenumerate::action() const
{
    return ACTION_WRITE;
}

// A null device, or any device that is not an array controller, is offered only the default value.
// An array controller is offered three: default, logical and physical.
Common::shared_ptr<Core::Capability> WriteStorageReenumerate::capability(shared_ptr<Core::Device> device)
{
    RootSettingCapability tree;
    const auto type = tree.addArgument(ATTR_NAME_REENUMERATE_TYPE, ATTR_VALUE_CARDINALITY_SINGLE);
    tree.addValue(type, ATTR_VALUE_REENUMERATE_TYPE_DEFAULT, true, false);
    if (device && isType(device, ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
    {
        tree.addValue(type, ATTR_VALUE_REENUMERATE_TYPE_LOGICAL, false, false);
        tree.addValue(type, ATTR_VALUE_REENUMERATE_TYPE_PHYSICAL, false, false);
    }
    return tree.root();
}

Common::shared_ptr<Core::Filter> WriteStorageReenumerate::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteStorageReenumerateFilter());
}

// When the device offers no enclosure discovery, the search below still runs over the tree as it
// already stands. A failed discovery returns false before any enclosure is touched.
bool WriteStorageReenumerate::rediscoverStorageEnclosures(Core::Device& device)
{
    if (device.hasOperation(OPERATION_DISCOVER_STORAGE_ENCLOSURES))
    {
        const shared_ptr<Core::DeviceOperation> discovery =
            device.getOperation(OPERATION_DISCOVER_STORAGE_ENCLOSURES);
        if (!device.PerformOperation(discovery).isSuccess())
        {
            return false;
        }
    }
    Core::DeviceList enclosures;
    Core::DeviceFinder finder(device.GetSharedPtr());
    finder.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
    finder.find(enclosures, Core::DeviceFinder::MODE_DOWN);
    bool succeeded = true;
    for (const shared_ptr<Core::Device>& enclosure : enclosures)
    {
        // Every enclosure is re-enumerated, also after one failed.
        succeeded =
            allOperationsSucceeded(enclosure->Reenumerate(Core::Device::ReenumeratePredicate())) && succeeded;
    }
    // True when no enclosure was found below the device. False when any enclosure's re-enumeration
    // had a failed result.
    return succeeded;
}

Core::OperationReturn WriteStorageReenumerate::visit(Core::Device& device)
{
    // When the argument is absent, the default path runs.
    const std::string type = hasArgument(ATTR_NAME_REENUMERATE_TYPE)
                                 ? getArgumentString(ATTR_NAME_REENUMERATE_TYPE)
                                 : ATTR_VALUE_REENUMERATE_TYPE_DEFAULT;
    bool succeeded = false;
    if (type == ATTR_VALUE_REENUMERATE_TYPE_LOGICAL)
    {
        // The controller keeps its physical children; only its arrays and logical drives are
        // walked and rediscovered.
        succeeded = allOperationsSucceeded(device.Reenumerate(LogicalReenumeratePredicate()));
    }
    else if (type == ATTR_VALUE_REENUMERATE_TYPE_PHYSICAL)
    {
        const bool refreshed = allOperationsSucceeded(device.Refresh());
        // The enclosures are found again also after a failed refresh.
        const bool enclosures = rediscoverStorageEnclosures(device);
        // The physical path fails if either step failed, and both steps always run.
        succeeded = refreshed && enclosures;
    }
    else
    {
        // The default, and any text outside the three.
        succeeded = allOperationsSucceeded(device.Reenumerate(Core::Device::ReenumeratePredicate()));
    }
    // Every failure collapses to one status, and the individual results are discarded.
    return succeeded ? Core::OperationReturn() : Core::OperationReturn(ATTR_VALUE_STATUS_FAILURE);
}

} // namespace Operations
