#include "support/ProcessResources.h"

namespace TestSupport
{

std::string shown(const ProcessResources& resources)
{
    std::string text = "threads " + std::to_string(resources.threads) + ", descriptors " +
                       std::to_string(resources.descriptors);
    if (!resources.handlesByType.empty())
    {
        text += " (";
        const char* separator = "";
        for (const auto& [type, count] : resources.handlesByType)
        {
            text += separator + type + " " + std::to_string(count);
            separator = ", ";
        }
        text += ")";
    }
    return text + ", keys taken " + std::to_string(resources.keysTaken) + ", resident " +
           std::to_string(resources.residentKiB) + " KiB";
}

} // namespace TestSupport
