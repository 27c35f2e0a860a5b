/*
 * Writes a device subtree as XML to the shared output stream. visit writes one device element and
 * recurses into its children, and writeCapability recurses through capability trees. The private
 * helpers escape every name and value before it reaches the stream. Each write goes to the stream
 * at once, so calls must come in the order the elements nest.
 */
#include "core/VisitorDebugXML.h"

#include "common/XmlEscape.h"
#include "core/Capability.h"
#include "core/Device.h"
#include "core/DeviceAssociation.h"
#include "core/DeviceOperation.h"
#include "core/vocabulary/AttributeNames.h"

namespace Core
{

VisitorDebugXML::VisitorDebugXML(Common::shared_ptr<Common::OutputStream> stream) : m_stream(stream) {}

void VisitorDebugXML::write(const std::string& text)
{
    m_stream->writeString(text);
}

void VisitorDebugXML::writeEscaped(const std::string& text)
{
    write(Common::xmlEscape(text));
}

void VisitorDebugXML::writeAttribute(const std::string& name, const std::string& value)
{
    writeEscaped(name);
    write("=\"");
    writeEscaped(value);
    write("\"");
}

void VisitorDebugXML::writeAttributes(const AttributeSource& attributes)
{
    for (auto it = attributes.attributesBegin(); it != attributes.attributesEnd(); ++it)
    {
        write(" ");
        writeAttribute(it->first, it->second.toString());
    }
}

OperationReturn VisitorDebugXML::visit(Device& device)
{
    // Escaped once and reused for the opening and closing tags, so the two match.
    const std::string type = Common::xmlEscape(device.getAttributeString(ATTR_NAME_TYPE));
    write("<" + type + ">\n");

    for (auto it = device.attributesBegin(); it != device.attributesEnd(); ++it)
    {
        write("<Attribute ");
        writeAttribute(it->first, it->second.toString());
        write(" />\n");
    }

    for (auto it = device.operationsBegin(); it != device.operationsEnd(); ++it)
    {
        write("<Operation Name=\"");
        writeEscaped((*it)->name());
        write("\">");
        // A capability is written only when it has children; an empty tree or an empty pointer
        // leaves the Operation element empty.
        const Common::shared_ptr<Capability> capability = (*it)->capability(device.GetSharedPtr());
        if (capability && capability->childrenBegin() != capability->childrenEnd())
        {
            writeCapability(*capability);
        }
        write("</Operation>\n");
    }

    for (auto it = device.UnavailableOperationsBegin(); it != device.UnavailableOperationsEnd(); ++it)
    {
        write("<UnavailableOperation ");
        // Each refusal is written as the attributes of one element.
        writeAttributes(**it);
        write("/>\n");
    }

    for (auto it = device.AssociationsBegin(); it != device.AssociationsEnd(); ++it)
    {
        write("<Association name=\"");
        writeEscaped((*it)->getName());
        write("\">");
        for (auto member = (*it)->devicesBegin(); member != (*it)->devicesEnd(); ++member)
        {
            write("<device ");
            // Members are written by unique id only, so a device reached through several
            // associations is not written out again here.
            writeAttribute(ATTR_NAME_UNIQUE_ID, (*member)->GetUniqueId());
            write(" />\n");
        }
        write("</Association>\n");
    }

    for (auto it = device.ChildrenBegin(); it != device.ChildrenEnd(); ++it)
    {
        // Children are visited directly, not through accept, so each child is written by this
        // Device visit whatever its class.
        visit(**it);
    }

    write("</" + type + ">\n");
    // Always a success, the children included.
    return OperationReturn();
}

void VisitorDebugXML::writeCapability(const Capability& capability)
{
    const std::string name = Common::xmlEscape(capability.getName());
    write("<" + name);
    // Attributes go inside the opening tag, children between the tags.
    writeAttributes(capability);
    write(">\n");
    for (auto it = capability.childrenBegin(); it != capability.childrenEnd(); ++it)
    {
        writeCapability(**it);
    }
    write("</" + name + ">\n");
}

} // namespace Core
