/*
 * Tests build a model of controllers, enclosures and SEPs through controller, enclosure and sep,
 * script outcomes through the setters, then create WorldOperations so that the library's
 * discovery, read and write operations dispatch through WorldOperation into FlashWorld. Discovery
 * copies the model into the device tree as Part nodes, and read copies each node's attributes from
 * the model. A flash records a pending revision for each SEP it did not fail, and that SEP's reset
 * moves the revision into the model, so the next re-enumeration shows it. One mutex guards the
 * model and every script, and flash, activity and reset append to a trace the test reads
 * afterwards.
 */
#pragma once

// A scripted machine for the engine's discovery and flash run: controllers,
// enclosures and SEPs held in a model that scripted operations publish into
// the library's tree on every re-enumeration, and scripted flash, background
// activity and SEP reset operations that act on the model as the library's
// operations act on the hardware. A flashed SEP runs its new firmware after
// its reset; one may be made to fail its flash, come back with another
// revision, or never come back.

#include "EngineTree.h"

#include "common/ImageBufferRegistry.h"
#include "common/NumberConversion.h"
#include "core/DeviceFinder.h"
#include "core/Filter.h"
#include "core/ModRoot.h"
#include "core/OperationReturn.h"
#include "core/VisitorModRoot.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/StatusValues.h"
#include "engine/TavFlash.h"
#include "platform/Clock.h"

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace EngineTest
{

// One SEP of the model; present is cleared by a reset of a SEP set to never come back, and
// discoverBelow then leaves it out of the tree.
struct SepModel
{
    // Shares the same counter as controller and enclosure keys, so keys are unique across all
    // three kinds.
    std::string key;
    // Copied onto the tree node by read; the firmware revision entry here is what reset overwrites
    // with the pending revision.
    std::map<std::string, std::string> attributes;
    bool present = true;
};

// An enclosure of the model, published under its controller by discoverBelow.
struct EnclosureModel
{
    std::string key;
    std::map<std::string, std::string> attributes;
    std::vector<SepModel> seps;
};

// A controller of the model; type becomes the Part's type when published, and is also what picks
// the key prefix.
struct ControllerModel
{
    std::string key;
    std::string type;
    std::map<std::string, std::string> attributes;
    std::vector<EnclosureModel> enclosures;
};

// The operation names the engine performs, short.
inline const std::string FlashOp = OPERATION_WRITE_FLASH_SEP_FIRMWARE;
// These three names decide which operations verdict restricts by device type and which member
// WorldOperation::visit calls.
inline const std::string ActivityOp = OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE;
inline const std::string ResetOp = OPERATION_WRITE_RESET_SEP;

// Holds the scripted machine; any member may be called from the engine's threads and the test's,
// so each one takes m_mutex itself or works on a copy taken under it.
class FlashWorld
{
public:
    // A controller (or host bus adapter) of the model; answers its key.
    std::string controller(const std::string& type, std::map<std::string, std::string> attributes)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // The counter is shared with enclosures and SEPs: a controller, then an enclosure, then
        // two SEPs get AC:1, SE:2, SEP:3 and SEP:4.
        const std::string key = (type == ATTR_VALUE_TYPE_HBA ? "HBA:" : "AC:") + std::to_string(++m_count);
        m_controllers.push_back({key, type, std::move(attributes), {}});
        return key;
    }
    // An enclosure below the controller; answers its key.
    std::string enclosure(const std::string& controller, std::map<std::string, std::string> attributes)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const std::string key = "SE:" + std::to_string(++m_count);
        // Throws from findController when the key is unknown; lock_guard releases the mutex on the
        // way out.
        findController(controller).enclosures.push_back({key, std::move(attributes), {}});
        return key;
    }
    // A SEP in the enclosure; its product id is padded to 16 characters as
    // SEPs report it. Answers its key.
    std::string sep(const std::string& enclosure, const std::string& product, const std::string& revision,
                    std::map<std::string, std::string> attributes = {})
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const std::string key = "SEP:" + std::to_string(++m_count);
        std::string padded = product;
        // Pads with spaces up to 16 characters and leaves longer ids whole: "ABC" becomes "ABC"
        // followed by 13 spaces.
        padded.resize(std::max<std::size_t>(16, product.size()), ' ');
        attributes[ATTR_NAME_PRODUCT_ID] = padded;
        attributes[ATTR_NAME_FIRMWARE_REVISION] = revision;
        if (attributes.count(ATTR_NAME_WWID) == 0)
        {
            // A WWID given by the caller is kept; otherwise one is built from the counter, so the
            // SEP with key SEP:3 gets "50DEF10" followed by "1003".
            attributes[ATTR_NAME_WWID] = "50DEF10" + std::to_string(1000 + m_count);
        }
        // If no enclosure has the given key, nothing is stored, yet the key is still returned.
        for (ControllerModel& controller : m_controllers)
        {
            for (EnclosureModel& box : controller.enclosures)
            {
                if (box.key == enclosure)
                {
                    box.seps.push_back({key, std::move(attributes), true});
                }
            }
        }
        return key;
    }

    // What a flashed SEP runs after its reset: the image's revision, unless
    // set otherwise for that SEP.
    void setImageRevision(const std::string& revision)
    {
        // An empty revision, the default, is what a flashed SEP takes when no image revision is
        // set.
        locked([&] { m_imageRevision = revision; });
    }
    // Overrides the image revision for this SEP only; flash looks it up when it queues the pending
    // revision.
    void comesBackWith(const std::string& sep, const std::string& revision)
    {
        locked([&] { m_cameBackWith[sep] = revision; });
    }
    // The reset still applies the pending revision to the model, but the SEP is marked absent and
    // drops out of the next discovery.
    void neverComesBack(const std::string& sep)
    {
        locked([&] { m_neverBack.insert(sep); });
    }
    // The SEP's flash fails, its result carrying these attributes.
    void failFlash(const std::string& sep, std::map<std::string, std::string> attributes = {})
    {
        // Takes precedence over any comesBackWith for the same SEP: a failed SEP gets no pending
        // revision, so its reset leaves the revision unchanged.
        locked([&] { m_flashFailures[sep] = std::move(attributes); });
    }
    // The controller refuses the pause (or the resume) of background
    // activity with these status attributes.
    void failActivity(const std::string& key, bool pause, std::map<std::string, std::string> attributes)
    {
        // Stored under key plus ":pause" or ":resume", the same step string that activity builds
        // from the operation's state argument.
        locked([&] { m_activityFailures[key + (pause ? ":pause" : ":resume")] = std::move(attributes); });
    }
    // The operation fails outright on the device.
    void failOperation(const std::string& operation, const std::string& key)
    {
        // Stored as operation@key; for the activity operation, activity looks the key up with its
        // step suffix, so the key must be given as, for example, "AC:1:pause".
        locked([&] { m_failures.insert(operation + "@" + key); });
    }
    // The SEP restarts into its new firmware, but its reset reports a
    // failure (the answer was lost to the restart).
    void resetFailsAfterRestart(const std::string& sep)
    {
        // The reset still applies the pending revision and the present flag before it answers with
        // the failure.
        locked([&] { m_failedAfterRestart.insert(sep); });
    }
    // The operation's filter refuses it on the device.
    void refuse(const std::string& operation, const std::string& key)
    {
        // verdict checks operation@key, and a device that is not a Part has the key "root".
        locked([&] { m_refusals.insert(operation + "@" + key); });
    }
    // The flash breaks off with an exception, as a fault of the library would.
    void breakFlash()
    {
        // flash throws after the hold, before it records the arguments, so lastFlashArguments
        // keeps those of the flash before.
        locked([&] { m_breakFlash = true; });
    }
    // The flash of the controller waits until the condition holds (checked
    // every virtual second).
    void holdFlashUntil(std::function<bool()> condition)
    {
        // An empty function, the default, means no wait.
        locked([&] { m_holdFlash = std::move(condition); });
    }

    // What the operations did, in order: "flash AC:1 SEP:3,SEP:4", "pause
    // AC:1", "reset SEP:3", "resume AC:1".
    std::vector<std::string> trace() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_trace;
    }
    // The arguments of the last flash: name=value in the order set.
    std::vector<std::string> lastFlashArguments() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastFlashArguments;
    }
    // Throws when the key names no SEP of the model; the map's operator[] here may add an empty
    // revision entry if the SEP has none.
    std::string revisionOf(const std::string& sep)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return findSep(sep).attributes[ATTR_NAME_FIRMWARE_REVISION];
    }

    // Publishing the model into the tree.
    void discoverControllers(Core::Device& root)
    {
        // Iterates a copy taken under the lock, so the tree is built with the mutex released; HBAs
        // are published here as well, next to array controllers.
        for (const ControllerModel& model : snapshot())
        {
            Common::shared_ptr<Core::Device> device(new Part(model.type, model.key));
            // Each node is marked rediscoverable, as are the enclosure and SEP nodes below, so
            // that the library's later re-enumerations run over them.
            static_cast<Part&>(*device).setRediscoverable(true);
            root.addDevice(device);
        }
    }
    void discoverBelow(Core::Device& device, const std::string& key)
    {
        // The key may name a controller, which gains its enclosures, or an enclosure, which gains
        // its present SEPs; both loops run for every controller, and the one that does not match
        // adds nothing.
        for (const ControllerModel& controller : snapshot())
        {
            if (controller.key == key)
            {
                for (const EnclosureModel& box : controller.enclosures)
                {
                    Common::shared_ptr<Core::Device> child(
                        new Part(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, box.key));
                    static_cast<Part&>(*child).setRediscoverable(true);
                    device.addDevice(child);
                }
            }
            for (const EnclosureModel& box : controller.enclosures)
            {
                if (box.key != key)
                {
                    continue;
                }
                for (const SepModel& sep : box.seps)
                {
                    // A SEP marked absent by a reset stays in the model, so revisionOf still
                    // answers for it.
                    if (sep.present)
                    {
                        Common::shared_ptr<Core::Device> child(new Part(ATTR_VALUE_TYPE_SEP, sep.key));
                        static_cast<Part&>(*child).setRediscoverable(true);
                        device.addDevice(child);
                    }
                }
            }
        }
    }
    void read(Core::Device& device, const std::string& key)
    {
        // Filled under the lock and applied to the device after it is released; a key that matches
        // nothing leaves the node without attributes.
        std::map<std::string, std::string> attributes;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            for (ControllerModel& controller : m_controllers)
            {
                if (controller.key == key)
                {
                    attributes = controller.attributes;
                }
                for (EnclosureModel& box : controller.enclosures)
                {
                    if (box.key == key)
                    {
                        attributes = box.attributes;
                    }
                    for (SepModel& sep : box.seps)
                    {
                        if (sep.key == key)
                        {
                            attributes = sep.attributes;
                        }
                    }
                }
            }
        }
        for (const auto& [name, value] : attributes)
        {
            device.setAttribute(Core::Attribute(name, value));
        }
    }

    // Serves as the filter of each world operation: flash is allowed on array controllers, HBAs
    // and SEPs, the activity operation on array controllers only, reset on SEPs only, and any
    // other operation on every type, all unless refused.
    Core::FilterReturn verdict(const std::string& operation, const Core::Device& device)
    {
        const std::string type = device.getAttributeString(ATTR_NAME_TYPE);
        const auto* part = dynamic_cast<const Part*>(&device);
        const std::string key = part != nullptr ? part->key() : "root";
        bool allowed = true;
        if (operation == FlashOp)
        {
            allowed = type == ATTR_VALUE_TYPE_ARRAY_CONTROLLER || type == ATTR_VALUE_TYPE_HBA ||
                      type == ATTR_VALUE_TYPE_SEP;
        }
        else if (operation == ActivityOp)
        {
            allowed = type == ATTR_VALUE_TYPE_ARRAY_CONTROLLER;
        }
        else if (operation == ResetOp)
        {
            allowed = type == ATTR_VALUE_TYPE_SEP;
        }
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            allowed = allowed && m_refusals.count(operation + "@" + key) == 0;
        }
        Core::FilterReturn verdict;
        if (!allowed)
        {
            // A default FilterReturn stands for an allowed device; only the refusal sets a reason.
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
        }
        return verdict;
    }

    Core::OperationReturn flash(Core::DeviceOperation& operation, Core::Device& controller)
    {
        // The condition is copied out and polled with the mutex released, so it may call trace or
        // other locking members without deadlocking on the non-recursive mutex.
        std::function<bool()> hold;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            hold = m_holdFlash;
        }
        while (hold && !hold())
        {
            // Each poll waits 1000 ms of Platform::Clock before checking again.
            Platform::Clock::sleepMs(1000);
        }
        std::vector<std::string> arguments;
        std::vector<std::string> uniqueIds;
        // Each argument entry carries its kind and a name-value pair; all of them are recorded,
        // but only action arguments named unique id select SEPs.
        for (auto it = operation.argumentsBegin(); it != operation.argumentsEnd(); ++it)
        {
            arguments.push_back(it->second.first + "=" + it->second.second.toString());
            if (it->first == Core::DeviceOperation::ACTION_ARGUMENT &&
                it->second.first == ATTR_NAME_UNIQUE_ID)
            {
                uniqueIds.push_back(it->second.second.toString());
            }
        }
        const std::string key = static_cast<Part&>(controller).key();
        // The lock is held from here to the end, including the model lookups and the trace
        // updates.
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_breakFlash)
        {
            throw std::runtime_error("the flash broke off");
        }
        m_lastFlashArguments = arguments;
        // Checks run in a fixed order: outright failure, then the image, then the selection; each
        // of them records its own trace line and returns without touching the model.
        if (m_failures.count(FlashOp + "@" + key) != 0)
        {
            m_trace.push_back("flash " + key + " failed");
            return Core::OperationReturn(ATTR_VALUE_STATUS_FAILURE);
        }
        // The image must be one registered with the library, whole.
        const auto image =
            Common::ImageBufferRegistry::find(operation.getArgumentString(ATTR_NAME_BUFFER_ADDRESS));
        // The size argument must be the image's byte count in decimal: for a 4096-byte image,
        // "4096".
        if (!image || std::to_string(image->size()) != operation.getArgumentString(ATTR_NAME_BUFFER_SIZE))
        {
            m_trace.push_back("flash " + key + " bad image");
            return Core::OperationReturn(ATTR_VALUE_STATUS_ARGUMENT_INVALID);
        }
        if (uniqueIds.empty())
        {
            m_trace.push_back("flash " + key + " nothing selected");
            return Core::OperationReturn(ATTR_VALUE_STATUS_ARGUMENT_MISSING);
        }
        std::string flashed;
        Common::list<Core::OperationReturn> failures;
        for (const std::string& uniqueId : uniqueIds)
        {
            // Throws if no device under the controller carries the unique id; the exception leaves
            // the flash, and any pending revisions already queued by this call stay queued.
            SepModel& sep = findSepByUniqueId(controller, uniqueId);
            // A SEP whose flash fails is still listed, so the trace names every selected SEP in
            // argument order.
            flashed += (flashed.empty() ? "" : ",") + sep.key;
            const auto failure = m_flashFailures.find(sep.key);
            if (failure != m_flashFailures.end())
            {
                Core::OperationReturn failed(ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR);
                failed.setAttribute(Core::Attribute(ATTR_NAME_UNIQUE_ID, uniqueId));
                for (const auto& [name, value] : failure->second)
                {
                    failed.setAttribute(Core::Attribute(name, value));
                }
                failures.push_back(failed);
                continue;
            }
            const auto other = m_cameBackWith.find(sep.key);
            // With SEP:3 and SEP:4 selected and SEP:4 set to fail, only SEP:3 gets a pending
            // revision, and the trace reads "flash AC:1 SEP:3,SEP:4".
            m_pending[sep.key] = other != m_cameBackWith.end() ? other->second : m_imageRevision;
        }
        m_trace.push_back("flash " + key + " " + flashed);
        // Any single failure turns the whole result into a list of the failures, even when other
        // SEPs were flashed.
        if (!failures.empty())
        {
            Core::OperationReturn result(ATTR_VALUE_STATUS_OPERATION_RETURN_LIST);
            result.setAttribute(
                Core::Attribute(ATTR_NAME_OPERATION_RETURN_LIST, Core::AttributeValue(failures)));
            return result;
        }
        return Core::OperationReturn();
    }

    Core::OperationReturn activity(Core::DeviceOperation& operation, Core::Device& controller)
    {
        const std::string key = static_cast<Part&>(controller).key();
        // Only the disable value counts as a pause; any other state, missing included, is treated
        // as a resume.
        const bool pause = operation.getArgumentString(ATTR_NAME_BACKGROUND_ACTIVITY_STATE) ==
                           ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE;
        // The suffix appears only when hotplug events are not disabled, giving for example "resume
        // AC:1 hotplug-events-on".
        const std::string hotplug = operation.getArgumentString(ATTR_NAME_DISABLE_HOTPLUG_EVENTS) ==
                                            ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE
                                        ? ""
                                        : " hotplug-events-on";
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Traced before the failure checks, so refused and failed steps appear in the trace too.
        m_trace.push_back(std::string(pause ? "pause " : "resume ") + key + hotplug);
        const std::string step = key + (pause ? ":pause" : ":resume");
        // A scripted refusal with attributes takes precedence over failOperation for the same
        // step.
        const auto refused = m_activityFailures.find(step);
        if (refused != m_activityFailures.end())
        {
            Core::OperationReturn result(ATTR_VALUE_STATUS_FAILURE);
            for (const auto& [name, value] : refused->second)
            {
                result.setAttribute(Core::Attribute(name, value));
            }
            return result;
        }
        const bool failing = m_failures.count(ActivityOp + "@" + step) != 0;
        return failing ? Core::OperationReturn(ATTR_VALUE_STATUS_FAILURE) : Core::OperationReturn();
    }

    Core::OperationReturn reset(Core::Device& device)
    {
        const std::string key = static_cast<Part&>(device).key();
        const std::lock_guard<std::mutex> lock(m_mutex);
        // The trace records every reset, including the ones that fail outright.
        m_trace.push_back("reset " + key);
        // An outright failure returns before the model changes, so the pending revision stays
        // queued for a later reset.
        if (m_failures.count(ResetOp + "@" + key) != 0)
        {
            return Core::OperationReturn(ATTR_VALUE_STATUS_FAILURE);
        }
        // Throws for a key that names no SEP, after the trace line is recorded.
        SepModel& sep = findSep(key);
        if (m_neverBack.count(key) != 0)
        {
            sep.present = false;
        }
        const auto pending = m_pending.find(key);
        if (pending != m_pending.end())
        {
            sep.attributes[ATTR_NAME_FIRMWARE_REVISION] = pending->second;
            // Erased once applied, so a second reset without a new flash leaves the revision as it
            // is.
            m_pending.erase(pending);
        }
        return m_failedAfterRestart.count(key) != 0 ? Core::OperationReturn(ATTR_VALUE_STATUS_FAILURE)
                                                    : Core::OperationReturn();
    }

