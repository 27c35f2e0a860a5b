#pragma once

#include "core/Device.h"
#include "core/DevicePublisher.h"

#include <vector>

namespace Operations
{

// Publishes a copy of every child of the class below the parent again (of
// those the predicate takes). A discovery whose read failed calls it, so the
// children it found before stay in the tree instead of being removed as not
// found again. The copies are taken before any is published, so the walk
// never runs over a list that publishing changes.
template <class Child, class Predicate>
void keepChildren(Core::DevicePublisher& publisher, Core::Device& parent, Predicate keeps)
{
    std::vector<Common::shared_ptr<Core::Device>> kept;
    for (auto it = parent.ChildrenBegin(); it != parent.ChildrenEnd(); ++it)
    {
        const auto* child = dynamic_cast<const Child*>(it->get());
        if (child != nullptr && keeps(*child))
        {
            kept.push_back((*it)->Clone());
        }
    }
    for (Common::shared_ptr<Core::Device>& child : kept)
    {
        publisher.publish(parent, std::move(child));
    }
}

template <class Child>
void keepChildren(Core::DevicePublisher& publisher, Core::Device& parent)
{
    keepChildren<Child>(publisher, parent, [](const Child&) { return true; });
}

} // namespace Operations
