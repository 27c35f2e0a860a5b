#pragma once

#include "common/SharedPtr.h"
#include "core/FilterReturn.h"

namespace Core
{

class Device;

// The availability test of one operation on one device. An operation makes a
// new filter for every test (DeviceOperation::pFilter).
//
// A filter made of other filters starts from an allowed verdict, applies its
// sub-filters in a fixed order, takes each one's verdict as its own and stops
// at the first refusal; where it refuses on its own account it calls
// FilterReturn::setUnavailable (and setComment).
class Filter
{
public:
    virtual ~Filter() = default;

    // The verdict of the filter's own test. The device stays alive for the
    // whole test.
    FilterReturn apply(Common::shared_ptr<Device> device) const;

protected:
    virtual FilterReturn applyImpl(Common::shared_ptr<Device> device) const = 0;
};

} // namespace Core
