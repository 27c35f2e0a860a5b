#pragma once

#include "common/CloneableInherit.h"
#include "core/DeviceComposite.h"
#include "core/DeviceOperationRegistry.h"
#include "core/OperationReturn.h"

#include <cstdint>
#include <string>

namespace Schema
{

// One extent of a storage volume on a disk: its number, offset, size and mount point, all held as attributes.
class DiskExtent
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, DiskExtent>,
      public Core::DeviceOperationRegistry<DiskExtent>
{
public:
    DiskExtent(std::uint32_t extentNumber, std::uint64_t offset, std::uint64_t size,
               const std::string& mountPoint);
    DiskExtent(const DiskExtent& other) = default;

    bool IsSameDevice(const Core::Device& other) const override;
    std::string BuildUniqueId() const override;
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;
};

} // namespace Schema
