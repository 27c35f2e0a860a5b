/*
 * Runs one SEP firmware flash: picks the SEPs below a device, checks they share one flash model,
 * and pauses the controller's background activity. It then makes one worker per flashable SEP and
 * downloads the image to them one by one or in thread batches. Afterwards it resets, waits and
 * rescans when asked, resumes the controller, and folds every failed worker's result into one list
 * result. `run` is the only entry point. It drives the private steps in a fixed order because they
 * share the selection, the product id, the table row and the worker list. Each step reads state
 * the earlier ones fill in.
 */
#include "operations/write/MultiSEPFlashRun.h"

#include "commands/CISSScan.h"
#include "common/Log.h"
#include "common/NumberConversion.h"
#include "common/Sleep.h"
#include "common/ThreadGroup.h"
#include "common/ThreadHandle.h"
#include "core/DeviceAttributeOrder.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/write/FlashActivityControl.h"
#include "operations/write/FlashProductTable.h"
#include "operations/write/Mode7SEPFlashThreadable.h"
#include "operations/write/ModeEFSEPFlashThreadable.h"
#include "operations/write/ModeESEPFlashThreadable.h"
#include "sysmod/BMICDevice.h"
#include "sysmod/SCSIDevice.h"

#include <limits>

namespace Operations
{

namespace
{

using Common::Log;

// Stands for "no model chosen yet". `known()` compares against it, so every pause, reset and
// resume decision depends on `select` replacing it.
constexpr char UnknownProductId[] = "UNKNOWN";
constexpr char NotBackAfterReset[] = "SEP not found after its reset";
// The default parallel batch for reset-capable products, used when the client gives no batch size.
constexpr std::uint16_t ResetCapableBatch = 8;
// The settle time before the first reset of a reset-capable product, in both the serial and the
// parallel path.
constexpr std::uint32_t ResetCapableSettleMs = 2000;

// The controller families that find their SEPs again without a rescan.
constexpr const char* NoRescanFamilies[] = {
    ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GARVIST, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VELMORA,
    ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRONTIS, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SEPHIN};

// An absent argument counts as true. A client that omits the reset or hotplug argument gets the
// reset, or the hotplug events disabled, by default.
bool flagArgument(const Core::DeviceOperation& operation, const char* name, const char* trueValue)
{
    // Only an exact match with `trueValue` keeps a present argument true: any other value turns
    // the flag off.
    return !operation.hasArgument(name) || operation.argumentEquals(name, trueValue);
}

Core::DeviceList sepsBelow(const Common::shared_ptr<Core::Device>& device)
{
    return Core::findDevices(device, Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_SEP));
}

// True for an empty list. `order` only uses it to decide whether every selected SEP can be sorted
// by the attribute.
bool allHave(const Core::DeviceList& devices, const char* attribute)
{
    for (const Common::shared_ptr<Core::Device>& device : devices)
    {
        if (!device->hasAttribute(attribute))
        {
            return false;
        }
    }
    return true;
}

} // namespace

MultiSEPFlashRun::MultiSEPFlashRun(const Core::DeviceOperation& operation,
                                   Common::shared_ptr<Core::Device> device,
                                   Interface::SysMod::BMICDevice* bmic, Interface::SysMod::SCSIDevice& scan)
    : m_operation(operation), m_device(std::move(device)), m_bmic(bmic), m_scan(scan),
      m_behindController(bmic != nullptr),
      m_resetRequested(flagArgument(operation, ATTR_NAME_RESET_SEP, ATTR_VALUE_RESET_SEP_TRUE)),
      m_disableHotplug(
          flagArgument(operation, ATTR_NAME_DISABLE_HOTPLUG_EVENTS, ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE)),
      m_serial(!operation.argumentEquals(ATTR_NAME_FLASH_TYPE, ATTR_VALUE_FLASH_TYPE_PARALLEL)),
      m_productId(UnknownProductId)
{
}

// Example: "30" gives 30000. The bound passed below is 4294967 seconds, the most whose
// milliseconds fit 32 bits, so the multiplication cannot wrap.
std::optional<std::uint32_t> MultiSEPFlashRun::rescanDelayMs(const std::string& text)
{
    constexpr std::uint32_t MsPerSecond = 1000;
    const std::optional<std::uint64_t> seconds =
        Common::leadingDecimalUpTo(text, std::numeric_limits<std::uint32_t>::max() / MsPerSecond);
    if (!seconds)
    {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*seconds) * MsPerSecond;
}

bool MultiSEPFlashRun::known() const
{
    return m_productId != UnknownProductId;
}

