/*
 * Builds and runs the SEP firmware flash and describes its arguments. capability() offers a file
 * and reset switches on any device that is not a controller or adapter; on an array controller or
 * adapter it offers the product ids and unique ids of the qualifying SEPs below it, plus a
 * parallel batch size and a flash type. A controller or adapter visit checks its arguments, reads
 * the registered image and hands both to MultiSEPFlashRun. A SEP visit reads its image from a
 * buffer or a file and goes through flashSEP, which pauses controller activity, picks a worker
 * class from the SEP's model row and then resumes activity. Each worker step can change the
 * outcome, so the worker's result is read again after every step.
 */
#include "operations/write/WriteFlashSEPFirmware.h"

#include "common/Log.h"
#include "common/NumberConversion.h"
#include "common/Sleep.h"
#include "core/CapabilityClass.h"
#include "core/CapabilityInstance.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/write/FirmwareFileReader.h"
#include "operations/write/FlashActivityControl.h"
#include "operations/write/FlashImageArguments.h"
#include "operations/write/FlashProductTable.h"
#include "operations/write/Mode7SEPFlashThreadable.h"
#include "operations/write/ModeEFSEPFlashThreadable.h"
#include "operations/write/ModeESEPFlashThreadable.h"
#include "operations/write/MultiSEPFlashRun.h"
#include "operations/write/WriteFlashSEPFirmwareFilter.h"
#include "schema/ArrayController.h"
#include "schema/EnclosureProductId.h"
#include "schema/HostBusAdapter.h"
#include "schema/SEP.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Operations
{

namespace
{

// Sentinel product id offered beside the real ones; validateControllerArguments treats it as no
// product selection, so "UNKNOWN" on its own still requires unique ids.
constexpr char UnknownProductId[] = "UNKNOWN";

// The controller a device sits behind, none below a host bus adapter.
Common::shared_ptr<Core::Device> controllerInFront(const Common::shared_ptr<Core::Device>& device)
{
    const Common::shared_ptr<Core::Device> controller = Core::findParentController(device);
    // An adapter counts as no controller, so flashSEP skips the pause, the resume and the
    // back-online wait for a SEP below a host bus adapter.
    return controller && !controller->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_HBA)
               ? controller
               : Common::shared_ptr<Core::Device>();
}

Core::DeviceList sepsBelow(const Common::shared_ptr<Core::Device>& device)
{
    // Collects every device typed SEP below the given device; capability groups them by product
    // id.
    return Core::findDevices(device, Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_SEP));
}

bool qualifies(const Common::shared_ptr<Core::Device>& sep)
{
    // The same test the filter applies: flashable and at or above the minimum firmware. A SEP that
    // fails either is left out of every offer and is not flashed on its own.
    return isSEPFlashable(sep) && meetsMinimumSEPFirmware(sep);
}

Common::shared_ptr<Core::Capability> makeClass(const char* attributeName, const char* instanceType,
                                               const char* cardinality, const char* range)
{
    // Every class built here uses an absolute action; the caller picks the value type, the
    // cardinality and whether the range is open or closed.
    return Common::shared_ptr<Core::Capability>(new Core::CapabilityClass(
        attributeName, instanceType, cardinality, ATTR_VALUE_ACTION_ABSOLUTE, range));
}

Common::shared_ptr<Core::Capability> makeInstance(const Core::AttributeValue& value, bool isDefault,
                                                  bool isCurrent)
{
    return Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(value, isDefault, isCurrent));
}

bool hasChildren(const Core::Capability& capability)
{
    // True once at least one child was published under the capability; capability uses it to tell
    // whether any product or SEP qualified.
    return capability.childrenBegin() != capability.childrenEnd();
}

} // namespace

WriteFlashSEPFirmware::WriteFlashSEPFirmware() : Core::DeviceOperation(RunInPasses) {}

std::string WriteFlashSEPFirmware::name() const
{
    return OPERATION_WRITE_FLASH_SEP_FIRMWARE;
}

Core::DeviceOperation::EnAction WriteFlashSEPFirmware::action() const
{
    return ACTION_WRITE;
}

Common::shared_ptr<Core::Filter> WriteFlashSEPFirmware::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashSEPFirmwareFilter());
}

