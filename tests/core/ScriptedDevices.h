#pragma once

// Device classes and operations that re-enumeration drives: each operation
// does what a shared script tells it (publish children, set attributes,
// fail, be refused by its filter) and writes what it did into the script's
// trace. The script may be changed while a poller thread reads it.

#include "TestDevices.h"

#include "core/DeviceAssociation.h"
#include "core/DeviceOperation.h"
#include "core/DeviceOperationRegistry.h"
#include "core/Filter.h"
#include "core/FilterReturn.h"
#include "core/ModRoot.h"
#include "core/ReenumerateContext.h"
#include "core/VisitorModRoot.h"
#include "core/vocabulary/AssociationNames.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/StatusValues.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace CoreTest
{

// An enclosure; one made with rediscoverable false stays when a
// re-enumeration does not find it again.
class Box : public TestDevice<Box>
{
public:
    explicit Box(const std::string& key, bool rediscoverable = true)
        : TestDevice(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, key), m_rediscoverable(rediscoverable)
    {
    }

    bool IsRediscoverable() const override { return m_rediscoverable; }

private:
    bool m_rediscoverable;
};

class Drive : public TestDevice<Drive>
{
public:
    explicit Drive(const std::string& key) : TestDevice(ATTR_VALUE_TYPE_PHYSICAL_DRIVE, key) {}
};

// A new root of its own, owned by the answer.
inline Common::shared_ptr<Core::Device> makeRoot()
{
    return (new Schema::ModRoot())->GetSharedPtr();
}

// "root" for a root, else the test device's key.
inline std::string keyOf(const Core::Device& device)
{
    const auto* keyed = dynamic_cast<const KeyedDevice*>(&device);
    return keyed != nullptr ? keyed->key() : "root";
}

// What the scripted operations do, and what they did. Devices are named by
// their keys ("root" for the root).
class Script
{
public:
    // The keys of the children each discovery on the device publishes, in
    // order: "Box:..." makes a Box, anything else a Drive.
    void setChildren(const std::string& key, std::vector<std::string> children)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_children[key] = std::move(children);
    }
    // The children one discovery on the device publishes, in place of the
    // device's list.
    void setChildren(const std::string& key, const std::string& operation, std::vector<std::string> children)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_children[operation + "@" + key] = std::move(children);
    }
    // An attribute that reads of the device set; no value removes it.
    void setAttribute(const std::string& key, const std::string& name, std::optional<std::string> value)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_attributes[key][name] = std::move(value);
    }
    // Makes the filter of the operation refuse it on the device ("" on
    // every device).
    void refuse(const std::string& operation, const std::string& key = "")
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_refusals.insert(operation + "@" + key);
    }
    // Takes back a refusal made by refuse.
    void allow(const std::string& operation, const std::string& key = "")
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_refusals.erase(operation + "@" + key);
    }
    void fail(const std::string& operation)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_failures.insert(operation);
    }

    // "label key", with " (bottom-up)" for runs in that phase.
    std::vector<std::string> trace() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_trace;
    }
    // The source device ids the runs' contexts named.
    std::set<std::string> sources() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_sources;
    }
    // Filter evaluations of the operation.
    int filterRuns(const std::string& operation) const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_filterRuns.find(operation);
        return found == m_filterRuns.end() ? 0 : found->second;
    }
    int runs() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_runs;
    }
    void clearTrace()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_trace.clear();
        m_sources.clear();
        m_filterRuns.clear();
    }

    // The run of an operation on a device.
    Core::OperationReturn run(const std::string& label, const std::string& operation,
                              Core::DeviceOperation::EnAction action, const Core::ReenumerateContext& context,
                              Core::Device& device)
    {
        std::vector<std::string> children;
        std::map<std::string, std::optional<std::string>> attributes;
        bool failing = false;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            ++m_runs;
            m_trace.push_back(label + " " + keyOf(device) + (context.isBottomUp() ? " (bottom-up)" : ""));
            m_sources.insert(context.getValue(ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID));
            const auto own = m_children.find(operation + "@" + keyOf(device));
            children = own != m_children.end() ? own->second : m_children[keyOf(device)];
            attributes = m_attributes[keyOf(device)];
            failing = m_failures.count(operation) != 0;
        }
        if (action == Core::DeviceOperation::ACTION_DISCOVER)
        {
            for (const std::string& key : children)
            {
                device.addDevice(key.rfind("Box:", 0) == 0
                                     ? Common::shared_ptr<Core::Device>(new Box(key))
                                     : Common::shared_ptr<Core::Device>(new Drive(key)));
            }
        }
        if (action == Core::DeviceOperation::ACTION_READ)
        {
            for (const auto& [name, value] : attributes)
            {
                if (value)
                {
                    device.setAttribute(Core::Attribute(name, *value));
                }
                else
                {
                    device.removeAttribute(name);
                }
            }
        }
        if (action == Core::DeviceOperation::ACTION_ASSOCIATION)
        {
            // The device's children become its data drives.
            Common::shared_ptr<Core::DeviceAssociation> association(
                new Core::DeviceAssociation(ASSOCIATION_DATA_DRIVE));
            for (auto it = device.ChildrenBegin(); it != device.ChildrenEnd(); ++it)
            {
                association->addDevice(*it);
            }
            device.addAssociation(association);
        }
        return failing ? Core::OperationReturn(ATTR_VALUE_STATUS_FAILURE) : Core::OperationReturn();
    }

    // The verdict of the operation's filter on the device.
    Core::FilterReturn verdict(const std::string& operation, const Core::Device& device)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++m_filterRuns[operation];
        Core::FilterReturn verdict;
        if (m_refusals.count(operation + "@") != 0 || m_refusals.count(operation + "@" + keyOf(device)) != 0)
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_COMMAND_UNSUPPORTED);
            verdict.setComment("refused by the script");
        }
        return verdict;
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<std::string>> m_children;
    std::map<std::string, std::map<std::string, std::optional<std::string>>> m_attributes;
    std::set<std::string> m_refusals;
    std::set<std::string> m_failures;
    std::vector<std::string> m_trace;
    std::set<std::string> m_sources;
    std::map<std::string, int> m_filterRuns;
    int m_runs = 0;
};

