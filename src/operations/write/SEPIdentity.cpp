/*
 * Records who a SEP is before it restarts and later searches the controller's SEPs for it again.
 * One constructor reads a controller's Identify Physical Drive reply, and for array-controller
 * multi-path setups also the active path. For the worker snapshot below a host bus adapter, the
 * values come from the SEP's attributes. capturePartners lists the other SEPs of the same
 * enclosure, and matches treats those as a veto. isBackOnline clears cached SCSI replies,
 * identifies each SEP the controller reports and hands every reply to matches. matches tries the
 * address first, then the partner veto, then the model rules, then port and box.
 */
#include "operations/write/SEPIdentity.h"

#include "commands/PhysicalDeviceAddressMap.h"
#include "common/HexConversion.h"
#include "common/NumberConversion.h"
#include "common/VersionText.h"
#include "core/DeviceFinder.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "operations/discover/MultiPathFields.h"
#include "operations/write/FlashProductTable.h"
#include "schema/IdentifyPhysicalDrive.h"
#include "schema/SEP.h"
#include "sysmod/CommandCache.h"
#include "sysmod/ConcreteBMICDevice.h"
#include "sysmod/ConcreteSCSIDevice.h"
#include "sysmod/ControllerTransports.h"
#include "sysmod/FixedFieldText.h"

#include <algorithm>
#include <array>

namespace Operations
{

namespace
{

// Eight address bytes give a 16-character hex text.
constexpr std::size_t WwidBytes = 8;
constexpr std::size_t ProductIdOffset = 8; // in sDriveModel, after the vendor id
constexpr std::size_t ProductIdSize = 16;
// A box index of 0xFF is never counted as the same box, so two SEPs without a box index cannot
// match by a model rule.
constexpr std::uint8_t NoBox = 0xFF;
constexpr float AddressShiftRevision = 1.42f;
constexpr std::uint8_t AddressShift = 8;

bool isValidPort(const std::string& port)
{
    return !port.empty() && port != "  " && port != "??";
}

bool isValidBox(std::uint8_t box)
{
    // 0 and 255 are rejected; 0 also marks "no box captured" in m_box and m_activePathBox.
    return box >= 1 && box <= 254;
}

std::string wwidText(const PHYSICAL_DRIVE_STATUS& reply)
{
    return bytesToHexString(reply.bWWID, WwidBytes, "");
}

bool isZeroWwid(const std::string& wwid)
{
    // An empty text counts as zero, so a SEP without a WWID attribute neither matches by address
    // nor becomes a partner.
    return wwid.empty() || std::all_of(wwid.begin(), wwid.end(), [](char c) { return c == '0'; });
}

std::string inquiryProductId(const PHYSICAL_DRIVE_STATUS& reply)
{
    // The product id is the 16 bytes after the 8-byte vendor id in sDriveModel.
    return fixedFieldToString(reply.sDriveModel + ProductIdOffset, ProductIdSize);
}

// The address with its last byte moved up by 8 (no carry into the byte
// before it).
std::string shiftedUp(const std::string& wwid)
{
    // For example, "0011223344556678" becomes "0011223344556680". A last byte of 0xFC wraps to
    // 0x04, and the byte before it is left unchanged.
    const std::string bytes = Common::hexToBytes(wwid);
    std::array<std::uint8_t, WwidBytes> address{};
    // Input shorter than 8 bytes is zero-filled at the end; anything beyond 8 bytes is dropped.
    std::copy_n(bytes.begin(), std::min(bytes.size(), address.size()), address.begin());
    address.back() = static_cast<std::uint8_t>(address.back() + AddressShift);
    return bytesToHexString(address, "");
}

Interface::SysMod::ControllerTransports controllerOf(const Common::shared_ptr<Core::Device>& sep)
{
    return Interface::SysMod::ControllerTransports(Core::findParentController(sep));
}

} // namespace

SEPIdentity::SEPIdentity(Common::shared_ptr<Core::Device> sep) : m_sep(std::move(sep))
{
    const Common::shared_ptr<Core::Device> controller = Core::findParentController(m_sep);
    // A SEP with no parent controller, or one below a host bus adapter, is not behind a controller
    // and gets no snapshot here.
    m_behindController = controller && !controller->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_HBA);
    if (m_behindController)
    {
        captureFromController();
    }
}

// Here the caller decides whether the SEP is behind a controller, and model rules are always on.
SEPIdentity::SEPIdentity(Common::shared_ptr<Core::Device> sep, bool behindController,
                         const std::string& productId)
    : m_sep(std::move(sep)), m_behindController(behindController), m_modelRules(true), m_productId(productId)
{
    if (m_behindController)
    {
        captureFromController();
    }
    else
    {
        captureFromAttributes();
    }
}

