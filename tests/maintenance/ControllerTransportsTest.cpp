// PQI and adapter-API controllers reached as a client reaches them: found
// through their own drivers, the controller information reading and the SMP
// command operation offered on their devices and performed by name, each
// request travelling through the controller's own transport.
#include "maintenance/MaintenanceMachine.h"

#include "core/OperationRegistration.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/CommandLog.h"
#include "platform/sim/Machine.h"
#include "platform/sim/SmpHandlers.h"
#include "sysmod/SMPRequest.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::Device;
using MaintenanceTest::MaintenanceMachineTest;
using Platform::Sim::RequestKind;

// kind is the simulator adapter kind written into the machine description. The two transport
// strings are what the command log must record for each request.
struct TransportCase
{
    const char* name;
    const char* kind;
    // How controller commands and SMP requests reach the controller.
    const char* controllerTransport;
    const char* smpTransport;
};

void PrintTo(const TransportCase& c, std::ostream* out)
{
    *out << c.name;
}

// One controller of the kind with a box of two drives in one logical drive.
std::string machineOf(const TransportCase& c)
{
    // The kind is spliced into the JSON text. The controller temperature of 47 and the RAID 1
    // logical drive over two drives are exactly the values the first test expects back: 1 logical
    // drive, 2 physical drives and 47.
    return std::string(R"({"adapters": [{"id": "ctl1", "kind": ")") + c.kind + R"(",
    "ports": [{"name": "1I", "phys": 4}],
    "controller": {"controllerTemperature": 47},
    "enclosures": [{"id": "ctl1.enc1", "bays": 4, "ports": ["1I"], "drives": [{"bay": 1}, {"bay": 2}]}],
    "logicalDrives": [{"number": 0, "raid": "1", "drives": ["ctl1.enc1.bay1", "ctl1.enc1.bay2"]}]}]})";
}

class ControllerTransports : public MaintenanceMachineTest,
                             public ::testing::WithParamInterface<TransportCase>
{
protected:
    // The parameter is read in the constructor, so the simulated machine is already built for this
    // kind before SetUp runs.
    ControllerTransports() : MaintenanceMachineTest(machineOf(GetParam())) {}

    // Expander discovery and the SMP command are allowed before the reenumeration. The expander
    // test needs exactly one expander device to exist afterwards.
    void SetUp() override
    {
        MaintenanceMachineTest::SetUp();
        Core::allowOperation(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_DISCOVER_EXPANDERS);
        Core::allowOperation(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, OPERATION_DISCOVER_EXPANDERS);
        Core::allowOperation(ATTR_VALUE_TYPE_EXPANDER, OPERATION_SEND_SMP_COMMAND);
        reenumerate();
    }

    // The only device of the type.
    shared_ptr<Device> only(const char* type) const
    {
        // The count check does not stop the test. With no device an empty pointer is returned, and
        // with several the first one, so callers follow up with ASSERT_TRUE.
        const std::vector<shared_ptr<Device>> devices = devicesOfType(type);
        EXPECT_EQ(devices.size(), 1u) << type;
        return devices.empty() ? shared_ptr<Device>() : devices.front();
    }

    // The operation the device offers by that name, performed with the
    // arguments.
    static Core::OperationReturn
    performByName(const shared_ptr<Device>& device, const char* name,
                  const std::vector<std::pair<const char*, Common::Any>>& arguments)
    {
        // The operation is looked up by name, as a client would, rather than constructed directly.
        // When it is not offered, the test is failed and a failure status is returned, so the
        // caller's own checks fail too.
        const shared_ptr<Core::DeviceOperation> operation = device->getOperation(name);
        if (!operation)
        {
            ADD_FAILURE() << name << " is not offered on " << device->GetUniqueId();
            return Core::OperationReturn(ATTR_VALUE_STATUS_FAILURE);
        }
        for (const auto& [argument, value] : arguments)
        {
            operation->setArgument(argument, Core::AttributeValue(value));
        }
        return device->PerformOperation(operation);
    }

    Platform::Sim::CommandLog& log() const { return m_machine.machine().log(); }
};