void WriteFlashSEPFirmware::lookupFlashProductInfo(Common::shared_ptr<Core::Device> sep,
                                                   FlashProductInfo& info)
{
    // A model without a table row leaves info untouched, so flashSEP's defaults stand:
    // defer-then-activate mode and 4096-byte chunks.
    if (const std::optional<FlashProductInfo> row = findFlashProductInfo(flashProductId(sep)))
    {
        info = *row;
    }
}

// --- Capability ---------------------------------------------------------

void WriteFlashSEPFirmware::addResetCapability(Core::Capability& node, const std::string& productId,
                                               bool belowController)
{
    // Product ids that cannot be reset get neither the reset switch nor the hot-plug switch;
    // flashSEP still reads both arguments as TRUE when they are absent.
    if (!isResetCapableProductId(productId))
    {
        return;
    }
    const Common::shared_ptr<Core::Capability> reset =
        makeClass(ATTR_NAME_RESET_SEP, ATTR_VALUE_INSTANCE_TYPE_STRING, ATTR_VALUE_CARDINALITY_SINGLE,
                  ATTR_VALUE_INSTANCE_RANGE_CLOSED);
    publishCapability(*reset, makeInstance(ATTR_VALUE_RESET_SEP_TRUE, false, false));
    // FALSE is the marked default, and neither instance is current.
    publishCapability(*reset, makeInstance(ATTR_VALUE_RESET_SEP_FALSE, true, false));
    publishCapability(node, reset);
    // The hot-plug switch is added only when the caller found an array controller above; below an
    // adapter it is never offered.
    if (belowController)
    {
        const Common::shared_ptr<Core::Capability> hotplug =
            makeClass(ATTR_NAME_DISABLE_HOTPLUG_EVENTS, ATTR_VALUE_INSTANCE_TYPE_STRING,
                      ATTR_VALUE_CARDINALITY_SINGLE, ATTR_VALUE_INSTANCE_RANGE_CLOSED);
        publishCapability(*hotplug, makeInstance(ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE, true, false));
        publishCapability(*hotplug, makeInstance(ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_FALSE, false, false));
        publishCapability(node, hotplug);
    }
}