private:
    // Runs the change with m_mutex held; used by the scripting setters.
    template <class Change>
    void locked(Change change)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        change();
    }
    // Returned by value, so callers walk a copy while other threads may change the model.
    std::vector<ControllerModel> snapshot() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_controllers;
    }
    // Callers must hold m_mutex; throws when no controller has the key.
    ControllerModel& findController(const std::string& key)
    {
        for (ControllerModel& controller : m_controllers)
        {
            if (controller.key == key)
            {
                return controller;
            }
        }
        throw std::runtime_error("no controller " + key);
    }
    // Callers must hold m_mutex; searches every controller and enclosure and throws when no SEP
    // has the key.
    SepModel& findSep(const std::string& key)
    {
        for (ControllerModel& controller : m_controllers)
        {
            for (EnclosureModel& box : controller.enclosures)
            {
                for (SepModel& sep : box.seps)
                {
                    if (sep.key == key)
                    {
                        return sep;
                    }
                }
            }
        }
        throw std::runtime_error("no SEP " + key);
    }
    // Searches the library's tree downward from the controller for a device with that unique id
    // attribute, then maps the first match back to the model through its Part key.
    SepModel& findSepByUniqueId(Core::Device& controller, const std::string& uniqueId)
    {
        Core::DeviceList seps;
        Core::DeviceFinder finder(controller.GetSharedPtr());
        finder.addCriterion(ATTR_NAME_UNIQUE_ID, uniqueId);
        finder.find(seps, Core::DeviceFinder::MODE_DOWN);
        if (seps.empty())
        {
            throw std::runtime_error("no SEP with unique id " + uniqueId);
        }
        return findSep(static_cast<Part&>(**seps.begin()).key());
    }

    mutable std::mutex m_mutex;
    std::vector<ControllerModel> m_controllers;
    // Incremented by controller, enclosure and sep alike; it both numbers keys and seeds default
    // WWIDs.
    int m_count = 0;
    std::string m_imageRevision;
    std::map<std::string, std::string> m_cameBackWith;
    std::set<std::string> m_neverBack;
    std::map<std::string, std::map<std::string, std::string>> m_flashFailures;
    std::set<std::string> m_failures;
    std::map<std::string, std::map<std::string, std::string>> m_activityFailures;
    std::set<std::string> m_refusals;
    std::set<std::string> m_failedAfterRestart;
    // SEP key to the revision it will report after its next successful reset; filled by flash,
    // drained by reset.
    std::map<std::string, std::string> m_pending;
    std::function<bool()> m_holdFlash;
    // Set by breakFlash and never cleared, so every flash after it throws.
    bool m_breakFlash = false;
    std::vector<std::string> m_trace;
    std::vector<std::string> m_lastFlashArguments;
};

