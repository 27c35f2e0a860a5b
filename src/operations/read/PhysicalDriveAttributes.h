#pragma once

#include "core/AttributeSource.h"
#include "operations/read/ControllerAttributes.h"

#include <string>

// How the physical drive reading publishes: most attributes only when their
// text is not empty (an empty one leaves the attribute as it was), some
// whatever their text.
namespace Operations::PhysicalDriveAttributes
{

inline void add(Core::AttributeSource& drive, const char* name, const Core::AttributeValue& value)
{
    drive.addAttribute(Core::Attribute(name, value));
}

inline void set(Core::AttributeSource& drive, const char* name, const Core::AttributeValue& value)
{
    drive.addAttribute(Core::Attribute(name, value), true);
}

inline std::string booleanText(const char* name, bool flag)
{
    return booleanValue(name, flag);
}

} // namespace Operations::PhysicalDriveAttributes
