/*
 * Carries out the steps of flashing one unit of SEPs and records what came of it. flashUnit drives
 * a fixed chain: performSepFlash sends the image to the SEPs chosen by selectSeps without
 * resetting them, and setBackgroundActivity pauses the controller's background activity. Then
 * resetSeps restarts the SEPs, waitForRestart sleeps, and setBackgroundActivity resumes. Each step
 * after the flash runs only if the result handed to it succeeded, and every step folds its report
 * code in with worseReport. noteImageState leaves notes in m_imageNotes, which recordUnitOutcome
 * copies into the summary on failure and then clears; recordControllerOutcome sums up the units of
 * one controller.
 */
#include "engine/EngineText.h"
#include "engine/TavFlash.h"

#include "common/Sort.h"
#include "common/TextUtil.h"
#include "common/VersionText.h"
#include "core/DeviceAttributeOrder.h"
#include "core/DeviceFinder.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "platform/Clock.h"

#include <algorithm>

namespace
{

// How long the SEPs of one flash get to restart before background activity
// resumes and they are validated.
constexpr std::uint64_t SepRestartWaitMs = 180000;

// The worse of two report codes: a critical fault (8) outweighs a failure
// (9), which outweighs a success (0). A later step that went well never
// hides an earlier one that failed.
int worseReport(int first, int second)
{
    // The 8 check comes first because max alone would rank 9 above 8: worseReport(9, 8) gives 8,
    // worseReport(0, 9) gives 9 and worseReport(0, 0) gives 0.
    if (first == 8 || second == 8)
    {
        return 8;
    }
    return std::max(first, second);
}

// Why the device does not offer the operation: the reason its filter gave,
// with the filter's comment when there is one.
std::string refusalReason(const Common::shared_ptr<Core::Device>& device, const std::string& operation)
{
    const Common::shared_ptr<Core::AttributeSource> refusal = device->GetUnavailableOperation(operation);
    // A null refusal or one with no reason gives the generic text; otherwise a reason R with
    // comment C reads "R (C)".
    if (!refusal || refusal->getAttributeString(ATTR_NAME_UNAVAILABLE_REASON).empty())
    {
        return "the device does not offer the operation";
    }
    std::string reason = refusal->getAttributeString(ATTR_NAME_UNAVAILABLE_REASON);
    const std::string comment = refusal->getAttributeString(ATTR_NAME_UNAVAILABLE_REASON_COMMENT);
    if (!comment.empty())
    {
        reason += " (" + comment + ")";
    }
    return reason;
}

// What a flash left on a SEP, by how far its image got; the summary of a
// unit that failed says it.
std::string imageNote(const Core::OperationReturn& failed)
{
    const std::string sep = "\t   SEP " + failed.getAttributeString(ATTR_NAME_UNIQUE_ID) + ": ";
    const std::string delivery = failed.getAttributeString(ATTR_NAME_IMAGE_DELIVERY);
    if (delivery == ATTR_VALUE_IMAGE_DELIVERY_NOTHING_SENT)
    {
        return sep + "nothing was sent: the SEP keeps its running firmware.\n";
    }
    if (delivery == ATTR_VALUE_IMAGE_DELIVERY_BROKEN_OFF)
    {
        return sep + "the download broke off: the SEP keeps its running firmware.\n";
    }
    if (delivery == ATTR_VALUE_IMAGE_DELIVERY_REFUSED)
    {
        return sep + "every piece arrived and the SEP refused the image.\n";
    }
    if (delivery == ATTR_VALUE_IMAGE_DELIVERY_SENT_WHOLE)
    {
        return sep + "the image was sent whole: the SEP may start it at its next restart.\n";
    }
    // Any other delivery value, including none at all, is reported as an incomplete download.
    return sep + "the download did not complete: the SEP keeps its running firmware.\n";
}

} // namespace