Common::shared_ptr<Core::Capability>
WriteFlashSEPFirmware::capability(Common::shared_ptr<Core::Device> device)
{
    const Common::shared_ptr<Core::Device> controller = Core::findParentController(device);
    // True only for an array controller parent, so a SEP under a host bus adapter gets the reset
    // switch without the hot-plug switch.
    const bool belowController =
        controller && controller->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    const Common::shared_ptr<Core::Capability> root(new Core::Capability());
    const Common::shared_ptr<Core::Capability> file =
        makeClass(ATTR_NAME_FIRMWARE_FILE_NAME, ATTR_VALUE_INSTANCE_TYPE_FILE, ATTR_VALUE_CARDINALITY_SINGLE,
                  ATTR_VALUE_INSTANCE_RANGE_OPEN);
    // The open file class carries one empty default instance as its placeholder.
    publishCapability(*file, makeInstance(std::string(), true, false));

    // Anything other than a controller or adapter (by the filter, a SEP) gets only the file and
    // the reset switches, keyed by its own flash product id.
    if (!device->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER) &&
        !device->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_HBA))
    {
        publishCapability(*root, file);
        addResetCapability(*root, flashProductId(device), belowController);
        return root;
    }

    const Common::shared_ptr<Core::Capability> productIds =
        makeClass(ATTR_NAME_PRODUCT_ID, ATTR_VALUE_INSTANCE_TYPE_STRING, ATTR_VALUE_CARDINALITY_SINGLE,
                  ATTR_VALUE_INSTANCE_RANGE_CLOSED);
    const Common::shared_ptr<Core::Capability> uniqueIds =
        makeClass(ATTR_NAME_UNIQUE_ID, ATTR_VALUE_INSTANCE_TYPE_DEVICE, ATTR_VALUE_CARDINALITY_MULTIPLE,
                  ATTR_VALUE_INSTANCE_RANGE_CLOSED);

    // Every product id below the device with its SEP count; a product id is
    // offered when each of its SEPs qualifies.
    const Core::DeviceList seps = sepsBelow(device);
    // counts holds the number of SEPs per normalized product id; sepIds keeps each SEP with its
    // id, so the second pass does not normalize again.
    std::map<std::string, std::size_t> counts;
    std::vector<std::pair<Common::shared_ptr<Core::Device>, std::string>> sepIds;
    for (const Common::shared_ptr<Core::Device>& sep : seps)
    {
        const std::string id = Schema::normalizeEnclosureProductId(sep);
        ++counts[id];
        sepIds.emplace_back(sep, id);
    }
    // Sum of qualifying SEPs across all ids; it becomes the maximum of the parallel batch size.
    std::uint16_t total = 0;
    // Example: id A has 3 SEPs of which 2 qualify, and id B has 1 SEP that qualifies. All three
    // unique ids are offered, only B is offered as a product id, and total ends at 3. std::map
    // visits the ids in sorted order.
    for (const auto& [id, count] : counts)
    {
        std::size_t qualifying = 0;
        for (const auto& [sep, sepId] : sepIds)
        {
            if (sepId == id && qualifies(sep))
            {
                publishCapability(*uniqueIds,
                                  makeInstance(sep->getAttributeString(ATTR_NAME_UNIQUE_ID), false, false));
                ++qualifying;
            }
        }
        // A product id is offered only when selecting it would reach no unqualified SEP; its reset
        // switches hang under its own instance.
        if (qualifying == count)
        {
            const Common::shared_ptr<Core::Capability> product = makeInstance(id, false, false);
            publishCapability(*productIds, product);
            addResetCapability(*product, id, belowController);
        }
        total = static_cast<std::uint16_t>(total + qualifying);
    }
    const bool anyProduct = hasChildren(*productIds);
    const bool anySep = hasChildren(*uniqueIds);
    // UNKNOWN is appended only after at least one real product id, so it is never offered alone.
    if (anyProduct)
    {
        publishCapability(*productIds, makeInstance(UnknownProductId, false, false));
        publishCapability(*root, productIds);
    }
    if (anySep)
    {
        publishCapability(*root, uniqueIds);
    }
    // With no qualifying SEP the root stays empty: no file, batch or flash type class is offered.
    if (!anyProduct && !anySep)
    {
        return root;
    }
    publishCapability(*root, file);
    const Common::shared_ptr<Core::Capability> batch =
        makeClass(ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE, ATTR_VALUE_INSTANCE_TYPE_NUMERIC,
                  ATTR_VALUE_CARDINALITY_SINGLE, ATTR_VALUE_INSTANCE_RANGE_OPEN);
    // The batch size defaults to 0, with a range from 0 to total set as attributes after
    // publishing.
    publishCapability(*batch, makeInstance(static_cast<unsigned short>(0), true, false));
    publishCapability(*root, batch);
    batch->setAttribute(Core::Attribute(ATTR_NAME_MAXIMUM_VALUE, Common::uintToString(total)));
    batch->setAttribute(Core::Attribute(ATTR_NAME_MINIMUM_VALUE, "0"));
    const Common::shared_ptr<Core::Capability> flashType =
        makeClass(ATTR_NAME_FLASH_TYPE, ATTR_VALUE_INSTANCE_TYPE_STRING, ATTR_VALUE_CARDINALITY_SINGLE,
                  ATTR_VALUE_INSTANCE_RANGE_CLOSED);
    // Serial is both default and current; parallel is offered but not current.
    publishCapability(*flashType, makeInstance(ATTR_VALUE_FLASH_TYPE_SERIAL, true, true));
    publishCapability(*flashType, makeInstance(ATTR_VALUE_FLASH_TYPE_PARALLEL, false, false));
    publishCapability(*root, flashType);
    return root;
}

// --- Below a controller or adapter ---------------------------------------

Core::OperationReturn WriteFlashSEPFirmware::visit(Schema::ArrayController& controller)
{
    // An array controller serves as both the BMIC transport (pause and resume) and the scan
    // transport.
    return flashControllerSEPs(controller, &controller, controller);
}

Core::OperationReturn WriteFlashSEPFirmware::visit(Schema::HostBusAdapter& adapter)
{
    // An adapter has no BMIC transport, so nullptr is passed and only its SCSI side is used for
    // rescans.
    return flashControllerSEPs(adapter, nullptr, adapter);
}

