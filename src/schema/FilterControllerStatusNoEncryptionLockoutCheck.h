#pragma once

#include "core/Filter.h"

namespace Schema
{

// Refuses an operation while the array controller that owns the device (the
// device itself, else its nearest array controller, else its nearest failed
// array controller) does not report ATTR_VALUE_STATUS_OK, or when there is
// no such controller. The encryption lock is not looked at.
class FilterControllerStatusNoEncryptionLockoutCheck : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

} // namespace Schema