Core::DeviceList TavFlash::findSeps(const Common::shared_ptr<Core::Device>& controller,
                                    const std::string& port)
{
    Core::DeviceList seps;
    Core::DeviceFinder finder(controller);
    finder.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_SEP);
    // An empty port adds no port criterion, so every SEP found from the controller is returned;
    // resetSeps searches this way.
    if (!port.empty())
    {
        finder.addCriterion(ATTR_NAME_ACTIVE_PATH_PORT, port);
    }
    finder.find(seps, Core::DeviceFinder::MODE_DOWN);
    return seps;
}

std::vector<Common::shared_ptr<Core::Device>> TavFlash::selectSeps(const Core::DeviceList& seps,
                                                                   const std::set<std::string>& accepted,
                                                                   const char* domainWord)
{
    std::vector<Common::shared_ptr<Core::Device>> selected;
    for (const Common::shared_ptr<Core::Device>& sep : seps)
    {
        const std::string product = sep->getAttributeString(ATTR_NAME_PRODUCT_ID);
        const std::string uniqueId = sep->getAttributeString(ATTR_NAME_UNIQUE_ID);
        // A missing product or unique id is reported and skipped. SEPs outside the accepted set,
        // untagged ones, or ones not at a version in m_versionSet are skipped silently.
        if (product.empty())
        {
            printMessage(2, " No Product ID\n");
            continue;
        }
        if (uniqueId.empty())
        {
            printMessage(2, " No Unique ID\n");
            continue;
        }
        if (accepted.count(uniqueId) == 0 || !isTaggedProduct(util::trim(product)))
        {
            continue;
        }
        const float version =
            Common::versionTextToFloat(sep->getAttributeString(ATTR_NAME_FIRMWARE_REVISION));
        // Versions are floats parsed from text, so they are matched with versionsEqual rather than
        // ==. A SEP is selected only if its current revision equals one in m_versionSet.
        if (std::none_of(m_versionSet.begin(), m_versionSet.end(),
                         [&](float wanted) { return Common::versionsEqual(version, wanted); }))
        {
            continue;
        }
        printMessage(1, "Flash %s Domain set uniqueID: %s, rev: %f for flashing", domainWord,
                     uniqueId.c_str(), static_cast<double>(version));
        selected.push_back(sep);
    }
    return selected;
}

Core::OperationReturn TavFlash::performSepFlash(const Common::shared_ptr<Core::Device>& controller,
                                                const std::vector<Common::shared_ptr<Core::Device>>& selected,
                                                const std::string& request, int& code)
{
    // Sets code outright rather than folding it with worseReport; flashUnit calls this first,
    // while its code is still 0.
    const Common::shared_ptr<Core::DeviceOperation> flash =
        controller->getOperation(OPERATION_WRITE_FLASH_SEP_FIRMWARE);
    // Each selected SEP's unique id goes in as an argument of the one flash operation.
    for (const Common::shared_ptr<Core::Device>& sep : selected)
    {
        flash->setArgument(ATTR_NAME_UNIQUE_ID,
                           Core::AttributeValue(sep->getAttributeString(ATTR_NAME_UNIQUE_ID)));
    }
    // One batch of all the selected SEPs, from the image registered for the
    // run.
    flash->setArgument(ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE, Core::AttributeValue("0"));
    flash->setArgument(ATTR_NAME_FLASH_TYPE, Core::AttributeValue(ATTR_VALUE_FLASH_TYPE_PARALLEL));
    flash->setArgument(ATTR_NAME_BUFFER_ADDRESS, Core::AttributeValue(m_imageHandle));
    flash->setArgument(ATTR_NAME_BUFFER_SIZE, Core::AttributeValue(std::to_string(m_image.size())));
    printMessage(2, "Disable reset of SEPs...");
    // The flash itself does not reset the SEPs; resetSeps restarts them later, after background
    // activity is paused.
    flash->setArgument(ATTR_NAME_RESET_SEP, Core::AttributeValue(ATTR_VALUE_RESET_SEP_FALSE));
    printMessage(2, "%s - this could take up to %s...\n", request.c_str(), flashDurationText().c_str());
    const Core::OperationReturn result = controller->PerformOperation(flash);
    // A flash that fails without a failed SEP (the controller refused the
    // pause or the resume of its background activity around the downloads)
    // says why, as the engine's own pause and resume do.
    code = reportOperationReturn(result, "SEP flash", true);
    return result;
}

