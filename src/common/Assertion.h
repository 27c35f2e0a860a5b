#pragma once

#include "common/Error.h"

namespace error
{

// A failed internal check. Its message reads
// "Assertion Failure: <file>(<line>): <expression>", with the file name cut
// after its last backslash.
class Assertion : public Error
{
public:
    Assertion(const std::string& sourceFile, int line, const std::string& expression);
};

// Prints the assertion and throws it.
[[noreturn]] void throwAssertion(const std::string& sourceFile, int line, const std::string& expression);

} // namespace error
