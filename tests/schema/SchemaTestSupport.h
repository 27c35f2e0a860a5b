#pragma once

// Device paths and small trees for the device class tests.

#include "commands/DriveMap.h"
#include "common/SharedPtr.h"
#include "core/Device.h"
#include "core/ModRoot.h"
#include "schema/ArrayController.h"
#include "schema/HostBusAdapter.h"
#include "sysmod/SysModDeviceRecord.h"

#include <string>

namespace SchemaTest
{

// A device path with the fields the device classes read: instance id (3),
// device index (19) and protocol address (21); the description (17) may
// tell otherwise equal paths apart.
inline std::string devicePath(const std::string& instanceId, unsigned index, const std::string& address,
                              const std::string& description = "")
{
    Interface::SysMod::SysModDeviceRecord::Fields fields;
    fields[Interface::SysMod::SysModDeviceRecord::InstanceId] = instanceId;
    fields[Interface::SysMod::SysModDeviceRecord::DeviceIndex] = std::to_string(index);
    fields[Interface::SysMod::SysModDeviceRecord::ProtocolAddress] = address;
    fields[Interface::SysMod::SysModDeviceRecord::Description] = description;
    return Interface::SysMod::SysModDeviceRecord::format(fields);
}

// A one-byte drive map with the given bits.
class ByteMap : public DriveMap
{
public:
    explicit ByteMap(std::uint8_t bits)
    {
        describe(0, 1, true, 0);
        allocate();
        bytes()[0] = bits;
    }
};

template <class T, class... Args>
Common::shared_ptr<Core::Device> make(Args&&... args)
{
    return Common::shared_ptr<Core::Device>(new T(std::forward<Args>(args)...));
}

// A new root: devices below it reach their ancestors as the library's do.
inline Common::shared_ptr<Core::Device> root()
{
    return (new Schema::ModRoot())->GetSharedPtr();
}

inline Common::shared_ptr<Core::Device> controller(const std::string& key = "K1")
{
    return make<Schema::ArrayController>(devicePath("PCI\\CTRL", 0, ""), 32, 128, key);
}

// Attaches the child and answers it (the kept device when it matched one).
inline Common::shared_ptr<Core::Device> attach(const Common::shared_ptr<Core::Device>& parent,
                                               const Common::shared_ptr<Core::Device>& child)
{
    parent->addDevice(child);
    for (auto it = parent->ChildrenBegin(); it != parent->ChildrenEnd(); ++it)
    {
        if (child->IsSameDevice(**it) || it->get() == child.get())
        {
            return *it;
        }
    }
    return Common::shared_ptr<Core::Device>();
}

} // namespace SchemaTest
