#pragma once

#include "common/CodedBase.h"
#include "common/Format.h"

#include <cstdarg>

namespace error
{

// Codes of data errors.
enum DataError : int
{
    // A failure carried out of a worker thread.
    DataThreadFailure = 3,
    // A character encoding error.
    DataEncodingError = 7,
};

// A data error with code N.
template <int N>
class DataTemplate : public CodedBase<DataError>
{
public:
    explicit DataTemplate(const std::string& message)
        : CodedBase<DataError>(static_cast<DataError>(N), message)
    {
    }

    // Builds the error with the formatted message, prints it and throws it.
    [[noreturn]] static void raise(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)))
    {
        va_list args;
        va_start(args, format);
        std::string message = util::vformat(format, args);
        va_end(args);
        DataTemplate error(message);
        error.print();
        throw error;
    }
};

} // namespace error
