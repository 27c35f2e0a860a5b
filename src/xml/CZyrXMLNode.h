#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One node of an XML tree read by CZyrXMLReader: an element (the document
// root "#DOCROOT" included), or a text ("#TEXT") or CDATA section ("#CDATA")
// with its characters. A node owns its first child and its next sibling, and
// so the whole subtree and the siblings after it.
class CZyrXMLNode
{
public:
    enum Type : std::int32_t
    {
        TypeEmpty = -1,
        TypeElement = 0,
        TypeText = 1,
    };

    CZyrXMLNode() = default;
    // attributes: name, value, name, value, ... (an unpaired last name is
    // dropped).
    CZyrXMLNode(std::u16string name, std::vector<std::u16string> attributes, std::int32_t type);
    virtual ~CZyrXMLNode();
    CZyrXMLNode(const CZyrXMLNode&) = delete;
    CZyrXMLNode& operator=(const CZyrXMLNode&) = delete;

    const std::u16string& getName() const { return m_name; }
    std::int32_t getType() const { return m_type; }
    // The characters of a text or CDATA node; null when there are none.
    const char16_t* getText() const { return m_text ? m_text->c_str() : nullptr; }
    const CZyrXMLNode* getFirstChild() const { return m_firstChild.get(); }
    const CZyrXMLNode* getNextSibling() const { return m_nextSibling.get(); }
    const CZyrXMLNode* getParent() const { return m_parent; }

    std::size_t getAttributeCount() const { return m_attributes.size() / 2; }
    // The value of pair index; null when index is not below the count.
    const char16_t* getAttributeValueAt(std::size_t index) const;
    // The value of the first attribute named exactly name; null when none.
    const char16_t* getAttribute(std::u16string_view name) const;
    void setAttributes(std::vector<std::u16string> attributes);

    void setText(std::u16string_view text);

    // Links node as this node's next sibling when there is none yet, or with
    // insertBetween directly after this node, before the old next sibling
    // (which then follows node and the siblings node already had). Answers
    // the linked node, or null when nothing was linked (node is then freed).
    CZyrXMLNode* insertSibling(std::unique_ptr<CZyrXMLNode> node, bool insertBetween);
    // Links node as the first child when there is none yet; answers it, or
    // null when nothing was linked (node is then freed).
    CZyrXMLNode* setFirstChild(std::unique_ptr<CZyrXMLNode> node);

    // The first child, or the first node after this one among its siblings,
    // named exactly name; null when none.
    const CZyrXMLNode* findChild(std::u16string_view name) const;
    const CZyrXMLNode* findNextSibling(std::u16string_view name) const;

    // Frees text, attributes, children and following siblings; the node is
    // empty again (type TypeEmpty, no parent).
    void clear();

private:
    // Frees the children and following siblings one node at a time, so that
    // long sibling chains and deep trees need no deep recursion.
    void releaseLinks();
    // Makes parent the parent of this node and of every sibling after it.
    void adoptChain(CZyrXMLNode* parent);

    std::int32_t m_type = TypeEmpty;
    std::u16string m_name;
    std::vector<std::u16string> m_attributes;
    std::optional<std::u16string> m_text;
    std::unique_ptr<CZyrXMLNode> m_nextSibling;
    std::unique_ptr<CZyrXMLNode> m_firstChild;
    CZyrXMLNode* m_parent = nullptr;
};
