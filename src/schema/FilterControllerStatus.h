#pragma once

#include "core/Filter.h"

namespace Schema
{

// The controller-status test of the flash operations: the verdict of
// FilterControllerStatusNoEncryptionLockoutCheck, and while that allows, a
// refusal when the owning array controller is locked for want of its
// encryption boot password.
class FilterControllerStatus : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

} // namespace Schema