TEST_P(ControllerTransports, TheControllerInformationReadingPublishesWhatTheControllerAnswers)
{
    const shared_ptr<Device> controller = only(ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_OK);
    for (const char* name :
         {ATTR_NAME_LOGICAL_DRIVE_COUNT, ATTR_NAME_PHYSICAL_DRIVE_COUNT, ATTR_NAME_CONTROLLER_TEMPERATURE})
    {
        // The three attributes are removed and the log is cleared, so the values checked below
        // must come from this reading and its own requests, not from the enumeration.
        controller->removeAttribute(name);
    }
    log().clear();

    const Core::OperationReturn result = performByName(controller, OPERATION_READ_ARRAY_CONTROLLER_INFO, {});
    EXPECT_TRUE(result.isSuccess()) << result.getAttributeString(ATTR_NAME_STATUS);
    EXPECT_EQ(controller->getAttributeString(ATTR_NAME_LOGICAL_DRIVE_COUNT), "1");
    EXPECT_EQ(controller->getAttributeString(ATTR_NAME_PHYSICAL_DRIVE_COUNT), "2");
    EXPECT_EQ(controller->getAttributeString(ATTR_NAME_CONTROLLER_TEMPERATURE), "47");

    std::size_t identify = 0;
    // Every BMIC request of the reading must use this kind's controller transport and finish with
    // SCSI status 0. Command byte 6 holds the opcode, and at least one request must be an identify
    // controller.
    for (const Platform::Sim::CommandLogEntry& entry : log().entries(RequestKind::Bmic, "ctl1"))
    {
        EXPECT_EQ(entry.transport, GetParam().controllerTransport);
        EXPECT_EQ(entry.scsiStatus, 0) << "opcode " << static_cast<int>(entry.command.at(6));
        identify += entry.command.at(6) == Platform::Sim::Bmic::IdentifyController ? 1 : 0;
    }
    EXPECT_GT(identify, 0u);
}

TEST_P(ControllerTransports, TheExpanderOffersTheSmpCommandOperation)
{
    const shared_ptr<Device> expander = only(ATTR_VALUE_TYPE_EXPANDER);
    ASSERT_TRUE(expander);
    // The request is addressed to the SAS address of the expander's first path in the simulator.
    const Platform::Sim::Target& target = m_machine.target("ctl1.enc1.expanderA");
    std::array<std::uint8_t, 64> response{};
    Interface::SysMod::Command::SMPRequest record;
    // 0x40 is the SMP request frame type. The reply rewrites the record in place, so after the
    // call the frame type reads 0x41 (response) and the function result reads 0.
    record.m_frameType = 0x40;
    record.m_function = Platform::Sim::Smp::ReportGeneral;
    record.m_destinationSasAddress = target.paths[0].sasAddress;
    record.m_response = response;
    log().clear();

    const Core::OperationReturn result =
        performByName(expander, OPERATION_SEND_SMP_COMMAND, {{ATTR_NAME_SMP_REQUEST, Common::Any(&record)}});
    EXPECT_TRUE(result.isSuccess()) << result.getAttributeString(ATTR_NAME_STATUS);
    EXPECT_EQ(record.m_frameType, 0x41);
    EXPECT_EQ(record.m_functionResult, 0);
    EXPECT_NE(response[5], 0); // the number of phys

    // Exactly one SMP request may be logged; it must go to the expander and travel over the kind's
    // SMP transport.
    const std::vector<Platform::Sim::CommandLogEntry> smp = log().entries(RequestKind::Smp);
    ASSERT_EQ(smp.size(), 1u);
    EXPECT_EQ(smp[0].device, "ctl1.enc1.expanderA");
    EXPECT_EQ(smp[0].transport, GetParam().smpTransport);
}

// Two kinds, each running both tests; the case name becomes the test-name suffix.
INSTANTIATE_TEST_SUITE_P(Kinds, ControllerTransports,
                         ::testing::Values(TransportCase{"Pqi", "pqiController", "CSMISAS 24", "CSMISAS 23"},
                                           TransportCase{"AdapterApi", "adapterApiController", "AACAPI SRB",
                                                         "BMIC 0x68 / AACAPI SRB"}),
                         [](const ::testing::TestParamInfo<TransportCase>& info)
                         { return std::string(info.param.name); });

} // namespace
