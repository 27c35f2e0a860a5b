#pragma once

#include "core/AttributePublisher.h"
#include "core/AttributeSource.h"
#include "core/OperationSource.h"

namespace Core
{

// A node of the device tree: an attribute store that operations reach
// through its OperationSource face. Every device class supplies accept for
// its own class (acceptAs).
class Device : public AttributePublisher, public AttributeSource, public OperationSource
{
public:
    Device() = default;
    // A copy carries the other's attributes.
    Device(const Device& other);
    Device& operator=(const Device&) = delete;
    ~Device() override = 0;
};

} // namespace Core
