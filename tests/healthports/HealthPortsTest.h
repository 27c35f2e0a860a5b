#pragma once

// A root over a simulated machine with every operation registered and the
// controller-side reads a client asks for by name allowed: the activation
// status, the identify state and the device re-query.

#include "discovery/EnclosureDiscovery.h"

#include "core/OperationRegistration.h"
#include "platform/sim/CommandLog.h"
#include "platform/sim/Fault.h"
#include "platform/sim/Machine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace HealthPortsTest
{

using Common::shared_ptr;
using Core::Device;

inline void allowControllerReads()
{
    static const bool allowed = []
    {
        DiscoveryTest::registerDiscovery();
        Core::allowOperation(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_READ_CONTROLLER_OFA_STATUS);
        Core::allowOperation(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_READ_DEVICE_LED_INFO);
        for (const char* type :
             {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, ATTR_VALUE_TYPE_EXPANDER, ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
              ATTR_VALUE_TYPE_TAPE_DRIVE, ATTR_VALUE_TYPE_SEP})
        {
            Core::allowOperation(type, OPERATION_REQUERY_PHYSICAL_DEVICE);
        }
        return true;
    }();
    (void)allowed;
}

// Those of the named attributes a device or result has, each as its text.
template <class Names>
std::map<std::string, std::string> attributesAmong(const Core::AttributeSource& source, const Names& names)
{
    std::map<std::string, std::string> found;
    for (const char* name : names)
    {
        if (source.hasAttribute(name))
        {
            found[name] = source.getAttributeString(name);
        }
    }
    return found;
}

// The reason (and comment) a device gives for an operation it lists as
// unavailable; "<available>" when it does not list it.
inline std::string unavailableReason(const shared_ptr<Device>& device, const std::string& operation)
{
    if (!device->HasUnavailableOperation(operation))
    {
        return "<available>";
    }
    const shared_ptr<Core::AttributeSource> verdict = device->GetUnavailableOperation(operation);
    std::string text = verdict->getAttributeString(ATTR_NAME_UNAVAILABLE_REASON);
    if (verdict->hasAttribute(ATTR_NAME_UNAVAILABLE_REASON_COMMENT))
    {
        text += " / " + verdict->getAttributeString(ATTR_NAME_UNAVAILABLE_REASON_COMMENT);
    }
    return text;
}

class Fixture : public DiscoveryTest::EnclosureDiscoveryTest
{
protected:
    explicit Fixture(std::string_view topology) : EnclosureDiscoveryTest(topology) {}

    void SetUp() override
    {
        EnclosureDiscoveryTest::SetUp();
        allowControllerReads();
    }

    Platform::Sim::Machine& machine() const { return m_machine.machine(); }

    // Performs an operation the device offers, by name.
    Core::OperationReturn perform(const shared_ptr<Device>& device, const std::string& name) const
    {
        const shared_ptr<Core::DeviceOperation> operation = device->getOperation(name);
        if (!operation)
        {
            ADD_FAILURE() << name << " is not offered: " << unavailableReason(device, name);
            return Core::OperationReturn();
        }
        return device->PerformOperation(operation);
    }

    // Every request of the kind and opcode to the device fails as one that
    // never reached it.
    void fail(const std::string& device, Platform::Sim::RequestKind kind, std::uint8_t opcode)
    {
        Platform::Sim::Fault fault;
        fault.type = Platform::Sim::FaultType::TransportFailure;
        fault.device = device;
        fault.request = kind;
        fault.opcode = opcode;
        machine().faults().add(fault);
    }

    // The controller commands the adapter served with this opcode, oldest
    // first.
    std::vector<Platform::Sim::CommandLogEntry> bmicCommands(const std::string& adapter,
                                                             std::uint8_t opcode) const
    {
        std::vector<Platform::Sim::CommandLogEntry> found;
        for (const auto& entry : machine().log().entries(Platform::Sim::RequestKind::Bmic, adapter))
        {
            if (entry.command.size() >= 10 && entry.command[6] == opcode)
            {
                found.push_back(entry);
            }
        }
        return found;
    }

    // The index word of a controller command's CDB (bytes 2 to 5, most
    // significant first).
    static std::uint32_t indexWord(const Platform::Sim::CommandLogEntry& entry)
    {
        return static_cast<std::uint32_t>(entry.command[2]) << 24 | entry.command[3] << 16 |
               entry.command[4] << 8 | entry.command[5];
    }
};

} // namespace HealthPortsTest
