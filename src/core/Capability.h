#pragma once

#include "common/List.h"
#include "common/SharedPtr.h"
#include "core/AttributePublisher.h"
#include "core/AttributeSource.h"
#include "core/CapabilitySubscriber.h"

#include <string>

namespace Core
{

// A node of the tree that describes the arguments an operation accepts on a
// device: a plain root, below it one CapabilityClass per argument and below
// each class one CapabilityInstance per allowed value. The node's attributes
// describe it; a node owns its children.
class Capability : public AttributePublisher, public AttributeSource, public CapabilitySubscriber
{
public:
    using Children = Common::list<Common::shared_ptr<Capability>>;

    // A plain node named ATTR_NAME_CAPABILITY, without attributes or
    // children.
    Capability();
    ~Capability() override = default;

    // The node's kind, and its element name in the XML dump.
    std::string getName() const { return m_name; }

    Children::const_iterator childrenBegin() const { return m_children.begin(); }
    Children::const_iterator childrenEnd() const { return m_children.end(); }

    // Appends the child. An instance attached to a class carries its value
    // under the class's argument name instead of
    // ATTR_NAME_CAPABILITY_INSTANCE, and replaces the class's earlier
    // instances of the same value.
    void addCapability(Common::shared_ptr<Capability> child) override;
    // Removes the first child that is this very object; nothing when there
    // is none.
    void removeCapability(Common::shared_ptr<Capability> child) override;

protected:
    explicit Capability(const std::string& name);

private:
    std::string m_name;
    Children m_children;
};

} // namespace Core
