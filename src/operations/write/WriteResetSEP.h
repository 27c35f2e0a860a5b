#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorSEP.h"

#include <string>

namespace Operations
{

// Makes a SEP activate the firmware it has received and restart: one WRITE
// BUFFER in mode 0x0F (activate deferred microcode), no data. It neither
// waits for the SEP nor looks for it again; a refusal, or a command that
// never reaches the SEP, fails the run with the command's status.
class WriteResetSEP : public Schema::VisitorSEP,
                      public Core::DeviceOperation,
                      public Core::CapabilityPublisher
{
public:
    WriteResetSEP();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::SEP& sep) override;

private:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
