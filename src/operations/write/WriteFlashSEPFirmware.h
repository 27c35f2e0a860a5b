#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorArrayController.h"
#include "schema/VisitorHostBusAdapter.h"
#include "schema/VisitorSEP.h"

#include <string>

namespace Operations
{

// Writes firmware to the SEPs below a controller or host bus adapter, or to
// one SEP.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class WriteFlashSEPFirmware : public Schema::VisitorArrayController,
                              public Schema::VisitorSEP,
                              public Schema::VisitorHostBusAdapter,
                              public Core::DeviceOperation,
                              public Core::CapabilityPublisher,
                              public NotYetBuilt
{
public:
    WriteFlashSEPFirmware();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::SEP& sep) override;
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;
};

} // namespace Operations
