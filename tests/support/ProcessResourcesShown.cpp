/*
 * Formats a process's resource counts as one line of text for test messages.
 */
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
        // The map iterates in key order, so the handle types appear sorted by name.
        for (const auto& [type, count] : resources.handlesByType)
        {
            text += separator + type + " " + std::to_string(count);
            separator = ", ";
        }
        text += ")";
    }
    text += ", keys taken " + std::to_string(resources.keysTaken) + ", resident " +
            std::to_string(resources.residentKiB) + " KiB";
    // The heap figures are shown only when they were counted, since -1 marks them as unread.
    if (resources.heapBlocks >= 0)
    {
        text += ", heaps " + std::to_string(resources.heapBytes) + " bytes in " +
                std::to_string(resources.heapBlocks) + " blocks";
    }
    return text;
}

} // namespace TestSupport
