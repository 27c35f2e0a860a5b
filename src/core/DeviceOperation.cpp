/*
 * Stores an operation's run flags, arguments and context, and sends each visit back to the device
 * for double dispatch. Arguments live in a list that is searched linearly. setArgument removes
 * only an entry equal in tag, name and value, while the lookups by name return the earliest entry
 * of that name. Capability and filter are built anew on every call.
 */
#include "core/DeviceOperation.h"

#include "core/Capability.h"
#include "core/Device.h"
#include "core/NullFilter.h"

namespace Core
{

DeviceOperation::DeviceOperation(int runFlags) : m_runFlags(runFlags) {}

DeviceOperation::~DeviceOperation() = default;

OperationReturn DeviceOperation::visit(Device& device)
{
    // The device calls back into the visitor interface of its own class.
    return device.accept(*this);
}

Common::shared_ptr<Capability> DeviceOperation::capability(Common::shared_ptr<Device>)
{
    return Common::shared_ptr<Capability>(new Capability());
}

Common::shared_ptr<Filter> DeviceOperation::pFilterImpl() const
{
    return Common::shared_ptr<Filter>(new NullFilter());
}

void DeviceOperation::setArgument(const Argument& argument)
{
    for (auto it = m_arguments.begin(); it != m_arguments.end(); ++it)
    {
        // The break removes at most one equal entry, and the erased iterator is not used again.
        if (it->first == argument.first && it->second.first == argument.second.first &&
            it->second.second.any() == argument.second.second.any())
        {
            m_arguments.erase(it);
            break;
        }
    }
    m_arguments.push_back(argument);
}

void DeviceOperation::setArgument(const std::string& name, const AttributeValue& value)
{
    // Client arguments always carry the ACTION_ARGUMENT tag.
    setArgument(Argument(ACTION_ARGUMENT, Common::pair<std::string, AttributeValue>(name, value)));
}

DeviceOperation::Arguments::const_iterator DeviceOperation::findArgument(const std::string& name) const
{
    auto it = m_arguments.begin();
    // The tag is ignored, so the first entry of that name is found, whatever kind it is.
    while (it != m_arguments.end() && it->second.first != name)
    {
        ++it;
    }
    return it;
}

AttributeValue DeviceOperation::getArgument(const std::string& name) const
{
    auto found = findArgument(name);
    // An AttributeValue holding an empty Any stands for a missing argument.
    return found == m_arguments.end() ? AttributeValue(Common::Any()) : found->second.second;
}

std::string DeviceOperation::getArgumentString(const std::string& name) const
{
    auto found = findArgument(name);
    return found == m_arguments.end() ? std::string() : found->second.second.toString();
}

bool DeviceOperation::hasArgument(const std::string& name) const
{
    return findArgument(name) != m_arguments.end();
}

bool DeviceOperation::argumentEquals(const std::string& name, const std::string& text) const
{
    auto found = findArgument(name);
    // A missing argument gives false, even when the text is empty.
    return found != m_arguments.end() && found->second.second.toString() == text;
}

void DeviceOperation::clearArguments()
{
    m_arguments.clear();
}

void DeviceOperation::setContext(Common::shared_ptr<ReenumerateContext> context)
{
    m_context = context;
}

} // namespace Core
