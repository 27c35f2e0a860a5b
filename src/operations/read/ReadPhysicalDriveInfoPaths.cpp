// Where a drive is attached and how the host sees it: exposure to the
// operating system, connector port modes, port, box and bay, and the paths
// of a drive reached through more than one.
#include "common/NumberConversion.h"
#include "common/TextUtil.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "operations/read/PhysicalDriveAttributes.h"
#include "operations/read/ReadPhysicalDriveInfo.h"
#include "sysmod/FixedFieldText.h"

#include <array>

namespace Operations
{

namespace
{

using namespace PhysicalDriveAttributes;

// There are eight paths: one bit each in the redundant-path maps, and one 8-byte slot each in the
// long connector name table.
constexpr std::size_t PathCount = 8;
// 0xFF in a bConnectorInfo slot marks a connector with no connection.
constexpr std::uint8_t NoConnector = 0xFF;
// 0xFF in the box or bay byte means the location is unknown and is shown with the unknown value.
constexpr std::uint8_t UnknownLocation = 0xFF;

// The texts are indexed by connector mode 0 to 3; readPortModes clamps any higher mode to 3, the
// unknown text. The array is a function-local static, so it is built on first use.
const std::array<const char*, 4>& portModeTexts()
{
    static const std::array<const char*, 4> texts{ATTR_VALUE_PORT_MODE_OSTRELARRAY, ATTR_VALUE_PORT_MODE_HBA,
                                                  ATTR_VALUE_PORT_MODE_MIXED, ATTR_VALUE_PORT_MODE_UNKNOWN};
    return texts;
}

// field passes the raw bytes to fixedFieldToString. trimmedField instead keeps all size bytes and
// trims them with Common::trim.
std::string field(const std::uint8_t* bytes, std::size_t size)
{
    return fixedFieldToString(reinterpret_cast<const char*>(bytes), size);
}

std::string trimmedField(const std::uint8_t* bytes, std::size_t size)
{
    return Common::trim(std::string(reinterpret_cast<const char*>(bytes), size));
}

// The first port below the controller with the connection number.
Common::shared_ptr<Core::Device> portWithConnection(const Common::shared_ptr<Core::Device>& controller,
                                                    std::uint8_t connection)
{
    // The search is for the connection number as decimal text. The first match typed as a port is
    // returned, or an empty pointer when there is none.
    const Core::DeviceList found = Core::findDevices(
        controller, Common::pair<std::string, Core::AttributeValue>(ATTR_NAME_PORT_CONNECTION_NUMBER,
                                                                    Common::ucharToString(connection)));
    for (const Common::shared_ptr<Core::Device>& device : found)
    {
        if (device->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_PORT))
        {
            return device;
        }
    }
    return Common::shared_ptr<Core::Device>();
}

} // namespace

void ReadPhysicalDriveInfo::readHBAExposure(const Reply& reply, const Core::Device& controller,
                                            Core::Device& drive, std::int32_t driveTypeCode)
{
    // The mode comes from the reply's connector mode when the controller supports mixed mode. It
    // is 1 when the controller is in HBA mode, and 0 otherwise.
    unsigned mode = 0;
    if (controller.isAttributeTrue(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED))
    {
        mode = reply.bConnectorMode;
    }
    else if (controller.attributeEquals(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA))
    {
        mode = 1;
    }
    const std::uint32_t flags = reply.dwMiscDriveFlags.value();
    const bool masked = (flags & 0x80) != 0;
    const bool shown = (flags & 0x100) != 0;
    // Bit 0x4000 counts only when the controller reports support for that bit.
    const bool hinted =
        (flags & 0x4000) != 0 && controller.isAttributeTrue(ATTR_NAME_BIT14_MISCFLAGS_ID_PHYS_DRIVE_SUPPORT);
    const bool candidate =
        driveTypeCode == 2 || driveTypeCode == 5 || driveTypeCode == 6 || driveTypeCode == 7;
    bool exposed = false;
    // Mode 0: hinted, or shown and not masked. Mode 1: any drive that is not masked. Mode 2:
    // hinted, or not masked and either shown or a candidate. Any other mode leaves the drive not
    // exposed. For example, in mode 0 flags 0x100 expose the drive, but 0x180 do not unless
    // hinted.
    switch (mode)
    {
    case 0:
        exposed = hinted || (shown && !masked);
        break;
    case 1:
        exposed = !masked;
        break;
    case 2:
        exposed = hinted || (!masked && (shown || candidate));
        break;
    default:
        break;
    }
    set(drive, ATTR_NAME_MASKED_FROM_HBA_HAS_RIS, booleanText(ATTR_NAME_MASKED_FROM_HBA_HAS_RIS, masked));
    add(drive, ATTR_NAME_DRIVE_EXPOSED_TO_OS, booleanText(ATTR_NAME_DRIVE_EXPOSED_TO_OS, exposed));
}