Core::OperationReturn WriteFlashSEPFirmware::validateControllerArguments() const
{
    // Each check adds its status to the same result, so several missing arguments are reported
    // together.
    Core::OperationReturn result;
    if (!hasArgument(ATTR_NAME_BUFFER_ADDRESS))
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_BUFFER_ADDRESS, result);
    }
    if (!hasArgument(ATTR_NAME_BUFFER_SIZE))
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_BUFFER_SIZE, result);
    }
    const bool uniqueIds = hasArgument(ATTR_NAME_UNIQUE_ID);
    // A product id of "UNKNOWN" counts as no selection but still counts as given for the product
    // id presence check. Example: with only PRODUCT_ID=UNKNOWN, no product id status is raised but
    // UNIQUE_ID is reported missing.
    const bool productId =
        hasArgument(ATTR_NAME_PRODUCT_ID) && getArgumentString(ATTR_NAME_PRODUCT_ID) != UnknownProductId;
    if (!uniqueIds && !hasArgument(ATTR_NAME_PRODUCT_ID))
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_PRODUCT_ID, result);
    }
    if (!uniqueIds && !productId)
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_UNIQUE_ID, result);
    }
    if (hasArgument(ATTR_NAME_RESCAN_DELAY))
    {
        // The delay text must convert to milliseconds that rescanDelayMs accepts; a text it
        // refuses marks the argument invalid.
        if (!MultiSEPFlashRun::rescanDelayMs(getArgumentString(ATTR_NAME_RESCAN_DELAY)))
        {
            Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_RESCAN_DELAY, result);
        }
    }
    // Selecting by both unique ids and a real product id replaces every status gathered so far
    // with a plain failure carrying the invalid-combination reason.
    if (uniqueIds && productId)
    {
        result = Core::OperationReturn(ATTR_VALUE_STATUS_FAILURE);
        result.addAttribute(
            Core::Attribute(ATTR_NAME_OPERATION_FAILURE_REASON,
                            ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT_COMBINATION));
    }
    return result;
}

Core::OperationReturn WriteFlashSEPFirmware::flashControllerSEPs(Core::Device& device,
                                                                 Interface::SysMod::BMICDevice* bmic,
                                                                 Interface::SysMod::SCSIDevice& scan)
{
    // The image is read only when all argument checks passed; otherwise MultiSEPFlashRun is still
    // given the failed result, with an empty image span.
    Core::OperationReturn result = validateControllerArguments();
    std::optional<FlashImage> image;
    if (result.isSuccess())
    {
        image = readImageArguments(*this, result);
    }
    MultiSEPFlashRun run(*this, device.GetSharedPtr(), bmic, scan);
    return run.run(result, image ? image->bytes : std::span<const std::uint8_t>());
}

// --- One SEP --------------------------------------------------------------

Core::OperationReturn WriteFlashSEPFirmware::visit(Schema::SEP& sep)
{
    // Buffer arguments take precedence: a SEP given both a registered image and a file name is
    // flashed from the image.
    if (hasImageArguments(*this))
    {
        return flashSEPFromBuffer(sep);
    }
    Core::OperationReturn result;
    if (!hasArgument(ATTR_NAME_FIRMWARE_FILE_NAME))
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_FIRMWARE_FILE_NAME, result);
        return result;
    }
    std::uint32_t length = 0;
    std::vector<std::uint8_t> file;
    // readFirmwareFile fills both the byte vector and the length; only the first length bytes are
    // flashed.
    readFirmwareFile(getArgumentString(ATTR_NAME_FIRMWARE_FILE_NAME), length, file, result);
    if (!result.isSuccess())
    {
        return result;
    }
    // The read status travels into flashSEP, which starts from it.
    return flashSEP(sep, std::span<const std::uint8_t>(file.data(), length), result);
}

Core::OperationReturn WriteFlashSEPFirmware::flashSEPFromBuffer(Schema::SEP& sep)
{
    Core::OperationReturn result;
    const std::optional<FlashImage> image = readImageArguments(*this, result);
    // On a missing or unreadable image, readImageArguments leaves the reason in result, and that
    // result is returned as is.
    if (!image)
    {
        return result;
    }
    return flashSEP(sep, image->bytes, result);
}

