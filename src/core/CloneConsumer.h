#pragma once

namespace Core
{

// Base of the objects that work on private copies of a device tree.
class CloneConsumer
{
public:
    virtual ~CloneConsumer() = default;
};

} // namespace Core
