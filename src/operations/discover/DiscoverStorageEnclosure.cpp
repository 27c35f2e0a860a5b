/*
 * Discovers storage enclosures below an array controller from the Sense Bus Parameters reply of
 * each box, and below a CSMI host bus adapter from the SEPs found on its expanders. On the
 * controller branch, the enclosures already in the tree start out in `known`. Each enclosure that
 * is re-created or kept leaves that list, and whatever is left at the end is removed. The `keys`
 * list, shared by all boxes of one visit, decides whether a box gets a new enclosure or is merged
 * into one already published. On the adapter branch, device paths are grouped by parent expander,
 * and the expander cascade is walked depth-first from the adapter's ports.
 */
#include "operations/discover/DiscoverStorageEnclosure.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/ExecuteAndReport.h"
#include "commands/InquiryCommands.h"
#include "commands/PhysicalDeviceAddressMap.h"
#include "common/Format.h"
#include "common/Log.h"
#include "common/NumberConversion.h"
#include "common/TextUtil.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/AttributeWriting.h"
#include "operations/RunFlags.h"
#include "operations/discover/CsmiDeviceKey.h"
#include "operations/discover/DiscoverStorageEnclosureFilter.h"
#include "operations/discover/EnclosureMarketingName.h"
#include "operations/discover/KeepChildren.h"
#include "operations/discover/MultiPathFields.h"
#include "operations/discover/ProbeBoxes.h"
#include "schema/ArrayController.h"
#include "schema/HostBusAdapter.h"
#include "schema/SEP.h"
#include "schema/StorageEnclosure.h"
#include "sysmod/FixedFieldText.h"
#include "sysmod/SysModDeviceRecord.h"

#include <algorithm>
#include <array>
#include <vector>

