#pragma once

#include "common/FunctionTrace.h"
#include "common/KeptUntilUnload.h"

namespace ie
{

// Base of a class of which the process holds one instance. The instance is
// made by the first call of instance() and stays usable while the process
// shuts down; only the library's unload deletes it (KeptUntilUnload).
template <class T>
class Singleton
{
public:
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    static T& instance()
    {
        static T* const s_instance = sys::KeptUntilUnload::keep(new T());
        return *s_instance;
    }

protected:
    Singleton() { ocFunctionTrace("Singleton-> Singleton() \t\t\t *****constructor*****"); }
    virtual ~Singleton() = default;
};

} // namespace ie