Core::OperationReturn WriteFlashSEPFirmware::flashSEP(Schema::SEP& sep, std::span<const std::uint8_t> image,
                                                      Core::OperationReturn result)
{
    const Common::shared_ptr<Core::Device> device = sep.GetSharedPtr();
    const Common::shared_ptr<Core::Device> controller = controllerInFront(device);
    const bool behindController = static_cast<bool>(controller);
    // Both switches default to TRUE; only an explicit other value turns off the reset or keeps
    // hot-plug events enabled.
    const bool resetRequested =
        !hasArgument(ATTR_NAME_RESET_SEP) || argumentEquals(ATTR_NAME_RESET_SEP, ATTR_VALUE_RESET_SEP_TRUE);
    const bool disableHotplug =
        !hasArgument(ATTR_NAME_DISABLE_HOTPLUG_EVENTS) ||
        argumentEquals(ATTR_NAME_DISABLE_HOTPLUG_EVENTS, ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE);

    if (behindController)
    {
        // A refused pause is recorded in result, which skips the download below, but the resume at
        // the end still runs.
        FlashActivityControl::pause(sep, *controller, disableHotplug, result);
    }

    // A SEP that does not qualify is not flashed; the result then carries only what the pause left
    // in it.
    if (result.isSuccess() && qualifies(device))
    {
        const std::string productId = flashProductId(device);
        FlashProductInfo info;
        // Defaults for a model without a table row. The 4096-byte chunk size is used only by the
        // offsets-save-defer worker.
        info.m_mode = FlashProductInfo::ModeDeferThenActivate;
        info.m_chunkSize = 4096;
        lookupFlashProductInfo(device, info);
        Common::Log::printf(Common::Log::FlashProgress, "Flash started");
        if (info.m_mode == FlashProductInfo::ModeDeferThenActivate)
        {
            // The steps run in order: pause the SEP's activity, download, optionally reset and
            // wait, then resume. The result is read from the worker after each step.
            ModeEFSEPFlashThreadable worker(device, productId, image, behindController);
            worker.pauseActivity();
            worker.flash();
            result = worker.result();
            if (resetRequested)
            {
                worker.resetSEP();
                result = worker.result();
                // Only a controller can say whether the SEP is back.
                const bool flashError =
                    result.attributeEquals(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR);
                // The wait runs only when an activation was actually sent, the SEP sits behind an
                // array controller, and the result is success or a device flash error; any other
                // failure skips it.
                if (worker.activationSent() && behindController && (result.isSuccess() || flashError))
                {
                    Common::Log::printf(Common::Log::FlashProgress,
                                        "Waiting for the SEP to come back online after reset");
                    // The budget is counted in polls, not read off the clock:
                    // at most five questions and four sleeps, however long a
                    // question takes.
                    std::int64_t budgetMs = BackOnlineBudgetMs;
                    // With a 60000 ms budget and 15000 ms polls the budget goes 60000, 45000,
                    // 30000, 15000, 0. A fifth negative answer meets the zero budget and fails the
                    // worker.
                    while (!worker.isBackOnline())
                    {
                        if (budgetMs <= 0)
                        {
                            Common::Log::printf(Common::Log::FlashProgress,
                                                "WARNING: Device did not answer ping after 60 seconds!");
                            // fail sets the worker's result, which the resume step below then
                            // carries into result.
                            worker.fail("SEP not found after its reset");
                            break;
                        }
                        Common::sleep(BackOnlinePollMs);
                        budgetMs -= BackOnlinePollMs;
                    }
                }
            }
            // Resume runs whether or not the reset or the wait succeeded, and its result is the
            // one this path returns.
            worker.resumeActivity();
            result = worker.result();
        }
        else if (info.m_mode == FlashProductInfo::ModeOffsetsAndSave)
        {
            // The offsets-and-save worker does its whole download in one run call, with no reset
            // or back-online steps.
            Mode7SEPFlashThreadable worker(device, productId, image, behindController);
            worker.run();
            result = worker.result();
        }
        else if (info.m_mode == FlashProductInfo::ModeOffsetsSaveDefer)
        {
            // Only this worker takes the chunk size, from the table row or the 4096 default.
            ModeESEPFlashThreadable worker(device, productId, image, info.m_chunkSize, behindController);
            worker.run();
            result = worker.result();
        }
    }

    if (behindController)
    {
        // Whatever the download did, the activity paused for it resumes; a
        // refusal is reported beside a failed download too.
        FlashActivityControl::resume(sep, *controller, result);
    }
    return result;
}

} // namespace Operations
