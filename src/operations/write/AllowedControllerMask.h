#pragma once

#include "common/StringList.h"

#include <string>

namespace Operations
{

// The library-wide setting that decides which RAID controllers discovery may
// take, by controller name: a mask type and a list of names. With
// ATTR_VALUE_MASK_TYPE_ENABLED only the listed names pass, with
// ATTR_VALUE_MASK_TYPE_DISABLED every name but the listed ones. At load the
// type is ..._DISABLED and the list empty, so every name passes. Only
// WriteAllowedControllerDiscovery changes it.
class AllowedControllerMask
{
public:
    // Whether discovery may take a controller of that name (exact texts).
    static bool isAllowed(const std::string& name);
    // Replaces the whole mask.
    static void replace(const std::string& maskType, const Common::StringList& names);
    static std::string maskType();
    static bool lists(const std::string& name);
};

// The test discovery applies to each controller name.
inline bool isControllerDiscoveryAllowed(const std::string& name)
{
    return AllowedControllerMask::isAllowed(name);
}

} // namespace Operations
