#pragma once

#include "core/AttributeSubscriber.h"
#include "core/AttributeValue.h"

#include <string>

namespace Core
{

// The attribute store of devices, results, filter verdicts and capabilities:
// named values kept in ascending name order.
//
// Not thread-safe, and even the readers change the map's remembered look-up:
// a device's attributes are used under its tree lock.
class AttributeSource : public AttributeSubscriber
{
public:
    using const_iterator = AttributeMap::const_iterator;

    AttributeSource() = default;
    AttributeSource(const AttributeSource& other);
    AttributeSource& operator=(const AttributeSource& other);
    ~AttributeSource() override = default;

    // Stores the attribute; one of the same name is replaced in its place.
    void setAttribute(const Attribute& attribute) override;
    bool removeAttribute(const std::string& name) override;

    // Stores the attribute unless its text is empty; with force set, stores
    // it even then. An empty value never removes an existing attribute.
    void addAttribute(const Attribute& attribute, bool force = false);
    // Sets every attribute of the other source on this one, in name order;
    // attributes only this source has stay.
    void setAttributes(const AttributeSource& other);
    void clearAttributes();

    // A copy of the value; the empty text when there is none.
    AttributeValue getAttribute(const std::string& name) const;
    // The value's text; the empty text when there is none.
    std::string getAttributeString(const std::string& name) const;
    bool hasAttribute(const std::string& name) const;
    // True when the attribute exists and its text equals the given text.
    bool attributeEquals(const std::string& name, const std::string& text) const;

    // Boolean attributes: an attribute "ATTR_NAME_" + word holds
    // "ATTR_VALUE_" + word + "_TRUE" or "_FALSE". True only for exactly that
    // text; a missing attribute, or any other value, is neither true nor
    // false.
    bool isAttributeTrue(const std::string& name) const;
    bool isAttributeFalse(const std::string& name) const;

    const_iterator attributesBegin() const { return m_attributes.begin(); }
    const_iterator attributesEnd() const { return m_attributes.end(); }

private:
    bool holdsBooleanValue(const std::string& name, const char* suffix) const;

    mutable AttributeMap m_attributes;
};

} // namespace Core
