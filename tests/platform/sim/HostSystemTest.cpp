#include "platform/HostSystem.h"
#include "platform/DiskIoRecords.h"
#include "platform/SystemError.h"
#include "platform/sim/Machine.h"
#include "platform/sim/SimHostSystem.h"
#include "platform/sim/Topology.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Platform;
using namespace Platform::Sim;
namespace Io = Platform::StorageIo;
using Bytes = std::vector<std::uint8_t>;

std::u16string wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// The built-in machine with the host system around it.
class SimHostSystemTest : public ::testing::Test
{
protected:
    SimHostSystemTest() : m_host(std::make_shared<SimHostSystem>(Topology::builtIn()))
    {
        SimHostSystem::install(m_host);
    }
    ~SimHostSystemTest() override { SimHostSystem::uninstall(); }

    Machine& machine() { return m_host->machine(); }
    SystemModel& model() { return m_host->model(); }

    DeviceHandle openDisk(std::size_t index, DeviceAccess access = DeviceAccess::ReadWrite)
    {
        auto opened = DeviceIo::open(model().disks[index].interfacePath, access);
        EXPECT_TRUE(opened.isOpen());
        return opened.handle;
    }

    std::shared_ptr<SimHostSystem> m_host;
};

TEST_F(SimHostSystemTest, ConfigurationManagerShowsTheAdaptersAndTheirDisks)
{
    const Adapter& raid = *machine().adapter("raid1");
    const Adapter& hba = *machine().adapter("hba1");
    auto ports = HostSystem::presentInterfaces(DeviceInterfaceClasses::StoragePort);
    ASSERT_TRUE(ports.has_value());
    ASSERT_EQ(ports->size(), 2u);
    EXPECT_EQ((*ports)[0], wide(raid.nodePath));
    EXPECT_EQ(HostSystem::interfaceProperty((*ports)[1], DevicePropertyKeys::InstanceId),
              wide(hba.instanceId) + u'\0');

    auto node = HostSystem::locateNode(wide(raid.instanceId));
    ASSERT_TRUE(node.has_value());
    auto ids = HostSystem::nodeTextProperty(*node, DevicePropertyKeys::HardwareIds);
    ASSERT_TRUE(ids.has_value());
    EXPECT_EQ(ids->substr(0, ids->find(u'\0')), u"PCI\\VEN_EF10&DEV_0A01&SUBSYS_4001EF10&REV_01");
    EXPECT_EQ(ids->substr(ids->size() - 2), std::u16string(2, u'\0')) << "a list ends in two zero units";
    EXPECT_EQ(HostSystem::nodeTextProperty(*node, DevicePropertyKeys::Service),
              std::u16string(u"EFCISS\0", 7));
    EXPECT_EQ(HostSystem::nodeTextProperty(*node, DevicePropertyKeys::LocationInfo),
              std::u16string(u"PCI bus 3, device 0, function 0\0", 32));
    EXPECT_EQ(HostSystem::nodeNumberProperty(*node, DevicePropertyKeys::UINumber), 1u);
    EXPECT_EQ(HostSystem::nodeNumberProperty(*node, DevicePropertyKeys::Service), std::nullopt);
    EXPECT_EQ(HostSystem::locateNode(u"PCI\\NO\\SUCH"), std::nullopt);

    // Below the host bus adapter: its enclosure processor, two disks and the
    // tape drive, in that order; the disks have disk interfaces.
    auto hbaNode = HostSystem::locateNode(wide(hba.instanceId));
    ASSERT_TRUE(hbaNode.has_value());
    std::vector<std::string> children;
    for (auto child = HostSystem::firstChildNode(*hbaNode); child;
         child = HostSystem::nextSiblingNode(*child))
    {
        auto id = HostSystem::nodeDeviceId(*child);
        ASSERT_TRUE(id.has_value());
        children.emplace_back(id->begin(), id->begin() + static_cast<std::ptrdiff_t>(id->find(u'\0')));
        EXPECT_EQ(HostSystem::parentNode(*child), hbaNode);
    }
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0].rfind("SCSI\\ENCLOSURE&VEN_SIMSTOR", 0), 0u);
    EXPECT_EQ(children[1], model().disks[1].instanceId);
    EXPECT_EQ(children[2], model().disks[2].instanceId);
    EXPECT_EQ(children[3].rfind("SCSI\\SEQUENTIAL", 0), 0u);
    EXPECT_EQ(HostSystem::presentInterfaces(DeviceInterfaceClasses::Disk)->size(), 3u);

    ASSERT_EQ(HostSystem::volumeNames().size(), 2u);
    EXPECT_EQ(HostSystem::volumeMountPoints(HostSystem::volumeNames()[0]), std::vector<std::string>{"C:\\"});
}

