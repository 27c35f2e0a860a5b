/*
 * Tests the capability tree: plain Capability roots, CapabilityClass nodes that describe an
 * argument, and CapabilityInstance nodes that hold one allowed value. Each node keeps its
 * description in attributes. Children are added either directly with addCapability or through a
 * CapabilityPublisher, and an instance placed below a class is rewritten to carry the class's
 * argument name. CapabilityFinder then searches the direct children of a node by attribute
 * criteria.
 */
#include "core/Capability.h"
#include "core/CapabilityClass.h"
#include "core/CapabilityFinder.h"
#include "core/CapabilityInstance.h"
#include "core/CapabilityPublisher.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::Attribute;
using Core::Capability;
using Core::CapabilityClass;
using Core::CapabilityInstance;

// Only the argument name varies; the other four class attributes are fixed, so finder tests can
// tell classes apart by name alone.
shared_ptr<Capability> argumentClass(const std::string& attributeName)
{
    return shared_ptr<Capability>(
        new CapabilityClass(attributeName, ATTR_VALUE_INSTANCE_TYPE_STRING, ATTR_VALUE_CARDINALITY_MULTIPLE,
                            ATTR_VALUE_ACTION_ABSOLUTE, ATTR_VALUE_INSTANCE_RANGE_CLOSED));
}

// Makes an instance holding value, with the default and current flags as given.
shared_ptr<Capability> instance(const std::string& value, bool isDefault = false, bool isCurrent = false)
{
    return shared_ptr<Capability>(new CapabilityInstance(value, isDefault, isCurrent));
}

std::vector<std::string> names(const Capability& node)
{
    std::vector<std::string> result;
    for (auto it = node.attributesBegin(); it != node.attributesEnd(); ++it)
    {
        result.push_back(it->first);
    }
    return result;
}

// Reads one attribute from each child, in child order.
std::vector<std::string> childValues(const Capability& node, const std::string& attributeName)
{
    std::vector<std::string> result;
    for (auto it = node.childrenBegin(); it != node.childrenEnd(); ++it)
    {
        result.push_back((*it)->getAttributeString(attributeName));
    }
    return result;
}

// An operation's side: it builds its tree through the publisher.
class Publisher : public Core::CapabilityPublisher
{
};

// A bare Capability has no attributes and no children. A class stores its five constructor
// arguments as attributes, and an instance adds DEFAULT_VALUE or CURRENT_VALUE only when the
// matching flag is set.
TEST(Capability, NodesCarryTheirKindAndDescription)
{
    const Capability root;
    EXPECT_EQ(root.getName(), ATTR_NAME_CAPABILITY);
    EXPECT_TRUE(names(root).empty());
    EXPECT_TRUE(root.childrenBegin() == root.childrenEnd());

    const auto argument = argumentClass(ATTR_NAME_UNIQUE_ID);
    EXPECT_EQ(argument->getName(), ATTR_NAME_CAPABILITY_CLASS);
    EXPECT_EQ(argument->getAttributeString(ATTR_NAME_ATTRIBUTE_NAME), ATTR_NAME_UNIQUE_ID);
    EXPECT_EQ(argument->getAttributeString(ATTR_NAME_INSTANCE_TYPE), ATTR_VALUE_INSTANCE_TYPE_STRING);
    EXPECT_EQ(argument->getAttributeString(ATTR_NAME_CARDINALITY), ATTR_VALUE_CARDINALITY_MULTIPLE);
    EXPECT_EQ(argument->getAttributeString(ATTR_NAME_ACTION), ATTR_VALUE_ACTION_ABSOLUTE);
    EXPECT_EQ(argument->getAttributeString(ATTR_NAME_INSTANCE_RANGE), ATTR_VALUE_INSTANCE_RANGE_CLOSED);

    struct Case
    {
        bool isDefault;
        bool isCurrent;
        std::vector<std::string> attributes;
    };
    const Case cases[] = {
        {false, false, {ATTR_NAME_CAPABILITY_INSTANCE}},
        {true, false, {ATTR_NAME_CAPABILITY_INSTANCE, ATTR_NAME_DEFAULT_VALUE}},
        {false, true, {ATTR_NAME_CAPABILITY_INSTANCE, ATTR_NAME_CURRENT_VALUE}},
        {true, true, {ATTR_NAME_CAPABILITY_INSTANCE, ATTR_NAME_CURRENT_VALUE, ATTR_NAME_DEFAULT_VALUE}},
    };
    for (const Case& c : cases)
    {
        const auto value = instance("x", c.isDefault, c.isCurrent);
        EXPECT_EQ(value->getName(), ATTR_NAME_CAPABILITY_INSTANCE);
        EXPECT_EQ(names(*value), c.attributes);
        // The flag attributes are written so that the boolean convention reads them back as true.
        EXPECT_EQ(value->isAttributeTrue(ATTR_NAME_DEFAULT_VALUE), c.isDefault);
        EXPECT_EQ(value->isAttributeTrue(ATTR_NAME_CURRENT_VALUE), c.isCurrent);
    }
}

