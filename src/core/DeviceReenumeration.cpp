#include "core/Device.h"

#include "common/ExecutablePath.h"
#include "common/Log.h"
#include "common/NumberConversion.h"
#include "common/OutputStreamToFile.h"
#include "common/RecursiveProcessMutex.h"
#include "common/ScopedMutexLock.h"
#include "common/Stopwatch.h"
#include "core/AssociationPass.h"
#include "core/DeviceEventPublisher.h"
#include "core/DeviceFactory.h"
#include "core/DeviceOperation.h"
#include "core/Filter.h"
#include "core/FilterReturn.h"
#include "core/LibrarySwitches.h"
#include "core/LibraryVersion.h"
#include "core/OperationRegistry.h"
#include "core/ReenumerateContext.h"
#include "core/ReenumerationRun.h"
#include "core/VisitorDebugXML.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/OperationNames.h"

#include <algorithm>
#include <initializer_list>
#include <set>

// Re-enumeration: the fixed passes over a subtree that build and refresh it
// from the operations registered for each device's class.

namespace Core
{

using Common::shared_ptr;
using Common::Synchronization::RecursiveProcessMutex;

namespace
{

// Serialises whole runs across the process. It admits its holder again, so
// that an operation performed during a run may re-enumerate.
RecursiveProcessMutex& reenumerationLock()
{
    static const shared_ptr<RecursiveProcessMutex> lock(new RecursiveProcessMutex());
    return *lock;
}

// The device alone: reads, associations and write registration; no
// discovery, no child touched.
class RefreshPredicate : public Device::ReenumeratePredicate
{
public:
    bool runDiscover(shared_ptr<Device> device, const std::string&) const override
    {
        return answerNo(device);
    }
    bool descend(shared_ptr<Device> device, bool) const override { return answerNo(device); }
    bool rediscoverChildren(shared_ptr<Device> device) const override { return answerNo(device); }
};

// Every rediscoverable device below is marked and, with no discovery to find
// it again, removed; nothing runs and no write operation is registered.
class ResetPredicate : public Device::ReenumeratePredicate
{
public:
    bool runAssociation(shared_ptr<Device> device, const std::string&) const override
    {
        return answerNo(device);
    }
    bool runDiscover(shared_ptr<Device> device, const std::string&) const override
    {
        return answerNo(device);
    }
    bool runRead(shared_ptr<Device> device, const std::string&) const override { return answerNo(device); }
    bool registerWrite(shared_ptr<Device> device, const std::string&) const override
    {
        return answerNo(device);
    }
};

// The operation prototypes of the device's class whose action is one of
// those given, in registration order; none when the class has no registry.
OperationList prototypesOf(Device& device, std::initializer_list<DeviceOperation::EnAction> actions)
{
    OperationList prototypes;
    if (auto* registry = dynamic_cast<OperationRegistry*>(&device))
    {
        for (auto it = registry->begin(); it != registry->end(); ++it)
        {
            if (std::find(actions.begin(), actions.end(), (*it)->action()) != actions.end())
            {
                prototypes.push_back(*it);
            }
        }
    }
    return prototypes;
}

constexpr auto ReadAndDiscover = {DeviceOperation::ACTION_READ, DeviceOperation::ACTION_DISCOVER};

FilterReturn applyFilter(const DeviceOperation& operation, const shared_ptr<Device>& device)
{
    const shared_ptr<Filter> filter = operation.pFilter();
    return filter ? filter->apply(device) : FilterReturn();
}

// Runs the pass on each child when the predicate lets the walk descend from
// the device. The pass walks a copy of the children as they are now, so that
// what an operation does to a child list cannot upset the walk.
template <class Pass>
void descendInto(const shared_ptr<Device>& device, const Device::ReenumeratePredicate& predicate, bool flag,
                 Pass pass)
{
    if (!predicate.descend(device, flag))
    {
        return;
    }
    DeviceList children;
    for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
    {
        children.push_back(*it);
    }
    for (const shared_ptr<Device>& child : children)
    {
        pass(child);
    }
}

void writeXmlDump()
{
    const shared_ptr<Common::OutputStream> stream(
        new Common::OutputStreamToFile(Common::getExecutablePath() + ".xml", false));
    VisitorDebugXML visitor(stream);
    const shared_ptr<Device> root = DeviceFactory().create();
    visitor.visit(*root);
}

} // namespace

std::uint32_t Device::ReenumerationWaiters()
{
    return reenumerationLock().waiting();
}

Common::list<OperationReturn> Device::Refresh()
{
    return Reenumerate(RefreshPredicate());
}

Common::list<OperationReturn> Device::Reset()
{
    return Reenumerate(ResetPredicate());
}

Common::list<OperationReturn> Device::Reenumerate(const ReenumeratePredicate& predicate)
{
    const Common::Synchronization::ScopedMutexLock<RecursiveProcessMutex> running(reenumerationLock());
    const ReenumerationRun run;
    TreeLock lock(*this);
    DeviceEventPublisher::instance()->publish(GetSharedPtr());
    return DoReenumerate(predicate);
}

Common::list<OperationReturn> Device::DoReenumerate(const ReenumeratePredicate& predicate)
{
    TreeLock lock(*this);
    Common::Log::printf(
        Common::Log::Reenumeration, "Reenumerate Start: %s.%s.%s.%s",
        Common::ucharToString(getMajorVersion()).c_str(), Common::ucharToString(getMinorVersion()).c_str(),
        Common::ucharToString(getBuildNumber()).c_str(), Common::ucharToString(getRevision()).c_str());
    const Common::Stopwatch stopwatch;
    Results results;

    // The passes hand the device on as a shared pointer; one that is neither
    // a root nor attached below one has none.
    const shared_ptr<Device> self = GetSharedPtr();
    if (self)
    {
        const Context context(new ReenumerateContext(ReenumerateContext::PHASE_TOP_DOWN));
        context->setValue(ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID, getAttributeString(ATTR_NAME_UNIQUE_ID));

        ClearAssociationsPass(self, predicate);
        Common::Log::printf(Common::Log::Reenumeration, "Top-Down Reenumerate");
        TopDownPass(self, predicate, context, results);
        Common::Log::printf(Common::Log::Reenumeration, "CreateAssociations");
        {
            // The association searches of the pass share one index of the
            // tree, which stands still until the pass ends.
            const AssociationPass pass;
            CreateAssociationsPass(self, predicate, context, results);
        }
        Common::Log::printf(Common::Log::Reenumeration, "Bottom-Up Reenumerate");
        context->setPhase(ReenumerateContext::PHASE_BOTTOM_UP);
        BottomUpPass(self, predicate, context, results);
        Common::Log::printf(Common::Log::Reenumeration, "RegisterWriteOperations");
        RegisterWriteOperationsPass(self, predicate);
    }

    if (isXmlDumpEnabled())
    {
        writeXmlDump();
    }

    // A success whatever the operations answered: callers test each result.
    OperationReturn summary;
    summary.addAttribute(Attribute(ATTR_NAME_UNIQUE_ID, GetUniqueId()));
    summary.addAttribute(Attribute(ATTR_NAME_OPERATION_NAME, OPERATION_DEVICE_INTERFACE));
    if (isTimingEnabled())
    {
        summary.addAttribute(Attribute(ATTR_NAME_PERFORM_TIME, Common::floatToString(stopwatch.elapsed())));
    }
    results.push_back(summary);

    Common::Log::printf(Common::Log::Reenumeration, "Reenumerate Complete");
    return results;
}

void Device::ClearAssociationsPass(shared_ptr<Device> device, const ReenumeratePredicate& predicate)
{
    TreeLock lock(*device);
    Results unused;
    device->ClearAssociations(unused, false);
    descendInto(device, predicate, false,
                [&](const shared_ptr<Device>& child) { ClearAssociationsPass(child, predicate); });
}

void Device::TopDownPass(shared_ptr<Device> device, const ReenumeratePredicate& predicate,
                         const Context& context, Results& results)
{
    TreeLock lock(*device);
    Common::Log::printf(Common::Log::Reenumeration, "Processing device: %s", device->GetUniqueId().c_str());

    device->m_availableOperations.clear();
    device->m_unavailableOperations.clear();
    // The registration pass of this run lists the write operations anew; a
    // registration left pending by an earlier run would add them twice.
    device->m_writeRegistrationPending = false;

    if (predicate.rediscoverChildren(device))
    {
        for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
        {
            if ((*it)->IsRediscoverable())
            {
                (*it)->MarkDeleted(true);
            }
        }
    }

    for (const shared_ptr<DeviceOperation>& operation : prototypesOf(*device, ReadAndDiscover))
    {
        const std::string name = operation->name();
        const FilterReturn verdict = applyFilter(*operation, device);
        const bool runsHere =
            (operation->getRunFlags() & DeviceOperation::RUN_IN_TOP_DOWN) != 0 &&
            (operation->action() == DeviceOperation::ACTION_READ ? predicate.runRead(device, name)
                                                                 : predicate.runDiscover(device, name));
        if (!verdict.isAllowed())
        {
            device->AddUnavailableOperation(verdict, name);
            // What it published before stays: refused, it cannot tell
            // whether those devices are still there.
            if (runsHere)
            {
                for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
                {
                    if (!(*it)->IsPresent() && (*it)->GetPublishingOperation() == name)
                    {
                        (*it)->MarkDeleted(false);
                    }
                }
            }
            continue;
        }
        if (runsHere)
        {
            // The children not present before the run (marked, or not yet
            // attached) and present after it were published by it.
            std::set<const Device*> present;
            for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
            {
                if ((*it)->IsPresent())
                {
                    present.insert(it->get());
                }
            }
            operation->setContext(context);
            results.push_back(device->PerformOperation(operation));
            for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
            {
                if ((*it)->IsPresent() && present.count(it->get()) == 0)
                {
                    const TreeLock childLock(**it);
                    (*it)->m_publishingOperation = name;
                }
            }
        }
        operation->setContext(ReenumerateContext::defaultContext());
        device->AddAvailableOperation(operation);
    }

    // Children a discovery did not find again go, with their subtrees.
    for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd();)
    {
        const shared_ptr<Device> child = *it;
        if (child->IsPresent())
        {
            ++it;
        }
        else
        {
            it = device->removeDevice(child);
        }
    }

