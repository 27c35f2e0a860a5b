#pragma once

#include "common/SharedPtr.h"
#include "core/Device.h"
#include "core/DeviceOperation.h"
#include "core/OperationReturn.h"
#include "operations/write/FlashProductInfo.h"
#include "operations/write/SEPFlashThreadable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Interface::SysMod
{
class BMICDevice;
class SCSIDevice;
} // namespace Interface::SysMod

namespace Operations
{

// One flash of the SEPs below an array controller or a host bus adapter, as
// the SEP firmware flash operation asks for it: select the SEPs (by product
// id, or by the unique ids given, in their order; all of one flash model), pause the controller's
// background activity, make one worker per flashable SEP in box order, run
// them one after the other or in parallel batches of threads, reset, wait
// and rescan when asked, resume, and report every failed SEP at once
// (ATTR_VALUE_STATUS_OPERATION_RETURN_LIST).
//
// Each worker decides its own reset from its own result. A pause or resume
// the controller refuses fails the run (a refused pause flashes nothing; a
// refused resume is listed beside the SEPs' failures); the rescan's outcome
// is not examined. A failure of the run itself, not listed per SEP, says how
// far the image got (ATTR_NAME_IMAGE_DELIVERY): nothing sent, or sent whole
// to every SEP before a refused resume. A SEP not found again after its
// reset, and a SEP whose thread could not be started, are failures of that
// SEP. After a parallel run each SEP is reset and resumed in turn, then all
// are waited for once. The run owns its workers and threads and joins every
// thread before it reads a result.
class MultiSEPFlashRun
{
public:
    // `bmic` is the controller's transport for pause and resume (none below
    // a host bus adapter); `scan` rescans the controller after resets.
    MultiSEPFlashRun(const Core::DeviceOperation& operation, Common::shared_ptr<Core::Device> device,
                     Interface::SysMod::BMICDevice* bmic, Interface::SysMod::SCSIDevice& scan);

    // The run over the image; `result` holds the argument checks so far.
    Core::OperationReturn run(Core::OperationReturn result, std::span<const std::uint8_t> image);

    // The wait after resets that ATTR_NAME_RESCAN_DELAY asks for: its decimal
    // seconds in milliseconds; none for a negative delay or one whose
    // milliseconds do not fit 32 bits.
    static std::optional<std::uint32_t> rescanDelayMs(const std::string& text);

private:
    void select(Core::OperationReturn& result);
    // Refuses (ARGUMENT_INVALID on `argument`) a selection of SEPs of more
    // than one flash model, and forgets it.
    void refuseMixedModels(const char* argument, Core::OperationReturn& result);
    void order();
    void makeWorkers(std::span<const std::uint8_t> image);
    void serialFlash();
    void parallelFlash(Core::OperationReturn& result);
    void rescan();
    void publishFailures(Core::OperationReturn& result) const;
    bool known() const;

    const Core::DeviceOperation& m_operation;
    Common::shared_ptr<Core::Device> m_device;
    Interface::SysMod::BMICDevice* m_bmic;
    Interface::SysMod::SCSIDevice& m_scan;
    bool m_behindController;
    bool m_resetRequested;
    bool m_disableHotplug;
    bool m_serial;
    bool m_skipRescan = false;
    std::string m_productId;
    Core::DeviceList m_selected;
    std::uint16_t m_batch = 0;
    FlashProductInfo m_info;
    std::vector<std::unique_ptr<SEPFlashThreadable>> m_workers;
};

} // namespace Operations
