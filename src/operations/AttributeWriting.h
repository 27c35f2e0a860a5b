#pragma once

#include "core/AttributeSource.h"

#include <string>

namespace Operations
{

// Adds the attribute unless its text is empty.
inline void add(Core::AttributeSource& target, const std::string& name, const Core::AttributeValue& value)
{
    target.addAttribute(Core::Attribute(name, value));
}

// Stores the attribute, replacing one of the same name; an empty text is
// stored too.
inline void set(Core::AttributeSource& target, const std::string& name, const Core::AttributeValue& value)
{
    target.setAttribute(Core::Attribute(name, value));
}

} // namespace Operations
