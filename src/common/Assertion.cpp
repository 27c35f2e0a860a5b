/*
 * Formats an assertion message with the path cut at its last backslash, prints the assertion, and
 * throws it.
 */
#include "common/Assertion.h"

namespace error
{
namespace
{

std::string assertionMessage(const std::string& sourceFile, int line, const std::string& expression)
{
    // Building the text can throw; the empty fallback keeps the Error base initializer from
    // throwing.
    try
    {
        auto cut = sourceFile.find_last_of('\\');
        std::string file = cut == std::string::npos ? sourceFile : sourceFile.substr(cut + 1);
        return "Assertion Failure: " + file + "(" + std::to_string(line) + "): " + expression;
    }
    catch (const std::exception&)
    {
        return std::string();
    }
}

} // namespace

Assertion::Assertion(const std::string& sourceFile, int line, const std::string& expression)
    : Error(assertionMessage(sourceFile, line, expression))
{
}

void throwAssertion(const std::string& sourceFile, int line, const std::string& expression)
{
    Assertion assertion(sourceFile, line, expression);
    // Printed before the throw, so the message is output wherever the exception ends up.
    assertion.print();
    throw assertion;
}

} // namespace error