namespace Operations
{

namespace
{

using Interface::SysMod::SysModDeviceRecord;
using Interface::SysMod::ChildKind::Expander;
using Interface::SysMod::ChildKind::PhysicalDrive;
using Interface::SysMod::ChildKind::Sep;

// Byte sizes, offsets and bit masks read from the Sense Bus Parameters, INQUIRY and serial number
// page replies; the INQUIRY offsets follow the standard SCSI layout (product id at 16, revision at
// 32).
constexpr std::size_t SerialNumberSize = 24;
constexpr std::uint16_t ExternalBox = 0x0001;
// A mask of two flag bits; either one set selects the cabling-not-recommended status.
constexpr std::uint16_t CablingNotRecommended = 0x6000;
constexpr std::size_t MaxSepDeviceTypes = 16;
constexpr std::uint8_t BackplanePicType = 5;
constexpr std::size_t InquirySize = 96;
constexpr std::size_t InquiryProductId = 16;
constexpr std::size_t InquiryRevision = 32;
constexpr std::uint32_t SerialPageTimeoutSeconds = 15;
constexpr std::size_t SerialPageLength = 3;
// In the unit serial number page, byte 3 holds the length and the text starts at byte 4.
constexpr std::size_t SerialPageFirst = 4;

// Reads a fixed-width byte field as text through fixedFieldToString.
std::string text(const std::uint8_t* bytes, std::size_t size)
{
    return fixedFieldToString(reinterpret_cast<const char*>(bytes), size);
}

// The enclosures among the controller's children, those marked deleted by a
// re-enumeration included.
DiscoverStorageEnclosure::DeviceList enclosuresOf(Schema::ArrayController& controller)
{
    // Holds the same shared pointers as the tree, so removing or cloning through them acts on the
    // existing children.
    DiscoverStorageEnclosure::DeviceList enclosures;
    for (auto it = controller.ChildrenBegin(); it != controller.ChildrenEnd(); ++it)
    {
        // Filters children by their dynamic type, so keepEnclosuresOfBox can later cast every
        // entry without a null check.
        if (dynamic_cast<const Schema::StorageEnclosure*>(it->get()) != nullptr)
        {
            enclosures.push_back(*it);
        }
    }
    return enclosures;
}

// Takes the first enclosure that IsSameDevice the given one out of the list.
void forget(DiscoverStorageEnclosure::DeviceList& known, const Core::Device& enclosure)
{
    for (auto it = known.begin(); it != known.end(); ++it)
    {
        if (enclosure.IsSameDevice(**it))
        {
            // Erasing invalidates `it`, so the loop ends here; at most one entry is removed even
            // if several match.
            known.erase(it);
            return;
        }
    }
}

bool contains(const Common::list<std::string>& keys, const std::string& key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void publishHealth(Core::AttributeSource& enclosure, const EnclosureHealth& health)
{
    add(enclosure, ATTR_NAME_FAN_STATUS, health.fan);
    add(enclosure, ATTR_NAME_POWER_SUPPLY_STATUS, health.powerSupply);
    add(enclosure, ATTR_NAME_TEMPERATURE_STATUS, health.temperature);
    add(enclosure, ATTR_NAME_STATUS, health.status);
}

// The failure map is checked first, so a box with a failed redundant path reports path failure
// even when a cabling flag is also set; for example, failure map 0x01 with connection flags 0x2000
// gives PATH_FAILURE.
std::string multiDomainStatus(const SENSE_BUS_PARAMETERS& reply)
{
    if (reply.bRedundantPathFailureMap != 0)
    {
        return ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE;
    }
    if ((reply.wConnectionFlags & CablingNotRecommended) != 0)
    {
        return ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED;
    }
    return ATTR_VALUE_MULTI_DOMAIN_STATUS_OK;
}

} // namespace

void publishBackplanePicAttributes(Core::Device& enclosure, const SENSE_BUS_PARAMETERS& reply)
{
    // bSEPCount is clamped to the 16 entries of bSEPDeviceTypes; a count of 20 scans only 16
    // entries, so the search never reads past the array.
    const std::size_t listed = std::min<std::size_t>(reply.bSEPCount, MaxSepDeviceTypes);
    const bool present = std::find(reply.bSEPDeviceTypes, reply.bSEPDeviceTypes + listed, BackplanePicType) !=
                         reply.bSEPDeviceTypes + listed;
    set(enclosure, ATTR_NAME_BACKPLANE_PIC_PRESENT,
        present ? ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE : ATTR_VALUE_BACKPLANE_PIC_PRESENT_FALSE);
    // Without a backplane microcontroller, only the PRESENT attribute is written; the backplane
    // info block is not read.
    if (!present)
    {
        return;
    }
    const DORV_BACKPLANE_INFO& pic = reply.dorvBackplaneInfo;
    add(enclosure, ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION,
        Common::uintToString(pic.bApplicationFWVersion));
    add(enclosure, ATTR_NAME_BACKPLANE_PIC_BOOTLOADER_FW_VERSION,
        Common::uintToString(pic.bBootloaderFWVersion));
    add(enclosure, ATTR_NAME_BACKPLANE_PIC_IN_BOOTLOADER,
        pic.bPICInBootloader == 1 ? ATTR_VALUE_BACKPLANE_PIC_IN_BOOTLOADER_TRUE
                                  : ATTR_VALUE_BACKPLANE_PIC_IN_BOOTLOADER_FALSE);
    // The product string is a fixed-width field, so it is converted by its full size and then
    // trimmed.
    add(enclosure, ATTR_NAME_BACKPLANE_PIC_PRODUCT_NAME,
        Common::trim(fixedFieldToString(pic.sProductString, sizeof(pic.sProductString))));
}

DiscoverStorageEnclosure::DiscoverStorageEnclosure() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverStorageEnclosure::name() const
{
    return OPERATION_DISCOVER_STORAGE_ENCLOSURES;
}

Core::DeviceOperation::EnAction DiscoverStorageEnclosure::action() const
{
    return ACTION_DISCOVER;
}

Common::shared_ptr<Core::Filter> DiscoverStorageEnclosure::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverStorageEnclosureFilter());
}

