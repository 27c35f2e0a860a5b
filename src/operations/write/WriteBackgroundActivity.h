#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorArrayController.h"
#include "schema/VisitorNonOstrelArrayPhysicalDrive.h"
#include "schema/VisitorSEP.h"
#include "sysmod/CSMIDevice.h"

#include <string>

namespace Operations
{

// Pauses or resumes background activity around a flash: of an array
// controller (controller command 0x98 or 0x99), or, for a SEP or a drive
// behind a CSMI host bus adapter, of that adapter (a CSMI pause or resume for
// the device's SAS address).
//
// ATTR_NAME_BACKGROUND_ACTIVITY_STATE is required: _DISABLE pauses, _ENABLE
// resumes; any other text is refused with ATTR_VALUE_STATUS_ARGUMENT_INVALID
// and nothing is sent. On a controller ATTR_NAME_DISABLE_HOTPLUG_EVENTS says
// whether hot-plug events go with background activity: TRUE when absent,
// FALSE for any text but ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE; the flag
// rides in the command's index word on pause and on resume alike. A command
// the controller or adapter refuses, or that never reaches it, fails the run
// with the command's status.
class WriteBackgroundActivity : public Schema::VisitorArrayController,
                                public Schema::VisitorSEP,
                                public Schema::VisitorNonOstrelArrayPhysicalDrive,
                                public Core::DeviceOperation,
                                public Core::CapabilityPublisher
{
public:
    WriteBackgroundActivity();

    // The state class (ENABLE, DISABLE); on an array controller also the
    // hot-plug class (TRUE, the default, and FALSE).
    Common::shared_ptr<Core::Capability> capability(Common::shared_ptr<Core::Device> device) override;
    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::SEP& sep) override;
    Core::OperationReturn visit(Schema::NonOstrelArrayPhysicalDrive& drive) override;

private:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
    // The SEP and drive visits: the pause or resume on the device's CSMI
    // transport.
    void setCSMIActivity(Core::OperationReturn& result, Interface::SysMod::CSMIDevice& csmiDevice) const;
};

} // namespace Operations
