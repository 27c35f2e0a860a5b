/*
 * Reads SSD wear and health data for physical drives and publishes it as attributes. SAS drives go
 * through SCSI log pages and SATA drives through ATA logs. NVMe drives go through the NVMe health
 * log, falling back to the SCSI-translated log pages when that log can't be read. Each path first
 * publishes the list of pages or logs the drive reports, reads only the listed ones, then
 * publishes hours, endurance used and flags. It finally derives the days-until-wearout and
 * utilization warnings unless the drive has tripped its wearout limit. A failed read publishes
 * less, never an error: every visit returns an empty result.
 */
#include "operations/read/ReadExtendedInfo.h"

#include "commands/ATACommands.h"
#include "commands/LogSenseCommands.h"
#include "commands/NVMECommands.h"
#include "common/NumberConversion.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/read/ReadExtendedInfoFilter.h"
#include "platform/StorageIoRecords.h"
#include "schema/NonOstrelArrayPhysicalDrive.h"
#include "schema/PhysicalDrive.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <optional>

namespace Operations
{

namespace Io = Platform::StorageIo;

namespace
{

// Applied by prepareScsi to each SCSI log read, together with bypassing cached replies; the ATA
// and NVMe commands are sent without them.
constexpr std::uint32_t ScsiTimeoutSeconds = 15;

// Log page codes and ATA log addresses read here.
constexpr std::uint8_t WearLevellingPage = 0x36;
constexpr std::uint8_t InformationalExceptionsPage = 0x2F;
constexpr std::uint8_t AtaLogDirectory = 0x00;
constexpr std::uint8_t AtaWearLevellingLog = 0xB6;
// Both the ATA directory and the wear-levelling log are read as one page of this size.
constexpr std::size_t AtaLogPageSize = 512;

// The wear-levelling page and log (big-endian fields).
constexpr std::size_t WearPowerOnHours = 18;
constexpr std::size_t WearEnduranceUsed = 26; // hundredths of a percent
// Offsets are in bytes from the page start; the log counts as full when this field holds
// LogIsFull.
constexpr std::size_t WearLogFull = 28;
constexpr std::uint16_t LogIsFull = 0xFFFF;

// Informational exceptions, parameter 0 and 4.
constexpr std::size_t ExceptionAsc = 8;
// Byte offsets in the returned parameter data; the temperature byte is published as degrees
// Celsius by the NVMe fallback.
constexpr std::size_t ExceptionAscq = 9;
constexpr std::size_t ExceptionTemperature = 10;
constexpr std::uint8_t EnduranceLimitAsc = 0x5D;
constexpr std::uint8_t EnduranceLimitAscq = 0x73;
constexpr std::size_t PowerCycleCount = 8;

// The NVMe health information log.
constexpr std::size_t NvmeCriticalWarning = 0;
constexpr std::size_t NvmeCompositeTemperature = 1; // kelvin, little-endian
constexpr std::size_t NvmePercentageUsed = 5;
constexpr std::size_t NvmePowerOnHours = 128; // low 64 bits, little-endian
constexpr std::uint16_t ZeroCelsius = 273;
// CriticalWarningBits covers the low five bits, one per entry of the Warnings table below, and
// ReliabilityDegraded is the third of them.
constexpr std::uint8_t ReliabilityDegraded = 0x04;
constexpr std::uint8_t CriticalWarningBits = 0x1F;

// Tests bit code % 8 of byte code / 8, so page 0x2F is bit 7 of byte 5; the map must hold at least
// code / 8 + 1 bytes.
bool isPageListed(std::span<const std::uint8_t> pageMap, std::uint8_t code)
{
    return (pageMap[code / 8u] >> (code % 8u) & 1u) != 0;
}

void add(Core::Device& drive, const char* name, const std::string& value)
{
    drive.addAttribute(Core::Attribute(name, value));
}

void addFlag(Core::Device& drive, const char* name, bool flag, const char* whenTrue, const char* whenFalse)
{
    add(drive, name, flag ? whenTrue : whenFalse);
}

// Every SCSI log read here goes to the drive rather than the read cache and gives up after
// ScsiTimeoutSeconds.
template <class Command>
void prepareScsi(Command& command)
{
    command.setNoCacheLookup(true);
    command.setTimeout(ScsiTimeoutSeconds);
}

// Hours and endurance used of a wear-levelling page or log.
struct Wear
{
    std::uint16_t hours = 0;
    double used = 0;
};

// Reads the big-endian hours and the endurance in hundredths of a percent, so a raw 4550 publishes
// 45.5, and returns both for the warnings.
Wear publishWear(Core::Device& drive, std::span<const std::uint8_t> data)
{
    Wear wear;
    wear.hours = Io::readBe16(data, WearPowerOnHours);
    wear.used = Io::readBe16(data, WearEnduranceUsed) / 100.0;
    add(drive, ATTR_NAME_EXINFO_POWER_ON_HOURS, Common::uintToString(wear.hours));
    add(drive, ATTR_NAME_EXINFO_SSD_UTILIZATION, Common::doubleToString(wear.used));
    return wear;
}

void publishLogFull(Core::Device& drive, std::span<const std::uint8_t> data)
{
    addFlag(drive, ATTR_NAME_EXINFO_LOG_FULL, Io::readBe16(data, WearLogFull) == LogIsFull,
            ATTR_VALUE_EXINFO_LOG_FULL_TRUE, ATTR_VALUE_EXINFO_LOG_FULL_FALSE);
}

void publishSupported(Core::Device& drive, bool supported)
{
    addFlag(drive, ATTR_NAME_EXINFO_SUPPORTED, supported, ATTR_VALUE_EXINFO_SUPPORTED_TRUE,
            ATTR_VALUE_EXINFO_SUPPORTED_FALSE);
}

// Parameter 0 of the informational exceptions page.
bool readExceptions(Interface::SysMod::SCSIDevice& scsi,
                    std::array<std::uint8_t, ReadWLLSmartPageParam0::Size>& data)
{
    // Shared by the SAS path and the NVMe fallback; the command fills the caller's array.
    ReadWLLSmartPageParam0 command(data);
    prepareScsi(command);
    return command.execute(scsi);
}

void publishPageList(Core::Device& drive, std::span<const std::uint8_t> pageMap)
{
    drive.setAttribute(
        Core::Attribute(ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, ReadExtendedInfo::pageListText(pageMap)));
}

} // namespace

// Flagged RunInPasses, unlike the request-only progress read.
ReadExtendedInfo::ReadExtendedInfo() : Core::DeviceOperation(RunInPasses) {}

std::string ReadExtendedInfo::name() const
{
    return OPERATION_READ_EXTENDED_INFO;
}

Core::DeviceOperation::EnAction ReadExtendedInfo::action() const
{
    return ACTION_READ;
}

Common::shared_ptr<Core::Filter> ReadExtendedInfo::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadExtendedInfoFilter());
}