// One operation of the world, named and acting as the library's operation of
// that name does, on the test devices (and the root, for discovery).
class WorldOperation : public Core::DeviceOperation,
                       public Schema::VisitorModRoot,
                       public CoreTest::VisitorOf<Part>
{
public:
    WorldOperation(FlashWorld& world, std::string name, EnAction action, int runFlags)
        : DeviceOperation(runFlags), m_world(world), m_name(std::move(name)), m_action(action)
    {
    }

    std::string name() const override { return m_name; }
    EnAction action() const override { return m_action; }

    using DeviceOperation::visit;
    // Only discovery does anything at the root; a read operation registered on the root returns a
    // default result without acting.
    Core::OperationReturn visit(Schema::ModRoot& root) override
    {
        if (m_action == ACTION_DISCOVER)
        {
            m_world.discoverControllers(root);
        }
        return Core::OperationReturn();
    }
    // Discovery and read are handled by action; a write dispatches by name, and any write name
    // other than flash or activity goes to reset.
    Core::OperationReturn visit(Part& device) override
    {
        switch (m_action)
        {
        case ACTION_DISCOVER:
            m_world.discoverBelow(device, device.key());
            return Core::OperationReturn();
        case ACTION_READ:
            m_world.read(device, device.key());
            return Core::OperationReturn();
        default:
            break;
        }
        if (m_name == FlashOp)
        {
            return m_world.flash(*this, device);
        }
        if (m_name == ActivityOp)
        {
            return m_world.activity(*this, device);
        }
        return m_world.reset(device);
    }

private:
    class WorldFilter : public Core::Filter
    {
    public:
        WorldFilter(FlashWorld& world, std::string operation)
            : m_world(world), m_operation(std::move(operation))
        {
        }

    protected:
        Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
        {
            return m_world.verdict(m_operation, *device);
        }

    private:
        FlashWorld& m_world;
        std::string m_operation;
    };

    // Each call builds a new filter bound to this operation's name, so verdict always judges by
    // the name the operation was registered under.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override
    {
        return Common::shared_ptr<Core::Filter>(new WorldFilter(m_world, m_name));
    }

    FlashWorld& m_world;
    std::string m_name;
    EnAction m_action;
};

