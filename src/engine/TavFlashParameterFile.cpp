#include "engine/TavFlash.h"

#include "common/TextUtil.h"
#include "common/UtfConversion.h"
#include "platform/HostFiles.h"
#include "xml/CZyrXMLReader.h"

#include <optional>
#include <vector>

namespace
{

// The text of an element: its text and CDATA children, in order.
std::string elementText(const CZyrXMLNode& element)
{
    std::u16string text;
    for (const CZyrXMLNode* child = element.getFirstChild(); child != nullptr;
         child = child->getNextSibling())
    {
        if (child->getType() == 1 && child->getText() != nullptr)
        {
            text += child->getText();
        }
    }
    return util::u16tou8(text, '?');
}

// Every element of that name below the node, in document order.
void findElements(const CZyrXMLNode& node, std::u16string_view name, std::vector<const CZyrXMLNode*>& found)
{
    for (const CZyrXMLNode* child = node.getFirstChild(); child != nullptr; child = child->getNextSibling())
    {
        if (child->getType() != 0)
        {
            continue;
        }
        if (child->getName() == name)
        {
            found.push_back(child);
        }
        findElements(*child, name, found);
    }
}

// The text of the first (or last) element of that name in the file; nothing
// when the file cannot be read or holds no such element.
std::optional<std::string> elementTextInFile(const std::string& path, std::u16string_view name, bool last)
{
    CZyrXMLReader reader;
    if (reader.loadFile(Platform::HostFiles::localPath(path)) != CZyrXMLReader::Loaded)
    {
        return std::nullopt;
    }
    std::vector<const CZyrXMLNode*> found;
    findElements(*reader.getRoot(), name, found);
    if (found.empty())
    {
        return std::nullopt;
    }
    return elementText(last ? *found.back() : *found.front());
}

} // namespace

bool TavFlash::readParameterFile(const std::string& folder)
{
    // The folder's index file names the parameter file in its "value"
    // element; without one the index file is the parameter file itself.
    const std::string name = elementTextInFile(folder + "/.xml", u"value", true).value_or("");
    const std::string path = folder + "/" + name + ".xml";
    if (path.size() > MaxParameterFileNameLength)
    {
        printMessage(0, "Command line error: the parameter file name %s is longer than %zu characters\n",
                     path.c_str(), MaxParameterFileNameLength);
        m_status = InitCommandLineError;
        return false;
    }
    if (const auto parameters = elementTextInFile(path, u"command_params", false))
    {
        return applyParameterText(folder, *parameters);
    }
    return true;
}