void SEPIdentity::captureFromController()
{
    const Interface::SysMod::ControllerTransports t = controllerOf(m_sep);
    auto* sep = dynamic_cast<Schema::SEP*>(m_sep.get());
    // Without a BMIC transport, or when the device is not a Schema::SEP, m_captured stays false,
    // so every later search answers false.
    if (t.bmic == nullptr || sep == nullptr)
    {
        return;
    }
    Common::copy_ptr<PHYSICAL_DRIVE_STATUS> reply;
    const Core::OperationReturn identified =
        Schema::identifyPhysicalDrive(m_sep, *t.bmic, sep->GetDeviceIndex(), reply);
    if (!identified.isSuccess())
    {
        return;
    }
    const PHYSICAL_DRIVE_STATUS& drive = *reply;
    // Set before the port and box checks, so a SEP with no valid port or box can still be found by
    // address or a model rule.
    m_captured = true;
    m_wwid = wwidText(drive);
    m_boxIndex = drive.bBoxIndex;
    m_inquiryProductId = inquiryProductId(drive);
    const std::string port = fixedFieldToString(drive.sPhysicalPort, sizeof(drive.sPhysicalPort));
    // An invalid port or box leaves m_port empty or m_box at 0, which turns off the port and box
    // rule in matches.
    if (isValidPort(port))
    {
        m_port = port;
    }
    if (isValidBox(drive.bPhysicalBox))
    {
        m_box = drive.bPhysicalBox;
    }
    // Runs after m_wwid is set, because the partner list leaves out the SEP's own address.
    capturePartners();
    // Read only for the address-shift model; for other models it stays 0, which turns off the
    // shift rule.
    if (m_modelRules && isAddressShiftProductId(m_productId))
    {
        m_firmwareRevision = Common::versionTextToFloat(
            fixedFieldToString(drive.sDriveFirmwareRevision, sizeof(drive.sDriveFirmwareRevision)));
    }
    // An active path is looked for only when both a port and a box were captured.
    if (m_port.empty() || m_box == 0)
    {
        return;
    }
    Core::DeviceFinder finder(t.controller);
    finder.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    const Common::shared_ptr<Core::Device> arrayController = finder.findFirst(2);
    // Only an array controller that says it supports multiple paths gets its active path recorded.
    if (!arrayController || !arrayController->attributeEquals(ATTR_NAME_MULTI_PATH_SUPPORTED,
                                                              ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE))
    {
        return;
    }
    const MultiPathFields paths(drive);
    const std::uint8_t active = paths.activePath;
    // The active path must be below PathCount and present in presentMap; for example, path 2 needs
    // bit 0x4 set.
    if (active < MultiPathFields::PathCount && (paths.presentMap & (1u << active)) != 0)
    {
        const std::string activePort = paths.pathPort(active);
        if (isValidPort(activePort))
        {
            m_activePathPort = activePort;
        }
        if (isValidBox(paths.pathBox(active)))
        {
            m_activePathBox = paths.pathBox(active);
        }
    }
}

void SEPIdentity::capturePartners()
{
    const Common::shared_ptr<Core::Device> enclosure = m_sep->GetParent();
    if (!enclosure || !enclosure->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE))
    {
        return;
    }
    // The enclosure's tree stays locked while its children are walked.
    const Core::Device::TreeLock lock(*enclosure);
    for (auto it = enclosure->ChildrenBegin(); it != enclosure->ChildrenEnd(); ++it)
    {
        const Common::shared_ptr<Core::Device>& child = *it;
        // The SEP itself and non-SEP children are skipped.
        if (child.get() == m_sep.get() || !child->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_SEP))
        {
            continue;
        }
        const std::string wwid = child->getAttributeString(ATTR_NAME_WWID);
        // Zero addresses and the SEP's own address are kept off the list, so they can never veto
        // an address match.
        if (!isZeroWwid(wwid) && wwid != m_wwid)
        {
            m_partnerWwids.push_back(wwid);
        }
    }
}

bool SEPIdentity::isPartner(const std::string& wwid) const
{
    return std::find(m_partnerWwids.begin(), m_partnerWwids.end(), wwid) != m_partnerWwids.end();
}

void SEPIdentity::captureFromAttributes()
{
    m_captured = true;
    m_wwid = m_sep->getAttributeString(ATTR_NAME_WWID);
    m_port = m_sep->getAttributeString(ATTR_NAME_PORT);
    m_box = Common::stringToUInt8(m_sep->getAttributeString(ATTR_NAME_BOX));
    // The active path is copied from the port and box, so in matches the active-path rule stands
    // in for the plain port and box comparison.
    m_activePathPort = m_port;
    m_activePathBox = m_box;
    m_inquiryProductId = m_sep->getAttributeString(ATTR_NAME_PRODUCT_ID);
    m_firmwareRevision = Common::versionTextToFloat(m_sep->getAttributeString(ATTR_NAME_FIRMWARE_REVISION));
}

