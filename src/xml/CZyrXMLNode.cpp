/*
 * Implements the linked tree of CZyrXMLNode. Each node owns its first child and its next sibling
 * through unique_ptr, and keeps a plain parent pointer that adoptChain sets whenever a chain is
 * linked in. Linking goes through setFirstChild and insertSibling, and neither one replaces a link
 * that already exists. The destructor and clear both unlink the whole owned structure iteratively
 * through releaseLinks.
 */
#include "xml/CZyrXMLNode.h"

CZyrXMLNode::CZyrXMLNode(std::u16string name, std::vector<std::u16string> attributes, std::int32_t type)
    : m_type(type), m_name(std::move(name))
{
    setAttributes(std::move(attributes));
}

CZyrXMLNode::~CZyrXMLNode()
{
    releaseLinks();
}

void CZyrXMLNode::releaseLinks()
{
    // Ownership moves onto this explicit stack before each node dies. By the time a node's
    // destructor runs, its links are already empty, so its own releaseLinks has nothing left to
    // do.
    std::vector<std::unique_ptr<CZyrXMLNode>> pending;
    if (m_firstChild)
    {
        pending.push_back(std::move(m_firstChild));
    }
    if (m_nextSibling)
    {
        pending.push_back(std::move(m_nextSibling));
    }
    while (!pending.empty())
    {
        std::unique_ptr<CZyrXMLNode> node = std::move(pending.back());
        pending.pop_back();
        if (node->m_firstChild)
        {
            pending.push_back(std::move(node->m_firstChild));
        }
        if (node->m_nextSibling)
        {
            pending.push_back(std::move(node->m_nextSibling));
        }
    }
}

const char16_t* CZyrXMLNode::getAttributeValueAt(std::size_t index) const
{
    // Values sit at odd positions; for example, pair 1 has its value at index 3.
    return index < getAttributeCount() ? m_attributes[2 * index + 1].c_str() : nullptr;
}

const char16_t* CZyrXMLNode::getAttribute(std::u16string_view name) const
{
    for (std::size_t i = 0; i + 1 < m_attributes.size(); i += 2)
    {
        if (m_attributes[i] == name)
        {
            return m_attributes[i + 1].c_str();
        }
    }
    return nullptr;
}

void CZyrXMLNode::setAttributes(std::vector<std::u16string> attributes)
{
    // Keeping the size even lets getAttributeCount halve it and lets getAttributeValueAt read
    // index 2 * index + 1 without going past the end.
    if (attributes.size() % 2 != 0)
    {
        attributes.pop_back();
    }
    m_attributes = std::move(attributes);
}

void CZyrXMLNode::setText(std::u16string_view text)
{
    m_text = std::u16string(text);
}

void CZyrXMLNode::adoptChain(CZyrXMLNode* parent)
{
    for (CZyrXMLNode* node = this; node != nullptr; node = node->m_nextSibling.get())
    {
        node->m_parent = parent;
    }
}

CZyrXMLNode* CZyrXMLNode::insertSibling(std::unique_ptr<CZyrXMLNode> node, bool insertBetween)
{
    if (!node || (m_nextSibling && !insertBetween))
    {
        return nullptr;
    }
    CZyrXMLNode* linked = node.get();
    // The inserted node, and every sibling it already carries, takes this node's parent.
    linked->adoptChain(m_parent);
    if (m_nextSibling)
    {
        // The old next sibling is hung after the last node of the inserted chain. Inserting A->B
        // after X in X->Y with insertBetween gives X->A->B->Y.
        CZyrXMLNode* last = linked;
        while (last->m_nextSibling)
        {
            last = last->m_nextSibling.get();
        }
        last->m_nextSibling = std::move(m_nextSibling);
    }
    m_nextSibling = std::move(node);
    return linked;
}

CZyrXMLNode* CZyrXMLNode::setFirstChild(std::unique_ptr<CZyrXMLNode> node)
{
    if (!node || m_firstChild)
    {
        return nullptr;
    }
    node->adoptChain(this);
    m_firstChild = std::move(node);
    return m_firstChild.get();
}

const CZyrXMLNode* CZyrXMLNode::findChild(std::u16string_view name) const
{
    if (!m_firstChild)
    {
        return nullptr;
    }
    return m_firstChild->m_name == name ? m_firstChild.get() : m_firstChild->findNextSibling(name);
}

const CZyrXMLNode* CZyrXMLNode::findNextSibling(std::u16string_view name) const
{
    for (const CZyrXMLNode* node = m_nextSibling.get(); node != nullptr; node = node->m_nextSibling.get())
    {
        if (node->m_name == name)
        {
            return node;
        }
    }
    return nullptr;
}

void CZyrXMLNode::clear()
{
    releaseLinks();
    m_type = TypeEmpty;
    m_name.clear();
    m_attributes.clear();
    m_text.reset();
    m_parent = nullptr;
}
