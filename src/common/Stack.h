#pragma once

#include "common/Convertible.h"
#include "common/List.h"

#include <cstddef>

namespace Common
{

// Hands out its elements in the order in which they were pushed: push adds
// at the back, top and pop take the front (first in, first out). top and pop
// need a non-empty stack; callers test empty() first.
template <class T>
class stack : public Convertible
{
public:
    void push(const T& value) { m_elements.push_back(value); }

    T& top() { return m_elements.front(); }
    const T& top() const { return m_elements.front(); }
    void pop() { m_elements.pop_front(); }

    bool empty() const { return m_elements.empty(); }
    std::size_t size() const { return m_elements.size(); }

private:
    list<T> m_elements;
};

} // namespace Common
