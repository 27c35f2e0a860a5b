#pragma once

#include "core/Filter.h"

namespace Schema
{

// Refuses an operation while the owning array controller performs an online
// firmware activation (see isOfaRunning). A pending initiation refuses it
// only when the filter is made with refusePending set. A device without a
// controller is allowed.
class FilterOFAStatus : public Core::Filter
{
public:
    explicit FilterOFAStatus(int refusePending) : m_refusePending(refusePending) {}

protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;

private:
    int m_refusePending;
};

} // namespace Schema
