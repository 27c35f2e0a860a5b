#pragma once

// Small device trees of controllers, enclosures and SEPs, built from core
// devices with the attributes the engine reads.

#include "core/TestDevices.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace EngineTest
{

// A device of any type that a re-enumeration keeps unless it is made
// rediscoverable (and so dropped when nothing finds it again).
class Part : public CoreTest::TestDevice<Part>
{
public:
    Part(const std::string& type, const std::string& key) : TestDevice(type, key) {}
    bool IsRediscoverable() const override { return m_rediscoverable; }
    void setRediscoverable(bool rediscoverable) { m_rediscoverable = rediscoverable; }

private:
    bool m_rediscoverable = false;
};

using Attributes = std::initializer_list<std::pair<const char*, std::string>>;

// One tree: a root with whatever is added below it. The root gives up its
// pointer to itself at the end so that the tree goes.
class Tree
{
public:
    Tree() : m_root(CoreTest::Root::make()) {}
    ~Tree() { m_root->release(); }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    Common::shared_ptr<Core::Device> root() const { return m_root->GetSharedPtr(); }

    // A device of the type below the parent, with the attributes.
    Common::shared_ptr<Core::Device> add(const Common::shared_ptr<Core::Device>& parent, const char* type,
                                         const std::string& key, Attributes attributes = {})
    {
        Common::shared_ptr<Core::Device> device(new Part(type, key));
        for (const auto& [name, value] : attributes)
        {
            device->setAttribute(Core::Attribute(name, value));
        }
        parent->addDevice(device);
        return device;
    }

    Common::shared_ptr<Core::Device> controller(Attributes attributes = {})
    {
        return add(root(), ATTR_VALUE_TYPE_ARRAY_CONTROLLER, "AC:" + std::to_string(++m_count), attributes);
    }
    Common::shared_ptr<Core::Device> enclosure(const Common::shared_ptr<Core::Device>& controller,
                                               Attributes attributes = {})
    {
        return add(controller, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, "SE:" + std::to_string(++m_count),
                   attributes);
    }
    // A SEP that offers the SEP flash operation.
    Common::shared_ptr<Core::Device> sep(const Common::shared_ptr<Core::Device>& parent,
                                         Attributes attributes = {})
    {
        Common::shared_ptr<Core::Device> device =
            add(parent, ATTR_VALUE_TYPE_SEP, "SEP:" + std::to_string(++m_count), attributes);
        static_cast<Part&>(*device).offer(flashOperation());
        return device;
    }

    static Common::shared_ptr<Core::DeviceOperation> flashOperation()
    {
        static const Common::shared_ptr<Core::DeviceOperation> operation(new CoreTest::NamedOperation(
            0, OPERATION_WRITE_FLASH_SEP_FIRMWARE, Core::DeviceOperation::ACTION_WRITE));
        return operation;
    }

private:
    Common::shared_ptr<CoreTest::Root> m_root;
    int m_count = 0;
};

} // namespace EngineTest
