#pragma once

#include "common/Convertible.h"

#include <utility>

namespace Common
{

// Two values, first and second. Its text is the empty default.
template <class A, class B>
class pair : public Convertible
{
public:
    using first_type = A;
    using second_type = B;

    pair() : first(), second() {}
    pair(const A& a, const B& b) : first(a), second(b) {}
    template <class A2, class B2>
    pair(A2&& a, B2&& b) : first(std::forward<A2>(a)), second(std::forward<B2>(b))
    {
    }

    bool operator==(const pair& other) const { return first == other.first && second == other.second; }

    A first;
    B second;
};

template <class A, class B>
pair(A, B) -> pair<A, B>;

} // namespace Common
