/*
 * Reads a controller's Identify Controller, subsystem and controller-parameter replies, then
 * publishes a connector port's attributes from them: SAS address, mode, pending mode, PHY rate
 * limit and managed cable state. readPortReplies must succeed first, since the publish functions
 * take the replies it stores. Subsystem and parameter fields that a short reply may lack are
 * reached through raw bytes with bounds checks, so an entry the reply did not return publishes
 * nothing.
 */
#include "operations/discover/PortAttributes.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/ExecuteAndReport.h"
#include "common/HexConversion.h"
#include "common/NumberConversion.h"
#include "common/TextUtil.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "operations/AttributeWriting.h"
#include "sysmod/FixedFieldText.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <span>

namespace Operations
{

namespace
{

constexpr std::size_t ConnectorTableEntries = 8;
// There is one mode byte per connection number.
constexpr std::size_t ConnectorModeEntries = sizeof(CONTROLLER_PARAMETERS::bConnectorMode);

void addFlag(Core::AttributeSource& device, const char* name, const char* whenTrue, const char* whenFalse,
             bool flag)
{
    add(device, name, flag ? whenTrue : whenFalse);
}

// A mode byte's class: 0 RAID, 1 HBA, 2 mixed, 3 every other value.
unsigned modeClass(std::uint8_t mode)
{
    // Example: mode 7 clamps to 3, so any value past mixed reads as unknown. The text tables have
    // four entries, so they take only modeClass results.
    return std::min<unsigned>(mode, 3);
}

const char* portModeText(unsigned modeClass)
{
    static constexpr const char* Texts[] = {ATTR_VALUE_PORT_MODE_OSTRELARRAY, ATTR_VALUE_PORT_MODE_HBA,
                                            ATTR_VALUE_PORT_MODE_MIXED, ATTR_VALUE_PORT_MODE_UNKNOWN};
    return Texts[modeClass];
}

const char* pendingPortModeText(unsigned modeClass)
{
    static constexpr const char* Texts[] = {
        ATTR_VALUE_PENDING_PORT_MODE_OSTRELARRAY, ATTR_VALUE_PENDING_PORT_MODE_HBA,
        ATTR_VALUE_PENDING_PORT_MODE_MIXED, ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN};
    return Texts[modeClass];
}

// A fixed text field of a reply: the characters before its first NUL,
// without leading and trailing white space.
template <std::size_t N, class Char>
std::string fieldText(const Char (&field)[N])
{
    return Common::trim(fixedFieldToString(reinterpret_cast<const char*>(field), N));
}

// The pending connector mode of a connection number, when the controller
// parameters hold one for it.
std::optional<std::uint8_t> pendingMode(const Common::copy_ptr<CONTROLLER_PARAMETERS>& parameters,
                                        std::uint8_t connection)
{
    // Example: connection 2 reads the byte two past bConnectorMode. A connection beyond the array,
    // or a byte the reply did not bring, gives no pending mode.
    const std::size_t at = offsetof(CONTROLLER_PARAMETERS, bConnectorMode) + connection;
    const std::span<const std::uint8_t> bytes = parameters.bytes();
    if (connection >= ConnectorModeEntries || at >= bytes.size())
    {
        return std::nullopt;
    }
    return bytes[at];
}

} // namespace

bool readPortReplies(Interface::SysMod::BMICDevice& transport, Core::OperationReturn& result,
                     PortReplies& replies)
{
    SenseControllerCommand<IdentifyControllerTrait> identify(0);
    // Identify Controller is sent first and its reply is not kept. If it fails, the failure is
    // reported into result and the other two commands are never sent.
    executeAndReport(identify, transport, result);
    if (!result.isSuccess())
    {
        return false;
    }
    SenseControllerCommand<SenseSubsystemInformationTrait> subsystem;
    SenseControllerCommand<SenseControllerParametersTrait> parameters;
    // The other two commands run directly and are reported only on failure. The first one that
    // fails stops the loop and leaves replies unchanged.
    for (BmicCommand* command :
         {static_cast<BmicCommand*>(&subsystem), static_cast<BmicCommand*>(&parameters)})
    {
        if (!command->execute(transport))
        {
            ExecuteAndReportDetail::reportFailure(*command, result);
            return false;
        }
    }
    // Both replies are stored only after both commands have succeeded.
    replies.subsystem = subsystem.reply();
    replies.parameters = parameters.reply();
    return true;
}

std::string portPhyRateLimitValue(std::uint8_t code)
{
    // Codes 8 to 12 name a rate; any other code, 0 included, reads as disabled.
    switch (code)
    {
    case 8:
        return ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_1GB;
    case 9:
        return ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_3GB;
    case 10:
        return ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_6GB;
    case 11:
        return ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_12GB;
    case 12:
        return ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_24GB;
    default:
        return ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_DISABLE;
    }
}

void publishPortPhyRateLimit(Core::Device& port, const Common::copy_ptr<SUBSYSTEM_PARAMETERS>& subsystem,
                             bool internal, std::size_t index)
{
    const std::size_t table = internal ? offsetof(SUBSYSTEM_PARAMETERS, additionalInternalPortInfo)
                                       : offsetof(SUBSYSTEM_PARAMETERS, additionalExternalPortInfo);
    // Example: internal index 2 reads the byte at the internal table's offset, plus two entries,
    // plus bConnPhyRateLimit's offset within an entry.
    const std::size_t at = table + index * sizeof(ADDITIONAL_PHYSICAL_PORT_INFO) +
                           offsetof(ADDITIONAL_PHYSICAL_PORT_INFO, bConnPhyRateLimit);
    const std::span<const std::uint8_t> bytes = subsystem.bytes();
    // An index past the eight entries, or a reply too short to hold that byte, adds no attribute.
    if (index >= ConnectorTableEntries || at >= bytes.size())
    {
        return;
    }
    add(port, ATTR_NAME_PORT_PHY_RATE_MAX_LIMIT, portPhyRateLimitValue(bytes[at]));
}

void publishPortModeAttributes(const Core::Device& controller, Core::Device& port,
                               const ADDITIONAL_PHYSICAL_PORT_INFO& entry,
                               const Common::copy_ptr<CONTROLLER_PARAMETERS>& parameters,
                               std::uint16_t portNumber)
{
    add(port, ATTR_NAME_SAS_ADDRESS, bytesToHexString(entry.bSASAddress, sizeof(entry.bSASAddress), ""));
    // Without mixed-mode support, only the SAS address and connection number are published. The
    // number is the port number cast to unsigned char, the same 8-bit type as the mixed-mode
    // branch uses.
    if (!controller.isAttributeTrue(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED))
    {
        port.addAttribute(
            Core::Attribute(ATTR_NAME_PORT_CONNECTION_NUMBER, static_cast<unsigned char>(portNumber)));
        return;
    }
    const std::uint8_t connection = entry.bConnectionNumber;
    const unsigned current = modeClass(entry.bConnectionMode);
    const std::optional<std::uint8_t> pending = pendingMode(parameters, connection);
    // An 8-bit value, as the port association reads it.
    port.addAttribute(Core::Attribute(ATTR_NAME_PORT_CONNECTION_NUMBER, connection));
    add(port, ATTR_NAME_PORT_MODE, portModeText(current));
    // A pending mode is added only when the reply holds one and the controller lacks run-time
    // connector mode change.
    if (pending && !controller.isAttributeTrue(ATTR_NAME_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED))
    {
        add(port, ATTR_NAME_PENDING_PORT_MODE, pendingPortModeText(modeClass(*pending)));
    }
    const std::uint8_t support = entry.bConnModeSupport;
    add(port, ATTR_NAME_PORT_MODE_SUPPORT_BITMAP, Common::uintToString(support));
    // Only the low seven support bits are counted. For example, 0x03 holds two modes (false),
    // while 0x81 counts as one (true).
    addFlag(port, ATTR_NAME_PORT_HAS_ONE_MODE, ATTR_VALUE_PORT_HAS_ONE_MODE_TRUE,
            ATTR_VALUE_PORT_HAS_ONE_MODE_FALSE, std::popcount(static_cast<unsigned>(support & 0x7F)) <= 1);
    // A missing pending mode counts as unchanged.
    addFlag(port, ATTR_NAME_PORT_MODE_CHANGED, ATTR_VALUE_PORT_MODE_CHANGED_TRUE,
            ATTR_VALUE_PORT_MODE_CHANGED_FALSE, pending && modeClass(*pending) != current);
    // The boot connector is bit 0 of the connector flags.
    addFlag(port, ATTR_NAME_PORT_IS_BOOT_CONNECTOR, ATTR_VALUE_PORT_IS_BOOT_CONNECTOR_TRUE,
            ATTR_VALUE_PORT_IS_BOOT_CONNECTOR_FALSE, (entry.bConnectorFlags & 0x01) != 0);
}

void publishManagedCableAttributes(Core::Device& port,
                                   const Common::copy_ptr<SUBSYSTEM_PARAMETERS>& subsystem, std::size_t index)
{
    for (const char* name :
         {ATTR_NAME_MANAGED_CABLE_CONNECTED, ATTR_NAME_MANAGED_CABLE_NON_ZK_CABLE_CONNECTED,
          ATTR_NAME_MANAGED_CABLE_HAS_LINK_FAULTS, ATTR_NAME_MANAGED_CABLE_FW_COMMUNICATION_ERROR,
          ATTR_NAME_MANAGED_CABLE_FW_DISABLED, ATTR_NAME_MANAGED_CABLE_LENGTH,
          ATTR_NAME_MANAGED_CABLE_SERIALNO, ATTR_NAME_MANAGED_CABLE_REVISION, ATTR_NAME_MANAGED_CABLE_PARTNO})
    {
        // Every cable attribute is removed first. A port published again therefore keeps no value
        // from an earlier reply, and a fault that has cleared leaves no attribute.
        port.removeAttribute(name);
    }
    const SUBSYSTEM_PARAMETERS& reply = *subsystem;
    // The entry counts only when both the length the reply declares and the
    // bytes it brought reach its end.
    const std::size_t reached = std::min<std::size_t>(reply.dwTotalStructureLength, subsystem.byteSize());
    // Example: index 0 needs the reply to reach managedCableInfo's offset plus one entry. A reply
    // that declares or brings less leaves only the removals done above.
    const std::size_t entryEnd =
        offsetof(SUBSYSTEM_PARAMETERS, managedCableInfo) + (index + 1) * sizeof(MANAGED_CABLE_INFO);
    if (index >= ConnectorTableEntries || entryEnd > reached)
    {
        return;
    }
    const MANAGED_CABLE_INFO& cable = reply.managedCableInfo[index];
    const std::uint32_t state = cable.dwCableState;
    // Bit 0 of the cable state marks a connected cable. Without it, only the connected flag is
    // added, as false.
    if ((state & 0x01) == 0)
    {
        add(port, ATTR_NAME_MANAGED_CABLE_CONNECTED, ATTR_VALUE_MANAGED_CABLE_CONNECTED_FALSE);
        return;
    }
    add(port, ATTR_NAME_MANAGED_CABLE_CONNECTED, ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE);
    struct Fault
    {
        std::uint32_t bit;
        const char* name;
        const char* value;
    };
    static constexpr Fault Faults[] = {
        {1u << 2, ATTR_NAME_MANAGED_CABLE_NON_ZK_CABLE_CONNECTED,
         ATTR_VALUE_MANAGED_CABLE_NON_ZK_CABLE_CONNECTED_TRUE},
        {1u << 3, ATTR_NAME_MANAGED_CABLE_HAS_LINK_FAULTS, ATTR_VALUE_MANAGED_CABLE_HAS_LINK_FAULTS_TRUE},
        {1u << 16, ATTR_NAME_MANAGED_CABLE_FW_COMMUNICATION_ERROR,
         ATTR_VALUE_MANAGED_CABLE_FW_COMMUNICATION_ERROR_TRUE},
        {1u << 17, ATTR_NAME_MANAGED_CABLE_FW_DISABLED, ATTR_VALUE_MANAGED_CABLE_FW_DISABLED_TRUE},
    };
    // Each fault attribute is added, with its true value, only when its bit is set; a clear bit
    // leaves the attribute absent.
    for (const Fault& fault : Faults)
    {
        if ((state & fault.bit) != 0)
        {
            add(port, fault.name, fault.value);
        }
    }
    add(port, ATTR_NAME_MANAGED_CABLE_LENGTH,
        Common::uintToString(static_cast<std::uint16_t>(cable.wCableLength)));
    // Vendor texts are cut at their first NUL and trimmed by fieldText.
    add(port, ATTR_NAME_MANAGED_CABLE_SERIALNO, fieldText(cable.bVendorSerialNumber));
    add(port, ATTR_NAME_MANAGED_CABLE_REVISION, fieldText(cable.bVendorRevision));
    add(port, ATTR_NAME_MANAGED_CABLE_PARTNO, fieldText(cable.bVendorPartNumber));
}

} // namespace Operations
