// The active spares of a logical drive as its controller reports them: the
// active spare bitmap and the spare-to-replace array, in the legacy form and
// past the fixed part of the reply on a controller of more than 128 devices.
#include "maintenance/MaintenanceMachine.h"

#include "operations/associate/ActiveSpareMap.h"
#include "operations/associate/AssociationPhysicalDrivePhysicalDrive.h"
#include "platform/StorageIoRecords.h"
#include "platform/sim/ArrayConfigHandlers.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/HandlerTable.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>

namespace
{

using Common::shared_ptr;
using Core::Device;
using MaintenanceTest::MaintenanceMachineTest;
using Platform::Sim::BmicCall;
using Platform::Sim::CdbResult;
using Platform::Sim::DeviceKind;
namespace Io = Platform::StorageIo;

constexpr const char* LargeController = R"({
  "adapters": [{
    "id": "raid1", "kind": "raidController", "maxPhysicalDevices": 512,
    "ports": [{"name": "1I", "phys": 4}],
    "enclosures": [{"id": "raid1.front", "bays": 4, "ports": ["1I"],
                    "drives": [{"bay": 1}, {"bay": 2}, {"bay": 3}, {"bay": 4}]}],
    "logicalDrives": [{"number": 0, "raid": "5",
                       "drives": ["raid1.front.bay1", "raid1.front.bay2", "raid1.front.bay3"],
                       "spares": ["raid1.front.bay4"], "activeSpares": ["raid1.front.bay4"],
                       "failedDrives": ["raid1.front.bay2"]}]
  }]
})";

std::map<unsigned short, unsigned short> toStd(const Operations::ActiveSpareMap& spares)
{
    std::map<unsigned short, unsigned short> result;
    for (auto it = spares.begin(); it != spares.end(); ++it)
    {
        result[it->first] = it->second;
    }
    return result;
}

class ActiveSpares : public MaintenanceMachineTest
{
protected:
    ActiveSpares() : MaintenanceMachineTest(LargeController) {}

    shared_ptr<Device> logicalDrive() const { return devicesOfType(ATTR_VALUE_TYPE_LOGICAL_DRIVE).at(0); }

    // Answers the logical drive status with the reply the test builds.
    void answerStatus(std::function<std::vector<std::uint8_t>()> reply)
    {
        m_machine.machine().handlers().addBmic(DeviceKind::RaidController,
                                               Platform::Sim::ArrayConfig::SenseLogicalDriveStatus,
                                               [reply](const BmicCall&) { return CdbResult::good(reply()); });
    }
};

TEST_F(ActiveSpares, TheControllerTellsWhichDriveEachActiveSpareStandsInFor)
{
    reenumerate();
    const auto spare = static_cast<unsigned short>(m_machine.target("raid1.front.bay4").deviceIndex);
    const auto failed = static_cast<unsigned short>(m_machine.target("raid1.front.bay2").deviceIndex);
    EXPECT_EQ(toStd(Operations::readActiveSpareMap(logicalDrive())),
              (std::map<unsigned short, unsigned short>{{spare, failed}}));

    // Linked both ways in the pass, and to no other drive.
    const shared_ptr<Device> spareDrive = drive("raid1.front.bay4");
    const shared_ptr<Core::DeviceAssociation> links = spareDrive->GetAssociation(ASSOCIATION_ACTIVE_SPARE);
    ASSERT_TRUE(links);
    ASSERT_EQ(std::distance(links->devicesBegin(), links->devicesEnd()), 1);
    EXPECT_EQ((*links->devicesBegin())->GetUniqueId(), drive("raid1.front.bay2")->GetUniqueId());
}

// Extended maps: spare 260 stands in for drive 300. The legacy arrays hold
// decoys that a controller of more than 128 devices does not use.
TEST_F(ActiveSpares, AboveLegacyDeviceCountsTheMapsLiePastTheFixedPart)
{
    reenumerate();
    answerStatus(
        []
        {
            std::vector<std::uint8_t> reply(3584 + 64 + 64 + 1024, 0);
            Io::writeLe32(reply, 1020, static_cast<std::uint32_t>(reply.size()));
            Io::writeLe32(reply, 1044, 3584);
            Io::writeLe16(reply, 1018, 512);
            Io::writeLe16(reply, 1008, 3584 + 64);  // active spare bitmap
            Io::writeLe16(reply, 1012, 3584 + 128); // spare-to-replace words
            reply[3584 + 64 + 260 / 8] = static_cast<std::uint8_t>(1u << (260 % 8));
            Io::writeLe16(reply, 3584 + 128 + 2 * 260, 300);
            reply[827] = 0x01; // legacy bitmap: drive 0
            reply[843] = 7;    // legacy array: drive 0 stands in for 7
            return reply;
        });
    EXPECT_EQ(toStd(Operations::readActiveSpareMap(logicalDrive())),
              (std::map<unsigned short, unsigned short>{{260, 300}}));
}

TEST_F(ActiveSpares, OffsetsOutsideTheReplyNameNoSpare)
{
    reenumerate();
    answerStatus(
        []
        {
            std::vector<std::uint8_t> reply(3584, 0);
            Io::writeLe32(reply, 1020, 3584);
            Io::writeLe32(reply, 1044, 3584);
            Io::writeLe16(reply, 1008, 3500); // bitmap partly inside: drive 8 set
            reply[3501] = 0x01;
            Io::writeLe16(reply, 1012, 0xFFF0); // array outside the reply
            return reply;
        });
    EXPECT_TRUE(Operations::readActiveSpareMap(logicalDrive()).empty());
}

TEST_F(ActiveSpares, AFailedStatusCommandMeansNoSpareAndTheAssociationsStillSucceed)
{
    reenumerate();
    m_machine.machine().faults().add(Platform::Sim::Bmic::checkCondition(
        "raid1", Platform::Sim::ArrayConfig::SenseLogicalDriveStatus, 0x05, 0x24, 0x00, -1));
    EXPECT_TRUE(Operations::readActiveSpareMap(logicalDrive()).empty());

    const shared_ptr<Device> spareDrive = drive("raid1.front.bay4");
    const Common::shared_ptr<Core::DeviceOperation> operation(
        new Operations::AssociationPhysicalDrivePhysicalDrive());
    Common::list<Core::OperationReturn> unused;
    spareDrive->ClearAssociations(unused, false);
    EXPECT_TRUE(spareDrive->PerformOperation(operation).isSuccess());
    EXPECT_FALSE(spareDrive->HasAssociation(ASSOCIATION_ACTIVE_SPARE));
}

} // namespace
