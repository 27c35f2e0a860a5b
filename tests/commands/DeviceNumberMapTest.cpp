/*
 * Checks the maps that turn device numbers from a simulated RAID controller into device record
 * paths. The fixture builds the simulated machine, gives the controller's path, and lists the
 * simulated targets of one kind on adapter raid1. PhysicalDeviceAddressMap's per-kind lists, index
 * lookups and refreshAndFind are compared against those targets. LogicalDriveNameMap is checked
 * both for a reported volume number and for one the controller never reported. Record fields are
 * read back by parsing each path with SysModDeviceRecord.
 */
#include "commands/LogicalDriveNameMap.h"
#include "commands/PhysicalDeviceAddressMap.h"
#include "platform/Clock.h"
#include "platform/sim/Machine.h"
#include "sysmod/SimulatedMachine.h"
#include "sysmod/SysModDeviceRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Interface::SysMod::SysModDeviceRecord;
using SysModTest::SimulatedMachine;
namespace Kind = Interface::SysMod::ChildKind;
namespace Sim = Platform::Sim;

class DeviceNumberMaps : public ::testing::Test
{
protected:
    void SetUp() override { Platform::Clock::setTimeScale(0); }

    std::string controllerPath() const
    {
        return m_sim.path("raid1", "0", "CISS:0000000000000000", "ARRAY_CONTROLLER");
    }

    // The pointers are owned by the simulated machine and stay valid while m_sim lives. The
    // adapter is compared by address, so targets of the same kind behind other adapters are left
    // out.
    std::vector<const Sim::Target*> targets(Sim::DeviceKind kind) const
    {
        std::vector<const Sim::Target*> found;
        for (const auto& target : m_sim.machine().targets())
        {
            if (target->kind == kind && target->adapter == &m_sim.adapter("raid1"))
            {
                found.push_back(target.get());
            }
        }
        return found;
    }

    // index is one of SysModDeviceRecord's field positions, such as Type or DeviceIndex.
    static std::string field(const std::string& path, std::size_t index)
    {
        return SysModDeviceRecord::parse(path)[index];
    }

    SimulatedMachine m_sim;
};

TEST_F(DeviceNumberMaps, PathsByKindAndAllOfThemInAscendingKind)
{
    PhysicalDeviceAddressMap map(controllerPath());
    const auto drives = targets(Sim::DeviceKind::Drive);
    const auto seps = targets(Sim::DeviceKind::Sep);
    const auto expanders = targets(Sim::DeviceKind::Expander);
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(map.count(Kind::PhysicalDrive), drives.size());
    EXPECT_EQ(map.count(Kind::Sep), seps.size());
    EXPECT_EQ(map.count(Kind::Expander), expanders.size());

    // A kind with no devices: an empty list, begin equals end.
    EXPECT_EQ(map.begin(Kind::ExternalArrayController), map.end(Kind::ExternalArrayController));

    std::vector<std::string> kinds;
    // allBegin to allEnd walks every kind's paths in one pass, so its length must be the sum of
    // the three per-kind counts.
    for (auto it = map.allBegin(); it != map.allEnd(); ++it)
    {
        kinds.push_back(field(*it, SysModDeviceRecord::Type));
    }
    ASSERT_EQ(kinds.size(), drives.size() + seps.size() + expanders.size());
    EXPECT_TRUE(std::is_sorted(kinds.begin(), kinds.end(),
                               [](const std::string& a, const std::string& b)
                               {
                                   // Physical drives rank first, expanders next, and every other
                                   // type, SEPs included, last. is_sorted with this comparison
                                   // passes only if no lower rank follows a higher one.
                                   auto rank = [](const std::string& type) {
                                       return type == "PHYSICAL_DRIVE" ? 0 : type == "EXPANDER" ? 5 : 6;
                                   };
                                   return rank(a) < rank(b);
                               }));
}

