#pragma once

#include "discovery/DiscoveryRegistration.h"
#include "operations/RootSettings.h"
#include "sysmod/SimulatedMachine.h"

#include "common/List.h"
#include "common/NumberConversion.h"
#include "common/SharedPtr.h"
#include "core/Device.h"
#include "core/OperationReturn.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "platform/StorageIoRecords.h"
#include "platform/sim/Address.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/Machine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace DiscoveryTest
{

using Common::shared_ptr;
using Core::Device;

// An attribute's text, "<absent>" when the device lacks it, "<no device>"
// without a device.
inline std::string attributeText(const shared_ptr<Device>& device, const char* name)
{
    if (!device)
    {
        return "<no device>";
    }
    return device->hasAttribute(name) ? device->getAttributeString(name) : "<absent>";
}

// The result of one operation on one device among a re-enumeration's
// results (the first of them); null when it did not run.
inline const Core::OperationReturn* resultOf(const Common::list<Core::OperationReturn>& results,
                                             const std::string& operation, const std::string& deviceId)
{
    for (const Core::OperationReturn& result : results)
    {
        if (result.getAttributeString(ATTR_NAME_OPERATION_NAME) == operation &&
            result.getAttributeString(ATTR_NAME_UNIQUE_ID) == deviceId)
        {
            return &result;
        }
    }
    return nullptr;
}

// Sets flag bits in the extended controller flags (dwEvenMoreControllerFlags)
// of every Identify Controller reply of the machine's RAID controllers: the
// features a controller reports there without feature pages.
inline void addEvenMoreControllerFlags(Platform::Sim::Machine& machine, std::uint32_t flags)
{
    namespace Sim = Platform::Sim;
    auto& handlers = machine.handlers();
    const auto identify = handlers.bmic(Sim::DeviceKind::RaidController, Sim::Bmic::IdentifyController);
    handlers.addBmic(Sim::DeviceKind::RaidController, Sim::Bmic::IdentifyController,
                     [identify, flags](const Sim::BmicCall& call)
                     {
                         constexpr std::size_t EvenMoreControllerFlags = 268;
                         Sim::CdbResult result = identify(call);
                         Platform::StorageIo::writeLe32(
                             result.data, EvenMoreControllerFlags,
                             Platform::StorageIo::readLe32(result.data, EvenMoreControllerFlags) | flags);
                         return result;
                     });
}

// A root over a simulated machine, re-enumerated on request.
class EnclosureDiscoveryTest : public ::testing::Test
{
protected:
    explicit EnclosureDiscoveryTest(std::string_view topology) : m_machine(topology) {}
    EnclosureDiscoveryTest() = default;

    void SetUp() override
    {
        OperationsTest::restoreRootSettings();
        registerDiscovery();
        m_root = OperationsTest::makeRoot();
    }
    void TearDown() override { OperationsTest::restoreRootSettings(); }

    void reenumerate() { m_root->Reenumerate(Device::ReenumeratePredicate()); }

    // Every device of the type below the root, in tree order.
    std::vector<shared_ptr<Device>> devicesOfType(const std::string& type) const
    {
        std::vector<shared_ptr<Device>> found;
        collect(m_root, type, found);
        return found;
    }

    // The children of the type directly below the parent, in child order.
    static std::vector<shared_ptr<Device>> childrenOfType(const shared_ptr<Device>& parent,
                                                          const std::string& type)
    {
        std::vector<shared_ptr<Device>> found;
        for (auto it = parent->ChildrenBegin(); it != parent->ChildrenEnd(); ++it)
        {
            if ((*it)->attributeEquals(ATTR_NAME_TYPE, type))
            {
                found.push_back(*it);
            }
        }
        return found;
    }

    // The device whose unique id is given; empty when there is none.
    shared_ptr<Device> deviceWithId(const std::string& id) const
    {
        for (const std::string type : {ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, ATTR_VALUE_TYPE_SEP})
        {
            for (const shared_ptr<Device>& device : devicesOfType(type))
            {
                if (device->GetUniqueId() == id)
                {
                    return device;
                }
            }
        }
        return shared_ptr<Device>();
    }

    // The attributes of every enclosure and SEP by unique id, each as its
    // text, with the unique id of its parent.
    std::map<std::string, std::map<std::string, std::string>> snapshot() const
    {
        std::map<std::string, std::map<std::string, std::string>> result;
        for (const std::string type : {ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, ATTR_VALUE_TYPE_SEP})
        {
            for (const shared_ptr<Device>& device : devicesOfType(type))
            {
                auto& attributes = result[device->GetUniqueId()];
                for (auto it = device->attributesBegin(); it != device->attributesEnd(); ++it)
                {
                    attributes[it->first] = it->second.toString();
                }
                attributes["parent"] = device->GetParent()->GetUniqueId();
            }
        }
        return result;
    }

    std::string controllerId(const std::string& adapterId) const
    {
        const std::string instance = m_machine.adapter(adapterId).instanceId;
        for (const std::string type : {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, ATTR_VALUE_TYPE_HBA})
        {
            for (const shared_ptr<Device>& device : devicesOfType(type))
            {
                if (device->getAttributeString(ATTR_NAME_PCI_BUS) ==
                    Common::uintToString(m_machine.adapter(adapterId).pciBus))
                {
                    return device->GetUniqueId();
                }
            }
        }
        ADD_FAILURE() << "no controller for " << adapterId << " " << instance;
        return std::string();
    }

    // The array controller or host bus adapter of a simulated adapter.
    shared_ptr<Device> controllerOf(const std::string& adapterId) const
    {
        const std::string id = controllerId(adapterId);
        for (const char* type : {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, ATTR_VALUE_TYPE_HBA})
        {
            for (const shared_ptr<Device>& device : devicesOfType(type))
            {
                if (device->GetUniqueId() == id)
                {
                    return device;
                }
            }
        }
        return shared_ptr<Device>();
    }

    // The drive behind a host bus adapter that is the machine's device: its
    // identifier is the world-wide name and LUN address of the device.
    shared_ptr<Device> nonArrayDrive(const std::string& id) const
    {
        const Platform::Sim::Target& target = m_machine.target(id);
        const std::string unique = "NONOAPD:" + Platform::Sim::addressToHex(target.wwid) +
                                   Platform::Sim::addressToHex(target.lunAddress);
        for (const shared_ptr<Device>& device : devicesOfType(ATTR_VALUE_TYPE_NON_OSTRELARRAY_PHYSICAL_DRIVE))
        {
            if (device->GetUniqueId() == unique)
            {
                return device;
            }
        }
        ADD_FAILURE() << "no drive " << unique << " for " << id;
        return shared_ptr<Device>();
    }

    // The unique id of a SEP of an array controller.
    std::string sepId(const std::string& adapterId, const std::string& sep) const
    {
        return controllerId(adapterId) + ",S:" + std::to_string(m_machine.target(sep).deviceIndex);
    }

    SysModTest::SimulatedMachine m_machine;
    shared_ptr<Device> m_root;

private:
    static void collect(const shared_ptr<Device>& device, const std::string& type,
                        std::vector<shared_ptr<Device>>& found)
    {
        for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
        {
            if ((*it)->attributeEquals(ATTR_NAME_TYPE, type))
            {
                found.push_back(*it);
            }
            collect(*it, type, found);
        }
    }
};

} // namespace DiscoveryTest
