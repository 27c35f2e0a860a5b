#pragma once

#include "common/Map.h"
#include "common/SharedPtr.h"
#include "core/Device.h"

namespace Operations
{

// The spares active in one logical drive: the device number of each spare to
// the device number of the drive it stands in for.
using ActiveSpareMap = Common::map<unsigned short, unsigned short>;

// Reads the logical drive's status (Sense Logical Drive Status through its
// controller transport) and answers its active spares: the active spare
// bitmap and the spare-to-replace array, each in the legacy or extended form
// the controller's device count calls for. Empty when the command fails; the
// command's status goes nowhere.
ActiveSpareMap readActiveSpareMap(Common::shared_ptr<Core::Device> logicalDrive);

} // namespace Operations