// Only SAS and SATA SSDs are read here; other physical drives get nothing, and read failures never
// reach the returned result.
Core::OperationReturn ReadExtendedInfo::visit(Schema::PhysicalDrive& drive)
{
    if (drive.attributeEquals(ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SAS_SSD))
    {
        readSCSILogPages(drive, drive);
    }
    else if (drive.attributeEquals(ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SATA_SSD))
    {
        readATALogs(drive, drive);
    }
    return Core::OperationReturn();
}

// This drive type also reads spinning SAS and SATA drives and has the only NVMe path; the drive
// object serves as its own SCSI, ATA or NVMe device.
Core::OperationReturn ReadExtendedInfo::visit(Schema::NonOstrelArrayPhysicalDrive& drive)
{
    if (drive.attributeEquals(ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SAS) ||
        drive.attributeEquals(ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SAS_SSD))
    {
        readSCSILogPages(drive, drive);
    }
    else if (drive.attributeEquals(ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SATA) ||
             drive.attributeEquals(ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SATA_SSD))
    {
        readATALogs(drive, drive);
    }
    else if (drive.attributeEquals(ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_NVME))
    {
        readNVMeHealth(drive, drive, drive);
    }
    return Core::OperationReturn();
}

// Writes two lowercase hex digits and a space for each set bit, in ascending code order, so bits 0
// and 0x2F give "00 2f ". An empty map gives an empty string.
std::string ReadExtendedInfo::pageListText(std::span<const std::uint8_t> pageMap)
{
    std::string text;
    for (std::size_t code = 0; code < pageMap.size() * 8; ++code)
    {
        if ((pageMap[code / 8] >> (code % 8) & 1u) != 0)
        {
            char entry[16];
            std::snprintf(entry, sizeof(entry), "%02x ", static_cast<unsigned>(code));
            text += entry;
        }
    }
    return text;
}

