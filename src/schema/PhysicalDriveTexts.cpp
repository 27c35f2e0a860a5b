/*
 * Turns the bytes of an Identify Physical Drive reply, and single codes taken from it, into
 * published attribute texts. Each function that takes the reply decodes it into
 * PHYSICAL_DRIVE_STATUS on its own and reads one or two fields. The interface, media and protocol
 * texts all start from the device type code. The interface and media texts share the same
 * solid-state test.
 */
#include "schema/PhysicalDriveTexts.h"

#include "commands/LayoutTypes.h"
#include "commands/PhysicalDriveLayouts.h"
#include "core/vocabulary/AttributeValues.h"

#include <string_view>
#include <utility>

namespace Schema
{

namespace
{

// Decodes into a value, so each public function below does one decode per call.
PHYSICAL_DRIVE_STATUS decoded(std::span<const std::uint8_t> reply)
{
    return Layout::decode<PHYSICAL_DRIVE_STATUS>(reply);
}

// Solid-state: a rotation rate of 1, or the solid-state bit of the extra
// device flags.
bool isSolidState(const PHYSICAL_DRIVE_STATUS& drive)
{
    // Either signal alone is enough, so a drive reporting rate 1 with the flag clear still counts
    // as solid-state.
    return drive.dwRPM == 1u || (drive.wExtraDeviceFlags & 0x20) != 0;
}

// Joins the prefix to a rate name. Codes 0, 4 to 7 and anything above 11 give UNKNOWN. For
// example, code 10 with the maximum prefix gives that prefix followed by "6_0_GBPS".
std::string linkRateText(const char* prefix, std::uint8_t code)
{
    const char* rate = "UNKNOWN";
    switch (code)
    {
    case 1:
        rate = "PHY_DISABLED";
        break;
    case 2:
        rate = "NEGOTIATION_FAILED";
        break;
    case 3:
        rate = "SATA_SPIN_UP_HOLD";
        break;
    case 8:
        rate = "1_5_GBPS";
        break;
    case 9:
        rate = "3_0_GBPS";
        break;
    case 10:
        rate = "6_0_GBPS";
        break;
    case 11:
        rate = "12_0_GBPS";
        break;
    default:
        break;
    }
    return std::string(prefix) + rate;
}

} // namespace

// Codes 0, 3 and 4, and every code from 10 to 254, fall to the unknown interface.
std::string physicalDriveInterfaceText(std::uint8_t interfaceCode)
{
    switch (interfaceCode)
    {
    case 1:
        return ATTR_VALUE_INTERFACE_SATA;
    case 2:
        return ATTR_VALUE_INTERFACE_SAS;
    case 5:
        return ATTR_VALUE_INTERFACE_EXPANDER;
    case 6:
        return ATTR_VALUE_INTERFACE_SEP;
    case 7:
        return ATTR_VALUE_INTERFACE_CONTROLLER;
    case 8:
        return ATTR_VALUE_INTERFACE_SMP;
    case 9:
        return ATTR_VALUE_INTERFACE_NVME;
    case 255:
        return ATTR_VALUE_INTERFACE_PHY_NOT_CONNECTED;
    default:
        return ATTR_VALUE_INTERFACE_UNKNOWN;
    }
}

std::string physicalDriveInterfaceTextFromIdentify(std::span<const std::uint8_t> reply)
{
    const PHYSICAL_DRIVE_STATUS drive = decoded(reply);
    // Only SATA and SAS have solid-state forms below, so a solid-state NVMe drive keeps the plain
    // NVMe text.
    std::string text = physicalDriveInterfaceText(drive.bDeviceType);
    if (isSolidState(drive))
    {
        if (text == ATTR_VALUE_INTERFACE_SATA)
        {
            text = ATTR_VALUE_INTERFACE_SATA_SSD;
        }
        else if (text == ATTR_VALUE_INTERFACE_SAS)
        {
            text = ATTR_VALUE_INTERFACE_SAS_SSD;
        }
    }
    // Tested after the SSD choice so the suffix follows it: a solid-state SAS drive with 4096-byte
    // blocks gives the SAS SSD text plus "_4K".
    if (drive.wLogicalBlockSize == 4096u)
    {
        text += "_4K";
    }
    return text;
}

std::string baseInterfaceText(const std::string& interface)
{
    constexpr std::string_view suffix = "_4K";
    // The size test keeps a text that is exactly "_4K" as it is, instead of cutting it down to
    // nothing.
    if (interface.size() > suffix.size() && interface.ends_with(suffix))
    {
        return interface.substr(0, interface.size() - suffix.size());
    }
    return interface;
}

std::string mediaTypeText(std::span<const std::uint8_t> reply)
{
    const PHYSICAL_DRIVE_STATUS drive = decoded(reply);
    const std::string interface = physicalDriveInterfaceText(drive.bDeviceType);
    // Only SATA and SAS are split by the solid-state test. NVMe is SSD in every case, and every
    // other type, expanders included, is other.
    if (interface == ATTR_VALUE_INTERFACE_SATA || interface == ATTR_VALUE_INTERFACE_SAS)
    {
        return isSolidState(drive) ? ATTR_VALUE_MEDIA_TYPE_SSD : ATTR_VALUE_MEDIA_TYPE_HDD;
    }
    return interface == ATTR_VALUE_INTERFACE_NVME ? ATTR_VALUE_MEDIA_TYPE_SSD : ATTR_VALUE_MEDIA_TYPE_OTHER;
}

std::string protocolText(std::span<const std::uint8_t> reply)
{
    // Reads the raw type code, so no SSD or 4K variant can arise. Only codes 1, 2 and 9 have a
    // protocol of their own.
    switch (decoded(reply).bDeviceType)
    {
    case 1:
        return ATTR_VALUE_PROTOCOL_SATA;
    case 2:
        return ATTR_VALUE_PROTOCOL_SAS;
    case 9:
        return ATTR_VALUE_PROTOCOL_NVME;
    default:
        return ATTR_VALUE_PROTOCOL_OTHER;
    }
}

std::string smrSupportText(std::span<const std::uint8_t> reply)
{
    const std::uint32_t flags = decoded(reply).dwMiscDriveFlags;
    // The bits are tested in the order 0x800, 0x1000, 0x2000, so a reply with several set reports
    // the first one; for example, 0x1800 gives HA.
    if (flags & 0x800)
    {
        return ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_HA;
    }
    if (flags & 0x1000)
    {
        return ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_HM;
    }
    if (flags & 0x2000)
    {
        return ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_DM;
    }
    return ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE;
}

std::string lastFailureReasonText(std::uint8_t code)
{
    // The named codes; the value is the prefix and the name.
    static const std::pair<std::uint8_t, const char*> reasons[] = {
        {0x00, "NO_FAILURE"},
        {0x01, "INIT_REPLACEMENT_TOO_SMALL"},
        {0x02, "ERROR_ERASING_RIS"},
        {0x03, "ERROR_SAVING_RIS"},
        {0x04, "FAIL_DRIVE_COMMAND"},
        {0x05, "MARK_BAD_FAILED"},
        {0x06, "MARK_BAD_FAILED_IN_FINISH_REMAP"},
        {0x07, "TIMEOUT"},
        {0x08, "AUTOSENSE_FAILED"},
        {0x09, "MEDIUM_ERROR_1"},
        {0x0A, "MEDIUM_ERROR_2"},
        {0x0B, "NOT_READY_BAD_SENSE"},
        {0x0C, "NOT_READY"},
        {0x0D, "HARDWARE_ERROR"},
        {0x0E, "ABORTED_COMMAND"},
        {0x0F, "WRITE_PROTECTED"},
        {0x10, "SPIN_UP_FAILURE_IN_RECOVER"},
        {0x11, "REBUILD_WRITE_ERROR"},
        {0x12, "HOT_PLUG_REPLACEMENT_TOO_SMALL"},
        {0x13, "BUS_RESET_RECOVERY_ABORTED"},
        {0x14, "HOT_REMOVED"},
        {0x15, "INIT_REQUEST_SENSE_FAILED"},
        {0x16, "INIT_START_UNIT_FAILED"},
        {0x17, "INQUIRY_FAILED"},
        {0x18, "NON_DISK_DEVICE"},
        {0x19, "READ_CAPACITY_FAILED"},
        {0x1A, "INVALID_BLOCK_SIZE"},
        {0x1B, "HOT_PLUG_REQUEST_SENSE_FAILED"},
        {0x1C, "HOT_PLUG_START_UNIT_FAILED"},
        {0x1D, "WRITE_ERROR_AFTER_REMAP"},
        {0x1E, "INIT_RESET_RECOVERY_ABORTED"},
        {0x1F, "DEFERRED_WRITE_ERROR"},
        {0x20, "MISSING_IN_SAVE_RIS"},
        {0x21, "WRONG_REPLACE"},
        {0x22, "GDP_VPD_INQUIRY_FAILED"},
        {0x23, "GDP_MODE_SENSE_FAILED"},
        {0x24, "DRIVE_NOT_IN_48BIT_MODE"},
        {0x25, "HOT_PLUG_DRIVE_TYPE_MIX"},
        {0x26, "INIT_DRIVE_TYPE_MIX"},
        {0x27, "PROTOCOL_ADAPTER_FAILED"},
        {0x28, "FAULTY_ID_BAY_EMPTY"},
        {0x29, "FAULTY_ID_BAY_OCCUPIED"},
        {0x2A, "FAULTY_ID_INVALID_BAY"},
        {0x2B, "WRITE_RETRIES_FAILED"},
        {0x30, "INVALID_TARGET_TSH"},
        {0x31, "CHIM_HUNG_BUS"},
        {0x32, "HOT_PLUG_DOMAIN_VALIDATION_FAILED"},
        {0x33, "INIT_DOMAIN_VALIDATION_FAILED"},
        {0x34, "INIT_HOT_PLUG_PROBE_FAILED"},
        {0x35, "CHIM_SCAN_FAILED"},
        {0x36, "QUEUE_FULL_ON_ZERO"},
        {0x37, "SMART_ERROR_REPORTED"},
        {0x38, "PHY_RESET_FAILED"},
        {0x40, "ONLY_ONE_CTLR_CAN_SEE_DRIVE"},
        {0x41, "KC_VOLUME_FAILED"},
        {0x42, "UNEXPECTED_REPLACEMENT"},
        {0x80, "OFFLINE_ERASE"},
        {0x81, "OFFLINE_TOO_SMALL"},
        {0x82, "OFFLINE_DRIVE_TYPE_MIX"},
        {0x83, "OFFLINE_ERASE_COMPLETE"},
    };
    // A linear scan of the sixty entries. Codes missing from the table, such as 0x2C to 0x2F or
    // anything above 0x83, give the unknown reason.
    for (const auto& [known, name] : reasons)
    {
        if (known == code)
        {
            // The result is the prefix text joined to the table name, so code 0x07 gives the
            // prefix followed by "TIMEOUT".
            return std::string("ATTR_VALUE_LAST_FAILURE_REASON_") + name;
        }
    }
    return ATTR_VALUE_LAST_FAILURE_REASON_UNKNOWN;
}

std::string maximumLinkRateText(std::uint8_t code)
{
    return linkRateText("ATTR_VALUE_MAXIMUM_LINK_RATE_", code);
}

std::string negotiatedLinkRateText(std::uint8_t code)
{
    // Uses the same code table as the maximum rate; only the prefix differs.
    return linkRateText("ATTR_VALUE_NEGOTIATED_LINK_RATE_", code);
}

std::string negotiatedPhysicalLinkRateText(std::uint8_t code)
{
    // Uses the same code table again, with the physical link rate prefix.
    return linkRateText("ATTR_VALUE_NEGOTIATED_PHYSICAL_LINK_RATE_", code);
}

} // namespace Schema
