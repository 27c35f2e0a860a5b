#pragma once

#include "core/AttributeSource.h"

#include <string>

namespace Operations
{

// Adds the value under the name, replacing an attribute of that name; a
// value whose text is empty is not stored (the earlier one stays).
void addValue(Core::AttributeSource& target, const std::string& name, const Core::AttributeValue& value);

// Stores the text under the name, replacing an attribute of that name; an
// empty text is stored too.
void publishTextAttribute(Core::AttributeSource& target, const std::string& name, const std::string& value);

// The value of a boolean attribute: for the name "ATTR_NAME_" + word, the
// text "ATTR_VALUE_" + word + "_TRUE" or "_FALSE".
std::string booleanValue(const std::string& name, bool flag);

// Stores the boolean attribute, replacing an attribute of that name.
void publishBoolean(Core::AttributeSource& target, const std::string& name, bool flag);

} // namespace Operations
