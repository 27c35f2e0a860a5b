#pragma once

#include "platform/sim/SystemModel.h"
#include "sysmod/DriverKindMap.h"
#include "sysmod/StorageAdapterDiscoveryPredicate.h"
#include "sysmod/SysModDeviceRecord.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

// Helpers of the tests that read the host system's model around a simulated
// machine (SimulatedMachine.h).
namespace SysModTest
{

// An IDE controller with two channels, each a storage port with one disk
// (no machine device behind them): the channels' instance ids end in "&0"
// and "&1". Answers the controller's instance id.
inline std::string addIdeController(Platform::Sim::SystemModel& model)
{
    namespace Io = Platform::StorageIo;
    const std::string controller = "PCI\\VEN_EF10&DEV_0D01&SUBSYS_7001EF10&REV_02\\3&11583659&0&FA";
    model.nodes.push_back({controller,
                           "ACPI\\PNP0A08\\0",
                           "Simulated IDE Controller",
                           {"PCI\\VEN_EF10&DEV_0D01&SUBSYS_7001EF10&REV_02", "PCI\\VEN_EF10&DEV_0D01"},
                           std::string("simide"),
                           std::string("PCI bus 0, device 31, function 2"),
                           std::nullopt,
                           std::string("1.0.0.0")});
    for (int channel = 0; channel < 2; ++channel)
    {
        const std::string number = std::to_string(channel);
        const std::string id = "PCIIDE\\IDECHANNEL\\4&2617AEAE&0&" + number;
        model.nodes.push_back({id,
                               controller,
                               "IDE Channel",
                               {"Internal_IDE_Channel"},
                               std::string("atapi"),
                               std::string("Channel ") + number,
                               std::nullopt,
                               std::string("6.1.0.0")});
        model.interfaces.push_back(
            {std::string(Platform::DeviceInterfaceClasses::StoragePort),
             "\\\\?\\pciide#idechannel#4&2617aeae&0&" + number + "#{2accfe60-c130-11d2-b082-00a0c91efb8b}",
             id, false});
        Platform::Sim::SimDisk disk;
        disk.instanceId = "IDE\\DISKSIMATA_SD-500\\5&1A2B3C4D&0&" + number + ".0.0";
        disk.interfacePath = "\\\\?\\ide#disksimata_sd-500#5&1a2b3c4d&0&" + number +
                             ".0.0#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";
        disk.number = static_cast<std::uint32_t>(model.disks.size());
        disk.busType = Io::DeviceDescriptor::BusAta;
        disk.vendor = "ATA";
        disk.product = "SD-500";
        disk.serial = "ATA00" + number;
        disk.blockCount = 976773168;
        model.nodes.push_back({disk.instanceId,
                               id,
                               "Disk drive",
                               {"GenDisk"},
                               std::string("disk"),
                               std::nullopt,
                               std::nullopt,
                               std::nullopt});
        model.interfaces.push_back({std::string(Platform::DeviceInterfaceClasses::Disk), disk.interfacePath,
                                    disk.instanceId, false});
        model.disks.push_back(disk);
    }
    return controller;
}

// Classifies adapters by their driver service alone, as the real predicate
// does before it consults the controller table.
class DriverKindPredicate : public Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate
{
public:
    bool classify(const Interface::SysMod::SysModDeviceRecord::Fields& fields,
                  Interface::SysMod::Discovery::EnStorageAdapterType& kind) override
    {
        auto& map = Interface::SysMod::Discovery::driverKindMap();
        auto found = map.find(fields[Interface::SysMod::SysModDeviceRecord::DriverService]);
        kind = found == map.end() ? Interface::SysMod::Discovery::ADAPTER_OTHER : found->second;
        return true;
    }
};

// Expects exactly the listed fields of a device path to hold the given
// texts and every other field to be empty.
inline void expectFields(const std::string& path,
                         std::initializer_list<std::pair<std::size_t, std::string>> expected)
{
    using Record = Interface::SysMod::SysModDeviceRecord;
    const Record::Fields fields = Record::parse(path);
    Record::Fields wanted;
    for (const auto& [index, text] : expected)
    {
        wanted[index] = text;
    }
    for (std::size_t i = 0; i < Record::fieldCount; ++i)
    {
        EXPECT_EQ(fields[i], wanted[i]) << "field " << i;
    }
}

} // namespace SysModTest
