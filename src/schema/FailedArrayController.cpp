/*
 * Represents an adapter known only by a key given at construction: it carries just a type
 * attribute, matches another FailedArrayController with the same key, and builds its unique id as
 * FAC: followed by the key.
 */
#include "schema/FailedArrayController.h"

#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/VisitorFailedArrayController.h"

namespace Schema
{

FailedArrayController::FailedArrayController(const std::string& key) : m_key(key)
{
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER));
}

bool FailedArrayController::IsSameDevice(const Core::Device& other) const
{
    const auto* device = dynamic_cast<const FailedArrayController*>(&other);
    // The key alone decides, so two objects made with one key count as one device.
    return device != nullptr && device->m_key == m_key;
}

std::string FailedArrayController::BuildUniqueId() const
{
    return "FAC:" + m_key;
}

Core::OperationReturn FailedArrayController::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorFailedArrayController>(*this, visitor);
}

} // namespace Schema
