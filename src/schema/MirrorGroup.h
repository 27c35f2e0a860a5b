#pragma once

#include "common/CloneableInherit.h"
#include "common/List.h"
#include "core/DeviceComposite.h"
#include "core/DeviceOperationRegistry.h"
#include "core/OperationReturn.h"

#include <cstdint>
#include <string>

namespace Schema
{

// A mirror group of a logical drive: its number and the controller numbers of its member drives.
class MirrorGroup
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, MirrorGroup>,
      public Core::DeviceOperationRegistry<MirrorGroup>
{
public:
    MirrorGroup(std::uint8_t groupNumber, const Common::list<unsigned short>& memberDrives);
    MirrorGroup(const MirrorGroup& other) = default;

    const Common::list<unsigned short>& GetDriveMap() const { return m_memberDrives; }

    bool IsSameDevice(const Core::Device& other) const override;
    void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override;
    std::string BuildUniqueId() const override;
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;

private:
    Common::list<unsigned short> m_memberDrives;
};

} // namespace Schema