// Below a class, an instance's value moves from ATTR_NAME_CAPABILITY_INSTANCE to the class's
// argument name, here UNIQUE_ID.
TEST(Capability, InstancesBelowAClassCarryTheArgumentNameAndReplaceEqualValues)
{
    Publisher publisher;
    auto root = shared_ptr<Capability>(new Capability());
    auto argument = argumentClass(ATTR_NAME_UNIQUE_ID);
    publisher.publishCapability(*root, argument);

    const auto first = instance("x", false, true);
    publisher.publishCapability(*argument, first);
    EXPECT_EQ(names(*first), (std::vector<std::string>{ATTR_NAME_CURRENT_VALUE, ATTR_NAME_UNIQUE_ID}));
    EXPECT_EQ(first->getAttributeString(ATTR_NAME_UNIQUE_ID), "x");

    publisher.publishCapability(*argument, instance("y"));
    const auto again = instance("x");
    // A second "x" replaces the first and is appended after "y" rather than taking the old place,
    // so the order becomes y, x.
    publisher.publishCapability(*argument, again);
    EXPECT_EQ(childValues(*argument, ATTR_NAME_UNIQUE_ID), (std::vector<std::string>{"y", "x"}));
    // A use count of 1 means only the local first still holds the replaced instance.
    EXPECT_EQ(first.use_count(), 1) << "the replaced instance is released";
    EXPECT_EQ((*std::prev(argument->childrenEnd())).get(), again.get());

    // the tree as a client reads it
    EXPECT_EQ(childValues(*root, ATTR_NAME_ATTRIBUTE_NAME), std::vector<std::string>{ATTR_NAME_UNIQUE_ID});
}

// Outside a class, equal instances are both kept and keep their ATTR_NAME_CAPABILITY_INSTANCE
// attribute.
TEST(Capability, InstancesElsewhereAreAppendedUnchanged)
{
    Capability root;
    root.addCapability(instance("x"));
    root.addCapability(instance("x"));
    EXPECT_EQ(childValues(root, ATTR_NAME_CAPABILITY_INSTANCE), (std::vector<std::string>{"x", "x"}));

    // a class below a class is no instance either
    auto argument = argumentClass(ATTR_NAME_UNIQUE_ID);
    argument->addCapability(argumentClass(ATTR_NAME_UNIQUE_ID));
    argument->addCapability(argumentClass(ATTR_NAME_UNIQUE_ID));
    EXPECT_EQ(childValues(*argument, ATTR_NAME_ATTRIBUTE_NAME).size(), 2u);

    // a class without an argument name keeps its values under the empty name
    auto unnamed = argumentClass("");
    unnamed->addCapability(instance("v"));
    // The value now sits under "" and no other attribute remains.
    const auto& value = *unnamed->childrenBegin();
    EXPECT_EQ(names(*value), std::vector<std::string>{""});
    EXPECT_EQ(value->getAttributeString(""), "v");
}

// Removal compares identity: a fresh instance with the same value removes nothing.
TEST(Capability, RemoveTakesOnlyTheSameObject)
{
    auto argument = argumentClass(ATTR_NAME_UNIQUE_ID);
    const auto x = instance("x");
    argument->addCapability(x);
    argument->addCapability(instance("y"));

    argument->removeCapability(instance("x"));
    EXPECT_EQ(childValues(*argument, ATTR_NAME_UNIQUE_ID), (std::vector<std::string>{"x", "y"}));

    argument->removeCapability(x);
    EXPECT_EQ(childValues(*argument, ATTR_NAME_UNIQUE_ID), std::vector<std::string>{"y"});
}

// The finder returns the first direct child of root that matches every criterion. With no criteria
// that is the first child, ids.
TEST(CapabilityFinder, MatchesDirectChildrenOnAllCriteria)
{
    auto root = shared_ptr<Capability>(new Capability());
    auto ids = argumentClass(ATTR_NAME_UNIQUE_ID);
    auto mode = shared_ptr<Capability>(new CapabilityClass(
        ATTR_NAME_SCSI_WRITE_BUFFER_MODE, ATTR_VALUE_INSTANCE_TYPE_NUMERIC, ATTR_VALUE_CARDINALITY_SINGLE,
        ATTR_VALUE_ACTION_ABSOLUTE, ATTR_VALUE_INSTANCE_RANGE_OPEN));
    root->addCapability(ids);
    root->addCapability(mode);
    ids->addCapability(instance("AC:1"));

    struct Case
    {
        std::vector<Attribute> criteria;
        Capability* expected;
    };
    const Case cases[] = {
        {{}, ids.get()},
        {{Attribute(ATTR_NAME_ATTRIBUTE_NAME, ATTR_NAME_SCSI_WRITE_BUFFER_MODE)}, mode.get()},
        {{Attribute(ATTR_NAME_INSTANCE_TYPE, ATTR_VALUE_INSTANCE_TYPE_STRING),
          Attribute(ATTR_NAME_ATTRIBUTE_NAME, ATTR_NAME_UNIQUE_ID)},
         ids.get()},
        {{Attribute(ATTR_NAME_INSTANCE_TYPE, ATTR_VALUE_INSTANCE_TYPE_STRING),
          Attribute(ATTR_NAME_ATTRIBUTE_NAME, ATTR_NAME_SCSI_WRITE_BUFFER_MODE)},
         nullptr},
        // a later criterion of the same name replaces the earlier one
        {{Attribute(ATTR_NAME_ATTRIBUTE_NAME, ATTR_NAME_UNIQUE_ID),
          Attribute(ATTR_NAME_ATTRIBUTE_NAME, ATTR_NAME_SCSI_WRITE_BUFFER_MODE)},
         mode.get()},
        // grandchildren are never looked at
        {{Attribute(ATTR_NAME_UNIQUE_ID, "AC:1")}, nullptr},
    };
    for (const Case& c : cases)
    {
        // A fresh finder for each case, so criteria from one case never carry into the next.
        Core::CapabilityFinder finder(root);
        for (const Attribute& criterion : c.criteria)
        {
            finder.addCriterion(criterion);
        }
        EXPECT_EQ(finder.findFirst().get(), c.expected);
    }

    // A root without children gives a null result.
    EXPECT_FALSE(Core::CapabilityFinder(shared_ptr<Capability>(new Capability())).findFirst());
}

} // namespace
