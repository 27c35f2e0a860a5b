#pragma once

namespace Core
{

// Base of the classes that hand attributes to subscribers (operations) or
// carry attributes of their own (devices, results, verdicts, capabilities).
class AttributePublisher
{
public:
    virtual ~AttributePublisher() = default;
};

} // namespace Core
