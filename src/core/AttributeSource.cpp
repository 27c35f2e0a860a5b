/*
 * Keeps named attribute values in a map, with setters that skip empty values unless forced,
 * lookups that answer an empty default for absent names, and checks that read a value as a boolean
 * word built from the name.
 */
#include "core/AttributeSource.h"

#include <string_view>

namespace Core
{

namespace
{

constexpr std::string_view NamePrefix = "ATTR_NAME_";
constexpr std::string_view ValuePrefix = "ATTR_VALUE_";

} // namespace

AttributeSource::AttributeSource(const AttributeSource& other)
    : AttributeSubscriber(other), m_attributes(other.m_attributes)
{
}

AttributeSource& AttributeSource::operator=(const AttributeSource& other)
{
    // Assignment copies the attributes only; the AttributeSubscriber part stays as it was.
    if (this != &other)
    {
        m_attributes = other.m_attributes;
    }
    return *this;
}

void AttributeSource::setAttribute(const Attribute& attribute)
{
    m_attributes.insert(attribute);
}

bool AttributeSource::removeAttribute(const std::string& name)
{
    return m_attributes.erase(name);
}

void AttributeSource::addAttribute(const Attribute& attribute, bool force)
{
    if (force || !attribute.second.toString().empty())
    {
        setAttribute(attribute);
    }
}

void AttributeSource::setAttributes(const AttributeSource& other)
{
    // Copying from itself is skipped, so the loop never inserts into the map it walks.
    if (this == &other)
    {
        return;
    }
    for (const Attribute& attribute : other.m_attributes)
    {
        setAttribute(attribute);
    }
}

void AttributeSource::clearAttributes()
{
    m_attributes = AttributeMap();
}

AttributeValue AttributeSource::getAttribute(const std::string& name) const
{
    auto found = m_attributes.lookup(name);
    // An absent name gives a default AttributeValue; hasAttribute tells absence apart.
    return found == m_attributes.end() ? AttributeValue() : found->second;
}

std::string AttributeSource::getAttributeString(const std::string& name) const
{
    auto found = m_attributes.lookup(name);
    return found == m_attributes.end() ? std::string() : found->second.toString();
}

bool AttributeSource::hasAttribute(const std::string& name) const
{
    return m_attributes.lookup(name) != m_attributes.end();
}

bool AttributeSource::attributeEquals(const std::string& name, const std::string& text) const
{
    auto found = m_attributes.lookup(name);
    return found != m_attributes.end() && found->second.toString() == text;
}

bool AttributeSource::isAttributeTrue(const std::string& name) const
{
    return holdsBooleanValue(name, "_TRUE");
}

bool AttributeSource::isAttributeFalse(const std::string& name) const
{
    return holdsBooleanValue(name, "_FALSE");
}

bool AttributeSource::holdsBooleanValue(const std::string& name, const char* suffix) const
{
    // Only "ATTR_NAME_" + word has a boolean value of its own.
    if (name.size() <= NamePrefix.size() || name.compare(0, NamePrefix.size(), NamePrefix) != 0)
    {
        // A name that lacks the prefix, or is no longer than it, has no boolean value.
        return false;
    }
    auto found = m_attributes.lookup(name);
    if (found == m_attributes.end())
    {
        return false;
    }
    std::string expected(ValuePrefix);
    expected.append(name, NamePrefix.size(), std::string::npos);
    expected += suffix;
    // For example "ATTR_NAME_X" is true when its value prints as "ATTR_VALUE_X_TRUE" and false
    // when it prints as "ATTR_VALUE_X_FALSE"; any other value makes both checks false.
    return found->second.toString() == expected;
}

} // namespace Core
