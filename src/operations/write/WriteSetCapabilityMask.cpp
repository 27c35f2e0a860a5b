/*
 * Turns capability words on or off from the run's arguments and publishes each word's two values
 * with its current state. wordNamed finds a word's texts by argument name with a linear search
 * over capabilityMaskWords, giving null when nothing matches. visit applies each argument as soon
 * as it is checked, so a later bad argument leaves earlier changes in place.
 */
#include "operations/write/WriteSetCapabilityMask.h"

#include "core/CapabilityMaskFlags.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/write/RootSettingCapability.h"
#include "operations/write/WriteSetCapabilityMaskFilter.h"

namespace Operations
{

namespace
{

const Core::CapabilityMaskWordTexts* wordNamed(const std::string& argumentName)
{
    for (const Core::CapabilityMaskWordTexts& texts : Core::capabilityMaskWords())
    {
        if (argumentName == texts.argumentName)
        {
            return &texts;
        }
    }
    return nullptr;
}

} // namespace

WriteSetCapabilityMask::WriteSetCapabilityMask() : Core::DeviceOperation(RunInPasses) {}

std::string WriteSetCapabilityMask::name() const
{
    return OPERATION_WRITE_SET_CAPABILITY_MASK;
}

Core::DeviceOperation::EnAction WriteSetCapabilityMask::action() const
{
    return ACTION_WRITE;
}

Common::shared_ptr<Core::Filter> WriteSetCapabilityMask::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetCapabilityMaskFilter());
}

Core::OperationReturn WriteSetCapabilityMask::visit(Schema::ModRoot&)
{
    Core::OperationReturn result;
    for (auto it = argumentsBegin(); it != argumentsEnd(); ++it)
    {
        const std::string& argumentName = it->second.first;
        const Core::CapabilityMaskWordTexts* texts =
            it->first == ACTION_ARGUMENT ? wordNamed(argumentName) : nullptr;
        if (!texts)
        {
            // The status carries an empty argument name rather than the unknown one.
            Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, "", result);
            return result;
        }
        const std::string value = it->second.second.toString();
        // Values are compared as text, so the value must equal the word's enable or disable text
        // exactly.
        if (value == texts->enableValue)
        {
            Core::setCapabilityEnabled(texts->word, true);
        }
        else if (value == texts->disableValue)
        {
            Core::setCapabilityEnabled(texts->word, false);
        }
        else
        {
            Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, argumentName, result);
            return result;
        }
    }
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetCapabilityMask::capability(Common::shared_ptr<Core::Device>)
{
    RootSettingCapability tree;
    for (const Core::CapabilityMaskWordTexts& texts : Core::capabilityMaskWords())
    {
        const bool enabled = Core::isCapabilityEnabled(texts.word);
        auto word = tree.addArgument(texts.argumentName, ATTR_VALUE_CARDINALITY_SINGLE);
        // enableIsDefault marks exactly one of the two values as default; the word's current state
        // goes to the enable value and its opposite to the disable value.
        tree.addValue(word, texts.enableValue, texts.enableIsDefault, enabled);
        tree.addValue(word, texts.disableValue, !texts.enableIsDefault, !enabled);
    }
    return tree.root();
}

} // namespace Operations
