/*
 * Runs one SEP firmware flash through pause, flash and resume, and keeps a single result. Only the
 * first failure is written into m_result, together with the SEP's unique id, so a later refused
 * resume cannot hide an earlier cause. downloadInPieces sends the image, records how far it got in
 * m_delivery, and sets m_restarting when the SEP will restart. resumeActivity reads that flag to
 * decide whether to wait for the SEP before sending the resume. result() adds the delivery state
 * only when it hands out a failure.
 */
#include "operations/write/SEPFlashThreadable.h"

#include "commands/CSMIPauseResumeActivity.h"
#include "commands/ExecuteAndReport.h"
#include "commands/FlashSESFirmware.h"
#include "common/Log.h"
#include "common/Sleep.h"
#include "common/Stopwatch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/StatusValues.h"
#include "schema/SEP.h"

namespace Operations
{

namespace
{

// The buffer id passed with every piece of the download.
constexpr std::uint8_t BufferId = 0;

} // namespace

SEPFlashThreadable::SEPFlashThreadable(Common::shared_ptr<Core::Device> sep, std::string productId,
                                       std::span<const std::uint8_t> image, bool behindController)
    : m_sep(std::move(sep)), m_productId(std::move(productId)), m_image(image),
      m_behindController(behindController), m_delivery(ATTR_VALUE_IMAGE_DELIVERY_NOTHING_SENT)
{
}

Core::OperationReturn SEPFlashThreadable::result() const
{
    // Works on a copy, so m_result never collects the delivery attribute and repeated calls each
    // add it once.
    Core::OperationReturn result = m_result;
    if (!result.isSuccess())
    {
        result.addAttribute(Core::Attribute(ATTR_NAME_IMAGE_DELIVERY, m_delivery));
    }
    return result;
}

void SEPFlashThreadable::noteDelivery(const FlashSESFirmware& download)
{
    // Must run after the download's status is in m_result, because the Whole case reads that
    // status.
    switch (download.delivery())
    {
    case FlashSESFirmware::Delivery::Nothing:
        m_delivery = ATTR_VALUE_IMAGE_DELIVERY_NOTHING_SENT;
        break;
    case FlashSESFirmware::Delivery::Partial:
        m_delivery = ATTR_VALUE_IMAGE_DELIVERY_BROKEN_OFF;
        break;
    case FlashSESFirmware::Delivery::Whole:
        // The last piece was answered: taken, or the image refused with it.
        m_delivery =
            m_result.isSuccess() ? ATTR_VALUE_IMAGE_DELIVERY_SENT_WHOLE : ATTR_VALUE_IMAGE_DELIVERY_REFUSED;
        break;
    }
}

void SEPFlashThreadable::run()
{
    // Resume runs even when the flash failed, so the SEP is never left paused by a failed
    // download.
    pauseActivity();
    flash();
    resumeActivity();
}

void SEPFlashThreadable::pauseActivity()
{
    controlActivity(CSMIPauseResumeActivity::Pause, "Pause");
}

void SEPFlashThreadable::resumeActivity()
{
    // The clock starts before the first resume, so the 60-second limit covers that attempt as
    // well.
    const Common::Stopwatch waited;
    if (m_restarting && !sendActivityControl(CSMIPauseResumeActivity::Resume))
    {
        Common::Log::printf(Common::Log::FlashProgress,
                            "Waiting for the SEP to come back online after reset");
        // elapsed() is multiplied by 1000 to compare it with the millisecond limit. With 15000 ms
        // sleeps the loop tries about four more times before the limit is passed.
        while (waited.elapsed() * 1000.0f < static_cast<float>(RestartWaitMs))
        {
            Common::sleep(RestartPollMs);
            if (sendActivityControl(CSMIPauseResumeActivity::Resume))
            {
                return;
            }
        }
        Common::Log::printf(Common::Log::FlashProgress,
                            "WARNING: Device did not answer ping after 60 seconds!");
    }
    // Reached after a timed-out wait too, so that final attempt is what turns a SEP that never
    // answered into a failed result.
    controlActivity(CSMIPauseResumeActivity::Resume, "Resume");
}

bool SEPFlashThreadable::sendActivityControl(std::uint8_t state)
{
    // A device that is not a Schema::SEP gets no CSMI command and counts as accepted.
    auto* sep = dynamic_cast<Schema::SEP*>(m_sep.get());
    if (m_behindController || sep == nullptr)
    {
        return true;
    }
    CSMIPauseResumeActivity command(state);
    return command.send(*sep);
}

void SEPFlashThreadable::controlActivity(std::uint8_t state, const char* what)
{
    if (sendActivityControl(state))
    {
        return;
    }
    Common::Log::printf(Common::Log::FlashProgress, "%s background activity failed", what);
    // A failure is written only when none is held yet, so the first cause and its unique id
    // survive.
    if (m_result.isSuccess())
    {
        m_result = Core::OperationReturn(ATTR_VALUE_STATUS_FAILURE);
        addUniqueId(m_result);
    }
}

void SEPFlashThreadable::downloadInPieces(std::uint32_t mode, std::uint32_t chunkSize)
{
    auto& sep = dynamic_cast<Schema::SEP&>(*m_sep);
    FlashSESFirmware command(mode, m_image, chunkSize, BufferId);
    Common::Log::printf(Common::Log::FlashProgress, "Flash started");
    // An empty image sends nothing; noteDelivery still records what the command reports.
    if (!m_image.empty())
    {
        executeAndReport(command, sep, m_result);
    }
    noteDelivery(command);
    Common::Log::printf(Common::Log::FlashProgress, "%s",
                        m_result.isSuccess() ? "Flash succeeded" : "Flash failed");
    // The id is added after every download, whether it worked or not.
    addUniqueId(m_result);
    // Mode 7 activates the image after its last piece: the SEP restarts.
    m_restarting = mode == FlashSESFirmware::ModeOffsetsAndSave && !m_image.empty() && m_result.isSuccess();
}

void SEPFlashThreadable::fail(const char* why)
{
    // The log line is written on every call, even when the result already holds an earlier
    // failure.
    Common::Log::printf(Common::Log::FlashProgress, "%s : SEP %s", why,
                        m_sep->getAttributeString(ATTR_NAME_UNIQUE_ID).c_str());
    if (m_result.isSuccess())
    {
        m_result = Core::OperationReturn(ATTR_VALUE_STATUS_FAILURE);
        addUniqueId(m_result);
    }
}

void SEPFlashThreadable::addUniqueId(Core::OperationReturn& result) const
{
    // The id is read from the device's attribute each time it is added.
    result.addAttribute(Core::Attribute(ATTR_NAME_UNIQUE_ID, m_sep->getAttributeString(ATTR_NAME_UNIQUE_ID)));
}

} // namespace Operations
