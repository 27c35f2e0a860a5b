#pragma once

#include "core/OperationReturn.h"
#include "core/VisitorDevice.h"
#include "core/vocabulary/StatusValues.h"

namespace Core
{

// The accept of a device class: when the operation implements the class's
// visitor interface, its visit of the device as that class; otherwise a
// result with ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE, and the operation does
// nothing. Every device class accepts this way:
//
//     OperationReturn Array::accept(Core::VisitorDevice& visitor)
//     {
//         return Core::acceptAs<VisitorArray>(*this, visitor);
//     }
template <class Visitor, class DeviceClass>
OperationReturn acceptAs(DeviceClass& device, VisitorDevice& visitor)
{
    if (Visitor* typed = dynamic_cast<Visitor*>(&visitor))
    {
        return typed->visit(device);
    }
    return OperationReturn(ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
}

} // namespace Core
