#pragma once

#include "common/Pair.h"
#include "core/AttributeValue.h"

#include <string>

namespace Core
{

// A named attribute as it is handed from one object to another.
using Attribute = Common::pair<std::string, AttributeValue>;

// An object that accepts attributes.
class AttributeSubscriber
{
public:
    virtual ~AttributeSubscriber() = default;

    // Stores the attribute, replacing one of the same name.
    virtual void setAttribute(const Attribute& attribute) = 0;
    // Removes the attribute; true when one was removed.
    virtual bool removeAttribute(const std::string& name) = 0;
};

} // namespace Core
