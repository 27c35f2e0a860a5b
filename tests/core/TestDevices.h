#pragma once

// Small device classes and operations that exercise the double dispatch and
// the device tree the way the real device classes do.

#include "common/CloneableInherit.h"
#include "core/AcceptAs.h"
#include "core/DeviceComposite.h"
#include "core/DeviceOperation.h"
#include "core/DeviceOperationRegistry.h"
#include "core/FilterReturn.h"
#include "core/OperationReturn.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"

#include <string>
#include <typeinfo>
#include <utility>

namespace CoreTest
{

// Base of the test device classes: a type attribute and a key. Its unique id
// is the key below a parent that has none, else the parent's id, "," and the
// key; two devices are the same when they are of one class with one key.
class KeyedDevice : public Core::DeviceComposite
{
public:
    KeyedDevice(const std::string& type, std::string key) : m_key(std::move(key))
    {
        setAttribute(Core::Attribute(ATTR_NAME_TYPE, type));
    }

    std::string BuildUniqueId() const override
    {
        const Common::shared_ptr<Core::Device> parent = GetParent();
        const std::string parentId = parent ? parent->GetUniqueId() : std::string();
        return parentId.empty() ? m_key : parentId + "," + m_key;
    }

    bool IsSameDevice(const Core::Device& other) const override
    {
        const auto* keyed = dynamic_cast<const KeyedDevice*>(&other);
        return keyed != nullptr && typeid(*keyed) == typeid(*this) && keyed->m_key == m_key;
    }

    void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override
    {
        ++updates;
        updatedFrom = fresh.get();
    }

    const std::string& key() const { return m_key; }

    // What the re-enumeration passes do to a device.
    void markDeleted(bool deleted = true) { MarkDeleted(deleted); }
    void offer(Common::shared_ptr<Core::DeviceOperation> operation) { AddAvailableOperation(operation); }
    void refuse(const Core::FilterReturn& verdict, const std::string& operationName)
    {
        AddUnavailableOperation(verdict, operationName);
    }
    void keepOwnTreeLock() { SetAdoptParentMutex(false); }

    int updates = 0;
    const Core::Device* updatedFrom = nullptr;

private:
    std::string m_key;
};

// The visitor interface of one test device class.
template <class Class>
class VisitorOf
{
public:
    virtual ~VisitorOf() = default;
    virtual Core::OperationReturn visit(Class& device) = 0;
};

// A device class of the tests: KeyedDevice made cloneable, with a
// registry of its own and the double dispatch to its visitor interface.
template <class Class>
class TestDevice : public Common::CloneableInherit<KeyedDevice, Common::shared_ptr<Core::Device>, Class>,
                   public Core::DeviceOperationRegistry<Class>
{
    using Base = Common::CloneableInherit<KeyedDevice, Common::shared_ptr<Core::Device>, Class>;

public:
    using Base::Base;

    Core::OperationReturn accept(Core::VisitorDevice& visitor) override
    {
        return Core::acceptAs<VisitorOf<Class>>(static_cast<Class&>(*this), visitor);
    }
};

class Disk : public TestDevice<Disk>
{
public:
    explicit Disk(const std::string& key = "PD:1") : TestDevice(ATTR_VALUE_TYPE_PHYSICAL_DRIVE, key) {}
};

class Shelf : public TestDevice<Shelf>
{
public:
    explicit Shelf(const std::string& key = "SE:1") : TestDevice(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, key) {}
};

class Fan : public TestDevice<Fan>
{
public:
    explicit Fan(const std::string& key = "Fan:1") : TestDevice(ATTR_VALUE_TYPE_SENSOR, key) {}
};

// A device of any type.
class Node : public TestDevice<Node>
{
public:
    Node(const std::string& type, const std::string& key) : TestDevice(type, key) {}
};

// The top of a test tree. Like the library's root it owns a pointer to
// itself, which release() gives up so that the tree can go.
class Root : public TestDevice<Root>
{
public:
    static Common::shared_ptr<Root> make(const std::string& key = "MR:0")
    {
        Common::shared_ptr<Root> root(new Root(key));
        root->m_self = root;
        return root;
    }

    // A copy owns no pointer to itself.
    Root(const Root& other) : TestDevice(other) {}

    Common::shared_ptr<Core::Device> GetSharedPtr() const override { return m_self; }
    void release() { m_self = Common::shared_ptr<Core::Device>(); }

private:
    explicit Root(const std::string& key) : TestDevice(ATTR_VALUE_TYPE_MOD_ROOT, key) {}

    Common::shared_ptr<Core::Device> m_self;
};

// An operation with a name and an action of its own choosing and nothing to
// do on any device class.
class NamedOperation : public Core::DeviceOperation
{
public:
    explicit NamedOperation(int runFlags = 7, std::string name = "OPERATION_READ_ARRAY_INFO",
                            EnAction action = ACTION_READ)
        : DeviceOperation(runFlags), m_name(std::move(name)), m_action(action)
    {
    }

    std::string name() const override { return m_name; }
    EnAction action() const override { return m_action; }

private:
    std::string m_name;
    EnAction m_action;
};

// Serves disks and shelves; says in its result which class it ran for.
class ReadDiskAndShelf : public NamedOperation, public VisitorOf<Disk>, public VisitorOf<Shelf>
{
public:
    using DeviceOperation::visit;

    Core::OperationReturn visit(Disk&) override { return ranFor(ATTR_VALUE_TYPE_PHYSICAL_DRIVE); }
    Core::OperationReturn visit(Shelf&) override { return ranFor(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE); }

    int runs = 0;

private:
    Core::OperationReturn ranFor(const char* deviceType)
    {
        ++runs;
        Core::OperationReturn result;
        result.setAttribute(Core::Attribute(ATTR_NAME_TYPE, deviceType));
        return result;
    }
};

} // namespace CoreTest