// The two warning flags are always written, but the remaining days only when both hours and used
// are above 0.
void ReadExtendedInfo::publishUtilizationWarnings(Core::Device& drive, double used, double hours)
{
    const char* fiftySixDays = ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE;
    const char* utilization = ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE;
    if (hours > 0)
    {
        const double capped = std::min(used, 100.0);
        if (capped > 0)
        {
            // The endurance left divided by the endurance used per day so far.
            const double days = (100 - capped) / ((capped / hours) * 24);
            // Kept within 32 bits: a drive young enough to promise more days
            // shows the most the attribute holds.
            const double whole =
                std::min(days, static_cast<double>(std::numeric_limits<std::uint32_t>::max()));
            add(drive, ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT,
                Common::uintToString(static_cast<std::uint32_t>(whole)));
            // Within 56 days of wearout at the rate seen so far.
            if (days <= 56)
            {
                fiftySixDays = ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE;
            }
            // At 98 percent or more the 2 percent warning is given, and from 95 percent the 5
            // percent one.
            if (capped >= 98)
            {
                utilization = ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT;
            }
            else if (capped >= 95)
            {
                utilization = ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT;
            }
        }
    }
    add(drive, ATTR_NAME_EXINFO_HAS_56DAY_WARNING, fiftySixDays);
    add(drive, ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING, utilization);
}

void ReadExtendedInfo::readSCSILogPages(Core::Device& drive, Interface::SysMod::SCSIDevice& scsi)
{
    // If the supported page list can't be read, nothing at all is published, not even the
    // supported flag.
    ReadSupportedLogPages::Bitmap pages{};
    ReadSupportedLogPages list(pages);
    prepareScsi(list);
    if (!list.execute(scsi))
    {
        return;
    }
    publishPageList(drive, pages);

    std::optional<Wear> wear;
    if (isPageListed(pages, WearLevellingPage))
    {
        std::array<std::uint8_t, ReadWLLPage::Size> data{};
        ReadWLLPage page(data);
        prepareScsi(page);
        if (page.execute(scsi))
        {
            wear = publishWear(drive, data);
            publishLogFull(drive, data);
        }
    }
    // Supported means the wear-levelling page was both listed and read.
    publishSupported(drive, wear.has_value());

    bool tripped = false;
    if (isPageListed(pages, InformationalExceptionsPage))
    {
        std::array<std::uint8_t, ReadWLLSmartPageParam0::Size> exceptions{};
        if (readExceptions(scsi, exceptions))
        {
            // Tripped only when parameter 0 was read and carries the endurance limit codes; if it
            // was not read, the flag stays unpublished.
            tripped = exceptions[ExceptionAsc] == EnduranceLimitAsc &&
                      exceptions[ExceptionAscq] == EnduranceLimitAscq;
            addFlag(drive, ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT, tripped,
                    ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE,
                    ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE);
        }
        // Parameter 4 is read whenever the page is listed, even if parameter 0 failed.
        std::array<std::uint8_t, ReadWLLSmartPageParam4::Size> cycles{};
        ReadWLLSmartPageParam4 fourth(cycles);
        prepareScsi(fourth);
        if (fourth.execute(scsi))
        {
            // A count, never negative.
            add(drive, ATTR_NAME_EXINFO_POWER_CYCLES,
                Common::uintToString(Io::readBe32(cycles, PowerCycleCount)));
        }
    }
    // A tripped drive gets no utilization warnings, not even the false and none values.
    if (wear && !tripped)
    {
        publishUtilizationWarnings(drive, wear->used, wear->hours);
    }
}

// Reads the ATA log directory first; without it nothing is published.
void ReadExtendedInfo::readATALogs(Core::Device& drive, Interface::SysMod::ATADevice& ata)
{
    std::array<std::uint8_t, AtaLogPageSize> directory{};
    ATAReadLogExt readDirectory(AtaLogDirectory, 0, 1, directory);
    if (!readDirectory.execute(ata))
    {
        return;
    }
    // A log is listed when the directory gives it pages; word 0 is the
    // directory's version.
    std::array<std::uint8_t, 256 / 8> logs{};
    for (std::size_t address = 0; address < logs.size() * 8; ++address)
    {
        // Word n of the directory gives log n's page count, so log 0xB6 is the little-endian word
        // at bytes 364 and 365; a nonzero count sets that log's bit.
        if (Io::readLe16(directory, 2 * address) != 0)
        {
            logs[address / 8] = static_cast<std::uint8_t>(logs[address / 8] | 1u << (address % 8));
        }
    }
    publishPageList(drive, logs);

    bool read = false;
    if (isPageListed(logs, AtaWearLevellingLog))
    {
        std::array<std::uint8_t, AtaLogPageSize> data{};
        ATAReadLogExt readWear(AtaWearLevellingLog, 0, 1, data);
        if (readWear.execute(ata))
        {
            const Wear wear = publishWear(drive, data);
            // Unlike the SAS path, a log showing no use or no hours publishes no warning
            // attributes at all.
            if (wear.used > 0 && wear.hours != 0)
            {
                publishUtilizationWarnings(drive, wear.used, wear.hours);
            }
            publishLogFull(drive, data);
            read = true;
        }
    }
    // Supported only when the wear-levelling log was both listed and read.
    publishSupported(drive, read);
}

