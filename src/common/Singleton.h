#pragma once

#include "common/FunctionTrace.h"

namespace ie
{

// Base of a class of which the process holds one instance. The instance is
// made by the first call of instance() and never deleted, so it stays usable
// while the process shuts down.
template <class T>
class Singleton
{
public:
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    static T& instance()
    {
        static T* const s_instance = new T();
        return *s_instance;
    }

protected:
    Singleton() { ocFunctionTrace("Singleton-> Singleton() \t\t\t *****constructor*****"); }
    virtual ~Singleton() = default;
};

} // namespace ie