Core::OperationReturn MultiSEPFlashRun::run(Core::OperationReturn result, std::span<const std::uint8_t> image)
{
    // Selection only runs when the argument checks passed. A failed result keeps `m_selected`
    // empty, which skips the download block below.
    if (result.isSuccess())
    {
        select(result);
    }
    // The batch defaults to every selected SEP at once. An explicit argument wins over the
    // reset-capable default of 8, and a batch of 0 means one batch for all threads.
    m_batch = static_cast<std::uint16_t>(m_selected.size());
    if (m_operation.hasArgument(ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE))
    {
        m_batch = Common::stringToShort(m_operation.getArgumentString(ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE));
    }
    else if (isResetCapableProductId(m_productId))
    {
        m_batch = ResetCapableBatch;
    }

    // A refused pause leaves the result failing, so no download block runs. The resume below is
    // still attempted.
    if (result.isSuccess() && known() && m_behindController)
    {
        FlashActivityControl::pause(*m_bmic, *m_device, m_disableHotplug, result);
    }

    if (result.isSuccess() && !m_selected.empty())
    {
        // The table row follows the first selected SEP's model; `refuseMixedModels` guarantees the
        // rest match it. Without a row, `m_info` keeps its defaults.
        if (const std::optional<FlashProductInfo> row =
                findFlashProductInfo(flashProductId(m_selected.front())))
        {
            m_info = *row;
        }
        if (known())
        {
            // Overrides the row's wait after resets. An unparsable delay becomes a wait of 0 ms.
            if (m_operation.hasArgument(ATTR_NAME_RESCAN_DELAY))
            {
                // Checked to fit before the run.
                m_info.m_waitMs =
                    rescanDelayMs(m_operation.getArgumentString(ATTR_NAME_RESCAN_DELAY)).value_or(0);
            }
            order();
        }
        makeWorkers(image);
        // A host bus adapter never rescans, and neither do the four listed controller families.
        m_skipRescan = !m_behindController;
        for (const char* family : NoRescanFamilies)
        {
            m_skipRescan =
                m_skipRescan || m_device->attributeEquals(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, family);
        }
        if (m_serial)
        {
            serialFlash();
        }
        else
        {
            parallelFlash(result);
        }
        // Run again after the parallel path because that path can add failures after its own call,
        // such as SEPs not back after a reset. The list is rebuilt from all workers each time, so
        // this call supersedes the earlier one.
        publishFailures(result);
    }

    if (known() && m_behindController)
    {
        // A refusal is reported beside any failed download: a controller
        // left paused must not go unnoticed.
        FlashActivityControl::resume(*m_bmic, *m_device, result);
    }
    // A result that already carries the per-SEP list is left as it is.
    if (!result.isSuccess() && !result.hasAttribute(ATTR_NAME_OPERATION_RETURN_LIST))
    {
        // A failure of the run itself: before any download, or the resume
        // after downloads that all went through (a failed one makes a list).
        result.addAttribute(Core::Attribute(ATTR_NAME_IMAGE_DELIVERY,
                                            m_workers.empty() ? ATTR_VALUE_IMAGE_DELIVERY_NOTHING_SENT
                                                              : ATTR_VALUE_IMAGE_DELIVERY_SENT_WHOLE));
    }
    return result;
}

void MultiSEPFlashRun::select(Core::OperationReturn& result)
{
    const Core::DeviceList seps = sepsBelow(m_device);
    const std::string wantedProduct = m_operation.getArgumentString(ATTR_NAME_PRODUCT_ID);
    // A product id equal to "UNKNOWN" counts as not given, and the unique ids below decide.
    if (m_operation.hasArgument(ATTR_NAME_PRODUCT_ID) && wantedProduct != UnknownProductId)
    {
        for (const Common::shared_ptr<Core::Device>& sep : seps)
        {
            // A SEP matches by its reported product id or by its flash product id, so either name
            // selects it.
            if (sep->attributeEquals(ATTR_NAME_PRODUCT_ID, wantedProduct) ||
                flashProductId(sep) == wantedProduct)
            {
                m_selected.push_back(sep);
            }
        }
        if (m_selected.empty())
        {
            // Nothing below the device is of that model.
            Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_PRODUCT_ID, result);
            return;
        }
        // The run's model is the first match's. Mixed matches are refused next.
        m_productId = flashProductId(m_selected.front());
        refuseMixedModels(ATTR_NAME_PRODUCT_ID, result);
        return;
    }
    // Unique ids are taken in argument order, which becomes the download order unless `order`
    // re-sorts. The first id with no SEP below the device stops the loop and rejects the
    // selection.
    for (auto it = m_operation.argumentsBegin(); it != m_operation.argumentsEnd() && result.isSuccess(); ++it)
    {
        if (it->first != Core::DeviceOperation::ACTION_ARGUMENT || it->second.first != ATTR_NAME_UNIQUE_ID)
        {
            continue;
        }
        const std::string uniqueId = it->second.second.toString();
        Common::shared_ptr<Core::Device> found;
        for (const Common::shared_ptr<Core::Device>& sep : seps)
        {
            if (sep->attributeEquals(ATTR_NAME_UNIQUE_ID, uniqueId))
            {
                found = sep;
                break;
            }
        }
        if (!found)
        {
            Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_UNIQUE_ID, result);
            return;
        }
        m_selected.push_back(found);
        // The last found SEP sets the model. A mixed selection is caught by `refuseMixedModels`.
        m_productId = flashProductId(found);
    }
    // No unique id argument at all: the selection is missing rather than invalid.
    if (m_selected.empty() && result.isSuccess())
    {
        // Unique ids only a client's own arguments may carry.
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_UNIQUE_ID, result);
        return;
    }
    refuseMixedModels(ATTR_NAME_UNIQUE_ID, result);
}

