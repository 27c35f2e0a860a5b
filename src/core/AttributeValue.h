#pragma once

#include "common/Any.h"
#include "common/Convertible.h"
#include "common/List.h"
#include "common/Map.h"

#include <string>
#include <type_traits>

namespace Core
{

class AttributeValue;
class OperationReturn;

// The attribute map of devices, results, verdicts and capabilities: names in
// ascending text order.
using AttributeMap = Common::map<std::string, AttributeValue>;

} // namespace Core

namespace Common
{

// Setting an attribute that already exists puts a new element in the old
// one's place.
template <>
struct MapInsertReplaces<std::string, Core::AttributeValue> : std::true_type
{
};

} // namespace Common

namespace Core
{

// The value of every attribute, argument and result field: one dynamically
// typed value, a text in most attributes. It is compared with texts and
// logged through its text.
class AttributeValue : public Common::Convertible
{
public:
    // An empty text.
    AttributeValue();
    // A copy of the text (a null pointer gives the empty text).
    AttributeValue(const char* text);
    AttributeValue(const std::string& text);
    AttributeValue(int value);
    AttributeValue(unsigned char value);
    AttributeValue(unsigned short value);
    AttributeValue(unsigned int value);
    AttributeValue(unsigned long long value);
    // Held as unsigned long long, the library's 64-bit number.
    AttributeValue(unsigned long value);
    AttributeValue(double value);
    AttributeValue(const Common::list<AttributeValue>& values);
    AttributeValue(const AttributeMap& attributes);
    AttributeValue(const Common::list<OperationReturn>& results);
    // Holds exactly what the Any holds, nothing when it is empty.
    explicit AttributeValue(const Common::Any& value);

    // The held value's text.
    std::string toString() const override;

    // True when the value's text equals the given text.
    bool operator==(const char* text) const;
    bool operator==(const std::string& text) const;
    bool operator==(const AttributeValue& other) const;

    // The held value when it has exactly that type, else an empty or zero
    // value.
    Common::list<OperationReturn> asOperationReturnList() const;
    Common::list<AttributeValue> asList() const;
    unsigned short asUnsignedShort() const;

    const Common::Any& any() const { return m_value; }

private:
    Common::Any m_value;
};

} // namespace Core