    descendInto(device, predicate, true,
                [&](const shared_ptr<Device>& child) { TopDownPass(child, predicate, context, results); });
}

void Device::CreateAssociationsPass(shared_ptr<Device> device, const ReenumeratePredicate& predicate,
                                    const Context& context, Results& results)
{
    TreeLock lock(*device);
    CreateAssociations(device, predicate, context, results);
    descendInto(device, predicate, true,
                [&](const shared_ptr<Device>& child)
                { CreateAssociationsPass(child, predicate, context, results); });
}

void Device::CreateAssociations(shared_ptr<Device> device, const ReenumeratePredicate& predicate,
                                const Context& context, Results& results)
{
    TreeLock lock(*device);
    for (const shared_ptr<DeviceOperation>& operation :
         prototypesOf(*device, {DeviceOperation::ACTION_ASSOCIATION}))
    {
        const std::string name = operation->name();
        if ((operation->getRunFlags() & DeviceOperation::RUN_IN_ASSOCIATIONS) == 0 ||
            !predicate.runAssociation(device, name))
        {
            continue;
        }
        const FilterReturn verdict = applyFilter(*operation, device);
        if (verdict.isAllowed())
        {
            // The operations of one association pass share its context, so
            // that what one reads of a controller can serve the others.
            operation->setContext(context);
            results.push_back(device->PerformOperation(operation));
            operation->setContext(ReenumerateContext::defaultContext());
        }
        else
        {
            device->AddUnavailableOperation(verdict, name);
        }
    }
}

