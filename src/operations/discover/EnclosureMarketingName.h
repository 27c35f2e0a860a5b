#pragma once

#include "common/SharedPtr.h"
#include "core/Device.h"

namespace Operations
{

// Sets ATTR_NAME_MARKETING_NAME of an enclosure: the display name of its
// product id, else of its normalised product id, else "Storage Enclosure".
void getEnclosureMarketingName(const Common::shared_ptr<Core::Device>& enclosure);

// Adds ATTR_NAME_MARKETING_NAME of a SEP: the display name of its product id
// as it stands, else "SEP".
void getSepMarketingName(Core::Device& sep);

} // namespace Operations
