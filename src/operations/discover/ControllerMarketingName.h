#pragma once

#include "core/AttributeSource.h"

#include <string>

namespace Operations
{

// The display text of the product line alone: the answer when nothing better
// is known.
inline constexpr char DefaultMarketingName[] = "Ostrel Array";

// The human-readable model name of a RAID controller, from its attributes:
// the display name of its ATTR_NAME_CONTROLLER_NAME (the empty text for
// ATTR_VALUE_CONTROLLER_NAME_GENERIC_SEPHIN); for a name without one, its
// trimmed vendor, family (when present) and product identifiers joined by
// single blanks; DefaultMarketingName without a controller name or without
// either identifier.
std::string controllerMarketingName(const Core::AttributeSource& controller);

} // namespace Operations