void Device::BottomUpPass(shared_ptr<Device> device, const ReenumeratePredicate& predicate,
                          const Context& context, Results& results)
{
    TreeLock lock(*device);
    descendInto(device, predicate, true,
                [&](const shared_ptr<Device>& child) { BottomUpPass(child, predicate, context, results); });

    for (const shared_ptr<DeviceOperation>& operation : prototypesOf(*device, {DeviceOperation::ACTION_READ}))
    {
        // A refusal was listed by the top-down pass already.
        if (!applyFilter(*operation, device).isAllowed())
        {
            continue;
        }
        if ((operation->getRunFlags() & DeviceOperation::RUN_IN_BOTTOM_UP) != 0 &&
            predicate.runRead(device, operation->name()))
        {
            operation->setContext(context);
            results.push_back(device->PerformOperation(operation));
        }
        operation->setContext(ReenumerateContext::defaultContext());
    }
}

void Device::RegisterWriteOperationsPass(shared_ptr<Device> device, const ReenumeratePredicate& predicate)
{
    TreeLock lock(*device);
    device->m_writeRegistrationPending = true;
    if (!predicate.deferWriteRegistration())
    {
        RegisterWriteOperations(device, predicate);
    }
    descendInto(device, predicate, true,
                [&](const shared_ptr<Device>& child) { RegisterWriteOperationsPass(child, predicate); });
}

