#pragma once

namespace Common
{

// Supplies Clone for a class hierarchy: Derived inherits from Base through
// this template, and Clone answers a new copy of Derived, made by its copy
// constructor, owned by a new Pointer (a shared pointer with a count of its
// own). Base declares `virtual Pointer Clone() const`.
template <class Base, class Pointer, class Derived>
class CloneableInherit : public Base
{
public:
    using Base::Base;

    Pointer Clone() const override { return Pointer(new Derived(static_cast<const Derived&>(*this))); }
};

} // namespace Common
