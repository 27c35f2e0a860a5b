#include "engine/TavFlash.h"

#include "common/TextUtil.h"
#include "common/UtfConversion.h"
#include "platform/HostFiles.h"
#include "xml/CZyrXMLReader.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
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

// The first (or last) element of that name below the node in document
// order; null when there is none. The walk keeps its own stack: a deeply
// nested file costs memory, not the thread's stack.
const CZyrXMLNode* findElement(const CZyrXMLNode& node, std::u16string_view name, bool last)
{
    const CZyrXMLNode* found = nullptr;
    std::vector<const CZyrXMLNode*> pending{node.getFirstChild()};
    while (!pending.empty())
    {
        const CZyrXMLNode* current = pending.back();
        if (current == nullptr)
        {
            pending.pop_back();
            continue;
        }
        // Next time this level goes on with the sibling; the children come
        // first.
        pending.back() = current->getNextSibling();
        if (current->getType() != CZyrXMLNode::TypeElement)
        {
            continue;
        }
        if (current->getName() == name)
        {
            found = current;
            if (!last)
            {
                return found;
            }
        }
        pending.push_back(current->getFirstChild());
    }
    return found;
}

// A parameter file as far as it was read.
struct ElementText
{
    // The file was read and parsed.
    bool loaded = false;
    // The file does not exist.
    bool missing = false;
    // The reader's error text (file, line, column) when it was not read.
    std::string error;
    std::optional<std::string> text;
};

// The text of the first (or last) element of that name in the file.
ElementText elementTextInFile(const std::string& path, std::u16string_view name, bool last)
{
    ElementText result;
    CZyrXMLReader reader;
    const std::string local = Platform::HostFiles::localPath(path);
    const int loaded = reader.loadFile(local);
    if (loaded != CZyrXMLReader::Loaded)
    {
        std::error_code error;
        result.missing = loaded == CZyrXMLReader::CannotOpen && !std::filesystem::exists(local, error);
        result.error = reader.getError();
        return result;
    }
    result.loaded = true;
    if (const CZyrXMLNode* element = findElement(*reader.getRoot(), name, last))
    {
        result.text = elementText(*element);
    }
    return result;
}

} // namespace

bool TavFlash::readParameterFile(const std::string& folder)
{
    // The folder's index file names the parameter file in its "value"
    // element; without one the index file is the parameter file itself.
    const ElementText index = elementTextInFile(folder + "/.xml", u"value", true);
    if (!index.loaded && !index.missing)
    {
        return parameterFileError(index.error);
    }
    const std::string name = index.text.value_or("");
    const std::string path = folder + "/" + name + ".xml";
    if (path.size() > MaxParameterFileNameLength)
    {
        return commandLineError(
            "Command line error: the parameter file name %s is longer than %zu characters\n", path.c_str(),
            MaxParameterFileNameLength);
    }
    // Options the user asked for and did not get are an error, not a
    // flash without them.
    const ElementText parameters = elementTextInFile(path, u"command_params", false);
    if (!parameters.loaded)
    {
        return parameterFileError(parameters.error);
    }
    if (parameters.text)
    {
        return applyParameterText(folder, *parameters.text);
    }
    return true;
}

bool TavFlash::parameterFileError(const std::string& readerError)
{
    // No log is open yet: the error goes where the other command-line
    // errors go.
    return commandLineError("Command line error: parameter file of -y: %s\n", readerError.c_str());
}