void Device::RegisterWriteOperations(shared_ptr<Device> device, const ReenumeratePredicate& predicate)
{
    TreeLock lock(*device);
    if (!device->m_writeRegistrationPending)
    {
        return;
    }
    // Cleared first: a filter that reads the device's operations must not
    // start the registration again.
    device->m_writeRegistrationPending = false;

    const int mask = Common::Log::Reenumeration | Common::Log::BusRescan;
    // Read for the log at the first operation registered: a pass that
    // registers nothing reads nothing of the device.
    std::string id;
    for (const shared_ptr<DeviceOperation>& operation :
         prototypesOf(*device, {DeviceOperation::ACTION_WRITE}))
    {
        const std::string name = operation->name();
        if (!predicate.registerWrite(device, name))
        {
            continue;
        }
        if (id.empty())
        {
            id = device->getAttributeString(ATTR_NAME_UNIQUE_ID);
        }
        Common::Log::printf(mask, "Applying operation filter %s for device %s", name.c_str(), id.c_str());
        const FilterReturn verdict = applyFilter(*operation, device);
        if (verdict.isAllowed())
        {
            Common::Log::printf(mask, "Operation %s allowed for device %s", name.c_str(), id.c_str());
            operation->clearArguments();
            operation->setContext(ReenumerateContext::defaultContext());
            device->AddAvailableOperation(operation);
        }
        else
        {
            Common::Log::printf(mask, "Operation %s NOT allowed for device %s", name.c_str(), id.c_str());
            device->AddUnavailableOperation(verdict, name);
        }
    }
}

void Device::RefreshWriteOperations()
{
    TreeLock lock(*this);
    if (!m_writeRegistrationPending)
    {
        OperationList available;
        UnavailableOperationList unavailable;
        for (const shared_ptr<DeviceOperation>& operation : prototypesOf(*this, ReadAndDiscover))
        {
            const std::string name = operation->name();
            if (hasOperation(name))
            {
                available.push_back(operation);
            }
            else if (HasUnavailableOperation(name))
            {
                unavailable.push_back(GetUnavailableOperation(name));
            }
        }
        m_availableOperations = available;
        m_unavailableOperations = unavailable;
        m_writeRegistrationPending = true;
    }
    RegisterPendingWriteOperations();
}

void Device::RegisterPendingWriteOperations()
{
    TreeLock lock(*this);
    if (!m_writeRegistrationPending)
    {
        return;
    }
    // Filters are given the device's own pointer; a device cut off from its
    // tree has none, and nothing is registered for it.
    const shared_ptr<Device> self = GetSharedPtr();
    if (self)
    {
        RegisterWriteOperations(self, ReenumeratePredicate());
    }
}

} // namespace Core
