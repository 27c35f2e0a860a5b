#pragma once

#include "common/CloneableInherit.h"
#include "core/DeviceComposite.h"
#include "core/DeviceOperationRegistry.h"
#include "core/OperationReturn.h"

#include <cstdint>
#include <string>

namespace Schema
{

// A RAID adapter that the operating system lists but that cannot be used. It has no transport, so no command
// reaches it; it keeps the adapter visible with its status, under the key a working controller of that
// adapter would have.
class FailedArrayController
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>,
                                      FailedArrayController>,
      public Core::DeviceOperationRegistry<FailedArrayController>
{
public:
    explicit FailedArrayController(const std::string& key);
    FailedArrayController(const FailedArrayController& other) = default;

    const std::string& GetKey() const { return m_key; }

    bool IsSameDevice(const Core::Device& other) const override;
    std::string BuildUniqueId() const override;
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;

private:
    std::string m_key;
};

} // namespace Schema
