#pragma once

#include "common/List.h"
#include "common/Pair.h"
#include "common/SharedPtr.h"
#include "core/AttributePublisher.h"
#include "core/AttributeValue.h"
#include "core/DevicePublisher.h"
#include "core/OperationReturn.h"
#include "core/ReenumerateContext.h"
#include "core/VisitorDevice.h"

#include <cstdint>
#include <string>

namespace Core
{

class Capability;
class Device;
class Filter;

// Base of every operation. An operation is a visitor over devices: performing
// it on a device runs the code it has for that device's own class, found by
// double dispatch (visit -> OperationSource::accept -> the class's visitor
// interface). A concrete operation derives from this class and from the
// visitor interface of every device class it serves.
//
// Operation objects are prototypes shared by every device of a type: the
// arguments and the context stored here are seen by whoever runs the
// operation next, until they are cleared. Set the arguments and perform the
// operation on one thread.
class DeviceOperation : public VisitorDevice, public AttributePublisher, public DevicePublisher
{
public:
    enum EnAction : std::int32_t
    {
        ACTION_READ = 0,
        ACTION_WRITE = 1,
        ACTION_DISCOVER = 2,
        ACTION_ASSOCIATION = 3,
        // Not a kind of operation: the tag of every argument a client sets.
        ACTION_ARGUMENT = 8,
    };

    // Run flags: in which passes of a re-enumeration the operation runs.
    enum RunFlag : int
    {
        RUN_IN_TOP_DOWN = 0x3, // either bit
        RUN_IN_ASSOCIATIONS = 0x4,
        RUN_IN_BOTTOM_UP = 0x8,
    };

    // Tag, then name and value.
    using Argument = Common::pair<EnAction, Common::pair<std::string, AttributeValue>>;
    using Arguments = Common::list<Argument>;

    explicit DeviceOperation(int runFlags);
    virtual ~DeviceOperation() = 0;

    // Lets the device accept this operation: the operation's code for the
    // device's class runs, or the device answers
    // ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE.
    OperationReturn visit(Device& device) override;
    // The arguments the operation accepts on the device; by default a bare
    // root.
    virtual Common::shared_ptr<Capability> capability(Common::shared_ptr<Device> device);
    // The operation's OPERATION_ name.
    virtual std::string name() const = 0;
    virtual EnAction action() const = 0;

    // A new availability filter on every call.
    Common::shared_ptr<Filter> pFilter() const { return pFilterImpl(); }

    int getRunFlags() const { return m_runFlags; }

    // Removes a stored argument equal in tag, name and held value, then
    // appends the new one: the same name with another value makes a second
    // entry, the same value moves to the end.
    void setArgument(const Argument& argument);
    // Sets an argument tagged ACTION_ARGUMENT.
    void setArgument(const std::string& name, const AttributeValue& value);
    // The value of the first argument of that name, whatever its tag; a value
    // holding nothing when there is none.
    AttributeValue getArgument(const std::string& name) const;
    // The text of that first value; the empty text when there is none.
    std::string getArgumentString(const std::string& name) const;
    bool hasArgument(const std::string& name) const;
    // True when the argument exists and the text of its first value equals
    // the text.
    bool argumentEquals(const std::string& name, const std::string& text) const;
    // Every argument in the order set; operations that take several values of
    // one name read the entries tagged ACTION_ARGUMENT.
    Arguments::const_iterator argumentsBegin() const { return m_arguments.begin(); }
    Arguments::const_iterator argumentsEnd() const { return m_arguments.end(); }
    void clearArguments();

    // The context of the run performing the operation; empty until a pass
    // first gives it one.
    Common::shared_ptr<ReenumerateContext> getContext() const { return m_context; }
    void setContext(Common::shared_ptr<ReenumerateContext> context);

private:
    virtual Common::shared_ptr<Filter> pFilterImpl() const;

    Arguments::const_iterator findArgument(const std::string& name) const;

    int m_runFlags;
    Arguments m_arguments;
    Common::shared_ptr<ReenumerateContext> m_context;
};

} // namespace Core