// Port modes are read only when the controller's mixed-mode attribute equals the true value;
// otherwise nothing is added.
void ReadPhysicalDriveInfo::readPortModes(const Reply& reply,
                                          const Common::shared_ptr<Core::Device>& controller,
                                          Core::Device& drive)
{
    if (!controller->attributeEquals(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED,
                                     ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE))
    {
        return;
    }
    // For example, a connector mode of 5 is clamped to 3 and published as the unknown text.
    const std::size_t mode = std::min<std::size_t>(reply.bConnectorMode, 3);
    const std::string modeText = portModeTexts()[mode];
    add(drive, ATTR_NAME_PORT_MODE, modeText);
    static constexpr const char* ConnectorNames[] = {
        ATTR_NAME_DRIVE_CONNECTOR_PHY0, ATTR_NAME_DRIVE_CONNECTOR_PHY1, ATTR_NAME_DRIVE_CONNECTOR_PHY2,
        ATTR_NAME_DRIVE_CONNECTOR_PHY3};
    // All four connector slots are published, including the 0xFF ones.
    for (std::size_t k = 0; k < 4; ++k)
    {
        add(drive, ConnectorNames[k], Core::AttributeValue(reply.bConnectorInfo[k]));
    }

    bool match = true;
    bool anyHba = false;
    bool pending = false;
    bool boot = false;
    unsigned count = 0;
    // Every slot other than 0xFF is counted, even when no port matches it. A found port breaks the
    // match only when the drive's mode is known (below 3) and the port's mode text differs.
    for (std::size_t k = 0; k < 4; ++k)
    {
        const std::uint8_t connection = reply.bConnectorInfo[k];
        if (connection != NoConnector)
        {
            ++count;
            if (const Common::shared_ptr<Core::Device> port = portWithConnection(controller, connection))
            {
                const std::string portMode = port->getAttributeString(ATTR_NAME_PORT_MODE);
                match = match && !(mode < 3 && portMode != modeText);
                anyHba = anyHba || portMode == ATTR_VALUE_PORT_MODE_HBA;
                pending = pending || port->attributeEquals(ATTR_NAME_PENDING_PORT_MODE,
                                                           ATTR_VALUE_PENDING_PORT_MODE_HBA);
                boot = boot || port->isAttributeTrue(ATTR_NAME_PORT_IS_BOOT_CONNECTOR);
            }
        }
        add(drive, ATTR_NAME_DRIVE_PORTS_MATCH, booleanText(ATTR_NAME_DRIVE_PORTS_MATCH, match));
    }
    // A port in HBA mode takes precedence over a pending HBA mode; when neither is present, no
    // drive type is added here.
    if (anyHba)
    {
        add(drive, ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_HBA_MODE);
    }
    else if (pending)
    {
        add(drive, ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING);
    }
    add(drive, ATTR_NAME_DRIVE_ON_BOOT_CONNECTOR, booleanText(ATTR_NAME_DRIVE_ON_BOOT_CONNECTOR, boot));
    // For example, connector slots {3, 7, 0xFF, 0xFF} give a count of 2, so dual domain is true
    // whether or not ports were found.
    add(drive, ATTR_NAME_DRIVE_CONNECTOR_DUAL_DOMAIN,
        booleanText(ATTR_NAME_DRIVE_CONNECTOR_DUAL_DOMAIN, count > 1));
}

// The port name is chosen in this order: the long box connector name, then the active path's long
// connector name, then sPhysicalPort. The last is used whenever the earlier choice is empty, which
// includes a name that is all blanks once trimmed.
void ReadPhysicalDriveInfo::readLocation(const Reply& reply, const Core::Device& owner, Core::Device& drive)
{
    std::string port;
    if (owner.isAttributeTrue(ATTR_NAME_LONG_BOX_CONNECTOR_NAME_SUPPORTED))
    {
        port = trimmedField(reply.bLongBoxConnectorName, sizeof(reply.bLongBoxConnectorName));
    }
    else if (owner.isAttributeTrue(ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED) &&
             reply.bActivePathNumber < PathCount)
    {
        // An active path beyond the eight names has none.
        port = trimmedField(reply.bLongConnectorName + 8u * reply.bActivePathNumber, 8);
    }
    if (port.empty())
    {
        port = fixedFieldToString(reply.sPhysicalPort, sizeof(reply.sPhysicalPort));
    }
    add(drive, ATTR_NAME_PORT, port == "??" ? std::string(ATTR_VALUE_PORT_UNKNOWN) : port);
    add(drive, ATTR_NAME_BOX,
        reply.bPhysicalBox == UnknownLocation ? std::string(ATTR_VALUE_BOX_UNKNOWN)
                                              : Common::ucharToString(reply.bPhysicalBox));
    add(drive, ATTR_NAME_BAY,
        reply.bPhysicalBay == UnknownLocation ? std::string(ATTR_VALUE_BAY_UNKNOWN)
                                              : Common::ucharToString(reply.bPhysicalBay));
}