Core::OperationReturn TavFlash::setBackgroundActivity(const Common::shared_ptr<Core::Device>& controller,
                                                      const Core::OperationReturn& previous, bool pause,
                                                      const FlashUnit& unit, int& code)
{
    const char* what = unit.name.c_str();
    // A command is sent only when the previous step succeeded and the operation is offered.
    // Otherwise previous is returned as it is and code is left unchanged, so an earlier failure
    // keeps the later steps skipped.
    if (previous.isSuccess() && controller->hasOperation(OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE))
    {
        printMessage(1,
                     pause ? "Pause background activity on %s: %s" : "Resume background activity on %s: %s",
                     pause ? unit.pauseWord : unit.word, what);
        const Common::shared_ptr<Core::DeviceOperation> activity =
            controller->getOperation(OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE);
        activity->setArgument(ATTR_NAME_BACKGROUND_ACTIVITY_STATE,
                              Core::AttributeValue(pause ? ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE
                                                         : ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_ENABLE));
        // Printed for both pause and resume, since both commands set the flag below.
        printMessage(1, "Disable HOTPLUG EVENTS on %s: %s", unit.word, what);
        // Hot-plug events stay off while the SEPs restart, and the resume
        // command carries the same flag.
        activity->setArgument(ATTR_NAME_DISABLE_HOTPLUG_EVENTS,
                              Core::AttributeValue(ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE));
        const Core::OperationReturn result = controller->PerformOperation(activity);
        code = worseReport(code, reportOperationReturn(result,
                                                       pause ? "SEP pause background activity"
                                                             : "SEP resume background activity",
                                                       true));
        return result;
    }
    // Here the operation is missing: the refusal is logged with the filter's reason, and previous,
    // still a success, is returned, so the following steps still run.
    if (previous.isSuccess())
    {
        printMessage(1, "Device refused pause background activity on %s: %s *****", unit.word, what);
        printMessage(1, " - Reason: %s",
                     refusalReason(controller, OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE).c_str());
    }
    else
    {
        printMessage(1, "Device pause background activity on %s: %s skipped *****", unit.word, what);
    }
    return previous;
}

bool TavFlash::resetSeps(const Common::shared_ptr<Core::Device>& controller,
                         const std::vector<Common::shared_ptr<Core::Device>>& selected,
                         const Core::OperationReturn& previous, const FlashUnit& unit, int& code)
{
    // After a failed pause or flash no restart is sent, and false reaches noteImageState as no
    // reset having followed.
    if (!previous.isSuccess())
    {
        printMessage(1, "Device SEP restart on %s: %s skipped *****", unit.word, unit.name.c_str());
        return false;
    }
    bool sent = false;
    // Only the SEPs this flash selected restart, the highest box first; they
    // are looked up afresh by their unique ids.
    std::vector<std::string> selectedIds;
    for (const Common::shared_ptr<Core::Device>& sep : selected)
    {
        selectedIds.push_back(sep->getAttributeString(ATTR_NAME_UNIQUE_ID));
    }
    Core::DeviceList seps = findSeps(controller, "");
    Common::sort(seps.begin(), seps.end(), Core::DeviceAttributeOrder(ATTR_NAME_ACTIVE_PATH_BOX, true));
    for (const Common::shared_ptr<Core::Device>& sep : seps)
    {
        const std::string uniqueId = sep->getAttributeString(ATTR_NAME_UNIQUE_ID);
        if (std::find(selectedIds.begin(), selectedIds.end(), uniqueId) == selectedIds.end())
        {
            continue;
        }
        const std::string product = util::trim(sep->getAttributeString(ATTR_NAME_PRODUCT_ID));
        // Without an active path (behind a host bus adapter) the SEP's own
        // port and box, as the applicable-devices list shows them.
        std::string port = sep->getAttributeString(ATTR_NAME_ACTIVE_PATH_PORT);
        std::string box = sep->getAttributeString(ATTR_NAME_ACTIVE_PATH_BOX);
        if (port.empty() || box.empty())
        {
            port = sep->getAttributeString(ATTR_NAME_PORT);
            box = sep->getAttributeString(ATTR_NAME_BOX);
        }
        // A SEP without the reset operation is logged and skipped without setting sent, so if no
        // SEP can restart, the unit counts as having had no reset.
        if (!sep->hasOperation(OPERATION_WRITE_RESET_SEP))
        {
            printMessage(1, "Device refused SEP restart on Device... %s: %s  Port: %s  Box: %s *****",
                         product.c_str(), uniqueId.c_str(), port.c_str(), box.c_str());
            continue;
        }
        printMessage(1, "Restarting the Device... %s: %s  Port: %s  Box: %s\n", product.c_str(),
                     uniqueId.c_str(), port.c_str(), box.c_str());
        sent = true;
        // Each reset's report is folded into code, so one failed reset makes the unit's code
        // non-zero even if the rest succeed.
        code = worseReport(
            code, reportOperationReturn(sep->PerformOperation(sep->getOperation(OPERATION_WRITE_RESET_SEP)),
                                        "SEP Reset"));
    }
    return sent;
}

