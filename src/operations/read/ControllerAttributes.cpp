/*
 * Builds the text of a boolean attribute value from the attribute's name and stores it under that
 * name.
 */
#include "operations/read/ControllerAttributes.h"

#include "operations/AttributeWriting.h"

#include <string_view>

namespace Operations
{

std::string booleanValue(const std::string& name, bool flag)
{
    constexpr std::string_view namePrefix = "ATTR_NAME_";
    // A name without the prefix is used whole; e.g. "CACHE" with true gives
    // "ATTR_VALUE_CACHE_TRUE", and "ATTR_NAME_CACHE" gives the same text.
    const std::string word =
        name.compare(0, namePrefix.size(), namePrefix) == 0 ? name.substr(namePrefix.size()) : name;
    return "ATTR_VALUE_" + word + (flag ? "_TRUE" : "_FALSE");
}

void publishBoolean(Core::AttributeSource& target, const std::string& name, bool flag)
{
    set(target, name, booleanValue(name, flag));
}

} // namespace Operations