void ReadPhysicalDriveInfo::readMultiDomainPaths(const Reply& reply,
                                                 const Common::shared_ptr<Core::Device>& owner,
                                                 Core::Device& drive)
{
    const Core::DeviceList controllers = Core::findDevices(
        owner,
        Common::pair<std::string, Core::AttributeValue>(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
    // Only the first array controller found below the owner decides whether multi-path is
    // supported.
    if (controllers.empty() ||
        !(*controllers.begin())
             ->attributeEquals(ATTR_NAME_MULTI_PATH_SUPPORTED, ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE))
    {
        return;
    }
    const bool longNames = owner->isAttributeTrue(ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED);
    const std::uint8_t present = reply.bRedundantPathPresentMap;
    const std::uint8_t failed = reply.bRedundantPathFailureMap;
    const std::string bay = Common::ucharToString(reply.bPhysicalBay);
    Common::list<Core::AttributeValue> active;
    Common::list<Core::AttributeValue> others;
    unsigned total = 0;
    for (std::size_t i = 0; i < PathCount; ++i)
    {
        const unsigned mask = 1u << i;
        // A path counts when either its present bit or its failure bit is set. For example,
        // present 0x05 and failed 0x02 give paths 0, 1 and 2, a total of 3, with path 1 marked as
        // a path failure.
        if (((present | failed) & mask) == 0)
        {
            continue;
        }
        ++total;
        // The active path's record goes into its own list. The others are appended after it in
        // index order, so the active path leads the stored list.
        const bool isActive = i == reply.bActivePathNumber;
        Core::AttributeMap record;
        // With long names the port comes from the path's 8-byte slot; otherwise it comes from the
        // path's 2-byte slot in bMultiPathPort.
        record.insert(Core::Attribute(ATTR_NAME_PORT, longNames
                                                          ? trimmedField(reply.bLongConnectorName + 8 * i, 8)
                                                          : trimmedField(reply.bMultiPathPort + 2 * i, 2)));
        record.insert(Core::Attribute(ATTR_NAME_BOX, Common::ucharToString(reply.bMultiPathBox[i])));
        // Every path record carries the drive's own bay.
        record.insert(Core::Attribute(ATTR_NAME_BAY, bay));
        record.insert(Core::Attribute(ATTR_NAME_MULTI_DOMAIN_STATUS,
                                      (failed & mask) != 0 ? ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
                                                           : ATTR_VALUE_MULTI_DOMAIN_STATUS_OK));
        record.insert(
            Core::Attribute(ATTR_NAME_IS_PATH_ACTIVE, booleanText(ATTR_NAME_IS_PATH_ACTIVE, isActive)));
        (isActive ? active : others).push_back(Core::AttributeValue(record));
    }
    for (const Core::AttributeValue& path : others)
    {
        active.push_back(path);
    }
    // A list's text says nothing of its records: it is stored whatever its text.
    set(drive, ATTR_NAME_MULTI_DOMAIN_PATHS, Core::AttributeValue(active));
    add(drive, ATTR_NAME_MULTI_DOMAIN_PATH_ACTIVE_PATH, Core::AttributeValue(reply.bActivePathNumber));
    add(drive, ATTR_NAME_MULTI_DOMAIN_PATH_TOTAL_PATHS,
        Core::AttributeValue(static_cast<unsigned char>(total)));
    static constexpr const char* PathNames[] = {ATTR_NAME_MULTI_DOMAIN_PATH_0, ATTR_NAME_MULTI_DOMAIN_PATH_1,
                                                ATTR_NAME_MULTI_DOMAIN_PATH_2, ATTR_NAME_MULTI_DOMAIN_PATH_3};
    // Only paths 0 to 3 with their present bit set get the flat "port:box:bay" text; a path with
    // only a failure bit gets none. The port here is not trimmed.
    for (std::size_t k = 0; k < 4; ++k)
    {
        if ((present & (1u << k)) != 0)
        {
            add(drive, PathNames[k],
                field(reply.bMultiPathPort + 2 * k, 2) + ":" + Common::ucharToString(reply.bMultiPathBox[k]) +
                    ":" + bay);
        }
    }
}

void ReadPhysicalDriveInfo::readMultiDomainStatus(const Reply& reply, Core::Device& drive)
{
    // The status is set only when some path is present. Any failure bit counts, including the bit
    // of a path that is not present.
    if (reply.bRedundantPathPresentMap != 0)
    {
        set(drive, ATTR_NAME_MULTI_DOMAIN_STATUS,
            reply.bRedundantPathFailureMap != 0 ? ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
                                                : ATTR_VALUE_MULTI_DOMAIN_STATUS_OK);
    }
}

} // namespace Operations
