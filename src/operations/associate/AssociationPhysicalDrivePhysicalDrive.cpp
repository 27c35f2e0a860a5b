/*
 * Links a spare physical drive to each data drive it actively stands in for, both ways, under
 * ASSOCIATION_ACTIVE_SPARE. The filter admits only spare physical drives whose controller has a
 * nonzero logical drive count. The predicate asks m_pairs, which reads the logical drives' status
 * once per controller per pass. In a pass, narrow uses the same cache to pick candidates by device
 * number, so most data drives are never tested.
 */
#include "operations/associate/AssociationPhysicalDrivePhysicalDrive.h"

#include "common/NumberConversion.h"
#include "core/Device.h"
#include "core/DeviceSearch.h"
#include "core/Filter.h"
#include "core/FilterReturn.h"
#include "core/vocabulary/AssociationNames.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/associate/DrivesNumbered.h"
#include "schema/LogicalDrive.h"

#include <algorithm>
#include <optional>

namespace Operations
{

namespace
{

using Common::shared_ptr;
using Predicate = Core::DeviceAssociationOperation::AssociationPredicate;

// In a pass, only the data drives that the spare stands in for are tested.
class ActiveSparePredicate : public Predicate, public Core::DeviceAssociationOperation::CandidateNarrowing
{
public:
    // m_pairs is held by reference, so the operation that owns it must outlive this predicate,
    // which is built anew for each visit.
    ActiveSparePredicate(ActiveSparePairs& pairs, shared_ptr<Core::ReenumerateContext> context)
        : Predicate(ASSOCIATION_ACTIVE_SPARE, DEVICE_GETS_IT | CANDIDATE_GETS_IT), m_pairs(pairs),
          m_context(context)
    {
    }

    bool test(shared_ptr<Core::Device> device, shared_ptr<Core::Device> candidate) const override
    {
        // A drive never pairs with itself. Both ends need a device number, because the pairs are
        // keyed by device numbers rather than by device identity.
        if (device.get() == candidate.get() ||
            !device->attributeEquals(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_SPARE) ||
            !candidate->attributeEquals(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_DATA) ||
            !device->hasAttribute(ATTR_NAME_DEVICE_NUMBER) ||
            !candidate->hasAttribute(ATTR_NAME_DEVICE_NUMBER))
        {
            return false;
        }
        const std::uint16_t spare =
            Common::stringToShort(device->getAttributeString(ATTR_NAME_DEVICE_NUMBER));
        const std::uint16_t drive =
            Common::stringToShort(candidate->getAttributeString(ATTR_NAME_DEVICE_NUMBER));
        // Outside a pass each call to holds reads every logical drive's status again, once per
        // candidate tested.
        return m_pairs.holds(Core::findParentController(device), spare, drive, m_context);
    }

    std::optional<Core::CandidateIndex::Positions>
    narrow(const shared_ptr<Core::Device>& device,
           const Core::CandidateIndex::Candidates& candidates) const override
    {
        if (!device->attributeEquals(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_SPARE) ||
            !device->hasAttribute(ATTR_NAME_DEVICE_NUMBER))
        {
            // An empty list of positions: the test would reject every candidate, so none need
            // testing.
            return Core::CandidateIndex::Positions();
        }
        // The pairs are read only where the test would read them: when some
        // other data drive carries a number.
        const auto& data = candidates.withAttribute(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_DATA);
        // For example, if no data drive carries a device number, or the only data drive is the
        // spare itself, the test would return false for all of them, so no status command is sent.
        const bool asks = std::any_of(
            data.begin(), data.end(),
            [&](std::size_t position)
            {
                const shared_ptr<Core::Device>& candidate = candidates.all()[position];
                return candidate.get() != device.get() && candidate->hasAttribute(ATTR_NAME_DEVICE_NUMBER);
            });
        if (!asks)
        {
            return Core::CandidateIndex::Positions();
        }
        const std::optional<std::vector<std::uint16_t>> drives = m_pairs.standsInFor(
            Core::findParentController(device),
            Common::stringToShort(device->getAttributeString(ATTR_NAME_DEVICE_NUMBER)), m_context);
        // Outside a pass standsInFor gives no answer, and that absence is passed on rather than an
        // empty list of positions.
        if (!drives)
        {
            return std::nullopt;
        }
        return drivesNumbered(candidates, *drives);
    }

private:
    ActiveSparePairs& m_pairs;
    shared_ptr<Core::ReenumerateContext> m_context;
};

// Active spares are searched from the spare drives of configured controllers.
class AssociationPhysicalDrivePhysicalDriveFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn verdict;
        const shared_ptr<Core::Device> controller = Core::findParentController(device);
        // A missing controller, a missing count or a count that parses to 0 all mean not
        // configured. This check comes first, so even a non-spare drive under such a controller
        // reports this reason.
        if (!controller || !controller->hasAttribute(ATTR_NAME_LOGICAL_DRIVE_COUNT) ||
            Schema::parseDecimal(controller->getAttributeString(ATTR_NAME_LOGICAL_DRIVE_COUNT)) == 0)
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED);
        }
        else if (!device->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_PHYSICAL_DRIVE))
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
            verdict.setComment(
                "Device is not a physical drive - ATTR_NAME_TYPE == ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
        }
        else if (!device->attributeEquals(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_SPARE))
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
            verdict.setComment(
                "Device is not a spare drive - ATTR_NAME_DRIVE_TYPE != ATTR_VALUE_DRIVE_TYPE_SPARE");
        }
        return verdict;
    }
};

} // namespace

AssociationPhysicalDrivePhysicalDrive::AssociationPhysicalDrivePhysicalDrive()
    : Core::DeviceAssociationOperation(ATTR_VALUE_TYPE_PHYSICAL_DRIVE)
{
}

std::string AssociationPhysicalDrivePhysicalDrive::name() const
{
    return OPERATION_ASSOCIATION_PHYSICAL_DRIVE_PHYSICAL_DRIVE;
}

Core::OperationReturn AssociationPhysicalDrivePhysicalDrive::visit(Core::Device& device)
{
    const shared_ptr<Core::Device> spare = device.GetSharedPtr();
    // The context of the current visit tells holds and standsInFor whether the pass's cache may be
    // used.
    associateWith(spare, ActiveSparePredicate(m_pairs, getContext()), Core::findParentController(spare));
    return Core::OperationReturn();
}

Common::shared_ptr<Core::Filter> AssociationPhysicalDrivePhysicalDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new AssociationPhysicalDrivePhysicalDriveFilter());
}

} // namespace Operations
