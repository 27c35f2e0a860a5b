/*
 * Wraps every kind of attribute value in one Common::Any. Each constructor stores its argument as
 * that type, the list and number getters read it back only by exact type, and every comparison
 * goes through the texts that toString yields.
 */
#include "core/AttributeValue.h"

#include "core/OperationReturn.h"

namespace Core
{

AttributeValue::AttributeValue() : m_value(std::string()) {}

// A null pointer becomes an empty std::string, so this constructor never stores a null text.
AttributeValue::AttributeValue(const char* text)
    : m_value(text == nullptr ? std::string() : std::string(text))
{
}

AttributeValue::AttributeValue(const std::string& text) : m_value(text) {}

AttributeValue::AttributeValue(int value) : m_value(value) {}

AttributeValue::AttributeValue(unsigned char value) : m_value(value) {}

AttributeValue::AttributeValue(unsigned short value) : m_value(value) {}

AttributeValue::AttributeValue(unsigned int value) : m_value(value) {}

AttributeValue::AttributeValue(unsigned long long value) : m_value(value) {}

// Widened so that an unsigned long is held as the same type as the unsigned long long constructor
// stores.
AttributeValue::AttributeValue(unsigned long value) : m_value(static_cast<unsigned long long>(value)) {}

AttributeValue::AttributeValue(double value) : m_value(value) {}

AttributeValue::AttributeValue(const Common::list<AttributeValue>& values) : m_value(values) {}

AttributeValue::AttributeValue(const AttributeMap& attributes) : m_value(attributes) {}

AttributeValue::AttributeValue(const Common::list<OperationReturn>& results) : m_value(results) {}

AttributeValue::AttributeValue(const Common::Any& value) : m_value(value) {}

std::string AttributeValue::toString() const
{
    return m_value.toString();
}

bool AttributeValue::operator==(const char* text) const
{
    return toString() == (text == nullptr ? "" : text);
}

bool AttributeValue::operator==(const std::string& text) const
{
    return toString() == text;
}

// Compares texts, not held types, so values of different types are equal whenever their texts
// match.
bool AttributeValue::operator==(const AttributeValue& other) const
{
    return toString() == other.toString();
}

Common::list<OperationReturn> AttributeValue::asOperationReturnList() const
{
    return m_value.get<Common::list<OperationReturn>>();
}

Common::list<AttributeValue> AttributeValue::asList() const
{
    return m_value.get<Common::list<AttributeValue>>();
}

// Exact type only: AttributeValue(5) holds an int, so this does not read it as an unsigned short.
unsigned short AttributeValue::asUnsignedShort() const
{
    return m_value.get<unsigned short>();
}

} // namespace Core
