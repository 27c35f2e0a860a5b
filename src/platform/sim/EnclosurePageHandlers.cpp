// Enclosure configuration and element descriptor pages and the version
// buffer of the SEPs.
#include "platform/sim/EnclosurePageHandlers.h"

#include "platform/StorageIoRecords.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/Machine.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

namespace
{

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t PageCodeValid = 0x01;
constexpr std::uint8_t VendorSpecificMode = 0x01;
constexpr std::size_t EnclosureDescriptorLength = 36; // after its 4-byte header
constexpr std::size_t VersionSize = 4;

// What each element type is and what its descriptors carry.
enum class Text
{
    None,
    Fixed,   // a fixed version per element
    ModuleA, // the running revision of module A's SEP
    ModuleB, // the running revision of module B's SEP
    Overall, // a fixed version in the overall descriptor
};

// Possible elements of a type that has one per bay.
constexpr std::uint8_t PerBay = 0xFF;

struct ElementType
{
    std::uint8_t code;  // SES element type code
    std::uint8_t count; // possible elements, or PerBay
    Text text;
    const char* version;
};

constexpr std::array<ElementType, EnclosurePages::ElementTypeCount> ElementTypes = {{
    {0x17, PerBay, Text::None, ""},   // drive bays
    {0x19, PerBay, Text::None, ""},   // drive bay connectors
    {0x0E, 1, Text::None, ""},        // enclosure
    {0x02, 2, Text::Fixed, "1.05"},   // power supplies
    {0x03, 1, Text::Fixed, "2.01"},   // fan module 1
    {0x03, 1, Text::Fixed, "2.01"},   // fan module 2
    {0x07, 1, Text::ModuleA, ""},     // port A enclosure link module
    {0x19, 1, Text::None, ""},        // port A1 external connector
    {0x19, 1, Text::None, ""},        // port A2 external connector
    {0x18, 1, Text::None, ""},        // port A SAS expander
    {0x0A, 1, Text::Fixed, "0.90"},   // port A display
    {0x04, 1, Text::None, ""},        // port A temperature sensor
    {0x07, 1, Text::ModuleB, ""},     // port B enclosure link module
    {0x19, 1, Text::None, ""},        // port B1 external connector
    {0x19, 1, Text::None, ""},        // port B2 external connector
    {0x18, 1, Text::None, ""},        // port B SAS expander
    {0x0A, 1, Text::Fixed, "0.90"},   // port B display
    {0x04, 1, Text::None, ""},        // port B temperature sensor
    {0x80, 1, Text::Overall, "3.20"}, // midplane logic
    {0x81, 1, Text::Fixed, "1.12"},   // LED control
    {0x04, 1, Text::None, ""},        // midplane temperature sensor
    {0x82, 0, Text::None, ""},        // power converter box (none fitted)
}};

void putText(Bytes& bytes, std::size_t offset, std::size_t size, const std::string& text)
{
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), size, static_cast<std::uint8_t>(' '));
    std::copy_n(text.begin(), std::min(text.size(), size),
                bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The revision the SEP of the named module runs; empty when the enclosure has
// no such module.
std::string moduleRevision(const Machine& machine, const Enclosure* enclosure, std::size_t module)
{
    if (!enclosure || module >= enclosure->modules.size())
    {
        return {};
    }
    const Target* sep = machine.target(enclosure->modules[module].sep);
    return sep ? machine.revision(*sep) : std::string();
}

std::uint8_t possibleElements(const ElementType& type, const Enclosure* enclosure)
{
    if (type.count != PerBay)
    {
        return type.count;
    }
    return enclosure ? enclosure->bays : 0;
}

Bytes diagnosticPage(std::uint8_t code, const Bytes& body)
{
    Bytes page{code, 0, 0, 0, 0, 0, 0, 0};
    Io::writeBe16(page, 2, static_cast<std::uint16_t>(body.size() + 4));
    Io::writeBe32(page, 4, 1); // generation code
    page.insert(page.end(), body.begin(), body.end());
    return page;
}

Bytes configurationPage(const Machine& machine, const Target& sep, const Enclosure* enclosure)
{
    Bytes body(4 + EnclosureDescriptorLength, 0);
    body[2] = static_cast<std::uint8_t>(ElementTypes.size());
    body[3] = static_cast<std::uint8_t>(EnclosureDescriptorLength);
    if (enclosure)
    {
        std::copy(enclosure->wwid.begin(), enclosure->wwid.end(), body.begin() + 4);
    }
    putText(body, 12, 8, enclosure ? enclosure->vendor : sep.vendor);
    putText(body, 20, 16, enclosure ? enclosure->product : sep.product);
    putText(body, 36, 4, machine.revision(sep));
    for (const ElementType& type : ElementTypes)
    {
        body.insert(body.end(), {type.code, possibleElements(type, enclosure), 0, 0});
    }
    return diagnosticPage(EnclosurePages::ConfigurationPage, body);
}

void addDescriptor(Bytes& body, const std::string& text)
{
    const std::size_t start = body.size();
    body.resize(start + 4 + text.size(), 0);
    Io::writeBe16(body, start + 2, static_cast<std::uint16_t>(text.size()));
    putText(body, start + 4, text.size(), text);
}

Bytes elementDescriptorPage(const Machine& machine, const Enclosure* enclosure)
{
    Bytes body;
    for (const ElementType& type : ElementTypes)
    {
        std::string version;
        switch (type.text)
        {
        case Text::Fixed:
        case Text::Overall:
            version = type.version;
            break;
        case Text::ModuleA:
            version = moduleRevision(machine, enclosure, 0);
            break;
        case Text::ModuleB:
            version = moduleRevision(machine, enclosure, 1);
            break;
        case Text::None:
            break;
        }
        version.resize(VersionSize, ' ');
        const bool perElement = type.text != Text::None && type.text != Text::Overall;
        addDescriptor(body, type.text == Text::Overall ? version : std::string());
        for (std::uint8_t k = 0; k < possibleElements(type, enclosure); ++k)
        {
            addDescriptor(body, perElement ? version : std::string());
        }
    }
    return diagnosticPage(EnclosurePages::ElementDescriptorPage, body);
}

Bytes versionBuffer(const Machine& machine, const Target& sep)
{
    Bytes data(4, 0);
    auto addRecord = [&data](std::uint8_t slot, std::string version)
    {
        version.resize(VersionSize, ' ');
        data.insert(data.end(), {0x10, 0, slot, 0});
        data.insert(data.end(), version.begin(), version.end());
    };
    addRecord(0, machine.revision(sep));
    for (std::size_t supply = 0; supply < EnclosurePages::PowerSupplyCount; ++supply)
    {
        addRecord(6, "1.05");
    }
    data.resize(data.size() + 8, 0); // end of the records
    Io::writeBe16(data, 2, static_cast<std::uint16_t>(data.size() - 4));
    return data;
}

CdbResult cutTo(Bytes data, std::size_t allocation)
{
    data.resize(std::min(data.size(), allocation));
    return CdbResult::good(std::move(data));
}

CdbResult receiveDiagnostic(const CdbCall& call)
{
    const auto* sep = dynamic_cast<const Target*>(&call.device);
    if (!sep || call.cdb.size() < 6 || (call.cdb[1] & PageCodeValid) == 0)
    {
        return CdbResult::invalidField();
    }
    const Enclosure* enclosure = call.machine.enclosure(sep->enclosure);
    const std::size_t allocation = Io::readBe16(call.cdb, 3);
    switch (call.cdb[2])
    {
    case EnclosurePages::ConfigurationPage:
        return cutTo(configurationPage(call.machine, *sep, enclosure), allocation);
    case EnclosurePages::ElementDescriptorPage:
        return cutTo(elementDescriptorPage(call.machine, enclosure), allocation);
    default:
        return CdbResult::invalidField();
    }
}

CdbResult readBuffer(const CdbCall& call)
{
    const auto* sep = dynamic_cast<const Target*>(&call.device);
    if (!sep || call.cdb.size() < 10 || (call.cdb[1] & 0x1F) != VendorSpecificMode ||
        call.cdb[2] != EnclosurePages::VersionBuffer)
    {
        return CdbResult::invalidField();
    }
    const std::size_t allocation = static_cast<std::size_t>(call.cdb[6]) << 16 | Io::readBe16(call.cdb, 7);
    return cutTo(versionBuffer(call.machine, *sep), allocation);
}

} // namespace

void installEnclosurePageHandlers(HandlerTable& table)
{
    table.addCdb(DeviceKind::Sep, EnclosurePages::ReceiveDiagnostic, receiveDiagnostic);
    table.addCdb(DeviceKind::Sep, EnclosurePages::ReadBuffer, readBuffer);
}

} // namespace Platform::Sim
