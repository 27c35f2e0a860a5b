#include "schema/Tasks.h"

#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/DeviceIdentity.h"
#include "schema/UniqueIdAnchor.h"
#include "schema/VisitorTasks.h"

namespace Schema
{

Tasks::Tasks(const std::string& unused, const std::string& taskName) : m_taskName(taskName)
{
    (void)unused;
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_TASK));
}

bool Tasks::IsSameDevice(const Core::Device& other) const
{
    return dynamic_cast<const Tasks*>(&other) != nullptr && sameUniqueId(*this, other);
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
