#pragma once

#include "common/CloneableInherit.h"
#include "core/DeviceComposite.h"
#include "core/DeviceOperationRegistry.h"
#include "core/OperationReturn.h"
#include "sysmod/ConcreteBMICDevice.h"
#include "sysmod/ConcreteSCSIDevice.h"

#include <cstdint>
#include <string>

namespace Schema
{

// One reachable RAID controller, a child of the root. Every controller command of its subtree travels through
// its own controller transport. It keeps the RAID capability flags that discovery and the controller reading
// fill, and orders its children so that arrays come last.
class ArrayController : public Common::CloneableInherit<Core::DeviceComposite,
                                                        Common::shared_ptr<Core::Device>, ArrayController>,
                        public Interface::SysMod::ConcreteBMICDevice,
                        public Interface::SysMod::ConcreteSCSIDevice,
                        public Core::DeviceOperationRegistry<ArrayController>
{
public:
    ArrayController(const std::string& devicePath, std::uint16_t maxLogicalDevices,
                    std::uint16_t maxPhysicalDevices, const std::string& key);
    ArrayController(const ArrayController& other) = default;

    const std::string& GetKey() const { return m_key; }

    bool IsParityRaidSupported() const { return m_parityRaidSupported; }
    bool IsAdvancedMirroringSupported() const { return m_advancedMirroringSupported; }
    bool IsRaid5Supported() const { return m_raid5Supported; }
    // False only when the identify reply reports a current mode other than
    // RAID (see ControllerModeByte).
    bool IsRaidMode() const { return m_raidMode; }
    void SetRaidFlags(bool parityRaid, bool advancedMirroring, bool raid5, bool raidMode);

    // The expansion memory size and support flag of the last expansion
    // ability reply.
    std::uint32_t GetExpansionMemorySize() const { return m_expansionMemorySize; }
    void SetExpansionMemorySize(std::uint32_t size) { m_expansionMemorySize = size; }
    bool HasExpansionMemory() const { return m_expansionMemorySize != 0; }
    bool GetExpansionSupportFlag() const { return m_expansionSupportFlag; }
    void SetExpansionSupportFlag(bool flag) { m_expansionSupportFlag = flag; }

    // Marks the controller not OK in the given ATTR_VALUE_CONTROLLER_STATE_
    // state.
    void SetNotOkState(const std::string& state);

    // Arrays go to the end of the children, every other child just before
    // the first array; each group keeps its order of arrival. Always true.
    bool AddChild(Common::shared_ptr<Core::Device> child) override;

    bool IsSameDevice(const Core::Device& other) const override;
    void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override;
    std::string BuildUniqueId() const override;
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;

private:
    std::string m_key;
    bool m_parityRaidSupported = true;
    bool m_advancedMirroringSupported = false;
    bool m_raid5Supported = false;
    std::uint32_t m_expansionMemorySize = 0;
    bool m_expansionSupportFlag = false;
    bool m_raidMode = true;
};

} // namespace Schema
