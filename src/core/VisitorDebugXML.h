#pragma once

#include "common/OutputStream.h"
#include "common/SharedPtr.h"
#include "core/OperationReturn.h"
#include "core/VisitorDevice.h"

#include <string>

namespace Core
{

class AttributeSource;
class Capability;
class Device;

// Writes a device and its subtree for diagnosis, as XML: the device's element
// named after its ATTR_NAME_TYPE, with its attributes, its available
// operations with their capability trees, its refusals, its associations and
// the elements of its children. One line ends with each closed element; no
// indentation.
//
// Device texts come from outside the library, so &, <, >, " and ' in names
// and values are written as character references.
class VisitorDebugXML : public VisitorDevice
{
public:
    explicit VisitorDebugXML(Common::shared_ptr<Common::OutputStream> stream);
    ~VisitorDebugXML() override = default;

    // Writes the device's element and its subtree; a success.
    OperationReturn visit(Device& device) override;
    // Writes one capability element and its subtree.
    void writeCapability(const Capability& capability);

private:
    void write(const std::string& text);
    // Writes the text with its markup characters escaped.
    void writeEscaped(const std::string& text);
    // Writes name="value".
    void writeAttribute(const std::string& name, const std::string& value);
    // Writes name="value" for each attribute in name order, each after a
    // blank.
    void writeAttributes(const AttributeSource& attributes);

    Common::shared_ptr<Common::OutputStream> m_stream;
};

} // namespace Core
