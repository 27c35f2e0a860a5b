#pragma once

#include "core/DeviceOperation.h"
#include "core/Filter.h"
#include "core/FilterReturn.h"

namespace Operations
{

// The raw command operations take a client's command object or request
// record as a pointer held in an argument. The pointer counts only when the
// argument holds exactly a T* (a derived class's pointer must be stored as a
// pointer to the base class) and it is not null; otherwise the answer is
// null, as for an absent argument.
template <class T>
T* heldPointer(const Core::DeviceOperation& operation, const char* name)
{
    if (!operation.hasArgument(name))
    {
        return nullptr;
    }
    return operation.getArgument(name).any().get<T*>();
}

// The availability of a raw command operation on a device: refused while the
// device's array controller (the device itself, or the nearest one above it)
// runs an online firmware activation, a pending one included when
// refusePending is set; then refused with the reason when the device lacks
// the transport (hasTransport false). The first refusal's reason stays.
Core::FilterReturn rawCommandVerdict(Common::shared_ptr<Core::Device> device, int refusePending,
                                     bool hasTransport, const char* noTransportReason);

} // namespace Operations
