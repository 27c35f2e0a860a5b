// Subsystem information: world-wide name, serial numbers, HBA-mode
// revisions, driver version, port counts, temperatures and the port modes
// the ports support.
#include "operations/AttributeWriting.h"
#include "operations/read/ReadArrayControllerInfo.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/ExecuteAndReport.h"
#include "common/HexConversion.h"
#include "common/NumberConversion.h"
#include "common/TextUtil.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "operations/read/ControllerAttributes.h"
#include "operations/read/ControllerInfoDecoding.h"
#include "platform/DriverServiceNames.h"
#include "schema/ArrayController.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace Operations
{

namespace
{

// The host serial number is the whole field, blanks and NULs included; it
// counts only when one of its first 31 bytes is neither a blank nor a NUL.
std::string hostSerialNumber(const char (&field)[32])
{
    // Only the first 31 bytes are checked, so a field whose last byte is its only non-blank,
    // non-NUL byte still gives an empty string; a reported serial keeps all 32 bytes, trailing
    // blanks and NULs included.
    const bool reported =
        std::any_of(field, field + sizeof(field) - 1, [](char c) { return c != ' ' && c != '\0'; });
    return reported ? std::string(field, sizeof(field)) : std::string();
}

// Exact, case-sensitive string comparison against each listed family; an empty list never matches.
bool familyIn(const std::string& family, std::initializer_list<std::string_view> families)
{
    return std::find(families.begin(), families.end(), family) != families.end();
}

// The supercapacitor's temperature counts on these families only with a
// supercapacitor as the required backup power.
bool supercapRequired(Schema::ArrayController& controller)
{
    // A local result, so the cache sense's outcome decides only this answer and not the
    // temperature reading around it.
    Core::OperationReturn own;
    SenseControllerCommand<SenseControllerCacheConfigStatusTrait> cache;
    executeAndReport(cache, controller, own);
    // The reply is read only after a successful command; a failed sense answers false, and the
    // supercapacitor temperature is then left out.
    return own.isSuccess() && cache.reply()->bRequiredBackupPowerType == 1;
}

} // namespace

void ReadArrayControllerInfo::readSubsystemInformation(
    Schema::ArrayController& controller, const Common::copy_ptr<SUBSYSTEM_PARAMETERS>& subsystem)
{
    // The subsystem pointer is dereferenced without a check, so callers must pass a reply that is
    // present.
    const SUBSYSTEM_PARAMETERS& reply = *subsystem;
    const std::string wwn = bytesToHexString(reply.bPortName, sizeof(reply.bPortName), "");
    // The name is written as hex digits with no separator; an all-zero name of 16 digits counts as
    // not reported and adds no WWN attribute.
    if (wwn != "0000000000000000")
    {
        add(controller, ATTR_NAME_WWN_PORT, wwn);
    }
    add(controller, ATTR_NAME_HOST_SERIAL_NUMBER, hostSerialNumber(reply.sChassisSerialNumber));
    add(controller, ATTR_NAME_CONTROLLER_SERIAL_NUMBER, fieldText(reply.sControllerSerialNumber));
    // The cache module's serial number alone is trimmed, and stored even when
    // that leaves it empty.
    controller.addAttribute(Core::Attribute(ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER,
                                            Common::trim(fieldText(reply.sCacheSerialNumber))),
                            true);

    // Relies on the firmware family having been stored on the controller before this method runs;
    // the same value picks the HBA revisions here and the temperature rules below.
    const std::string family = controller.getAttributeString(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);
    if (family == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ROSSEK)
    {
        set(controller, ATTR_NAME_ROSSEK_HBA_FIRMWARE_REV, fieldText(reply.sHBAFirmwareRev));
        set(controller, ATTR_NAME_ROSSEK_HBA_MODE_OPTION_ROM_REV, fieldText(reply.sHBAModeOptionROMRev));
    }
    const std::string driver = controller.getAttributeString(ATTR_NAME_DRIVER_NAME);
    const std::string driverVersion = fieldText(reply.sDriverVersion);
    // The version is written only for these driver names and only when the field is not empty, so
    // an empty field writes nothing.
    if ((driver == "smartpqi" || driver == Platform::DriverServiceNames::SmartPqi ||
         driver == Platform::DriverServiceNames::PqiMaker) &&
        !driverVersion.empty())
    {
        set(controller, ATTR_NAME_DRIVER_VERSION, driverVersion);
    }

    // Both counts are widened to unsigned before the sum below, so the addition itself cannot wrap
    // at 8 bits.
    const unsigned internal = reply.bInternalPortCount;
    const unsigned external = reply.bExternalPortCount;
    add(controller, ATTR_NAME_PORTS_INTERNAL, Common::uintToString(internal));
    add(controller, ATTR_NAME_PORTS_EXTERNAL, Common::uintToString(external));
    // Kept in 16 bits: 200 internal and 100 external ports are 300.
    add(controller, ATTR_NAME_PORTS, Common::uintToString(static_cast<std::uint16_t>(internal + external)));

    // Temperatures are read for these six families only; on each, a zero byte means the sensor was
    // not reported and writes nothing.
    if (familyIn(family,
                 {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GARVIST, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ROSSEK,
                  ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUIVEL, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VELMORA,
                  ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRONTIS,
                  ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SEPHIN}))
    {
        // Each temperature is stored through setAttribute as an unsigned char value.
        const auto temperature = [&controller](const char* name, std::uint8_t value)
        { controller.setAttribute(Core::Attribute(name, static_cast<unsigned char>(value))); };
        if (reply.bControllerTemperature != 0)
        {
            temperature(ATTR_NAME_CONTROLLER_TEMPERATURE, reply.bControllerTemperature);
        }
        // Rossek and Quivel report only the controller temperature; the remaining four families
        // may also report cache module and supercapacitor temperatures.
        if (!familyIn(family, {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ROSSEK,
                               ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUIVEL}))
        {
            if (reply.bCacheModuleTemperature != 0)
            {
                temperature(ATTR_NAME_CACHE_MODULE_TEMPERATURE, reply.bCacheModuleTemperature);
            }
            // Garvist and Velmora store a nonzero supercapacitor temperature outright; for Prontis
            // and Sephin the short-circuit sends the cache sense in supercapRequired only when the
            // temperature is nonzero.
            if (reply.bSupercapTemperature != 0 &&
                (familyIn(family, {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GARVIST,
                                   ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VELMORA}) ||
                 supercapRequired(controller)))
            {
                temperature(ATTR_NAME_SUPERCAP_TEMPERATURE, reply.bSupercapTemperature);
            }
        }
    }

    // Without mixed-mode support: RAID true, HBA as the controller's HBA-mode flag says, mixed
    // false.
    bool raid = true;
    bool hba = controller.isAttributeTrue(ATTR_NAME_HBA_MODE_SUPPORTED);
    bool mixed = false;
    if (controller.isAttributeTrue(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED))
    {
        std::uint8_t support = 0;
        // The port mode bits are ORed over every port, so a mode counts when any port supports it:
        // ports with 0x01 and 0x03 give 0x03, RAID and HBA true and mixed false; no ports gives
        // all three false.
        for (const PortEntry& port : subsystemPorts(subsystem))
        {
            support |= port.modeSupport;
        }
        raid = (support & 0x01) != 0;
        hba = (support & 0x02) != 0;
        mixed = (support & 0x04) != 0;
    }
    add(controller, ATTR_NAME_CONTROLLER_PORT_SUPPORTS_RAID,
        booleanValue(ATTR_NAME_CONTROLLER_PORT_SUPPORTS_RAID, raid));
    add(controller, ATTR_NAME_CONTROLLER_PORT_SUPPORTS_HBA,
        booleanValue(ATTR_NAME_CONTROLLER_PORT_SUPPORTS_HBA, hba));
    add(controller, ATTR_NAME_CONTROLLER_PORT_SUPPORTS_MIXED,
        booleanValue(ATTR_NAME_CONTROLLER_PORT_SUPPORTS_MIXED, mixed));
}

} // namespace Operations