std::string SEPIdentity::location() const
{
    // For example, port "1I" with box 0 and active-path box 3 gives "1I:3".
    const std::string port = m_port.empty() ? m_activePathPort : m_port;
    const std::uint8_t box = m_box == 0 ? m_activePathBox : m_box;
    return port + ":" + Common::uintToString(box);
}

bool SEPIdentity::isBackOnline() const
{
    if (!m_behindController || !m_captured)
    {
        return false;
    }
    const Interface::SysMod::ControllerTransports t = controllerOf(m_sep);
    if (t.bmic == nullptr || t.scsi == nullptr)
    {
        return false;
    }
    // The SEP restarted: nothing remembered from before may answer.
    Interface::SysMod::CommandCache::invalidateIfCaching(t.scsi->devicePath());
    PhysicalDeviceAddressMap addresses(t.scsi->devicePath());
    for (auto it = addresses.begin(Interface::SysMod::ChildKind::Sep);
         it != addresses.end(Interface::SysMod::ChildKind::Sep); ++it)
    {
        // Each reported SEP is built as a temporary Schema::SEP only to get its device index for
        // the identify.
        const Common::shared_ptr<Core::Device> candidate(new Schema::SEP(*it, false, std::string()));
        const std::uint16_t index = dynamic_cast<Schema::SEP&>(*candidate).GetDeviceIndex();
        Common::copy_ptr<PHYSICAL_DRIVE_STATUS> reply;
        // The first failed identify ends the search at once, so SEPs listed after it are not
        // tried.
        if (!Schema::identifyPhysicalDrive(candidate, *t.bmic, index, reply).isSuccess())
        {
            // A reply that never came identifies nobody; the search ends.
            return false;
        }
        if (matches(*reply))
        {
            return true;
        }
    }
    return false;
}

bool SEPIdentity::matches(const PHYSICAL_DRIVE_STATUS& reply) const
{
    const std::string wwid = wwidText(reply);
    // A zero address on both sides is never taken as a match.
    if (!isZeroWwid(wwid) && wwid == m_wwid)
    {
        return true;
    }
    if (isPartner(wwid))
    {
        // Another SEP of its enclosure never answers for it, by any rule.
        return false;
    }
    const std::string product = inquiryProductId(reply);
    // Both SEPs must report the same box index, and it must not be NoBox.
    const bool sameBoxIndex = reply.bBoxIndex == m_boxIndex && m_boxIndex != NoBox;
    if (m_modelRules && sameBoxIndex)
    {
        // The model the SEP itself reported before, not the run's flash product id.
        if (isSameModelRediscoveryProductId(m_productId) && product == m_inquiryProductId)
        {
            return true;
        }
        // Needs real addresses on both sides and a known old revision; a revision of 0 means none
        // was read.
        if (isAddressShiftProductId(m_productId) && !isZeroWwid(wwid) && !isZeroWwid(m_wwid) &&
            m_firmwareRevision > 0.0f)
        {
            // Crossing 1.42 upwards moves the address up by 8, downwards
            // down by 8.
            if (m_firmwareRevision <= AddressShiftRevision ? shiftedUp(m_wwid) == wwid
                                                           : shiftedUp(wwid) == m_wwid)
            {
                return true;
            }
        }
    }
    const std::string port = fixedFieldToString(reply.sPhysicalPort, sizeof(reply.sPhysicalPort));
    // Both the snapshot's port and box and the reply's port and box must be valid before any
    // port-based comparison is made.
    if (m_port.empty() || m_box == 0 || !isValidBox(reply.bPhysicalBox) || !isValidPort(port))
    {
        return false;
    }
    // The worker's port and box rule too takes the model the SEP reported.
    if (m_modelRules && product != m_inquiryProductId)
    {
        return false;
    }
    // When an active path was captured, it is compared in place of the plain port and box, and
    // that path must be present in the reply.
    if (!m_activePathPort.empty() && m_activePathBox != 0)
    {
        const MultiPathFields paths(reply);
        const std::uint8_t active = paths.activePath;
        return active < MultiPathFields::PathCount && (paths.presentMap & (1u << active)) != 0 &&
               paths.pathPort(active) == m_activePathPort && paths.pathBox(active) == m_activePathBox;
    }
    // Without an active path, both the port and the box must equal the captured ones.
    return port == m_port && reply.bPhysicalBox == m_box;
}

} // namespace Operations
