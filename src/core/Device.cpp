/*
 * Implements the device tree node. Each device keeps a parent link, a deleted mark, associations,
 * available and refused operations, and a shared recursive process mutex that every method takes
 * through TreeLock. AttachChild lets a child that adopts its parent's mutex share it across its
 * subtree, so one lock covers a tree. PerformOperation runs an operation and stamps each result
 * with the device's unique ID. A plain Device has no children, refuses AddChild and treats every
 * device as the same one.
 */
#include "core/Device.h"

#include "common/Log.h"
#include "common/NulEscape.h"
#include "common/NumberConversion.h"
#include "common/SameObject.h"
#include "common/Stopwatch.h"
#include "core/DeviceAssociation.h"
#include "core/DeviceOperation.h"
#include "core/FilterReturn.h"
#include "core/LibrarySwitches.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/StatusValues.h"

namespace Core
{

using Common::shared_ptr;
using Common::Synchronization::RecursiveProcessMutex;

// Every predicate question is answered by answerYes for the device; the name asked about is not
// consulted.
bool Device::ReenumeratePredicate::runAssociation(shared_ptr<Device> device, const std::string&) const
{
    return answerYes(device);
}

bool Device::ReenumeratePredicate::runDiscover(shared_ptr<Device> device, const std::string&) const
{
    return answerYes(device);
}

bool Device::ReenumeratePredicate::runRead(shared_ptr<Device> device, const std::string&) const
{
    return answerYes(device);
}

bool Device::ReenumeratePredicate::descend(shared_ptr<Device> device, bool) const
{
    return answerYes(device);
}

// This predicate never defers write registration.
bool Device::ReenumeratePredicate::deferWriteRegistration() const
{
    return false;
}

bool Device::ReenumeratePredicate::registerWrite(shared_ptr<Device> device, const std::string&) const
{
    return answerYes(device);
}

bool Device::ReenumeratePredicate::rediscoverChildren(shared_ptr<Device> device) const
{
    return answerYes(device);
}

// Each device starts with a mutex of its own; AttachChild may later replace it with its parent's.
Device::Device() : m_mutex(new RecursiveProcessMutex()) {}

// A copy gets a fresh mutex of its own, not the original's, and carries over the adopt-parent
// flag.
Device::Device(const Device& other)
    : AttributePublisher(other), AttributeSource(other), DeviceSubscriber(other),
      DeviceAssociationSubscriber(other), OperationSource(other), m_mutex(new RecursiveProcessMutex()),
      m_adoptParentMutex(other.m_adoptParentMutex)
{
}

Device::~Device()
{
    Common::list<OperationReturn> results;
    // Clears this device's own associations only; the children are not descended into.
    ClearAssociations(results, false);
}

bool Device::addDevice(shared_ptr<Device> fresh)
{
    TreeLock lock(*this);
    // Sameness is decided by the fresh device's IsSameDevice, not by pointer identity.
    auto existing = findSameDevice(ChildrenBegin(), ChildrenEnd(), fresh);
    if (existing == ChildrenEnd())
    {
        if (!AttachChild(fresh))
        {
            return false;
        }
        fresh->setAttribute(Attribute(ATTR_NAME_UNIQUE_ID, fresh->GetUniqueId()));
        return true;
    }

    // An existing child is kept and refreshed: it is undeleted, updated from the fresh device and
    // given the fresh device's attributes, while attributes only the child has stay. The return is
    // false because nothing was added.
    shared_ptr<Device> child = *existing;
    TreeLock childLock(*child);
    child->m_deleted = false;
    child->UpdateFrom(fresh);
    child->setAttributes(*fresh);
    // Set last, so any unique ID among the fresh device's attributes is replaced by the child's
    // own.
    child->setAttribute(Attribute(ATTR_NAME_UNIQUE_ID, child->GetUniqueId()));
    return false;
}

DeviceList::iterator Device::removeDevice(shared_ptr<Device> child)
{
    // Locks the parent before the child. The grandchildren are removed depth first, each marked
    // deleted, and each removal returns the iterator the loop continues from.
    TreeLock lock(*this);
    TreeLock childLock(*child);
    for (auto it = child->ChildrenBegin(); it != child->ChildrenEnd();)
    {
        shared_ptr<Device> grandchild = *it;
        grandchild->m_deleted = true;
        it = child->removeDevice(grandchild);
    }
    // The link is cleared only when it points here; the removed child's own deleted mark is left
    // as it was.
    if (child->m_parent == this)
    {
        child->m_parent = nullptr;
    }
    return RemoveChild(child);
}

bool Device::addAssociation(shared_ptr<DeviceAssociation> association)
{
    TreeLock lock(*this);
    const std::string name = association->getName();
    // A same-named association is removed first, so adding an empty one of that name still drops
    // the old one and returns false.
    if (HasAssociation(name))
    {
        removeAssociation(GetAssociation(name));
    }
    if (association->devicesBegin() == association->devicesEnd())
    {
        return false;
    }
    m_associations.push_back(association);
    return true;
}

AssociationList::iterator Device::removeAssociation(shared_ptr<DeviceAssociation> association)
{
    TreeLock lock(*this);
    return Common::eraseSameObject(m_associations, association.get());
}

OperationList::iterator Device::operationsBegin()
{
    TreeLock lock(*this);
    // Pending write operations are registered before the list is handed out. operationsEnd does
    // not register them, so take the begin first.
    RegisterPendingWriteOperations();
    return m_availableOperations.begin();
}

OperationList::iterator Device::operationsEnd()
{
    TreeLock lock(*this);
    return m_availableOperations.end();
}

bool Device::hasOperation(const std::string& name)
{
    return static_cast<bool>(getOperation(name));
}

shared_ptr<DeviceOperation> Device::getOperation(const std::string& name)
{
    TreeLock lock(*this);
    RegisterPendingWriteOperations();
    for (const shared_ptr<DeviceOperation>& operation : m_availableOperations)
    {
        if (operation->name() == name)
        {
            return operation;
        }
    }
    return shared_ptr<DeviceOperation>();
}

bool Device::IsPresent() const
{
    TreeLock lock(*this);
    return !m_deleted;
}

bool Device::HasParent() const
{
    TreeLock lock(*this);
    return m_parent != nullptr;
}

shared_ptr<Device> Device::GetParent() const
{
    // A walk up: the device's lock is held while the parent is used (see the
    // lock order in Device.h).
    TreeLock lock(*this);
    // The parent's pointer comes from its GetSharedPtr, that is, from the child list of the
    // parent's own parent.
    return m_parent == nullptr ? shared_ptr<Device>() : m_parent->GetSharedPtr();
}

DeviceList::iterator Device::ChildrenBegin()
{
    // A plain Device has no children: both ends are the same default iterator, so child loops run
    // zero times.
    return DeviceList::iterator();
}

DeviceList::iterator Device::ChildrenEnd()
{
    return DeviceList::iterator();
}

void Device::Accept(VisitorDevice& visitor)
{
    TreeLock lock(*this);
    // Children are visited first, then this device, so the visitor sees a subtree bottom up.
    for (auto it = ChildrenBegin(); it != ChildrenEnd(); ++it)
    {
        (*it)->Accept(visitor);
    }
    visitor.visit(*this);
}

bool Device::HasChild(shared_ptr<Device> device)
{
    TreeLock lock(*this);
    return findSameDevice(ChildrenBegin(), ChildrenEnd(), device) != ChildrenEnd();
}

std::string Device::GetUniqueId() const
{
    TreeLock lock(*this);
    return BuildUniqueId();
}

bool Device::IsSameDevice(const Device&) const
{
    return true;
}

shared_ptr<Device> Device::GetSharedPtr() const
{
    // A walk up: the parent link is cleared under this lock before the
    // parent can go, so the parent read here lives while its child list is
    // searched.
    TreeLock lock(*this);
    // Empty for a root, or when the parent's list holds no pointer to this object.
    return m_parent == nullptr ? shared_ptr<Device>() : m_parent->ChildPointer(*this);
}

shared_ptr<Device> Device::ChildPointer(const Device& child)
{
    TreeLock lock(*this);
    for (auto it = ChildrenBegin(); it != ChildrenEnd(); ++it)
    {
        if (it->get() == &child)
        {
            return *it;
        }
    }
    return shared_ptr<Device>();
}

UnavailableOperationList::iterator Device::UnavailableOperationsBegin()
{
    TreeLock lock(*this);
    RegisterPendingWriteOperations();
    return m_unavailableOperations.begin();
}

UnavailableOperationList::iterator Device::UnavailableOperationsEnd()
{
    TreeLock lock(*this);
    return m_unavailableOperations.end();
}

bool Device::HasUnavailableOperation(const std::string& name)
{
    return static_cast<bool>(GetUnavailableOperation(name));
}

shared_ptr<AttributeSource> Device::GetUnavailableOperation(const std::string& name)
{
    TreeLock lock(*this);
    RegisterPendingWriteOperations();
    for (const shared_ptr<AttributeSource>& refusal : m_unavailableOperations)
    {
        // Refusals are matched by their ATTR_NAME_OPERATION_NAME text, and the first one wins.
        if (refusal->getAttributeString(ATTR_NAME_OPERATION_NAME) == name)
        {
            return refusal;
        }
    }
    return shared_ptr<AttributeSource>();
}

AssociationList::iterator Device::AssociationsBegin()
{
    TreeLock lock(*this);
    return m_associations.begin();
}

AssociationList::iterator Device::AssociationsEnd()
{
    TreeLock lock(*this);
    return m_associations.end();
}

bool Device::HasAssociation(const std::string& name) const
{
    return static_cast<bool>(GetAssociation(name));
}

OperationReturn Device::PerformOperation(shared_ptr<DeviceOperation> operation)
{
    TreeLock lock(*this);
    const Common::Stopwatch stopwatch;

    // Stays the result when the device is marked deleted, because the operation is then not
    // visited.
    OperationReturn result(ATTR_VALUE_STATUS_DEVICE_DELETED);
    std::string operationName;
    if (!operation)
    {
        // Nothing to run: an empty pointer from getOperation of an absent
        // name.
        result = OperationReturn(ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
    }
    else
    {
        operationName = operation->name();
        // The operation object is shared by every device of the type: its
        // arguments go whatever way the run ends, also when it throws.
        struct ArgumentsClearer
        {
            DeviceOperation& operation;
            // Runs when the else block ends, before the result is stamped, and also during
            // unwinding.
            ~ArgumentsClearer() { operation.clearArguments(); }
        } clearer{*operation};
        if (!m_deleted)
        {
            Common::Log::print("%s %s", "Performing Operation: ", operationName.c_str());
            result = operation->visit(*this);
        }
    }

    result.addAttribute(Attribute(ATTR_NAME_UNIQUE_ID, GetUniqueId()));
    // addAttribute skips empty text, so a run without an operation carries no operation name.
    result.addAttribute(Attribute(ATTR_NAME_OPERATION_NAME, operationName));
    const bool timing = isTimingEnabled();
    if (timing)
    {
        result.addAttribute(Attribute(ATTR_NAME_PERFORM_TIME, Common::floatToString(stopwatch.elapsed())));
    }

    // Each attribute is logged on a failure, or on every run while timing is enabled.
    if (!result.isSuccess() || timing)
    {
        for (auto it = result.attributesBegin(); it != result.attributesEnd(); ++it)
        {
            // A line goes on as a C string: a NUL in a value would cut it.
            const std::string line = Common::escapeNul(it->first + " = " + it->second.toString());
            Common::Log::writeLine(Common::Log::General, line.c_str(), true, true);
        }
        Common::Log::print("%s", "");
    }
    return result;
}

// A plain Device takes nothing from the fresh device; addDevice copies the attributes itself.
void Device::UpdateFrom(shared_ptr<Device>) {}

bool Device::IsRediscoverable() const
{
    return true;
}

std::string Device::GetPublishingOperation() const
{
    TreeLock lock(*this);
    return m_publishingOperation;
}

bool Device::AddChild(shared_ptr<Device>)
{
    return false;
}

DeviceList::iterator Device::RemoveChild(shared_ptr<Device>)
{
    return DeviceList::iterator();
}

shared_ptr<DeviceAssociation> Device::GetAssociation(const std::string& name) const
{
    TreeLock lock(*this);
    for (const shared_ptr<DeviceAssociation>& association : m_associations)
    {
        if (association->getName() == name)
        {
            return association;
        }
    }
    return shared_ptr<DeviceAssociation>();
}

void Device::ClearAssociations(Common::list<OperationReturn>& results, bool descend)
{
    TreeLock lock(*this);
    for (auto it = m_associations.begin(); it != m_associations.end();)
    {
        // removeAssociation returns the iterator after the erased one.
        it = removeAssociation(*it);
    }
    if (descend)
    {
        for (auto it = ChildrenBegin(); it != ChildrenEnd(); ++it)
        {
            (*it)->ClearAssociations(results, true);
        }
    }
}

shared_ptr<Device> Device::CloneTree()
{
    TreeLock lock(*this);
    // Clone copies this device alone. The copy is then stripped of its parent, its associations
    // and any children it carries, so only the clones made below become its children.
    shared_ptr<Device> copy = Clone();
    if (!copy)
    {
        return copy;
    }
    copy->m_parent = nullptr;
    copy->m_associations.clear();
    for (auto it = copy->ChildrenBegin(); it != copy->ChildrenEnd();)
    {
        it = copy->RemoveChild(*it);
    }

    for (auto it = ChildrenBegin(); it != ChildrenEnd(); ++it)
    {
        shared_ptr<Device> childCopy = (*it)->CloneTree();
        // A child whose clone is empty is left out. AttachChild marks each clone present, and the
        // publishing operation is copied across.
        if (childCopy)
        {
            copy->AttachChild(childCopy);
            childCopy->m_publishingOperation = (*it)->m_publishingOperation;
        }
    }
    return copy;
}

std::uint32_t Device::TreeLockWaiters() const
{
    // The number of threads waiting on the tree's mutex, which every device that adopted it
    // shares.
    return m_mutex->waiting();
}

void Device::MarkDeleted(bool deleted)
{
    TreeLock lock(*this);
    m_deleted = deleted;
}

void Device::AddAvailableOperation(shared_ptr<DeviceOperation> operation)
{
    TreeLock lock(*this);
    m_availableOperations.push_back(operation);
}

void Device::AddUnavailableOperation(const FilterReturn& verdict, const std::string& operationName)
{
    TreeLock lock(*this);
    shared_ptr<AttributeSource> refusal(new AttributeSource());
    // The refusal is a copy of the verdict's attributes plus the operation name. The given name
    // overwrites any name the verdict held, unless the given name is empty.
    refusal->setAttributes(verdict);
    refusal->addAttribute(Attribute(ATTR_NAME_OPERATION_NAME, operationName));
    m_unavailableOperations.push_back(refusal);
}

void Device::ShareTreeMutex(const shared_ptr<RecursiveProcessMutex>& mutex)
{
    // A child that does not adopt its parent's mutex keeps its own, and its children are not
    // visited.
    m_mutex = mutex;
    for (auto it = ChildrenBegin(); it != ChildrenEnd(); ++it)
    {
        if ((*it)->m_adoptParentMutex)
        {
            (*it)->ShareTreeMutex(mutex);
        }
    }
}

bool Device::AttachChild(const shared_ptr<Device>& child)
{
    // Kept so that a refused child can go back to the lock it had before.
    const shared_ptr<RecursiveProcessMutex> ownMutex = child->m_mutex;
    if (child->m_adoptParentMutex)
    {
        child->ShareTreeMutex(m_mutex);
    }
    // Set before AddChild, so the child is marked present even when it is refused.
    child->m_deleted = false;
    if (!AddChild(child))
    {
        // Not taken: the device stays detached with the lock it had.
        child->ShareTreeMutex(ownMutex);
        return false;
    }
    // The parent link is set only once the child is taken.
    child->m_parent = this;
    return true;
}

DeviceList::iterator findSameDevice(DeviceList::iterator first, DeviceList::iterator last,
                                    const shared_ptr<Device>& device)
{
    for (; first != last; ++first)
    {
        // The searched-for device's IsSameDevice judges each candidate; the first match wins, and
        // last is returned when none matches.
        if (device->IsSameDevice(**first))
        {
            return first;
        }
    }
    return last;
}

} // namespace Core
