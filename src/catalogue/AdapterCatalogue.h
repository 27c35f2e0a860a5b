#pragma once

#include <span>
#include <string_view>

namespace Catalogue
{

// The host bus adapter models the system names, by subsystem key: the
// unsigned decimal text of subsystem vendor id << 16 | subsystem id.
struct AdapterModel
{
    std::string_view subsystemKey;
    std::string_view marketingName;
    // "ATTR_VALUE_HBA_NAME_" and the model's code name.
    std::string_view codeName;
};

std::span<const AdapterModel> adapterModels();

} // namespace Catalogue