void TavFlash::waitForRestart(const Core::OperationReturn& previous)
{
    if (!previous.isSuccess())
    {
        printMessage(1, "Not waiting for SEPs to come back *****");
        return;
    }
    printMessage(1, "Waiting for SEPs to come back: 3 Minutes");
    // SepRestartWaitMs is 180000 ms, the three minutes the message states; the thread blocks for
    // the whole wait.
    Platform::Clock::sleepMs(SepRestartWaitMs);
}

int TavFlash::flashUnit(const Common::shared_ptr<Core::Device>& controller,
                        const std::vector<Common::shared_ptr<Core::Device>>& selected, const FlashUnit& unit,
                        const std::string& request)
{
    int code = 0;
    // result is the pause outcome, or flashResult itself when no pause was sent. It gates the
    // reset, the wait and the resume alike.
    const Core::OperationReturn flashResult = performSepFlash(controller, selected, request, code);
    const Core::OperationReturn result = setBackgroundActivity(controller, flashResult, true, unit, code);
    // resetSeps runs while the arguments are evaluated, before noteImageState, and its return
    // tells whether any restart was requested.
    noteImageState(flashResult, selected.size(), resetSeps(controller, selected, result, unit, code));
    waitForRestart(result);
    // The resume's return value is dropped; only its effect on code matters.
    setBackgroundActivity(controller, result, false, unit, code);
    return code;
}

void TavFlash::noteImageState(const Core::OperationReturn& flashResult, std::size_t selected,
                              bool resetFollowed)
{
    // The flash writes the image without activating it: the SEPs take it
    // when they restart. A unit that fails after its flash without a reset
    // (the pause refused) leaves the image in place; once reset, validation
    // notes what the SEPs run. A failed flash says for each SEP how far its
    // image got.
    static const std::string Whole =
        "\t   The image was sent whole: the SEPs may start it at their next restart.\n";
    // Notes from the previous unit are dropped so that each unit starts empty.
    m_imageNotes.clear();
    if (flashResult.isSuccess())
    {
        // A successful flash followed by a reset adds no note; without a reset, the Whole note
        // says the image waits for the next restart.
        if (!resetFollowed)
        {
            m_imageNotes.push_back(Whole);
        }
        return;
    }
    // Without a per-SEP return list, one note covers all SEPs; refused and broken-off deliveries
    // fall into the incomplete-download text here.
    if (!flashResult.hasAttribute(ATTR_NAME_OPERATION_RETURN_LIST))
    {
        const std::string delivery = flashResult.getAttributeString(ATTR_NAME_IMAGE_DELIVERY);
        if (delivery == ATTR_VALUE_IMAGE_DELIVERY_NOTHING_SENT)
        {
            m_imageNotes.push_back("\t   Nothing was sent: the SEPs keep their running firmware.\n");
        }
        else if (delivery == ATTR_VALUE_IMAGE_DELIVERY_SENT_WHOLE)
        {
            m_imageNotes.push_back(Whole);
        }
        else
        {
            m_imageNotes.push_back(
                "\t   The download did not complete: the SEPs keep their running firmware.\n");
        }
        return;
    }
    std::size_t failedSeps = 0;
    for (const Core::OperationReturn& failed :
         flashResult.getAttribute(ATTR_NAME_OPERATION_RETURN_LIST).asOperationReturnList())
    {
        // The controller's own failures (a refused resume) stand beside the
        // SEPs' in the list.
        if (!failed.hasAttribute(ATTR_NAME_UNIQUE_ID))
        {
            continue;
        }
        ++failedSeps;
        m_imageNotes.push_back(imageNote(failed));
    }
    // Example: 3 selected SEPs and 1 failed entry with a unique id give one imageNote line plus
    // this line for the other two; a list naming all 3 adds no such line.
    if (failedSeps < selected)
    {
        m_imageNotes.push_back(
            "\t   The other SEPs received the image whole: they may start it at their next restart.\n");
    }
}