void MultiSEPFlashRun::refuseMixedModels(const char* argument, Core::OperationReturn& result)
{
    if (!result.isSuccess() || m_selected.empty())
    {
        return;
    }
    // One run downloads in one model's mode with one model's parameters:
    // SEPs of another model would take an image in a mode they do not know.
    const std::string model = flashProductId(m_selected.front());
    for (const Common::shared_ptr<Core::Device>& sep : m_selected)
    {
        if (flashProductId(sep) != model)
        {
            Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, argument, result);
            // Clearing both fields makes `known()` false, so `run` neither pauses nor resumes the
            // controller.
            m_selected.clear();
            m_productId = UnknownProductId;
            return;
        }
    }
}

void MultiSEPFlashRun::order()
{
    // A box ordering of 0 or 1 keeps the selection order.
    if (m_info.m_boxOrdering <= 1)
    {
        return;
    }
    if (isBladeSwitchProductId(m_productId))
    {
        // Blade switches sort by device number. Otherwise the first attribute every SEP carries is
        // used, active path box before box. If neither is on all SEPs, the order is left
        // unchanged.
        m_selected.sort(Core::DeviceAttributeOrder(ATTR_NAME_DEVICE_NUMBER, false));
    }
    else if (allHave(m_selected, ATTR_NAME_ACTIVE_PATH_BOX))
    {
        m_selected.sort(Core::DeviceAttributeOrder(ATTR_NAME_ACTIVE_PATH_BOX, true));
    }
    else if (allHave(m_selected, ATTR_NAME_BOX))
    {
        m_selected.sort(Core::DeviceAttributeOrder(ATTR_NAME_BOX, true));
    }
}

void MultiSEPFlashRun::makeWorkers(std::span<const std::uint8_t> image)
{
    for (const Common::shared_ptr<Core::Device>& sep : m_selected)
    {
        // A SEP that is not flashable or below the minimum firmware gets no worker. It is then
        // absent from the failure list too.
        if (!isSEPFlashable(sep) || !meetsMinimumSEPFirmware(sep))
        {
            continue;
        }
        switch (m_info.m_mode)
        {
        case FlashProductInfo::ModeDeferThenActivate:
            m_workers.push_back(
                std::make_unique<ModeEFSEPFlashThreadable>(sep, m_productId, image, m_behindController));
            break;
        case FlashProductInfo::ModeOffsetsAndSave:
            m_workers.push_back(
                std::make_unique<Mode7SEPFlashThreadable>(sep, m_productId, image, m_behindController));
            break;
        case FlashProductInfo::ModeOffsetsSaveDefer:
            m_workers.push_back(std::make_unique<ModeESEPFlashThreadable>(
                sep, m_productId, image, m_info.m_chunkSize, m_behindController));
            break;
        // A mode outside these three makes no worker for any SEP, so nothing is sent, and `run`
        // reports the image as not sent if the run fails.
        default:
            break;
        }
    }
}

void MultiSEPFlashRun::rescan()
{
    // With the skip set, rescan is a no-op; callers rely on this instead of checking the flag
    // themselves.
    if (m_skipRescan)
    {
        return;
    }
    Log::printf(Log::FlashProgress, "Scanning for the devices");
    CISSScan scan;
    scan.execute(m_scan);
    Log::printf(Log::FlashProgress, "Scan completed");
}

void MultiSEPFlashRun::serialFlash()
{
    Log::printf(Log::FlashProgress, "Serial flash started");
    for (const std::unique_ptr<SEPFlashThreadable>& worker : m_workers)
    {
        // Each worker pauses before its own download and resumes after its own reset, so only one
        // SEP is out of service at a time.
        worker->pauseActivity();
        worker->flash();
        // The reset follows this SEP's own download, whatever an earlier SEP
        // did.
        if (!known() || !m_resetRequested || !m_info.resetAllowed(worker->result()))
        {
            worker->resumeActivity();
            continue;
        }
        // In the serial path the settle, the wait and the rescan repeat for every reset SEP, not
        // once for all.
        if (isResetCapableProductId(m_productId))
        {
            Common::sleep(ResetCapableSettleMs);
        }
        worker->resetSEP();
        worker->resumeActivity();
        Log::printf(Log::FlashProgress, "Waiting for the SEP to come back online after reset");
        Common::sleep(m_info.m_waitMs);
        // Only behind a controller can a SEP be looked for again. Below an adapter, a reset SEP is
        // never marked as missing.
        if (m_behindController)
        {
            rescan();
            if (!worker->isBackOnline())
            {
                worker->fail(NotBackAfterReset);
            }
        }
    }
}

