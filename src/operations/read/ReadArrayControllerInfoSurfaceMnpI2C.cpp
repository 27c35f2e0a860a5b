// The last topics: surface analysis delay and parallel scans, the
// monitoring (MNP) delay, and the I2C and MCTP management interfaces.
#include "operations/AttributeWriting.h"
#include "operations/read/ReadArrayControllerInfo.h"

#include "commands/ControllerCommandClasses.h"
#include "commands/DriveMonitoringLayouts.h"
#include "commands/ExecuteAndReport.h"
#include "commands/SurfaceAnalysisPerformanceLayouts.h"
#include "common/NumberConversion.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "operations/read/ControllerAttributes.h"
#include "operations/read/ControllerInfoDecoding.h"
#include "schema/ArrayController.h"
#include "schema/ControllerTexts.h"

#include <algorithm>
#include <cstring>

namespace Operations
{

namespace
{

// The reply as its structure, as far as the bytes received reach; the rest
// reads as zero.
template <class Structure>
Structure replyAs(std::span<const std::uint8_t> bytes)
{
    // Value-initialized, so bytes the reply did not reach stay zero; a reply longer than the
    // structure is cut to its size, and an empty span yields an all-zero structure.
    Structure structure{};
    std::memcpy(static_cast<void*>(&structure), bytes.data(), std::min(bytes.size(), sizeof(structure)));
    return structure;
}

} // namespace

void ReadArrayControllerInfo::readSurfaceAnalysisInfo(Schema::ArrayController& controller,
                                                      const Identify& identify,
                                                      std::span<const std::uint8_t> surfaceStatus)
{
    // These four are removed first so that an early return or a reply without parallel scans
    // leaves none of them from an earlier read.
    controller.removeAttribute(ATTR_NAME_SURFACE_ANALYSIS_DELAY);
    controller.removeAttribute(ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED);
    controller.removeAttribute(ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT);
    controller.removeAttribute(ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT);
    // When bit 11 of dwYetMoreControllerFlags is set, the method stops here with the four
    // attributes above absent and the reply unread.
    if (((identify->dwYetMoreControllerFlags >> 11) & 1u) != 0)
    {
        return;
    }
    const SURFACE_STATUS reply = replyAs<SURFACE_STATUS>(surfaceStatus);
    const std::uint16_t delay = reply.wSurfaceDelay;
    add(controller, ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED, Common::uintToString(delay));
    // The plain delay is the raw value divided by 10 and truncated: 35 gives 3, and any value
    // under 10 gives 0.
    add(controller, ATTR_NAME_SURFACE_ANALYSIS_DELAY, Common::uintToString(delay / 10u));
    // Aggressive mode is exactly a raw delay of 1, which the plain delay above shows as 0.
    add(controller, ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE,
        booleanValue(ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE, delay == 1));
    // Parallel scans count only when the reply's own fixed length reaches past the offset of
    // bCurrentParallelScanLimit and the maximum is at least 2; a reply that reads short leaves the
    // maximum zero and so false.
    const bool parallel =
        reply.dwFixedStructureLength > offsetof(SURFACE_STATUS, bCurrentParallelScanLimit) &&
        reply.bMaxParallelScanLimit >= 2;
    add(controller, ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED,
        booleanValue(ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED, parallel));
    // The current and maximum counts are written only when parallel scans are supported, so they
    // stay removed otherwise.
    if (parallel)
    {
        add(controller, ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT,
            Common::uintToString(reply.bCurrentParallelScanLimit));
        add(controller, ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT,
            Common::uintToString(reply.bMaxParallelScanLimit));
    }
}

void ReadArrayControllerInfo::readMNPStatus(Schema::ArrayController& controller, const Identify& identify,
                                            std::span<const std::uint8_t> mnpStatus)
{
    const bool softwareRaid =
        controller.attributeEquals(ATTR_NAME_IS_SOFTWARE_RAID, ATTR_VALUE_IS_SOFTWARE_RAID_TRUE);
    // Removed before the check so a controller that is neither software RAID nor VOD-capable never
    // keeps an earlier MNP delay.
    controller.removeAttribute(ATTR_NAME_MNP_DELAY);
    if (!softwareRaid && !controller.attributeEquals(ATTR_NAME_VOD_SUPPORTED, ATTR_VALUE_VOD_SUPPORTED_TRUE))
    {
        return;
    }
    constexpr unsigned DelayWithoutLogicalDrives = 60;
    // A configured count of 255 defers to wExtendedLogicalUnitCount; otherwise the byte is the
    // count.
    const unsigned logicalDrives = identify->bConfiguredLogicalDrives == 255
                                       ? static_cast<unsigned>(identify->wExtendedLogicalUnitCount)
                                       : identify->bConfiguredLogicalDrives;
    const MNP_STATUS reply = replyAs<MNP_STATUS>(mnpStatus);
    // With no logical drives the delay is the constant 60 whatever the reply holds; otherwise it
    // is wMNPDelay, zero when the reply was too short to reach it.
    add(controller, ATTR_NAME_MNP_DELAY,
        Common::uintToString(logicalDrives == 0 ? DelayWithoutLogicalDrives
                                                : static_cast<unsigned>(reply.wMNPDelay)));
}

void ReadArrayControllerInfo::readI2CInfo(Schema::ArrayController& controller)
{
    // The I2C read is sent when I2C get is supported and enabled, or for any controller
    // Schema::isBrontGroupController accepts, whatever its flags.
    const bool i2c = (controller.isAttributeTrue(ATTR_NAME_CONTROLLER_I2C_GET_SUPPORTED) &&
                      controller.isAttributeTrue(ATTR_NAME_CONTROLLER_I2C_ENABLED)) ||
                     Schema::isBrontGroupController(controller);
    const bool mctp = controller.isAttributeTrue(ATTR_NAME_CONTROLLER_MCTP_GET_SUPPORTED) &&
                      controller.isAttributeTrue(ATTR_NAME_CONTROLLER_MCTP_ENABLED);
    // One result for both commands: a refused I2C read also keeps the MCTP
    // read from being sent.
    Core::OperationReturn own;
    if (i2c)
    {
        SenseI2CInfo info;
        executeAndReport(info, controller, own);
        if (own.isSuccess())
        {
            const I2C_INFO& reply = *info.reply();
            // Clock speed text and clock stretching both come from bConfiguration; stretching is
            // bit 3 of that byte.
            add(controller, ATTR_NAME_CONTROLLER_I2C_CLOCK_SPEED, i2cClockSpeedText(reply.bConfiguration));
            add(controller, ATTR_NAME_CONTROLLER_I2C_ADDRESS,
                static_cast<unsigned char>(reply.bSlaveAddress));
            add(controller, ATTR_NAME_CONTROLLER_I2C_CLOCK_STRETCHING,
                ((reply.bConfiguration >> 3) & 1u) != 0
                    ? ATTR_VALUE_CONTROLLER_I2C_CLOCK_STRETCHING_ENABLED
                    : ATTR_VALUE_CONTROLLER_I2C_CLOCK_STRETCHING_DISABLED);
        }
    }
    if (mctp && own.isSuccess())
    {
        SenseMCTPInfo info;
        executeAndReport(info, controller, own);
        if (own.isSuccess())
        {
            const MCTP_INFO& reply = *info.reply();
            // Each MCTP field is stored as an unsigned char value.
            add(controller, ATTR_NAME_CONTROLLER_MCTP_EID, static_cast<unsigned char>(reply.bEID));
            add(controller, ATTR_NAME_CONTROLLER_MCTP_BUS, static_cast<unsigned char>(reply.bBus));
            add(controller, ATTR_NAME_CONTROLLER_MCTP_DEVICE, static_cast<unsigned char>(reply.bDevice));
            add(controller, ATTR_NAME_CONTROLLER_MCTP_FUNCTION, static_cast<unsigned char>(reply.bFunction));
        }
    }
}

} // namespace Operations