void ReadExtendedInfo::readNVMeHealth(Core::Device& drive, Interface::SysMod::NVMEDevice& nvme,
                                      Interface::SysMod::SCSIDevice& scsi)
{
    NVMEGetLogPage health;
    // The health log read decides supported. On failure the drive falls back to the
    // SCSI-translated pages below, with supported already published as false.
    const bool read = health.execute(nvme);
    publishSupported(drive, read);
    if (read)
    {
        const std::span<const std::uint8_t> log = health.data();
        add(drive, ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_NVME);
        add(drive, ATTR_NAME_PROTOCOL, ATTR_VALUE_PROTOCOL_NVME);
        add(drive, ATTR_NAME_MEDIA_TYPE, ATTR_VALUE_MEDIA_TYPE_SSD);
        const std::uint8_t warning = log[NvmeCriticalWarning];
        // Any of the five warning bits makes the status a predictive failure.
        add(drive, ATTR_NAME_STATUS,
            (warning & CriticalWarningBits) != 0 ? ATTR_VALUE_STATUS_PREDICTIVE_FAILURE
                                                 : ATTR_VALUE_STATUS_OK);
        struct Warning
        {
            const char* name;
            const char* whenSet;
            const char* whenClear;
        };
        static constexpr Warning Warnings[] = {
            {ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD,
             ATTR_VALUE_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD_TRUE,
             ATTR_VALUE_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD_FALSE},
            {ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD,
             ATTR_VALUE_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD_TRUE,
             ATTR_VALUE_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD_FALSE},
            {ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED,
             ATTR_VALUE_WARNING_DEVICE_RELIABILITY_DEGRADED_TRUE,
             ATTR_VALUE_WARNING_DEVICE_RELIABILITY_DEGRADED_FALSE},
            {ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE, ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_TRUE,
             ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_FALSE},
            {ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED,
             ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_TRUE,
             ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_FALSE},
        };
        // Bit n of the critical warning byte feeds Warnings[n], so the table order must follow the
        // bit order; each flag is published as set or clear.
        for (std::size_t bit = 0; bit < std::size(Warnings); ++bit)
        {
            addFlag(drive, Warnings[bit].name, (warning >> bit & 1u) != 0, Warnings[bit].whenSet,
                    Warnings[bit].whenClear);
        }
        // Kelvin; a drive that reports none (0), or a reading not above
        // 0 degrees Celsius, publishes no temperature: the attribute holds no
        // negative value.
        const std::uint16_t kelvin = Io::readLe16(log, NvmeCompositeTemperature);
        // For example, 313 kelvin publishes 40.
        if (kelvin > ZeroCelsius)
        {
            drive.addAttribute(
                Core::Attribute(ATTR_NAME_CURRENT_TEMPERATURE,
                                Core::AttributeValue(static_cast<unsigned short>(kelvin - ZeroCelsius))));
        }
        // Published as the raw byte, which can exceed 100; publishUtilizationWarnings caps it at
        // 100 for its own figures.
        const std::uint8_t used = log[NvmePercentageUsed];
        add(drive, ATTR_NAME_EXINFO_SSD_UTILIZATION, Common::uintToString(used));
        const std::uint64_t hours = Io::readLe64(log, NvmePowerOnHours);
        add(drive, ATTR_NAME_EXINFO_POWER_ON_HOURS, uint64ToString(hours));
        // Tripped when reliability is degraded and the percentage used has reached 100; as on the
        // SAS path, the warnings are skipped then.
        const bool tripped = (warning & ReliabilityDegraded) != 0 && used >= 100;
        if (!tripped)
        {
            publishUtilizationWarnings(drive, used, static_cast<double>(hours));
        }
        addFlag(drive, ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT, tripped,
                ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE,
                ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE);
        return;
    }

    // A drive behind a SCSI translation layer: its translated log pages.
    ReadNVMESupportedLogPages::Bitmap pages{};
    // Fallback path: lists and publishes the translated pages, then takes only the temperature
    // from the informational exceptions page.
    ReadNVMESupportedLogPages list(pages);
    prepareScsi(list);
    if (!list.execute(scsi))
    {
        return;
    }
    publishPageList(drive, pages);
    if (isPageListed(pages, InformationalExceptionsPage))
    {
        std::array<std::uint8_t, ReadWLLSmartPageParam0::Size> exceptions{};
        if (readExceptions(scsi, exceptions))
        {
            // 0 and 255 are no reading.
            const std::uint8_t celsius = exceptions[ExceptionTemperature];
            if (celsius >= 1 && celsius <= 254)
            {
                add(drive, ATTR_NAME_CURRENT_TEMPERATURE, Common::uintToString(celsius));
            }
        }
    }
}

} // namespace Operations