class ScriptedFilter : public Core::Filter
{
public:
    ScriptedFilter(Script& script, std::string operation)
        : m_script(script), m_operation(std::move(operation))
    {
    }

protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        return m_script.verdict(m_operation, *device);
    }

private:
    Script& m_script;
    std::string m_operation;
};

// An operation of any name, action and run flags that serves the root, boxes
// and drives as its script says; its label names it in the trace.
class ScriptedOperation : public Core::DeviceOperation,
                          public Schema::VisitorModRoot,
                          public VisitorOf<Box>,
                          public VisitorOf<Drive>
{
public:
    ScriptedOperation(Script& script, std::string label, std::string name, EnAction action, int runFlags)
        : DeviceOperation(runFlags), m_script(script), m_label(std::move(label)), m_name(std::move(name)),
          m_action(action)
    {
    }

    std::string name() const override { return m_name; }
    EnAction action() const override { return m_action; }

    using DeviceOperation::visit;
    Core::OperationReturn visit(Schema::ModRoot& root) override { return run(root); }
    Core::OperationReturn visit(Box& box) override { return run(box); }
    Core::OperationReturn visit(Drive& drive) override { return run(drive); }

private:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override
    {
        return Common::shared_ptr<Core::Filter>(new ScriptedFilter(m_script, m_name));
    }

    Core::OperationReturn run(Core::Device& device)
    {
        const Common::shared_ptr<Core::ReenumerateContext> context =
            getContext() ? getContext() : Core::ReenumerateContext::defaultContext();
        return m_script.run(m_label, m_name, m_action, *context, device);
    }

    Script& m_script;
    std::string m_label;
    std::string m_name;
    EnAction m_action;
};

// The prototype lists of the scripted classes, emptied on construction and
// destruction so that no test leaves operations behind.
class ScriptedRegistries
{
public:
    ScriptedRegistries() { clear(); }
    ScriptedRegistries(const ScriptedRegistries&) = delete;
    ScriptedRegistries& operator=(const ScriptedRegistries&) = delete;
    ~ScriptedRegistries() { clear(); }

    template <class Class>
    Common::shared_ptr<Core::DeviceOperation> add(Script& script, const std::string& label,
                                                  const std::string& name,
                                                  Core::DeviceOperation::EnAction action, int runFlags = 15)
    {
        Common::shared_ptr<Core::DeviceOperation> operation(
            new ScriptedOperation(script, label, name, action, runFlags));
        Core::DeviceOperationRegistry<Class>::prototypes().push_back(operation);
        return operation;
    }

private:
    static void clear()
    {
        Core::DeviceOperationRegistry<Schema::ModRoot>::prototypes().clear();
        Core::DeviceOperationRegistry<Box>::prototypes().clear();
        Core::DeviceOperationRegistry<Drive>::prototypes().clear();
    }
};

} // namespace CoreTest
