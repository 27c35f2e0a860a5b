#pragma once

#include "common/List.h"
#include "common/RecursiveProcessMutex.h"
#include "common/SharedPtr.h"
#include "core/AttributePublisher.h"
#include "core/AttributeSource.h"
#include "core/DeviceAssociationSubscriber.h"
#include "core/DeviceSubscriber.h"
#include "core/OperationReturn.h"
#include "core/OperationSource.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Core
{

class DeviceAssociation;
class DeviceOperation;
class FilterReturn;
class ReenumerateContext;

// The refusals of a device: one attribute map per refused operation, the
// filter's verdict plus ATTR_NAME_OPERATION_NAME.
using UnavailableOperationList = Common::list<Common::shared_ptr<AttributeSource>>;

// A node of the device tree: an attribute store with a link to its parent,
// the operations it offers, the operations refused for it with the reasons,
// its named associations, a deleted mark and its share of the tree lock.
//
// One recursive lock serves a whole tree: a device is born with its own and
// takes its parent's when it is attached. Every member that reads or changes
// a device's state holds that lock for its whole run. A re-enumeration takes
// the process-wide re-enumeration lock before it; two trees are locked
// together through TreeLockPair.
//
// Lock order. A walk down the tree (addDevice, removeDevice, Accept,
// ClearAssociations, CloneTree, the passes of a re-enumeration) takes a
// parent's lock before its children's. A walk up (GetSharedPtr, GetParent,
// and so GetUniqueId, PerformOperation and every call that names a device
// after its parent or looks for an ancestor) holds the device's lock for its
// whole run and takes its parent's inside it. A parent is removed from its
// tree before it can go, and removeDevice clears the parent link of the
// removed device and of every device below it, each under its own lock: a
// walk up never reaches a parent that another thread has freed meanwhile.
//
// Every device class adopts its parent's lock, so one lock covers both walks
// and no order between two locks arises. A device that keeps a lock of its
// own (SetAdoptParentMutex(false); only tests make one) is locked after its
// parent going down and before it going up: it must not be walked up while
// another thread locks its parent, or the two threads may wait for each
// other for ever.
//
// A device that goes with its children still attached (the top of a tree
// dropped whole) unlinks them in its destructor, after its own class's part
// is gone: a thread that walks up from a device keeps the top of its tree
// alive.
//
// Every device class derives from DeviceComposite through
// Common::CloneableInherit and from DeviceOperationRegistry over itself, and
// supplies BuildUniqueId and accept (see acceptAs).
class Device : public AttributePublisher,
               public AttributeSource,
               public DeviceSubscriber,
               public DeviceAssociationSubscriber,
               public OperationSource
{
public:
    // Holds a device's tree lock for its own lifetime. The lock is shared by
    // every device of the tree; the thread that holds it may take it again.
    class TreeLock
    {
    public:
        explicit TreeLock(const Device& device) : m_mutex(device.m_mutex) { m_mutex->lock(); }
        TreeLock(const TreeLock&) = delete;
        TreeLock& operator=(const TreeLock&) = delete;
        ~TreeLock() { m_mutex->unlock(); }

    private:
        // A share of its own: the lock stays valid even if the device takes
        // another one meanwhile.
        Common::shared_ptr<Common::Synchronization::RecursiveProcessMutex> m_mutex;
    };

    // The tree lock when it can be had without waiting; owns() tells whether
    // it was.
    class TreeTryLock
    {
    public:
        explicit TreeTryLock(const Device& device) : m_mutex(device.m_mutex), m_owns(m_mutex->tryLock()) {}
        TreeTryLock(const TreeTryLock&) = delete;
        TreeTryLock& operator=(const TreeTryLock&) = delete;
        ~TreeTryLock()
        {
            if (m_owns)
            {
                m_mutex->unlock();
            }
        }
        bool owns() const { return m_owns; }

    private:
        Common::shared_ptr<Common::Synchronization::RecursiveProcessMutex> m_mutex;
        bool m_owns;
    };

    // The tree locks of two devices (either may be absent), taken in one
    // fixed order, by the lock's address, so that two threads that lock the
    // same two trees never wait for each other whichever way round they name
    // them. Two devices of one tree take its lock once.
    class TreeLockPair
    {
    public:
        TreeLockPair(const Device* first, const Device* second)
        {
            if (first != nullptr)
            {
                m_first = first->m_mutex;
            }
            if (second != nullptr)
            {
                m_second = second->m_mutex;
            }
            if (m_first.get() == m_second.get())
            {
                m_second = Common::shared_ptr<Common::Synchronization::RecursiveProcessMutex>();
            }
            else if (m_first.get() == nullptr ||
                     (m_second.get() != nullptr && std::less<>()(m_second.get(), m_first.get())))
            {
                m_first.swap(m_second);
            }
            if (m_first.get() != nullptr)
            {
                m_first->lock();
            }
            if (m_second.get() != nullptr)
            {
                m_second->lock();
            }
        }
        TreeLockPair(const TreeLockPair&) = delete;
        TreeLockPair& operator=(const TreeLockPair&) = delete;
        ~TreeLockPair()
        {
            if (m_second.get() != nullptr)
            {
                m_second->unlock();
            }
            if (m_first.get() != nullptr)
            {
                m_first->unlock();
            }
        }

    private:
        Common::shared_ptr<Common::Synchronization::RecursiveProcessMutex> m_first;
        Common::shared_ptr<Common::Synchronization::RecursiveProcessMutex> m_second;
    };

    // Steers a re-enumeration: which passes run which operations on which
    // device, whether the walk descends, whether children are rediscovered
    // and when write operations are registered. This one asks for a full
    // rediscovery of the subtree.
    class ReenumeratePredicate
    {
    public:
        virtual ~ReenumeratePredicate() = default;

        // Run this association operation on this device?
        virtual bool runAssociation(Common::shared_ptr<Device> device, const std::string& name) const;
        // Run this discovery operation on this device?
        virtual bool runDiscover(Common::shared_ptr<Device> device, const std::string& name) const;
        // Run this read operation on this device?
        virtual bool runRead(Common::shared_ptr<Device> device, const std::string& name) const;
        // Visit this device's children? The flag is false only in the pass
        // that clears associations.
        virtual bool descend(Common::shared_ptr<Device> device, bool flag) const;
        // Leave write registration pending until the device's operations are
        // first read?
        virtual bool deferWriteRegistration() const;
        // Evaluate this write operation's filter for this device?
        virtual bool registerWrite(Common::shared_ptr<Device> device, const std::string& name) const;
        // Mark this device's rediscoverable children deleted before its
        // operations run? Those still marked after them are removed, except
        // the children of an operation refused by its filter (see
        // GetPublishingOperation).
        virtual bool rediscoverChildren(Common::shared_ptr<Device> device) const;

    protected:
        static bool answerYes(Common::shared_ptr<Device>) { return true; }
        static bool answerNo(Common::shared_ptr<Device>) { return false; }
    };

    // Empty attributes, a lock of its own, no parent, nothing listed.
    Device();
    // Copies the attributes and the adopt flag only: the copy has a lock of
    // its own, no parent, no operations, refusals, associations or
    // publishing operation, and is neither deleted nor pending.
    Device(const Device& other);
    Device& operator=(const Device&) = delete;
    ~Device() override = 0;

    // DeviceSubscriber: attaching and removing children.
    //
    // Called with a freshly built device. When it IsSameDevice an existing
    // child, that child is kept: it is un-marked, UpdateFrom runs on it, the
    // fresh attributes are copied onto it and its unique id is set again; the
    // answer is false and the fresh device is dropped. Otherwise the fresh
    // device is offered to AddChild; only when AddChild takes it does it get
    // this device as parent, the tree lock and its ATTR_NAME_UNIQUE_ID, and
    // the answer is true.
    bool addDevice(Common::shared_ptr<Device> fresh) override;
    // Detaches a child: every device below it is marked deleted and detached
    // too; the child keeps its own mark. Answers the child-list position
    // after it (the end when it was no child of this device).
    DeviceList::iterator removeDevice(Common::shared_ptr<Device> child) override;

    // DeviceAssociationSubscriber: an association replaces one of the same
    // name (also when it is not stored itself); one without devices is not
    // stored.
    bool addAssociation(Common::shared_ptr<DeviceAssociation> association) override;
    AssociationList::iterator removeAssociation(Common::shared_ptr<DeviceAssociation> association) override;

    // OperationSource. Reading the operations first completes a pending
    // write registration; the end position does not.
    OperationList::iterator operationsBegin() override;
    OperationList::iterator operationsEnd() override;
    bool hasOperation(const std::string& name) override;
    Common::shared_ptr<DeviceOperation> getOperation(const std::string& name) override;

    // Not marked deleted.
    virtual bool IsPresent() const;
    virtual bool HasParent() const;
    // The parent's own shared pointer; empty without a parent. A walk up
    // (see the lock order above).
    virtual Common::shared_ptr<Device> GetParent() const;
    // The children; a plain device has none (begin equals end).
    virtual DeviceList::iterator ChildrenBegin();
    virtual DeviceList::iterator ChildrenEnd();
    // Visits the subtree children first: each child's Accept in order, then
    // the visitor's visit of this device. The results are dropped.
    virtual void Accept(VisitorDevice& visitor);
    // True when the given device IsSameDevice one of the children.
    virtual bool HasChild(Common::shared_ptr<Device> device);
    // BuildUniqueId under the lock; nothing is cached.
    virtual std::string GetUniqueId() const;
    // Whether the other device has this one's identity; every class compares
    // its own identity (a plain device matches any).
    virtual bool IsSameDevice(const Device& other) const;
    // The owning pointer held in the parent's child list; empty for a device
    // without parent. A walk up: the parent's list is searched under this
    // device's lock.
    virtual Common::shared_ptr<Device> GetSharedPtr() const;
    // The refusals. Reading them first completes a pending write
    // registration; the end position does not.
    virtual UnavailableOperationList::iterator UnavailableOperationsBegin();
    virtual UnavailableOperationList::iterator UnavailableOperationsEnd();
    virtual bool HasUnavailableOperation(const std::string& name);
    // The first refusal of that operation; an empty pointer when there is
    // none.
    virtual Common::shared_ptr<AttributeSource> GetUnavailableOperation(const std::string& name);
    virtual AssociationList::iterator AssociationsBegin();
    virtual AssociationList::iterator AssociationsEnd();
    virtual bool HasAssociation(const std::string& name) const;

    // The one way to run an operation on a device. A device marked deleted
    // answers ATTR_VALUE_STATUS_DEVICE_DELETED without running it. The
    // operation's arguments are cleared afterwards in every case, and the
    // result carries ATTR_NAME_UNIQUE_ID, ATTR_NAME_OPERATION_NAME and, with
    // the timing switch on, ATTR_NAME_PERFORM_TIME. A failed result (every
    // result with the timing switch on) is written to the library log.
    virtual OperationReturn PerformOperation(Common::shared_ptr<DeviceOperation> operation);

    // Re-enumeration. A run works on a device that is a root or attached
    // below one (one whose GetSharedPtr is not empty); any other device runs
    // no pass and answers only the summary result.
    //
    // The device alone: its reads, associations and write operations, no
    // discovery, no child touched.
    virtual Common::list<OperationReturn> Refresh();
    // Evaluates the write operations' filters afresh; the read and discovery
    // entries stay as the last top-down pass left them.
    virtual void RefreshWriteOperations();
    // Removes every rediscoverable device below this one; nothing runs and
    // no write operation is registered.
    virtual Common::list<OperationReturn> Reset();
    // Runs the passes the predicate asks for over the subtree: clearing
    // associations, top-down discovery and reads, associations, bottom-up
    // reads and the registration of write operations. Answers the result of
    // every operation performed, in order, then one summary result (always a
    // success). Holds the process-wide re-enumeration lock, then the tree
    // lock, for the whole run; both admit their holder again, so an
    // operation performed during a run may re-enumerate.
    virtual Common::list<OperationReturn> Reenumerate(const ReenumeratePredicate& predicate);
    // Takes over a re-discovered instance's own fields (not its attributes);
    // nothing here.
    virtual void UpdateFrom(Common::shared_ptr<Device> fresh);
    // The body of Reenumerate, under its locks.
    virtual Common::list<OperationReturn> DoReenumerate(const ReenumeratePredicate& predicate);
    // The unique id text: top-level devices a prefix and their key, others
    // their parent's id, a separator tag and their key.
    virtual std::string BuildUniqueId() const = 0;
    // A new copy of the device's class in a new shared pointer.
    virtual Common::shared_ptr<Device> Clone() const = 0;
    virtual bool IsRediscoverable() const;
    // The name of the operation that published this device in its parent's
    // last top-down pass: the one during whose run the device was attached
    // or found again after being marked. Empty until a top-down pass records
    // it. When that operation is refused by its filter in a later pass (where
    // the predicate would have run it), the device is un-marked instead of
    // removed, with its subtree: a discovery that could not run says nothing
    // about what it found before.
    std::string GetPublishingOperation() const;
    // Places a new child; a plain device takes none (false).
    virtual bool AddChild(Common::shared_ptr<Device> child);
    // Takes a child out of the child list; answers the position after it.
    virtual DeviceList::iterator RemoveChild(Common::shared_ptr<Device> child);
    // The owning pointer of the child in the child list; empty when it is no
    // child. This one walks the list.
    virtual Common::shared_ptr<Device> ChildPointer(const Device& child);

    // The first association of that name; an empty pointer when there is
    // none.
    Common::shared_ptr<DeviceAssociation> GetAssociation(const std::string& name) const;
    // Removes every association of the device and, with descend set, of every
    // device below it. The results are passed along untouched.
    void ClearAssociations(Common::list<OperationReturn>& results, bool descend);
    // A deep copy of the subtree: attributes, children and the operation
    // that published each child; no operations, refusals or associations.
    // The copies share one new tree lock.
    Common::shared_ptr<Device> CloneTree();
    // Registers the write operations now, with the default predicate, when
    // that is pending.
    void RegisterPendingWriteOperations();
    // The threads that wait for this device's tree lock at this moment: how
    // a test sees that a call waits for the lock rather than not yet having
    // come to it.
    std::uint32_t TreeLockWaiters() const;
    // The threads that wait for the process-wide re-enumeration lock at this
    // moment, each for its turn to run.
    static std::uint32_t ReenumerationWaiters();

protected:
    void MarkDeleted(bool deleted);
    // Whether an attached device takes its parent's tree lock (the default).
    void SetAdoptParentMutex(bool adopt) { m_adoptParentMutex = adopt; }
    // Lists an operation as available, at the end.
    void AddAvailableOperation(Common::shared_ptr<DeviceOperation> operation);
    // Lists a refused operation: a copy of the verdict's attributes plus
    // ATTR_NAME_OPERATION_NAME (when not empty).
    void AddUnavailableOperation(const FilterReturn& verdict, const std::string& operationName);

private:
    // Detaches its children when it is destroyed.
    friend class DeviceComposite;

    // Gives the tree lock to the device and every device below it that
    // adopts its parent's lock.
    void ShareTreeMutex(const Common::shared_ptr<Common::Synchronization::RecursiveProcessMutex>& mutex);
    // Offers the device to AddChild, not marked deleted and with this
    // device's tree lock when it adopts its parent's. Taken, it gets this
    // device as parent; refused, it keeps the lock it had.
    bool AttachChild(const Common::shared_ptr<Device>& child);

    // The passes of a re-enumeration, each from the device down its subtree
    // as the predicate allows, under the tree lock.
    using Results = Common::list<OperationReturn>;
    using Context = Common::shared_ptr<ReenumerateContext>;
    static void ClearAssociationsPass(Common::shared_ptr<Device> device,
                                      const ReenumeratePredicate& predicate);
    static void TopDownPass(Common::shared_ptr<Device> device, const ReenumeratePredicate& predicate,
                            const Context& context, Results& results);
    static void CreateAssociationsPass(Common::shared_ptr<Device> device,
                                       const ReenumeratePredicate& predicate, const Context& context,
                                       Results& results);
    static void CreateAssociations(Common::shared_ptr<Device> device, const ReenumeratePredicate& predicate,
                                   const Context& context, Results& results);
    static void BottomUpPass(Common::shared_ptr<Device> device, const ReenumeratePredicate& predicate,
                             const Context& context, Results& results);
    static void RegisterWriteOperationsPass(Common::shared_ptr<Device> device,
                                            const ReenumeratePredicate& predicate);
    // Lists the write operations of the device's class, allowed or refused,
    // when registration is pending.
    static void RegisterWriteOperations(Common::shared_ptr<Device> device,
                                        const ReenumeratePredicate& predicate);

    Common::shared_ptr<Common::Synchronization::RecursiveProcessMutex> m_mutex;
    bool m_adoptParentMutex = true;
    Device* m_parent = nullptr;
    OperationList m_availableOperations;
    bool m_writeRegistrationPending = false;
    AssociationList m_associations;
    UnavailableOperationList m_unavailableOperations;
    bool m_deleted = false;
    std::string m_publishingOperation;
};

// The first position in [first, last) whose device the given device
// IsSameDevice; last when there is none.
DeviceList::iterator findSameDevice(DeviceList::iterator first, DeviceList::iterator last,
                                    const Common::shared_ptr<Device>& device);

} // namespace Core
