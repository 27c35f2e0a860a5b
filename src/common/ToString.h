#pragma once

#include "common/List.h"
#include "common/Map.h"
#include "common/NumberConversion.h"

#include <string>
#include <type_traits>

namespace Common
{

// The text of a value, as dynamic values (Common::Any) print it:
// - integers in decimal ("%d" / "%u"), floating-point numbers with "%f";
// - a std::string unchanged, a C string its characters (a null pointer the
//   empty text); any other pointer the empty text;
// - a Common::list its elements' texts joined with one blank between
//   neighbours;
// - a type with a toString() member (Common::Convertible and its
//   descendants; a map's text is the empty default) that member's text.
// A type may give its own text instead with a function toString(const T&) in
// its own namespace, found by argument-dependent lookup; it is preferred to
// this template.
template <class T>
std::string toString(const T& value);

namespace detail
{

template <class T>
struct IsList : std::false_type
{
};
template <class T>
struct IsList<list<T>> : std::true_type
{
};

template <class T>
concept HasToStringMember = requires(const T& value)
{
    {
        value.toString()
        } -> std::convertible_to<std::string>;
};

template <class T>
inline constexpr bool DependentFalse = false;

// The text of a value through the customisation point above.
template <class T>
std::string textOf(const T& value)
{
    return toString(value);
}

} // namespace detail

template <class T>
std::string toString(const T& value)
{
    if constexpr (std::is_same_v<T, std::string>)
    {
        return value;
    }
    else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
    {
        return value == nullptr ? std::string() : std::string(value);
    }
    else if constexpr (std::is_same_v<T, bool>)
    {
        static_assert(detail::DependentFalse<T>, "a bool has no text of its own");
        return std::string();
    }
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
    {
        return std::to_string(static_cast<long long>(value));
    }
    else if constexpr (std::is_integral_v<T>)
    {
        return uint64ToString(static_cast<unsigned long long>(value));
    }
    else if constexpr (std::is_same_v<T, float>)
    {
        return floatToString(value);
    }
    else if constexpr (std::is_floating_point_v<T>)
    {
        return doubleToString(static_cast<double>(value));
    }
    else if constexpr (std::is_pointer_v<T>)
    {
        return std::string();
    }
    else if constexpr (detail::IsList<T>::value)
    {
        std::string text;
        bool first = true;
        for (const auto& element : value)
        {
            if (!first)
            {
                text += ' ';
            }
            text += detail::textOf(element);
            first = false;
        }
        return text;
    }
    else if constexpr (detail::HasToStringMember<T>)
    {
        return value.toString();
    }
    else
    {
        static_assert(detail::DependentFalse<T>, "give the type a toString(const T&) in its namespace");
        return std::string();
    }
}

} // namespace Common