// Puts the world's operations in place of the library's discovery of the root
// and as the operations of the test devices, for the lifetime of the object.
class WorldOperations
{
public:
    // Both prototype lists are cleared after the library's start, so only the operations added
    // below remain for the root and for Part devices.
    explicit WorldOperations(FlashWorld& world)
    {
        // The library's own start registers its operations first, so that
        // the world's stand in their place.
        TavFlash::startLibrary();
        clear();
        add<Schema::ModRoot>(world, OPERATION_DISCOVER_ARRAY_CONTROLLERS,
                             Core::DeviceOperation::ACTION_DISCOVER);
        add<Schema::ModRoot>(world, OPERATION_DISCOVER_HOST_BUS_ADAPTERS, Core::DeviceOperation::ACTION_READ);
        add<Part>(world, OPERATION_DISCOVER_STORAGE_ENCLOSURES, Core::DeviceOperation::ACTION_DISCOVER);
        add<Part>(world, OPERATION_READ_ARRAY_CONTROLLER_INFO, Core::DeviceOperation::ACTION_READ);
        // The write operations are registered with run flags 7, the others with the default 15.
        add<Part>(world, FlashOp, Core::DeviceOperation::ACTION_WRITE, 7);
        add<Part>(world, ActivityOp, Core::DeviceOperation::ACTION_WRITE, 7);
        add<Part>(world, ResetOp, Core::DeviceOperation::ACTION_WRITE, 7);
    }
    // Clears both lists, so after the object goes neither the world's nor the library's prototypes
    // remain for these classes.
    ~WorldOperations() { clear(); }
    // Copying is deleted so that the lists are cleared once, by a single owner.
    WorldOperations(const WorldOperations&) = delete;
    WorldOperations& operator=(const WorldOperations&) = delete;

private:
    template <class Class>
    void add(FlashWorld& world, const std::string& name, Core::DeviceOperation::EnAction action,
             int runFlags = 15)
    {
        Core::DeviceOperationRegistry<Class>::prototypes().push_back(
            Common::shared_ptr<Core::DeviceOperation>(new WorldOperation(world, name, action, runFlags)));
    }
    // Clears the root's and Part's prototype lists only; other device classes keep theirs.
    static void clear()
    {
        Core::DeviceOperationRegistry<Schema::ModRoot>::prototypes().clear();
        Core::DeviceOperationRegistry<Part>::prototypes().clear();
    }
};

} // namespace EngineTest
