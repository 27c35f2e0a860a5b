#pragma once

#include "commands/ControllerIdentityLayouts.h"
#include "common/CopyPtr.h"

namespace Operations
{

// The identify controller reply holds dwEvenMoreControllerFlags: bit 20 of
// dwYetMoreControllerFlags is set and the fixed part reaches past offset 268.
bool hasEvenMoreControllerFlags(const Common::copy_ptr<IDENTIFY_CONTROLLER>& identify);

// The reply holds dwExtraControllerFlags: bit 20 of dwYetMoreControllerFlags
// is set and the fixed part reaches past offset 286.
bool hasExtraControllerFlags(const Common::copy_ptr<IDENTIFY_CONTROLLER>& identify);

// The controller answers sense feature pages: the reply holds
// dwEvenMoreControllerFlags and its bit 31 is set.
bool supportsSenseFeaturePages(const Common::copy_ptr<IDENTIFY_CONTROLLER>& identify);

} // namespace Operations