TEST_F(DeviceNumberMaps, AddressOfADeviceIndex)
{
    PhysicalDeviceAddressMap map(controllerPath());
    for (const Sim::Target* target : targets(Sim::DeviceKind::Drive))
    {
        const std::string path = map.addressOf(target->deviceIndex);
        EXPECT_EQ(field(path, SysModDeviceRecord::ProtocolAddress),
                  SimulatedMachine::cissAddress(target->lunAddress))
            << target->id;
        EXPECT_EQ(field(path, SysModDeviceRecord::DeviceIndex), std::to_string(target->deviceIndex));
    }
    // An index that no target has gives an empty path.
    EXPECT_EQ(map.addressOf(999), "");
}

TEST_F(DeviceNumberMaps, RefreshAddsTheControllersOwnRecordAndTheLaterKindWins)
{
    PhysicalDeviceAddressMap map(controllerPath());
    const Sim::Target& drive = *targets(Sim::DeviceKind::Drive).front();
    const Sim::Target& sep = *targets(Sim::DeviceKind::Sep).front();

    // An index nobody has: the controller's record answers for it.
    const std::string own = map.refreshAndFind(controllerPath(), 500, Kind::PhysicalDrive);
    EXPECT_EQ(field(own, SysModDeviceRecord::ProtocolAddress), "CISS:");
    EXPECT_EQ(field(own, SysModDeviceRecord::DeviceIndex), "500");
    // The controller's own record joins the PhysicalDrive list it was asked for, so that count
    // rises by one. Its protocol address is the bare CISS: prefix with nothing after it.
    EXPECT_EQ(map.count(Kind::PhysicalDrive), targets(Sim::DeviceKind::Drive).size() + 1);

    // The same index as a drive, filed under a higher kind: it wins.
    const std::string external =
        map.refreshAndFind(controllerPath(), drive.deviceIndex, Kind::ExternalArrayController);
    // After the refresh, addressOf for the drive's index returns the new ExternalArrayController
    // record in place of the drive's.
    EXPECT_EQ(external, map.addressOf(drive.deviceIndex));
    EXPECT_EQ(field(external, SysModDeviceRecord::ProtocolAddress), "CISS:");

    // The same index as a SEP, filed under a lower kind: the SEP wins.
    const std::string found = map.refreshAndFind(controllerPath(), sep.deviceIndex, Kind::PhysicalDrive);
    // Here the SEP's kind outranks PhysicalDrive, so refreshAndFind returns the SEP's existing
    // record, addressed by its LUN.
    EXPECT_EQ(field(found, SysModDeviceRecord::ProtocolAddress),
              SimulatedMachine::cissAddress(sep.lunAddress));

    // Only an array controller has a record of its own.
    PhysicalDeviceAddressMap other(controllerPath());
    const std::string sepPath =
        m_sim.path("raid1", "0", SimulatedMachine::cissAddress(sep.lunAddress), "SEP");
    // A fresh map refreshed from a SEP's path adds nothing and returns an empty path.
    EXPECT_EQ(other.refreshAndFind(sepPath, 501, Kind::PhysicalDrive), "");
}

TEST_F(DeviceNumberMaps, LogicalDriveNamesByNumber)
{
    const Sim::Target& volume = m_sim.target("raid1.ld0");
    LogicalDriveNameMap names(controllerPath());
    // find returns an iterator that is compared with end(); its second member is the record path.
    const auto found = names.find(volume.logicalDriveNumber);
    ASSERT_NE(found, names.end());
    EXPECT_EQ(field(found->second, SysModDeviceRecord::DeviceIndex),
              std::to_string(volume.logicalDriveNumber));
    EXPECT_TRUE(names.cissLogicalDevices().empty()); // no external volumes

    // A number the controller never reported: the operating system layer
    // makes the record, addressed by number, without asking the controller.
    const std::size_t sent = m_sim.machine().log().entries().size();
    const auto made = names.find(7);
    ASSERT_NE(made, names.end());
    EXPECT_EQ(field(made->second, SysModDeviceRecord::ProtocolAddress), "BMIC:7");
    // An unchanged log size around find(7) shows that the record for 7 was made without any
    // command reaching the simulated controller.
    EXPECT_EQ(m_sim.machine().log().entries().size(), sent);
}

} // namespace
