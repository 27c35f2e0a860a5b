#include "schema/Tasks.h"

#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/UniqueIdAnchor.h"
#include "schema/VisitorTasks.h"

namespace Schema
{

Tasks::Tasks(const std::string& unused, const std::string& taskName) : m_taskName(taskName)
{
    (void)unused;
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_TASK));
}

// Matched by the task name alone: a task found again by a discovery has no
// parent yet (so no unique id to compare) and must take the place of the one
// it was before.
bool Tasks::IsSameDevice(const Core::Device& other) const
{
    const auto* device = dynamic_cast<const Tasks*>(&other);
    return device != nullptr && device->m_taskName == m_taskName;
}

std::string Tasks::BuildUniqueId() const
{
    return idBelowArrayController(*this, "Task", m_taskName);
}

Core::OperationReturn Tasks::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorTasks>(*this, visitor);
}

} // namespace Schema