Core::OperationReturn DiscoverStorageEnclosure::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    // Every enclosure in this list at the end of the visit is removed, so each one re-found must
    // be taken out of it first.
    DeviceList known = enclosuresOf(controller);

    SenseControllerCommand<IdentifyControllerTrait> identify(0);
    // Both checks are needed: the command may run but still leave a failure in result. Either way,
    // every existing enclosure is kept as a clone and nothing is removed.
    if (!executeAndReport(identify, controller, result) || !result.isSuccess())
    {
        for (const Common::shared_ptr<Core::Device>& enclosure : known)
        {
            keepEnclosure(controller, enclosure);
        }
        return result;
    }

    // Keys of the enclosures created or kept in this visit; a box whose key is already here is
    // merged, not created.
    Common::list<std::string> keys;
    probeBoxes(
        controller, identify.reply()->bEnclosureCount,
        [&](std::uint8_t box, const BusParametersCommand& command)
        { createEnclosureForBox(controller, box, 0, *command.reply(), keys, known); },
        [&](std::uint8_t box, const BusParametersCommand& command)
        {
            // Only the first failing box is reported; once result is no longer a success, later
            // failures are not added.
            if (result.isSuccess())
            {
                ExecuteAndReportDetail::reportFailure(command, result);
            }
            // The kept enclosures' keys join `keys`, and the return value (true when an enclosure
            // covered the box) is handed back to probeBoxes.
            return keepEnclosuresOfBox(controller, box, 0, keys, known);
        });
    // Enclosures neither re-created nor kept are no longer reported by the controller and are
    // removed from the tree.
    for (const Common::shared_ptr<Core::Device>& enclosure : known)
    {
        removeStaleEnclosure(controller, enclosure);
    }
    return result;
}

bool DiscoverStorageEnclosure::keepEnclosuresOfBox(Schema::ArrayController& controller, std::uint8_t box,
                                                   std::uint8_t selector, Common::list<std::string>& keys,
                                                   DeviceList& known)
{
    bool kept = false;
    // All known enclosures that list the box are kept, not just the first, and each one kept
    // leaves `known` so it is not removed at the end.
    for (auto it = known.begin(); it != known.end();)
    {
        const auto* enclosure = dynamic_cast<const Schema::StorageEnclosure*>(it->get());
        const auto& boxes = enclosure->GetBoxes();
        if (std::find(boxes.begin(), boxes.end(), Schema::StorageEnclosure::Box(box, selector)) ==
            boxes.end())
        {
            ++it;
            continue;
        }
        // Recording the key means a later box with the same key is merged into an enclosure
        // instead of creating a second one.
        if (!contains(keys, enclosure->GetSerialNumber()))
        {
            keys.push_back(enclosure->GetSerialNumber());
        }
        keepEnclosure(controller, *it);
        it = known.erase(it);
        kept = true;
    }
    return kept;
}

