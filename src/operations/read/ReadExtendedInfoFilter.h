#pragma once

#include "core/Filter.h"

namespace Operations
{

// The extended health logs are read from solid-state drives (SAS and SATA,
// 4K-sector forms included) and NVMe drives; any other interface, hard
// disks among them, is NOT_APPLICABLE.
class ReadExtendedInfoFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

} // namespace Operations
