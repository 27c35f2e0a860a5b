/*
 * Gathers the cabling fields of two reply layouts into one MultiPathFields, so the port,
 * active-path and path-list logic is written once. The fixed fields are copied at construction, so
 * the object does not depend on the reply staying alive. enclosurePathList combines these fields
 * with the reply's connector maps into an ordered list of per-path attribute maps.
 */
#include "operations/discover/MultiPathFields.h"

#include "common/Any.h"
#include "common/NumberConversion.h"
#include "common/TextUtil.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "sysmod/FixedFieldText.h"

#include <algorithm>
#include <cstddef>

namespace Operations
{

namespace
{

constexpr std::size_t ConnectorNameSize = 8;
// Path p's port starts at byte 2p of multiPathPort and its connector name at byte 8p of
// longConnectorName. For example, path 3 reads port bytes 6 and 7 and name bytes 24 to 31.
constexpr std::size_t PortSize = 2;
// The reply covers the active and present connector maps when its fixed part
// reaches past the present map at 1275.
constexpr std::uint32_t ConnectorMapsEnd = 1275;

// The source array must have exactly N elements, so a field whose size differs from its copy fails
// to compile instead of being cut short.
template <std::size_t N, class Source>
void copyBytes(std::array<char, N>& target, const Source (&source)[N])
{
    std::transform(source, source + N, target.begin(), [](Source c) { return static_cast<char>(c); });
}

Core::AttributeValue constantText(const char* text)
{
    return Core::AttributeValue(Common::Any(text));
}

} // namespace

MultiPathFields::MultiPathFields(const SENSE_BUS_PARAMETERS& reply)
    : activePath(reply.bActivePathNumber), presentMap(reply.bRedundantPathPresentMap),
      failureMap(reply.bRedundantPathFailureMap)
{
    copyBytes(physicalPort, reply.sPhysicalPort);
    copyBytes(multiPathPort, reply.bMultiPathPort);
    copyBytes(longConnectorName, reply.bLongConnectorName);
    // The bus parameters reply names its eight path boxes one by one, so they are gathered here in
    // path order.
    multiPathBox = {reply.bMultiPathBox1, reply.bMultiPathBox2, reply.bMultiPathBox3, reply.bMultiPathBox4,
                    reply.bMultiPathBox5, reply.bMultiPathBox6, reply.bMultiPathBox7, reply.bMultiPathBox8};
}

MultiPathFields::MultiPathFields(const PHYSICAL_DRIVE_STATUS& reply)
    : activePath(reply.bActivePathNumber), presentMap(reply.bRedundantPathPresentMap),
      failureMap(reply.bRedundantPathFailureMap)
{
    copyBytes(physicalPort, reply.sPhysicalPort);
    copyBytes(multiPathPort, reply.bMultiPathPort);
    copyBytes(longConnectorName, reply.bLongConnectorName);
    // The identify reply holds the boxes as an array and they are copied straight across.
    std::copy(std::begin(reply.bMultiPathBox), std::end(reply.bMultiPathBox), multiPathBox.begin());
}

std::string MultiPathFields::portText(bool longNames) const
{
    if (longNames)
    {
        // An active path of 8 or more gives an empty name, so such a path always falls back to the
        // short port.
        const std::string name = Common::trim(connectorName(activePath));
        if (!name.empty())
        {
            return name;
        }
    }
    return fixedFieldToString(physicalPort.data(), PortSize);
}

std::string MultiPathFields::pathPort(std::size_t path) const
{
    return path < PathCount ? fixedFieldToString(multiPathPort.data() + PortSize * path, PortSize)
                            : std::string();
}

std::string MultiPathFields::connectorName(std::size_t path) const
{
    return path < PathCount
               ? fixedFieldToString(longConnectorName.data() + ConnectorNameSize * path, ConnectorNameSize)
               : std::string();
}

std::uint8_t MultiPathFields::pathBox(std::size_t path) const
{
    return path < PathCount ? multiPathBox[path] : 0;
}

Common::list<Core::AttributeValue> enclosurePathList(const SENSE_BUS_PARAMETERS& reply, bool longNames)
{
    const MultiPathFields fields(reply);
    // Example: active path 2 gives 0x04. With present map 0x01 and failure map 0x02, paths 0, 1
    // and 2 are present (0x07). An active path of 8 or more adds no bit.
    std::uint8_t active = fields.activePath < MultiPathFields::PathCount
                              ? static_cast<std::uint8_t>(1u << fields.activePath)
                              : 0;
    std::uint8_t present = static_cast<std::uint8_t>(fields.failureMap | fields.presentMap | active);
    // A reply whose fixed part ends at or before 1275 does not carry the connector maps, so those
    // bytes are not read.
    if (reply.dwFixedStructureLength > ConnectorMapsEnd)
    {
        active = static_cast<std::uint8_t>(active | reply.bActiveConnectorMap);
        present = static_cast<std::uint8_t>(present | reply.bConnectorMap);
    }

    // Paths are sorted into two lists during a walk in path order. The inactive list is then
    // appended, which puts active paths first with each group ascending.
    Common::list<Core::AttributeValue> activePaths;
    Common::list<Core::AttributeValue> inactivePaths;
    for (std::size_t p = 0; p < MultiPathFields::PathCount; ++p)
    {
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << p);
        if ((present & bit) == 0)
        {
            continue;
        }
        const bool isActive = (active & bit) != 0;
        Core::AttributeMap path;
        path[ATTR_NAME_PORT] =
            Core::AttributeValue(Common::trim(longNames ? fields.connectorName(p) : fields.pathPort(p)));
        path[ATTR_NAME_BOX] = Core::AttributeValue(Common::uintToString(fields.pathBox(p)));
        // A failure bit marks the path failed even when the path is also active.
        path[ATTR_NAME_MULTI_DOMAIN_STATUS] =
            constantText((fields.failureMap & bit) != 0 ? ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
                                                        : ATTR_VALUE_MULTI_DOMAIN_STATUS_OK);
        path[ATTR_NAME_IS_PATH_ACTIVE] =
            constantText(isActive ? ATTR_VALUE_IS_PATH_ACTIVE_TRUE : ATTR_VALUE_IS_PATH_ACTIVE_FALSE);
        (isActive ? activePaths : inactivePaths).push_back(Core::AttributeValue(path));
    }
    for (const Core::AttributeValue& path : inactivePaths)
    {
        activePaths.push_back(path);
    }
    return activePaths;
}

} // namespace Operations