void DiscoverStorageEnclosure::createEnclosureForBox(Schema::ArrayController& controller, std::uint8_t box,
                                                     std::uint8_t selector, const SENSE_BUS_PARAMETERS& reply,
                                                     Common::list<std::string>& keys, DeviceList& known)
{
    const BOX_INQUIRY_DATA& inquiry = reply.boxInquiryData;
    // The untrimmed serial number goes to the enclosure, but only the trimmed text builds the key.
    const std::string serialNumber = fixedFieldToString(reply.sChassisSerialNumber, SerialNumberSize);
    std::string key = Common::trim(serialNumber);
    // A box reporting a blank chassis serial number falls back to the controller's unique id, so
    // its key is still unique per box.
    if (key.empty())
    {
        key = controller.getAttributeString(ATTR_NAME_UNIQUE_ID);
    }
    // Box and selector are appended in decimal with no separator; serial "ABC123", box 2 and
    // selector 0 give the key "ABC12320".
    key += Common::uintToString(box) + Common::uintToString(selector);
    // Health is worked out before the merge check because both the new-enclosure path and mergeBox
    // need it.
    const EnclosureHealth health = EnclosureHealth::fromAlarms(
        reply.alarmData.bAlarmStatus, reply.alarmData.bTempStatus, reply.alarmData.bValidAlarmBits);

    if (contains(keys, key))
    {
        mergeBox(controller, key, box, selector, health);
        return;
    }
    keys.push_back(key);

    // The raw pointer is owned by `device` from the next line on; `enclosure` is only a reference
    // used to write attributes before publishing.
    auto* created = new Schema::StorageEnclosure(reply.bPhysicalBox, serialNumber, key);
    Common::shared_ptr<Core::Device> device(created);
    Schema::StorageEnclosure& enclosure = *created;
    enclosure.AddBox(Schema::StorageEnclosure::Box(box, selector));

    add(enclosure, ATTR_NAME_LOCATION,
        (reply.wConnectionFlags & ExternalBox) != 0 ? ATTR_VALUE_LOCATION_EXTERNAL
                                                    : ATTR_VALUE_LOCATION_INTERNAL);
    publishHealth(enclosure, health);
    // The multi-domain status is only written when the box has a redundant path or a failed one; a
    // single-path box gets none.
    if (reply.bRedundantPathPresentMap != 0 || reply.bRedundantPathFailureMap != 0)
    {
        set(enclosure, ATTR_NAME_MULTI_DOMAIN_STATUS, multiDomainStatus(reply));
    }
    const bool longNames = controller.isAttributeTrue(ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED);
    add(enclosure, ATTR_NAME_PORT, MultiPathFields(reply).portText(longNames));
    set(enclosure, ATTR_NAME_BOX_INDEX, Core::AttributeValue(box));
    // The INQUIRY identity is only copied when the reply marks it valid; otherwise the product,
    // vendor and firmware attributes stay absent.
    if (reply.bInquiryValid != 0)
    {
        set(enclosure, ATTR_NAME_PRODUCT_ID,
            fixedFieldToString(inquiry.sProductID, sizeof(inquiry.sProductID)));
        set(enclosure, ATTR_NAME_VENDOR_ID, fixedFieldToString(inquiry.sVendorID, sizeof(inquiry.sVendorID)));
        set(enclosure, ATTR_NAME_FIRMWARE_REVISION,
            fixedFieldToString(inquiry.sProductRevision, sizeof(inquiry.sProductRevision)));
    }
    if (controller.isAttributeTrue(ATTR_NAME_DUAL_DOMAIN_ENABLED))
    {
        enclosure.addAttribute(Core::Attribute(ATTR_NAME_MULTI_DOMAIN_PATHS,
                                               Core::AttributeValue(enclosurePathList(reply, longNames))));
    }
    publishBackplanePicAttributes(enclosure, reply);
    // Removes the previous pass's copy of this enclosure from `known`, so the end-of-visit cleanup
    // leaves the new one in place.
    forget(known, enclosure);
    publish(controller, device);
    // Named once it hangs below the controller: whether an "IE " or "EE "
    // product id names a family depends on the controller's.
    for (auto it = controller.ChildrenBegin(); it != controller.ChildrenEnd(); ++it)
    {
        // Names the child found in the tree by IsSameDevice, and stops after the first match.
        if (enclosure.IsSameDevice(**it))
        {
            getEnclosureMarketingName(*it);
            break;
        }
    }
}

void DiscoverStorageEnclosure::mergeBox(Schema::ArrayController& controller, const std::string& key,
                                        std::uint8_t box, std::uint8_t selector,
                                        const EnclosureHealth& health)
{
    Schema::StorageEnclosure* enclosure = nullptr;
    // Only a present enclosure whose serial number text equals the key is taken; the loop stops at
    // the first one.
    for (auto it = controller.ChildrenBegin(); it != controller.ChildrenEnd() && enclosure == nullptr; ++it)
    {
        auto* candidate = dynamic_cast<Schema::StorageEnclosure*>(it->get());
        if (candidate != nullptr && (*it)->IsPresent() && candidate->GetSerialNumber() == key)
        {
            enclosure = candidate;
        }
    }
    // Without a matching enclosure, the box is dropped: nothing records it and no error is
    // reported.
    if (enclosure == nullptr)
    {
        return;
    }
    enclosure->AddBox(Schema::StorageEnclosure::Box(box, selector));
    // Fan and temperature texts are filled only when no earlier box wrote them; power supply is
    // overwritten only while it still says not redundant, so one box's redundant supply can
    // replace it.
    if (!enclosure->hasAttribute(ATTR_NAME_FAN_STATUS))
    {
        add(*enclosure, ATTR_NAME_FAN_STATUS, health.fan);
    }
    if (enclosure->attributeEquals(ATTR_NAME_POWER_SUPPLY_STATUS,
                                   ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT))
    {
        add(*enclosure, ATTR_NAME_POWER_SUPPLY_STATUS, health.powerSupply);
    }
    if (!enclosure->hasAttribute(ATTR_NAME_TEMPERATURE_STATUS))
    {
        add(*enclosure, ATTR_NAME_TEMPERATURE_STATUS, health.temperature);
    }
    // The critical conditions first, as for a single box; a box whose own
    // state is worse than what the merged texts show keeps its own.
    std::string status =
        EnclosureHealth::overallStatus(enclosure->getAttributeString(ATTR_NAME_FAN_STATUS),
                                       enclosure->getAttributeString(ATTR_NAME_POWER_SUPPLY_STATUS),
                                       enclosure->getAttributeString(ATTR_NAME_TEMPERATURE_STATUS));
    // If the merged texts give OK, the box's own overall status is used instead, so a worse state
    // that the three texts do not show is not lost.
    if (status == ATTR_VALUE_STATUS_OK)
    {
        status = health.status;
    }
    // BOX_INDEX ends up holding the last box merged.
    add(*enclosure, ATTR_NAME_STATUS, status);
    set(*enclosure, ATTR_NAME_BOX_INDEX, Core::AttributeValue(box));
}

