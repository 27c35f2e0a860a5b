#pragma once

#include "core/Capability.h"
#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "operations/write/FlashProductInfo.h"
#include "schema/VisitorArrayController.h"
#include "schema/VisitorHostBusAdapter.h"
#include "schema/VisitorSEP.h"

#include <cstdint>
#include <span>
#include <string>

namespace Interface::SysMod
{
class BMICDevice;
class SCSIDevice;
} // namespace Interface::SysMod

namespace Operations
{

// Writes one firmware image to SEPs: on an array controller or a CSMI host
// bus adapter to a selection of the SEPs below it, on one SEP to that SEP.
//
// Arguments (texts): the image as ATTR_NAME_BUFFER_ADDRESS, the handle of an
// image registered with Common::ImageBufferRegistry, and ATTR_NAME_BUFFER_SIZE;
// on a SEP instead ATTR_NAME_FIRMWARE_FILE_NAME, an image file. Below a
// controller: ATTR_NAME_PRODUCT_ID or ATTR_NAME_UNIQUE_ID (repeatable) to
// select, ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE, ATTR_NAME_FLASH_TYPE,
// ATTR_NAME_RESCAN_DELAY (decimal seconds, at most what 32 bits of milliseconds
// hold). Everywhere: ATTR_NAME_RESET_SEP and
// ATTR_NAME_DISABLE_HOTPLUG_EVENTS, TRUE unless given with another value.
//
// On one SEP the controller's background activity is paused (controller
// commands below an array controller, CSMI below an adapter) and always
// resumed after the download, whatever its outcome; a pause or resume the
// controller or driver refuses fails the run (a refused resume is reported
// beside a failed download). A 0xEF-mode SEP is activated after the download
// when a reset is asked for (after a flash error only where its model allows
// it) and then looked for until it answers again: asked at most five times,
// 15 seconds apart; a SEP not found by then fails the flash.
class WriteFlashSEPFirmware : public Schema::VisitorArrayController,
                              public Schema::VisitorSEP,
                              public Schema::VisitorHostBusAdapter,
                              public Core::DeviceOperation,
                              public Core::CapabilityPublisher
{
public:
    // How long a SEP activated by a single-SEP flash is looked for, counted
    // in the sleeps between two looks.
    static constexpr std::uint32_t BackOnlineBudgetMs = 60000;
    static constexpr std::uint32_t BackOnlinePollMs = 15000;

    WriteFlashSEPFirmware();

    std::string name() const override;
    EnAction action() const override;
    Common::shared_ptr<Core::Capability> capability(Common::shared_ptr<Core::Device> device) override;

    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::SEP& sep) override;
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;

    // Copies the SEP's model row over the caller's defaults; leaves them for
    // a model without one.
    static void lookupFlashProductInfo(Common::shared_ptr<Core::Device> sep, FlashProductInfo& info);
    // Adds the reset and (below an array controller) hot-plug switches under
    // the node for a reset-capable product id.
    void addResetCapability(Core::Capability& node, const std::string& productId, bool belowController);

private:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // The multi-SEP flash below a controller or adapter (MultiSEPFlashRun):
    // the BMIC transport pauses and resumes background activity (none below
    // an adapter), the scan transport rescans after resets.
    Core::OperationReturn flashControllerSEPs(Core::Device& device, Interface::SysMod::BMICDevice* bmic,
                                              Interface::SysMod::SCSIDevice& scan);
    // The argument checks of the multi-SEP flash.
    Core::OperationReturn validateControllerArguments() const;

    // The single-SEP flash from a registered image.
    Core::OperationReturn flashSEPFromBuffer(Schema::SEP& sep);
    // The single-SEP flash of the image: pause, download (and activation),
    // resume.
    Core::OperationReturn flashSEP(Schema::SEP& sep, std::span<const std::uint8_t> image,
                                   Core::OperationReturn result);
};

} // namespace Operations
