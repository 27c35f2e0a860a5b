// The deferred-update image builder for one physical drive.
#include "commands/ExecuteAndReport.h"
#include "commands/InquiryCommands.h"
#include "common/TextUtil.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "operations/write/PhysicalDriveWriteDeferredUpdate.h"
#include "sysmod/ConcreteSCSIDevice.h"

#include <array>
#include <optional>

namespace Operations
{

namespace
{

using PhysicalDriveMirel = PhysicalDriveWriteDeferredUpdate::PhysicalDriveMirel;

// The SPC-4 VERSION of a standard INQUIRY.
constexpr std::uint8_t Spc4 = 6;
// Every program ends with a pause, START STOP UNIT and TEST UNIT READY.
constexpr std::uint64_t ClosingInstructions = 3;

// How a drive takes new microcode into use (the ACTIVATE MICROCODE field of
// its Extended INQUIRY Data page).
enum class ResetClass
{
    // Left when the drive has no interface attribute or the page read fails. It gets the same
    // pause-then-reset as AfterAnyReset.
    Undetermined,
    ActivatesItself, // before the WRITE BUFFER completes
    AfterHardReset,  // after a hard reset
    AfterAnyReset,   // 0 and 3: the field does not say; reset after a pause
};

// Exact, case-sensitive comparison against each listed value.
bool isOneOf(const std::string& text, std::initializer_list<const char*> values)
{
    for (const char* value : values)
    {
        if (text == value)
        {
            return true;
        }
    }
    return false;
}

} // namespace

std::string PhysicalDriveMirel::attributeText(const char* name) const
{
    const Common::shared_ptr<Core::Device>& drive = device();
    // An empty string when there is no device or the attribute is absent. The callers then put
    // empty text into the image.
    return drive && drive->hasAttribute(name) ? drive->getAttributeString(name) : std::string();
}

std::string PhysicalDriveMirel::deviceModel() const
{
    return attributeText(ATTR_NAME_DRIVE_MODEL);
}

std::string PhysicalDriveMirel::deviceFirmwareRevision() const
{
    // Always four characters: blanks after a shorter revision.
    std::string revision = Common::trim(attributeText(ATTR_NAME_FIRMWARE_REVISION));
    // Pads or cuts to four characters. Example: "12" becomes "12" followed by two blanks, and
    // "ABCDE" becomes "ABCD".
    revision.resize(4, ' ');
    return revision;
}

std::string PhysicalDriveMirel::deviceSerialNumber() const
{
    return attributeText(ATTR_NAME_SERIAL_NUMBER);
}

std::string PhysicalDriveMirel::minimumEngineVersion() const
{
    const std::string interface = attributeText(ATTR_NAME_INTERFACE);
    if (isOneOf(interface, {ATTR_VALUE_INTERFACE_SATA, ATTR_VALUE_INTERFACE_SATA_4K,
                            ATTR_VALUE_INTERFACE_SATA_SSD, ATTR_VALUE_INTERFACE_SATA_SSD_4K}))
    {
        return "0102";
    }
    if (isOneOf(interface, {ATTR_VALUE_INTERFACE_SAS, ATTR_VALUE_INTERFACE_SAS_SSD,
                            ATTR_VALUE_INTERFACE_SAS_4K, ATTR_VALUE_INTERFACE_SAS_SSD_4K}))
    {
        return "0101";
    }
    // Interfaces other than the listed SATA and SAS kinds, or a missing interface, fall back to
    // the base version.
    return Mirel::minimumEngineVersion();
}

void PhysicalDriveMirel::buildInstructions(std::span<const std::uint8_t> payload, std::uint8_t mode,
                                           bool callerFlag, std::uint32_t transferSize)
{
    Mirel::buildInstructions(payload, mode, callerFlag, transferSize);
    // Reset instructions go in only for modes 5 and 7, and even then `addReset` may add none.
    if (mode == 5 || mode == 7)
    {
        addReset();
    }
    // These three closing instructions must stay in step with ClosingInstructions, which
    // `leastInstructionCount` adds to the base count.
    addInstruction(std::make_unique<CtrlSleepInstruction>(FinalPause));
    addInstruction(std::make_unique<StartStopUnitInstruction>());
    addInstruction(std::make_unique<TestUnitReadyInstruction>());
}

std::uint64_t PhysicalDriveMirel::leastInstructionCount(std::uint64_t payloadSize, std::uint8_t mode,
                                                        std::uint32_t transferSize) const
{
    return Mirel::leastInstructionCount(payloadSize, mode, transferSize) + ClosingInstructions;
}

void PhysicalDriveMirel::addReset()
{
    const Common::shared_ptr<Core::Device>& drive = device();
    auto* scsi = dynamic_cast<Interface::SysMod::ConcreteSCSIDevice*>(drive.get());
    // Only a physical drive reached through a concrete SCSI device gets reset instructions. For
    // anything else the program goes straight to its closing instructions.
    if (scsi == nullptr || !drive->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_PHYSICAL_DRIVE))
    {
        return;
    }
    // The INQUIRY commands only choose the program: their failures are not
    // the operation's.
    std::array<std::uint8_t, ReportStandardInquiry::Size> standard{};
    ReportStandardInquiry inquiry(standard);
    Core::OperationReturn own;
    executeAndReport(inquiry, *scsi, own);
    // A drive whose standard INQUIRY fails, or whose VERSION byte is not SPC-4, gets no reset
    // instructions at all.
    if (!own.isSuccess() || standard[2] != Spc4)
    {
        return;
    }
    ResetClass resetClass = ResetClass::Undetermined;
    if (drive->hasAttribute(ATTR_NAME_INTERFACE))
    {
        const std::string interface = drive->getAttributeString(ATTR_NAME_INTERFACE);
        // Only plain SATA and SATA SSD are treated as activating themselves. The 4K variants fall
        // through to the page read like SAS drives.
        if (interface == ATTR_VALUE_INTERFACE_SATA || interface == ATTR_VALUE_INTERFACE_SATA_SSD)
        {
            resetClass = ResetClass::ActivatesItself;
        }
        else
        {
            std::array<std::uint8_t, VPDPage86::Size> page{};
            VPDPage86 extended(page);
            Core::OperationReturn pageResult;
            executeAndReport(extended, *scsi, pageResult);
            if (pageResult.isSuccess())
            {
                // The top two bits of byte 4. Example: 0x80 gives 2 (hard reset only), 0x40 gives
                // 1 (no reset), and 0x00 or 0xC0 gives a pause followed by a reset.
                switch (page[4] >> 6)
                {
                case 1:
                    resetClass = ResetClass::ActivatesItself;
                    break;
                case 2:
                    resetClass = ResetClass::AfterHardReset;
                    break;
                default:
                    resetClass = ResetClass::AfterAnyReset;
                    break;
                }
            }
        }
    }
    switch (resetClass)
    {
    case ResetClass::ActivatesItself:
        break;
    case ResetClass::AfterHardReset:
        addInstruction(std::make_unique<CtrlBusDeviceResetInstruction>());
        break;
    case ResetClass::AfterAnyReset:
    // When the class could not be read, the drive is handled like one that needs any reset, with a
    // pause before the reset.
    case ResetClass::Undetermined:
        addInstruction(std::make_unique<CtrlSleepInstruction>(ResetPause));
        addInstruction(std::make_unique<CtrlBusDeviceResetInstruction>());
        break;
    }
}

} // namespace Operations
