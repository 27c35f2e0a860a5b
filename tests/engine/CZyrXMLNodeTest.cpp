/*
 * Checks CZyrXMLNode on its own: attribute lookup over a flat list of name/value pairs, and the
 * linking of first children and next siblings through unique_ptr hand-over. Each link call returns
 * a raw pointer to the node it took, or nullptr when it refuses. The names helper walks a parent's
 * children, checks that each points back to that parent and joins their names.
 */
#include "xml/CZyrXMLNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

std::unique_ptr<CZyrXMLNode> element(const char16_t* name, std::vector<std::u16string> attributes = {})
{
    // The attribute list is flat, alternating names and values.
    return std::make_unique<CZyrXMLNode>(name, std::move(attributes), CZyrXMLNode::TypeElement);
}

std::u16string names(const CZyrXMLNode& parent)
{
    std::u16string result;
    for (const CZyrXMLNode* child = parent.getFirstChild(); child != nullptr; child = child->getNextSibling())
    {
        EXPECT_EQ(child->getParent(), &parent);
        result += child->getName() + u" ";
    }
    return result;
}

TEST(CZyrXMLNodeTest, Attributes)
{
    // Three pairs and a trailing name without a value: the lone name is dropped, so the count is 3
    // and index 3 is out of range.
    auto node = element(u"name_xlate", {u"lang", u"en", u"Lang", u"fr", u"lang", u"ja", u"unpaired"});
    EXPECT_EQ(node->getAttributeCount(), 3u);
    EXPECT_EQ(std::u16string(node->getAttributeValueAt(1)), u"fr");
    EXPECT_EQ(node->getAttributeValueAt(3), nullptr);
    // Names compare exactly; the first of two equal names wins.
    EXPECT_EQ(std::u16string(node->getAttribute(u"lang")), u"en");
    EXPECT_EQ(std::u16string(node->getAttribute(u"Lang")), u"fr");
    EXPECT_EQ(node->getAttribute(u"LANG"), nullptr);

    // A default-constructed node is empty: every lookup gives nullptr or zero.
    CZyrXMLNode empty;
    EXPECT_EQ(empty.getType(), CZyrXMLNode::TypeEmpty);
    EXPECT_EQ(empty.getAttributeCount(), 0u);
    EXPECT_EQ(empty.getAttribute(u"lang"), nullptr);
    EXPECT_EQ(empty.getAttributeValueAt(0), nullptr);
    EXPECT_EQ(empty.getText(), nullptr);
}

TEST(CZyrXMLNodeTest, LinkingChildrenAndSiblings)
{
    auto parent = element(u"parent");
    CZyrXMLNode* a = parent->setFirstChild(element(u"a"));
    ASSERT_NE(a, nullptr);
    // A parent that already has a first child refuses another.
    EXPECT_EQ(parent->setFirstChild(element(u"second first")), nullptr);

    CZyrXMLNode* c = a->insertSibling(element(u"c"), false);
    ASSERT_NE(c, nullptr);
    // A node that has a next sibling takes another only in between.
    EXPECT_EQ(a->insertSibling(element(u"refused"), false), nullptr);
    ASSERT_NE(a->insertSibling(element(u"b"), true), nullptr);
    EXPECT_EQ(names(*parent), u"a b c ");

    // A node that brings siblings of its own keeps them, before the old next one.
    auto chain = element(u"x");
    chain->insertSibling(element(u"y"), false);
    c->insertSibling(element(u"d"), false);
    // c already has d as its next sibling, so the chain can go in only between them, with true.
    ASSERT_NE(c->insertSibling(std::move(chain), true), nullptr);
    EXPECT_EQ(names(*parent), u"a b c x y d ");

    EXPECT_EQ(parent->findChild(u"c"), c);
    EXPECT_EQ(parent->findChild(u"C"), nullptr);
    EXPECT_EQ(a->findNextSibling(u"d")->getName(), u"d");
    // findNextSibling searches only forward, so a is not found from c.
    EXPECT_EQ(c->findNextSibling(u"a"), nullptr);

    // clear drops the children and resets the type and name.
    parent->clear();
    EXPECT_EQ(parent->getType(), CZyrXMLNode::TypeEmpty);
    EXPECT_EQ(parent->getFirstChild(), nullptr);
    EXPECT_EQ(parent->getName(), u"");
}

} // namespace
