#pragma once

#include <string>

namespace Common
{

// Base of the library's value-like types. Its text is empty unless a type
// gives one of its own; copying copies nothing.
class Convertible
{
public:
    Convertible() = default;
    Convertible(const Convertible&) = default;
    Convertible& operator=(const Convertible&) = default;
    virtual ~Convertible() = default;

    virtual std::string toString() const { return std::string(); }
};

} // namespace Common