void DiscoverStorageEnclosure::removeStaleEnclosure(Schema::ArrayController& controller,
                                                    Common::shared_ptr<Core::Device> enclosure)
{
    // Takes the shared pointer by value, so the device stays alive until this call returns.
    controller.removeDevice(enclosure);
}

void DiscoverStorageEnclosure::keepEnclosure(Schema::ArrayController& controller,
                                             const Common::shared_ptr<Core::Device>& enclosure)
{
    // A clone is published rather than the tree's own object, keeping the enclosure and its
    // attributes from the last pass.
    publish(controller, enclosure->Clone());
}

Core::OperationReturn DiscoverStorageEnclosure::visit(Schema::HostBusAdapter& adapter)
{
    PhysicalDeviceAddressMap addresses(adapter.devicePath());
    // If the device addresses cannot be enumerated, the existing enclosures stay and the
    // enumeration failure is returned.
    if (!addresses.enumerated())
    {
        keepChildren<Schema::StorageEnclosure>(*this, adapter);
        return PhysicalDeviceAddressMap::enumerationFailure();
    }
    PathGroups groups;
    PathGroups cascade;
    for (auto it = addresses.allBegin(); it != addresses.allEnd(); ++it)
    {
        const std::string& path = *it;
        const auto kind = static_cast<unsigned short>(SysModDeviceRecord::deviceKind(path));
        const std::string ownKey =
            csmiDeviceKey(SysModDeviceRecord::csmiPort(path), SysModDeviceRecord::protocolAddress(path));
        const std::string parentAddress = SysModDeviceRecord::parentCsmiAddress(path);
        const std::string parentKey = csmiDeviceKey(SysModDeviceRecord::parentCsmiPort(path), parentAddress);
        // An expander is filed twice: under its parent in `cascade`, for the walk, and under its
        // own key in `groups`, where its own path is later skipped as neither drive nor SEP.
        if (kind == Expander)
        {
            cascade[parentKey].push_back(ownKey);
            groups[ownKey].push_back(path);
        }
        else if (parentAddress != CsmiAdapterAddress && (kind == PhysicalDrive || kind == Sep))
        {
            groups[parentKey].push_back(path);
        }
    }
    // Shared by every walk from every adapter port, so an expander reached along two routes is
    // handled once.
    std::set<std::string> visited;
    for (const auto& [parentKey, expanders] : cascade)
    {
        // Only parent keys whose text from the third character on equals CsmiAdapterAddress start
        // a walk, at depth 1. The size check keeps compare from throwing std::out_of_range on a
        // key shorter than two characters.
        if (parentKey.size() < 2 || parentKey.compare(2, std::string::npos, CsmiAdapterAddress) != 0)
        {
            continue;
        }
        for (const std::string& expander : expanders)
        {
            createCsmiEnclosures(adapter, expander, groups, cascade, 1, visited);
        }
    }
    return Core::OperationReturn();
}