// Requests that do not fit their buffers, or carry fields that point outside
// them, are refused with a host error code.
TEST_F(SimHostSystemTest, MalformedDiskRequestsAreRefused)
{
    namespace Code = Io::DiskIoctlCode;
    namespace P = Io::ScsiPassThroughDirect;
    const DeviceHandle disk = openDisk(0);

    struct Case
    {
        const char* what;
        std::uint32_t code;
        std::size_t size;
        std::uint32_t error;
    };
    const Case cases[] = {
        {"device number into 4 bytes", Code::StorageGetDeviceNumber, 4, SystemError::InsufficientBuffer},
        {"property query of 8 bytes", Code::StorageQueryProperty, 8, SystemError::InvalidParameter},
        {"device descriptor into 16 bytes", Code::StorageQueryProperty, 16, SystemError::InsufficientBuffer},
        {"geometry into 8 bytes", Code::DiskGetDriveGeometry, 8, SystemError::InsufficientBuffer},
        {"length into 4 bytes", Code::DiskGetLengthInfo, 4, SystemError::InsufficientBuffer},
        {"layout into its head", Code::DiskGetDriveLayoutEx, 48, SystemError::InsufficientBuffer},
        {"a control no disk knows", 0x12345, 64, SystemError::InvalidFunction},
        {"pass-through of 40 bytes", Io::IoctlCode::ScsiPassThroughDirect, 40, SystemError::InvalidParameter},
    };
    for (const Case& c : cases)
    {
        Bytes buffer(c.size, 0);
        auto result = DeviceIo::ioControl(disk, c.code, buffer);
        EXPECT_FALSE(result.success) << c.what;
        EXPECT_EQ(result.error, c.error) << c.what;
    }

    auto passThrough = [&](std::uint8_t cdbLength, std::uint32_t length, std::uint32_t senseOffset,
                           std::span<std::uint8_t> data, DeviceHandle handle)
    {
        Bytes buffer(P::Size, 0);
        Io::writeLe16(buffer, P::Length, P::LengthValue);
        Io::writeU8(buffer, P::CdbLength, cdbLength);
        Io::writeU8(buffer, P::SenseInfoLength, 32);
        Io::writeU8(buffer, P::DataIn, P::DataInValue);
        Io::writeLe32(buffer, P::DataTransferLength, length);
        Io::writeLe32(buffer, P::SenseInfoOffset, senseOffset);
        Io::writeU8(buffer, P::Cdb, 0x12);
        return DeviceIo::ioControl(handle, Io::IoctlCode::ScsiPassThroughDirect, buffer, data);
    };
    Bytes data(36, 0);
    EXPECT_EQ(passThrough(0, 36, 56, data, disk).error, SystemError::InvalidParameter) << "no CDB";
    EXPECT_EQ(passThrough(17, 36, 56, data, disk).error, SystemError::InvalidParameter) << "CDB of 17 bytes";
    EXPECT_EQ(passThrough(6, 64, 56, data, disk).error, SystemError::InvalidParameter)
        << "more data than room";
    EXPECT_EQ(passThrough(6, 36, 80, data, disk).error, SystemError::InvalidParameter) << "sense outside";
    EXPECT_TRUE(passThrough(6, 36, 56, data, disk).success);
    EXPECT_EQ(std::string(data.begin() + 8, data.begin() + 15), "SIMSTOR");
    const DeviceHandle readOnly = openDisk(0, DeviceAccess::ReadOnly);
    EXPECT_EQ(passThrough(6, 36, 56, data, readOnly).error, SystemError::AccessDenied);
    DeviceIo::close(readOnly);
    DeviceIo::close(disk);
}

