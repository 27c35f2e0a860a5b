#pragma once

#include "common/Format.h"
#include "common/Resource.h"

#include <cstdarg>

namespace error
{

// A resource error of kind N (7 mutexes, 12 threads).
template <int N>
class ResourceTemplate : public Resource
{
public:
    ResourceTemplate(const std::string& operation, const std::string& object, std::uint32_t systemError,
                     const std::string& message)
        : Resource(N, operation, object, systemError, message)
    {
    }

    // Builds the error with the formatted message, prints it and throws it.
    [[noreturn]] static void raise(const std::string& operation, const std::string& object,
                                   std::uint32_t systemError, const char* format, ...)
        __attribute__((format(gnu_printf, 4, 5)))
    {
        va_list args;
        va_start(args, format);
        std::string message = util::vformat(format, args);
        va_end(args);
        ResourceTemplate error(operation, object, systemError, message);
        error.print();
        throw error;
    }
};

} // namespace error
