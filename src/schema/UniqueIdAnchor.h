#pragma once

#include "core/Device.h"

#include <string>

namespace Schema
{

// The unique ids of devices below a controller: the id of an anchor device
// found from the parent upwards, then "," tag ":" key. The id names the
// device's controller (or adapter) and its own key, not the path through the
// tree, so it stays the same wherever below the controller the device is
// found.
//
// Without an anchor the piece stands alone (",S:4"): only a device that is
// not yet attached has none, and discovery attaches every device below its
// controller before its id is published.

// Anchor: the nearest array controller, else host bus adapter, else failed
// array controller, starting with the parent.
std::string idBelowController(const Core::Device& device, const std::string& tag, const std::string& key);
// Anchor: the nearest array controller, else failed array controller,
// starting with the parent; "xxx" for a device without a parent.
std::string idBelowArrayController(const Core::Device& device, const std::string& tag,
                                   const std::string& key);
// Anchor: the parent itself.
std::string idBelowParent(const Core::Device& device, const std::string& tag, const std::string& key);
// Anchor: the nearest storage volume, starting with the parent.
std::string idBelowStorageVolume(const Core::Device& device, const std::string& tag, const std::string& key);

} // namespace Schema