// The extents of a volume come only into a buffer with room for all of
// them; a smaller one learns their number.
TEST_F(SimHostSystemTest, VolumeExtentsAskForRoom)
{
    namespace E = Io::VolumeDiskExtents;
    SimVolume& volume = model().volumes[0];
    volume.extents = std::vector<SimVolumeExtent>{{0, 1 << 20, 1 << 20}, {1, 1 << 20, 1 << 20}};
    std::string node = volume.name.substr(0, volume.name.size() - 1);
    auto opened = DeviceIo::open(node, DeviceAccess::ReadWrite);
    ASSERT_TRUE(opened.isOpen());

    Bytes small(32, 0);
    auto result = DeviceIo::ioControl(opened.handle, Io::DiskIoctlCode::VolumeGetVolumeDiskExtents, small);
    EXPECT_EQ(result.error, SystemError::MoreData);
    EXPECT_EQ(Io::readLe32(small, E::NumberOfDiskExtents), 2u);

    Bytes room(E::extent(2), 0);
    result = DeviceIo::ioControl(opened.handle, Io::DiskIoctlCode::VolumeGetVolumeDiskExtents, room);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(Io::readLe32(room, E::extent(1) + E::DiskNumber), 1u);
    EXPECT_EQ(Io::readLe64(room, E::extent(1) + E::StartingOffset), 1u << 20);
    DeviceIo::close(opened.handle);
}

TEST_F(SimHostSystemTest, StorageQueryOnAnAdapterNode)
{
    const Adapter& raid = *machine().adapter("raid1");
    auto opened = DeviceIo::open(raid.nodePath, DeviceAccess::ReadOnly);
    ASSERT_TRUE(opened.isOpen());
    auto query = [&](std::uint32_t property)
    {
        Bytes buffer(512, 0);
        Io::writeLe32(buffer, Io::PropertyQuery::PropertyId, property);
        Io::writeLe32(buffer, Io::PropertyQuery::QueryType, Io::PropertyQuery::ExistsQuery);
        return DeviceIo::ioControl(opened.handle, Io::DiskIoctlCode::StorageQueryProperty, buffer);
    };
    EXPECT_TRUE(query(Io::PropertyQuery::MiniportProperty).success);
    EXPECT_EQ(query(Io::PropertyQuery::DeviceProperty).error, SystemError::NotSupported);
    model().interface(raid.nodePath)->miniport = false;
    EXPECT_EQ(query(Io::PropertyQuery::MiniportProperty).error, SystemError::NotSupported);
    EXPECT_EQ(machine().log().entries(RequestKind::Other, "raid1").size(), 3u);
    DeviceIo::close(opened.handle);
    EXPECT_EQ(machine().openNodeCount(), 0u);
}

TEST_F(SimHostSystemTest, RegistrySubkeysByIndex)
{
    model().registryKeys["HARDWARE\\ACPI\\DSDT\\ZK"] = {"PCI0", std::string(300, 'X'), "CELL0"};
    EXPECT_FALSE(HostSystem::openLocalMachineKey("HARDWARE\\NONE").has_value());
    auto key = HostSystem::openLocalMachineKey("hardware\\acpi\\dsdt\\zk");
    ASSERT_TRUE(key.has_value());
    std::string name;
    EXPECT_EQ(HostSystem::enumerateSubkey(*key, 0, 260, name), SystemError::Success);
    EXPECT_EQ(name, "PCI0");
    EXPECT_EQ(HostSystem::enumerateSubkey(*key, 1, 260, name), SystemError::MoreData);
    EXPECT_EQ(HostSystem::enumerateSubkey(*key, 2, 260, name), SystemError::Success);
    EXPECT_EQ(name, "CELL0");
    EXPECT_EQ(HostSystem::enumerateSubkey(*key, 3, 260, name), SystemError::NoMoreItems);
    HostSystem::closeKey(*key);
    EXPECT_EQ(HostSystem::enumerateSubkey(*key, 0, 260, name), SystemError::InvalidHandle);
}

} // namespace
