// The monitoring-and-performance counters the controller keeps for a
// configured (stamped) drive.
#include "commands/ControllerCommandClasses.h"
#include "common/NumberConversion.h"
#include "core/vocabulary/AttributeNames.h"
#include "operations/read/PhysicalDriveAttributes.h"
#include "operations/read/ReadPhysicalDriveInfo.h"
#include "schema/PhysicalDrive.h"

#include <limits>

namespace Operations
{

namespace
{

using namespace PhysicalDriveAttributes;

// The reply length the request names: 512, its low byte then its high byte.
constexpr std::uint8_t LengthLow = 0x00;
constexpr std::uint8_t LengthHigh = 0x02;

// A counter, left out when it holds its width's "not available" value.
template <typename T>
void counter(Core::Device& drive, const char* name, T value)
{
    // The "not available" sentinel is the maximum of the type each value() returns. For example, a
    // 16-bit field reading 65535 is left out, while a 64-bit field holding 65535 is published.
    if (value != std::numeric_limits<T>::max())
    {
        add(drive, name, uint64ToString(value));
    }
}

} // namespace

void ReadPhysicalDriveInfo::readMNPStatistics(Schema::PhysicalDrive& drive, const Reply& reply)
{
    // Only a stamped drive (nonzero bDriveStamped) is sent the command; for an unstamped drive
    // nothing is added.
    if (reply.bDriveStamped == 0)
    {
        return;
    }
    SenseMNPStatistics command(drive.GetDeviceNumber(), LengthLow, LengthHigh);
    // If execution fails or there is no reply, the function returns before adding anything, so
    // none of the MNP attributes appear.
    if (!command.execute(drive) || !command.reply())
    {
        return;
    }
    const SENSE_MNP_STATISTICS statistics = Layout::decode<SENSE_MNP_STATISTICS>(command.reply().bytes());
    // The reference time is divided by 60 with integer division, so 150 becomes 2. This value and
    // the predictive-failure count below are added without the sentinel check the counters get.
    add(drive, ATTR_NAME_MNP_SERVICE_HOURS, Common::uintToString(statistics.dwReferenceTime.value() / 60));
    add(drive, ATTR_NAME_MNP_PREDICTIVE_FAILURES,
        Common::uintToString(statistics.dwPredictiveFailureErrors.value()));
    // From here each field goes through counter(), so each one is compared with the maximum of its
    // own width.
    counter(drive, ATTR_NAME_MNP_SECTORS_READ, statistics.qwSectorsRead.value());
    counter(drive, ATTR_NAME_MNP_SECTORS_WRITTEN, statistics.qwSectorsWritten.value());
    counter(drive, ATTR_NAME_MNP_HARD_READ_ERRORS, statistics.dwReadErrorsHard.value());
    counter(drive, ATTR_NAME_MNP_RETRY_RECOVERED_READ_ERRORS, statistics.dwReadErrorsRetryRecovered.value());
    counter(drive, ATTR_NAME_MNP_ECC_RECOVERED_READ_ERRORS, statistics.qwReadErrorsECCCorrected.value());
    counter(drive, ATTR_NAME_MNP_HARD_WRITE_ERRORS, statistics.dwWriteErrorsHard.value());
    counter(drive, ATTR_NAME_MNP_RETRY_RECOVERED_WRITE_ERRORS,
            statistics.dwWriteErrorsRetryRecovered.value());
    counter(drive, ATTR_NAME_MNP_SEEK_COUNT, statistics.qwSeekCount.value());
    counter(drive, ATTR_NAME_MNP_SEEK_ERRORS, statistics.qwSeekErrors.value());
    counter(drive, ATTR_NAME_MNP_HOT_PLUG_COUNT, statistics.dwHotPlugCount.value());
    counter(drive, ATTR_NAME_MNP_FAILED_READ_RECOVERS, statistics.wRecoversFailedRead.value());
    counter(drive, ATTR_NAME_MNP_SCSI_BUS_FAULTS, statistics.dwBusFaults.value());
    counter(drive, ATTR_NAME_MNP_DRQ_TIME_OUTS, statistics.wDRQTimeOuts.value());
    counter(drive, ATTR_NAME_MNP_OTHER_TIME_OUTS, statistics.wOtherTimeOuts.value());
    counter(drive, ATTR_NAME_MNP_SPIN_UP_ERRORS, statistics.wSpinRetries.value());
    counter(drive, ATTR_NAME_MNP_FORMAT_ERRORS, statistics.wFormatErrors.value());
    counter(drive, ATTR_NAME_MNP_NOT_READY_ERRORS, statistics.dwNotReadyFailures.value());
    counter(drive, ATTR_NAME_MNP_FAILED_WRITE_RECOVERS, statistics.wRecoversFailedWrite.value());
    counter(drive, ATTR_NAME_MNP_ABORTED_COMMANDS, statistics.wAbortedCommandFailures.value());
    counter(drive, ATTR_NAME_MNP_HARDWARE_ERRORS, statistics.wHardwareErrors.value());
    counter(drive, ATTR_NAME_MNP_MEDIA_FAILURES, statistics.wMediaFailures.value());
    counter(drive, ATTR_NAME_MNP_BAD_TARGET_ERRORS, statistics.wBadTargetCount.value());
}

} // namespace Operations