void MultiSEPFlashRun::parallelFlash(Core::OperationReturn& result)
{
    Log::printf(Log::FlashProgress, "Parallel flash started");
    {
        // The scope makes sure that every thread is joined, and its handle destroyed, before
        // `publishFailures` reads the workers' results.
        std::vector<std::unique_ptr<Common::Synchronization::ThreadHandle>> threads;
        Common::Synchronization::ThreadGroup group;
        std::uint16_t started = 0;
        for (const std::unique_ptr<SEPFlashThreadable>& worker : m_workers)
        {
            threads.push_back(std::make_unique<Common::Synchronization::ThreadHandle>(*worker));
            // The failed worker is still added to the group and counted, so the batch boundaries
            // stay at multiples of `m_batch`.
            if (!threads.back()->hasThread())
            {
                // Nothing of this SEP ran: neither its download nor its reset.
                worker->fail("Flash thread could not be started");
            }
            group.add(threads.back().get());
            ++started;
            // Example: 20 workers with a batch of 8 are joined after the 8th and the 16th, and the
            // last 4 at the final `joinAll`.
            if (m_batch != 0 && started % m_batch == 0)
            {
                group.joinAll();
                group.clear();
            }
        }
        group.joinAll();
        group.clear();
    }
    // The download failures are published before any reset. A run that returns through the early
    // exit below then still carries them.
    publishFailures(result);

    // Each worker is reset by its own result (the worker sends nothing when
    // its download does not allow it); the wait and the rescan are shared.
    bool anyReset = false;
    for (const std::unique_ptr<SEPFlashThreadable>& worker : m_workers)
    {
        // A single worker whose result allows a reset is enough to take the reset path. The loop
        // below still resets only the workers allowed.
        anyReset = anyReset || m_info.resetAllowed(worker->result());
    }
    if (!known() || !m_resetRequested || !anyReset)
    {
        // A worker of the deferred-activation mode pauses but leaves the
        // resume to its reset: without one, its activity resumes here.
        for (const std::unique_ptr<SEPFlashThreadable>& worker : m_workers)
        {
            if (dynamic_cast<ModeEFSEPFlashThreadable*>(worker.get()) != nullptr)
            {
                worker->resumeActivity();
            }
        }
        return;
    }
    // One settle for the whole batch, not one per SEP as in the serial path.
    if (isResetCapableProductId(m_productId))
    {
        Common::sleep(ResetCapableSettleMs);
    }
    // Each SEP in turn: its reset, then its resume (below an adapter retried
    // until the SEP is back, up to a minute), before the next SEP's reset.
    for (const std::unique_ptr<SEPFlashThreadable>& worker : m_workers)
    {
        if (m_info.resetAllowed(worker->result()))
        {
            worker->resetSEP();
        }
        worker->resumeActivity();
    }
    Log::printf(Log::FlashProgress, "Waiting for the SEP to come back online after reset");
    Common::sleep(m_info.m_waitMs);
    // One shared wait and one rescan cover every reset SEP. Only then is each SEP looked for.
    rescan();
    if (m_behindController)
    {
        for (const std::unique_ptr<SEPFlashThreadable>& worker : m_workers)
        {
            if (!worker->isBackOnline())
            {
                worker->fail(NotBackAfterReset);
            }
        }
    }
}

void MultiSEPFlashRun::publishFailures(Core::OperationReturn& result) const
{
    // Only failed workers are listed. With none, `result` keeps whatever it held, such as a
    // refused resume.
    Common::list<Core::OperationReturn> failures;
    for (const std::unique_ptr<SEPFlashThreadable>& worker : m_workers)
    {
        const Core::OperationReturn workerResult = worker->result();
        if (!workerResult.isSuccess())
        {
            failures.push_back(workerResult);
        }
    }
    if (failures.empty())
    {
        return;
    }
    // Replaces the whole result, so any earlier status of the run is dropped in favour of the
    // list.
    result = Core::OperationReturn(ATTR_VALUE_STATUS_OPERATION_RETURN_LIST);
    result.setAttribute(Core::Attribute(ATTR_NAME_OPERATION_RETURN_LIST, Core::AttributeValue(failures)));
}

} // namespace Operations
