#pragma once

#include "core/DeviceOperation.h"
#include "core/Filter.h"
#include "core/FilterReturn.h"
#include "core/OperationReturn.h"
#include "core/vocabulary/StatusValues.h"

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

// The client's request record the argument holds, when a transport can
// carry it (Command::fitsTransport); otherwise the argument is reported
// invalid in the result and the answer is null.
template <class Record, class Command>
Record* carriedRecord(const Core::DeviceOperation& operation, const char* name, Core::OperationReturn& result)
{
    Record* record = heldPointer<Record>(operation, name);
    if (record == nullptr || !Command::fitsTransport(*record))
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, name, result);
        return nullptr;
    }
    return record;
}

// The result on a device without the transport the operation needs:
// nothing can be sent, so never a success; with the failure reason when one
// is given.
Core::OperationReturn noTransport(const char* failureReason = nullptr);

// Where a raw command operation looks for the array controller whose online
// firmware activation it respects: the controller commands at the device and
// above it (the controller they go to), the device commands at the device
// and below it (a drive or an expander has no controller below it, so only
// a controller's own device commands wait for its activation).
enum class ActivationSearch
{
    DeviceAndAbove,
    DeviceAndBelow,
};

// The verdict of the activation guard alone: refused while the first array
// controller found by the search runs an online firmware activation, a
// pending one included when refusePending is set; allowed when none is
// found.
Core::FilterReturn rawActivationVerdict(Common::shared_ptr<Core::Device> device, ActivationSearch search,
                                        int refusePending);

// The availability of a raw command operation on a device: the activation
// guard, then refused with the reason when the device lacks the transport
// (hasTransport false). The first refusal's reason stays.
Core::FilterReturn rawCommandVerdict(Common::shared_ptr<Core::Device> device, ActivationSearch search,
                                     int refusePending, bool hasTransport, const char* noTransportReason);

// The filter of the raw command operations that need nothing but the
// transport: rawCommandVerdict with the device's Transport.
template <class Transport>
class RawCommandFilter : public Core::Filter
{
public:
    RawCommandFilter(ActivationSearch search, int refusePending, const char* noTransportReason)
        : m_search(search), m_refusePending(refusePending), m_noTransportReason(noTransportReason)
    {
    }

protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        return rawCommandVerdict(device, m_search, m_refusePending,
                                 dynamic_cast<Transport*>(device.get()) != nullptr, m_noTransportReason);
    }

private:
    ActivationSearch m_search;
    int m_refusePending;
    const char* m_noTransportReason;
};

} // namespace Operations