void TavFlash::recordUnitOutcome(bool succeeded, const std::string& line, int seps, UnitOutcome& outcome)
{
    if (succeeded)
    {
        // When m_higherWithoutOverride is set and m_cleanConfig is not, a success also prints the
        // -f hint.
        if (m_higherWithoutOverride && !m_cleanConfig)
        {
            printMessage(2, "The SEP flash operation succeeded but one seps still higher version use -f ");
        }
        printMessage(0, "The SEP flash operation succeeded.");
        m_sepsFlashed += seps;
        // The outcome flags are only ever set, never cleared, so across the ports of one
        // controller they record whether any unit succeeded and whether any failed.
        outcome.succeeded = true;
    }
    else
    {
        printMessage(0, "The SEP flash operation failed.");
        m_sepsFailed += seps;
        outcome.failed = true;
    }
    addSummaryLine(line + (succeeded ? " - SEPs Flash Successful.\n" : " - SEPs Flash Unsuccessful.\n"));
    if (!succeeded)
    {
        for (const std::string& note : m_imageNotes)
        {
            addSummaryLine(note);
        }
    }
    // Cleared on success too, so notes never carry over to the next unit.
    m_imageNotes.clear();
}

void TavFlash::addSummaryLine(const std::string& line)
{
    // One lock covers both appends, so the plain and the timestamped summaries hold the same lines
    // in the same order.
    const std::lock_guard<std::mutex> lock(m_summaryMutex);
    m_summary += line;
    m_timedSummary += timestampText() + line;
}

void TavFlash::recordControllerOutcome(const ControllerEntry& entry, const UnitOutcome& outcome)
{
    const char* name = entry.m_info.m_name.c_str();
    if (outcome.succeeded && outcome.failed)
    {
        printMessage(2, "Flash completed Partially behind %s.\n", name);
        addSummaryLine("\t - Flash completed Partially.\n");
    }
    else if (outcome.succeeded)
    {
        printMessage(2, "Flash completed Successfully behind %s.", name);
        addSummaryLine("\t - Flash completed Successfully.\n");
    }
    else if (outcome.failed)
    {
        printMessage(2, "Flash Failed behind %s.", name);
        addSummaryLine("\t - Flash Failed.\n");
    }
    else
    {
        printMessage(2, "Flash status unknown behind %s.", name);
        addSummaryLine("\t - Flash status unknown.\n");
    }
    m_anyFlashed = m_anyFlashed || outcome.succeeded;
    // A controller with no successful unit counts as failed even if no unit failed, e.g. when no
    // unit recorded either outcome and the status is unknown.
    m_anyFailed = m_anyFailed || outcome.failed || !outcome.succeeded;
}

void TavFlash::printPreparing(const ControllerEntry& entry)
{
    if (entry.m_info.m_slot.empty())
    {
        printMessage(2, "Preparing to flash devices on %s...", entry.m_info.m_name.c_str());
    }
    else
    {
        printMessage(2, "Preparing to flash devices on %s in slot %s...", entry.m_info.m_name.c_str(),
                     entry.m_info.m_slot.c_str());
    }
}
