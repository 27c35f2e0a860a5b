#pragma once

#include "common/SharedPtr.h"
#include "core/Device.h"
#include "core/FilterReturn.h"

namespace Operations
{

// Whether a drive's controller takes deferred updates for it: the
// controller's status and online activation (controllerFlashVerdict; a
// pending initiation refused too when refusePendingActivation is set), then
// the controller's image-format version (none reported:
// ATTR_VALUE_UNAVAILABLE_REASON_PLOV_VERSION_NOT_AVAILABLE; a drive
// interface outside the kinds of that version:
// ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_NOT_SUPPORTED_BY_PLOV). A drive
// without an array controller is not applicable.
Core::FilterReturn deferredUpdateVerdict(const Common::shared_ptr<Core::Device>& drive,
                                         bool refusePendingActivation);

// The drive-type rule of a deferred update: a drive without a drive type
// (ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_UNAVAILABLE), or one the host
// reaches directly, through its type or the HBA mode of its controller or
// port, now or pending, or an unassigned drive on a port in mixed mode
// (ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_HBA).
Core::FilterReturn deferredUpdateDriveTypeVerdict(const Common::shared_ptr<Core::Device>& drive);

} // namespace Operations
