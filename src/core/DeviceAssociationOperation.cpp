/*
 * Links a device to those candidates of one type that a predicate accepts. Every associateWith
 * overload ends in associateMatching. It finds the root when none is given, takes the candidates
 * from the running pass's index or from a local one, and lets a narrowing predicate cut them down
 * to chosen positions. It then tests each remaining pair and calls associate once for each
 * direction the predicate sets. associate either extends the source device's association of that
 * name or builds a new one and hands it to the device through publishAssociation.
 */
#include "core/DeviceAssociationOperation.h"

#include "core/AssociationPass.h"
#include "core/Device.h"
#include "core/DeviceAssociation.h"
#include "core/DeviceFinder.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"

#include <algorithm>
#include <vector>

namespace Core
{

using Common::shared_ptr;

// Run flags 7 are 0x1|0x2|0x4, so both top-down bits and RUN_IN_ASSOCIATIONS are set but not
// RUN_IN_BOTTOM_UP.
DeviceAssociationOperation::DeviceAssociationOperation(const std::string& candidateType)
    : DeviceOperation(7), m_candidateType(candidateType)
{
}

void DeviceAssociationOperation::associate(const std::string& name, shared_ptr<Device> from,
                                           shared_ptr<Device> to)
{
    // An association already held under this name is extended in place and not handed over again;
    // holds(to) keeps one device from being listed twice.
    if (from->HasAssociation(name))
    {
        shared_ptr<DeviceAssociation> association = from->GetAssociation(name);
        if (!association->holds(to))
        {
            publish(*association, to);
        }
        return;
    }
    // The new association gets its member before it reaches the device, because a subscriber's
    // addAssociation stores none without devices.
    shared_ptr<DeviceAssociation> association(new DeviceAssociation(name));
    publish(*association, to);
    publishAssociation(*from, association);
}

shared_ptr<Device> DeviceAssociationOperation::findRoot(shared_ptr<Device> device)
{
    DeviceFinder finder(device);
    // The nearest present device, starting with the device itself and going upwards, whose type is
    // the root type; the answer is empty when a deleted device is met first.
    finder.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_MOD_ROOT);
    return finder.findFirst(DeviceFinder::MODE_UP);
}

unsigned DeviceAssociationOperation::associateMatching(shared_ptr<Device> device,
                                                       const AssociationPredicate& predicate,
                                                       const std::string& candidateType,
                                                       shared_ptr<Device> root)
{
    // A null root is looked up on every call; the Predicates overload looks it up once for all of
    // its predicates.
    if (!root)
    {
        root = findRoot(device);
    }
    // A null index means no pass is running, and the empty local index then collects the
    // candidates itself.
    CandidateIndex* index = AssociationPass::index();
    CandidateIndex ownIndex;
    const CandidateIndex::Candidates found =
        (index != nullptr ? *index : ownIndex).candidates(root, candidateType);

    // A copy: what the links publish may start a re-enumeration, which
    // makes the pass forget its index.
    std::vector<shared_ptr<Device>> candidates;
    // Narrowing is an optional second base of the predicate, so it is reached by a cross cast; a
    // plain predicate gives a null pointer here.
    const auto* narrowing = dynamic_cast<const CandidateNarrowing*>(&predicate);
    std::optional<CandidateIndex::Positions> selected;
    if (narrowing != nullptr)
    {
        selected = narrowing->narrow(device, found);
    }
    // Positions may come in any order and with repeats, so sorting and removing duplicates
    // restores the candidate order and tests each candidate once; for example {4, 1, 4} becomes
    // {1, 4}.
    if (selected)
    {
        std::sort(selected->begin(), selected->end());
        selected->erase(std::unique(selected->begin(), selected->end()), selected->end());
        for (const std::size_t position : *selected)
        {
            candidates.push_back(found.all().at(position));
        }
    }
    else
    {
        // No narrowing, or a narrow answer of nullopt, means every candidate is tested.
        candidates = found.all();
    }

    unsigned count = 0;
    for (const shared_ptr<Device>& candidate : candidates)
    {
        // Narrowing only drops candidates the test would refuse, so the candidates that remain
        // still need the test.
        if (!predicate.test(device, candidate))
        {
            continue;
        }
        // Each direction counts separately, so a pair accepted in both directions adds 2 to the
        // count.
        if (predicate.getDirections() & AssociationPredicate::DEVICE_GETS_IT)
        {
            associate(predicate.getName(), device, candidate);
            ++count;
        }
        if (predicate.getDirections() & AssociationPredicate::CANDIDATE_GETS_IT)
        {
            associate(predicate.getName(), candidate, device);
            ++count;
        }
    }
    return count;
}

unsigned DeviceAssociationOperation::associateWith(shared_ptr<Device> device,
                                                   const AssociationPredicate& predicate,
                                                   shared_ptr<Device> root)
{
    // Searches for candidates of the type given when the operation was made.
    return associateMatching(device, predicate, m_candidateType, root);
}

unsigned DeviceAssociationOperation::associateWith(shared_ptr<Device> device,
                                                   const AssociationPredicate& predicate,
                                                   const std::string& candidateType, shared_ptr<Device> root)
{
    return associateMatching(device, predicate, candidateType, root);
}

unsigned DeviceAssociationOperation::associateWith(shared_ptr<Device> device, const Predicates& predicates,
                                                   shared_ptr<Device> root)
{
    // The root is found once before the loop, so every predicate searches the same tree.
    if (!root)
    {
        root = findRoot(device);
    }
    unsigned count = 0;
    for (const shared_ptr<AssociationPredicate>& predicate : predicates)
    {
        count += associateMatching(device, *predicate, m_candidateType, root);
    }
    return count;
}

} // namespace Core
