#pragma once

#include "common/ToString.h"

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace Common
{

// One dynamically typed value: empty, or one held value of any copyable type
// T with an operator==. The Any remembers T exactly: values of different
// types never compare equal and never convert into each other (an unsigned
// short read as int gives 0). A C string is held as the pointer itself and
// compares by address; a std::string holds a copy of the text.
//
// The held value prints through Common::toString (ToString.h), so a layer
// above makes its own types printable with a toString(const T&) in their
// namespace or a toString() member.
class Any
{
public:
    // The held value behind an Any.
    class ValueInterface
    {
    public:
        virtual ~ValueInterface() = default;
        // The identity of the held type.
        virtual const std::type_info& type() const = 0;
        // A new copy of the held value.
        virtual std::unique_ptr<ValueInterface> clone() const = 0;
        virtual std::string toString() const = 0;
        // True when the other holds the same type and an equal value.
        virtual bool equals(const ValueInterface& other) const = 0;
    };

    template <class T>
    class Value final : public ValueInterface
    {
    public:
        explicit Value(const T& value) : m_value(value) {}
        explicit Value(T&& value) : m_value(std::move(value)) {}

        const std::type_info& type() const override { return typeid(T); }
        std::unique_ptr<ValueInterface> clone() const override { return std::make_unique<Value>(m_value); }
        std::string toString() const override { return detail::textOf(m_value); }
        bool equals(const ValueInterface& other) const override
        {
            const Value* same = dynamic_cast<const Value*>(&other);
            return same != nullptr && m_value == same->m_value;
        }

        const T& value() const { return m_value; }

    private:
        T m_value;
    };

private:
    // The type an Any holds for a value of type U: arrays and functions decay
    // to pointers, and a character pointer is held as const char*.
    template <class U>
    using Held = std::conditional_t<std::is_same_v<std::decay_t<U>, char*>, const char*, std::decay_t<U>>;

    template <class U>
    static constexpr bool IsOther = !std::is_same_v<std::decay_t<U>, Any>;

public:
    Any() = default;

    template <class U>
    requires IsOther<U> Any(U&& value)
        : m_value(std::make_unique<Value<Held<U>>>(Held<U>(std::forward<U>(value))))
    {
    }

    Any(const Any& other) : m_value(other.m_value ? other.m_value->clone() : nullptr) {}
    Any(Any&& other) noexcept = default;
    ~Any() = default;

    Any& operator=(const Any& other)
    {
        if (this != &other)
        {
            m_value = other.m_value ? other.m_value->clone() : nullptr;
        }
        return *this;
    }
    Any& operator=(Any&& other) noexcept = default;

    template <class U>
    requires IsOther<U> Any& operator=(U&& value)
    {
        m_value = std::make_unique<Value<Held<U>>>(Held<U>(std::forward<U>(value)));
        return *this;
    }

    // Equal when both are empty, or when both hold the same type and equal
    // values.
    bool operator==(const Any& other) const
    {
        if (!m_value || !other.m_value)
        {
            return !m_value && !other.m_value;
        }
        return m_value->type() == other.m_value->type() && m_value->equals(*other.m_value);
    }

    // The held value's text; the empty text when empty.
    std::string toString() const { return m_value ? m_value->toString() : std::string(); }

    // A copy of the held value when it is exactly a T, else a default T.
    template <class T>
    T get() const
    {
        // Value<T> is final: only a held T converts.
        if (const auto* held = dynamic_cast<const Value<T>*>(m_value.get()))
        {
            return held->value();
        }
        return T();
    }
    template <class T>
    T cast() const
    {
        return get<T>();
    }

    bool empty() const { return !m_value; }
    // The identity of the held type; typeid(void) when empty.
    const std::type_info& type() const { return m_value ? m_value->type() : typeid(void); }

private:
    std::unique_ptr<ValueInterface> m_value;
};

} // namespace Common