void DiscoverStorageEnclosure::createCsmiEnclosures(Schema::HostBusAdapter& adapter,
                                                    const std::string& groupKey, const PathGroups& groups,
                                                    const PathGroups& cascade, unsigned depth,
                                                    std::set<std::string>& visited)
{
    // The key is marked visited before the depth check, so an expander refused as too deep is not
    // tried again through another route.
    if (!visited.insert(groupKey).second)
    {
        return;
    }
    if (depth > MaxCascadeDepth)
    {
        Common::Log::printf(Common::Log::Discovery,
                            "Expander %s lies deeper than %u cascade levels; not followed.", groupKey.c_str(),
                            MaxCascadeDepth);
        return;
    }
    // An expander with no group still has its cascade followed below.
    const auto group = groups.find(groupKey);
    if (group != groups.end())
    {
        Common::list<std::string> drives;
        Common::list<Common::shared_ptr<Core::Device>> enclosures;
        for (const std::string& path : group->second)
        {
            const auto kind = static_cast<unsigned short>(SysModDeviceRecord::deviceKind(path));
            if (kind == PhysicalDrive)
            {
                drives.push_back(path);
                continue;
            }
            // This skips every path that is neither a drive nor a SEP, including the expander's
            // own path filed in its group.
            if (kind != Sep)
            {
                continue;
            }
            const std::string address = SysModDeviceRecord::protocolAddress(path);
            auto* sep = new Schema::SEP(path, true, address);
            Common::shared_ptr<Core::Device> sepDevice(sep);
            std::array<std::uint8_t, InquirySize> inquiry{};
            SCSIIdentify identify(inquiry);
            identify.setNoCacheLookup(true);
            // A SEP that does not answer INQUIRY gives no enclosure; the cache is bypassed so the
            // reply is fresh.
            if (!identify.execute(*sep))
            {
                continue;
            }
            const std::string revision = Common::trimRight(text(inquiry.data() + InquiryRevision, 4));
            // The product id is copied at its full 16 bytes without trimming, unlike the
            // right-trimmed 4-byte revision.
            const std::string productId(reinterpret_cast<const char*>(inquiry.data() + InquiryProductId), 16);
            add(*sep, ATTR_NAME_BOX, Common::uintToString(depth));
            add(*sep, ATTR_NAME_PORT, Common::uintToString(SysModDeviceRecord::csmiPort(path)));
            add(*sep, ATTR_NAME_WWID, address);
            add(*sep, ATTR_NAME_FIRMWARE_REVISION, revision);
            add(*sep, ATTR_NAME_PRODUCT_ID, productId);

            std::array<std::uint8_t, VPDPage80::Size> page{};
            VPDPage80 serialPage(page);
            serialPage.setNoCacheLookup(true);
            serialPage.setTimeout(SerialPageTimeoutSeconds);
            std::string serialNumber;
            // A failed serial page read leaves the serial number empty, but the enclosure is still
            // created.
            if (serialPage.execute(*sep))
            {
                // The reported length is clamped to the buffer after the header; a length byte of
                // 10 takes bytes 4 to 13, which are then trimmed.
                const std::size_t length =
                    std::min<std::size_t>(page[SerialPageLength], page.size() - SerialPageFirst);
                serialNumber = Common::trim(
                    std::string(reinterpret_cast<const char*>(page.data() + SerialPageFirst), length));
            }
            Common::Log::printf(Common::Log::Discovery, "CSMI Enclosure Found. Index: %d, SN: %s",
                                static_cast<int>(depth), serialNumber.c_str());
            // The cascade depth becomes the box number, and the SEP address becomes the third
            // constructor argument; depth never exceeds MaxCascadeDepth here, so the cast to 8
            // bits keeps its value.
            auto* enclosure =
                new Schema::StorageEnclosure(static_cast<std::uint8_t>(depth), serialNumber, address);
            Common::shared_ptr<Core::Device> enclosureDevice(enclosure);
            enclosure->SetSEP(sepDevice);
            add(*enclosure, ATTR_NAME_FIRMWARE_REVISION, revision);
            add(*enclosure, ATTR_NAME_PRODUCT_ID, productId);
            enclosures.push_back(enclosureDevice);
        }
        // Every SEP that answered has its enclosure; the expander's drives
        // go with the first.
        bool first = true;
        // If no SEP of the expander answered, there is no enclosure and the expander's drives are
        // given to none.
        for (const Common::shared_ptr<Core::Device>& device : enclosures)
        {
            if (first)
            {
                auto* enclosure = dynamic_cast<Schema::StorageEnclosure*>(device.get());
                for (const std::string& drive : drives)
                {
                    enclosure->AddDrivePath(drive);
                }
                first = false;
            }
            getEnclosureMarketingName(device);
            publish(adapter, device);
        }
    }
    const auto below = cascade.find(groupKey);
    if (below != cascade.end())
    {
        for (const std::string& expander : below->second)
        {
            // Cascaded expanders are walked one level deeper, after this expander's own enclosures
            // are published.
            createCsmiEnclosures(adapter, expander, groups, cascade, depth + 1, visited);
        }
    }
}

} // namespace Operations
