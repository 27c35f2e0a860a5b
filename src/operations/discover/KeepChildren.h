#pragma once

#include "core/Device.h"
#include "core/DevicePublisher.h"

namespace Operations
{

// Publishes a copy of every child of the class below the parent again. A
// discovery whose read failed calls it, so the children it found before stay
// in the tree instead of being removed as not found again.
template <class Child>
void keepChildren(Core::DevicePublisher& publisher, Core::Device& parent)
{
    for (auto it = parent.ChildrenBegin(); it != parent.ChildrenEnd(); ++it)
    {
        if (dynamic_cast<const Child*>(it->get()) != nullptr)
        {
            publisher.publish(parent, (*it)->Clone());
        }
    }
}

} // namespace Operations
