#pragma once

#include "core/AttributeSource.h"

#include <string>

namespace Operations
{

// The value of a boolean attribute: for the name "ATTR_NAME_" + word, the
// text "ATTR_VALUE_" + word + "_TRUE" or "_FALSE".
std::string booleanValue(const std::string& name, bool flag);

// Stores the boolean attribute, replacing an attribute of that name.
void publishBoolean(Core::AttributeSource& target, const std::string& name, bool flag);

} // namespace Operations
