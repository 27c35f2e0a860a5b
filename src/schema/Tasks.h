/*
 * Declares a task device, known only by its name within its array controller.
 */
#pragma once

#include "commands/BMICForwardDevice.h"
#include "common/CloneableInherit.h"
#include "core/DeviceComposite.h"
#include "core/DeviceOperationRegistry.h"
#include "core/OperationReturn.h"

#include <cstdint>
#include <string>

namespace Schema
{

// A background task of an array controller, by its name.
class Tasks : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, Tasks>,
              public BMICForwardDevice,
              public Core::DeviceOperationRegistry<Tasks>
{
public:
    // The first argument is ignored; the task name fixes the task's identity, and the constructor
    // sets the type attribute.
    Tasks(const std::string& unused, const std::string& taskName);
    Tasks(const Tasks& other) = default;

    const std::string& GetTaskName() const { return m_taskName; }

    bool IsSameDevice(const Core::Device& other) const override;
    std::string BuildUniqueId() const override;
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;

private:
    // The only field compared when matching tasks, and the key after ",Task:" in the id.
    std::string m_taskName;
};

} // namespace Schema
