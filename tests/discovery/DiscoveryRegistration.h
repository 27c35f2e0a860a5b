#pragma once

// The operations a discovery test or benchmark registers: every operation
// of the library, the SEP discovery allowed on controllers and enclosures as
// the flash engine allows it, and, before all others on a controller, a
// stand-in for the controller information reading (not built yet) that
// publishes what the enclosure and SEP discoveries read of the controller.
// Shared by tests/discovery and benchmarks/EnclosureDiscoveryBenchmark.

#include "common/SharedPtr.h"
#include "core/Device.h"
#include "core/DeviceOperation.h"
#include "core/DeviceOperationCreator.h"
#include "core/OperationRegistration.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RegisterOperations.h"
#include "operations/RunFlags.h"
#include "schema/ArrayController.h"
#include "schema/VisitorArrayController.h"

#include <atomic>
#include <string>

namespace DiscoveryTest
{

// What the controller information reading publishes on a healthy
// controller that supports multiple paths, dual domain and, when asked,
// long connector names: the enclosure and SEP discoveries read it.
inline void publishControllerInformation(Core::Device& controller, bool longConnectorNames)
{
    controller.setAttribute(Core::Attribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK));
    controller.setAttribute(
        Core::Attribute(ATTR_NAME_MULTI_PATH_SUPPORTED, ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE));
    controller.setAttribute(
        Core::Attribute(ATTR_NAME_DUAL_DOMAIN_ENABLED, "ATTR_VALUE_DUAL_DOMAIN_ENABLED_TRUE"));
    controller.setAttribute(Core::Attribute(ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED,
                                            longConnectorNames
                                                ? "ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE"
                                                : "ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_FALSE"));
}

// The stand-in: publishes the above on the controller in every pass, long
// connector names as the test sets them.
class ControllerInformation : public Schema::VisitorArrayController, public Core::DeviceOperation
{
public:
    static inline std::atomic<bool> longConnectorNames{false};
    // The firmware family published too; empty: none.
    static inline std::string firmwareFamily;

    ControllerInformation() : Core::DeviceOperation(Operations::RunInPasses) {}
    std::string name() const override { return "OPERATION_TEST_CONTROLLER_INFORMATION"; }
    EnAction action() const override { return ACTION_READ; }
    Core::OperationReturn visit(Schema::ArrayController& controller) override
    {
        publishControllerInformation(controller, longConnectorNames);
        if (!firmwareFamily.empty())
        {
            controller.setAttribute(Core::Attribute(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, firmwareFamily));
        }
        return Core::OperationReturn();
    }
};

// Every operation registered, with the SEP discovery allowed on controllers
// and enclosures as the flash engine allows it, and before all the others
// on a controller the stand-in for its information reading. Once per
// process.
inline void registerDiscovery()
{
    static const bool registered = []
    {
        Core::registerDeviceType(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, &Schema::ArrayController::prototypes());
        Core::registerOperation(ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
                                Common::shared_ptr<Core::DeviceOperationCreatorBase>(
                                    new Core::DeviceOperationCreator<ControllerInformation>()),
                                true);
        registerDeviceOperations();
        registerFlashOperations();
        Core::allowOperation(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_DISCOVER_SEPS);
        Core::allowOperation(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, OPERATION_DISCOVER_SEPS);
        return true;
    }();
    (void)registered;
}

} // namespace DiscoveryTest
