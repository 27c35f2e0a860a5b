/*
 * Offers and runs the flash of the array controller's write-cache module. The filter starts from
 * the shared controller flash verdict and, only when that allows the flash, checks in turn that
 * the controller programs modules, that its cache is supported and that it is installed, giving
 * the first missing condition as the reason. The visit sends the image to write-cache module 0
 * through ModuleImageFlash::flash.
 */
#include "operations/write/WriteFlashFBWC.h"

#include "commands/ControllerCommandTraits.h"
#include "core/Filter.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"
#include "operations/write/FlashFilterChain.h"
#include "operations/write/ModuleImageFlash.h"
#include "schema/ArrayController.h"

namespace Operations
{

namespace
{

class WriteFlashFBWCFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn verdict = controllerFlashVerdict(device, true);
        if (!verdict.isAllowed())
        {
            return verdict;
        }
        // Each test runs only after those before it pass, so a controller without cache support
        // never reports not-installed.
        if (!ModuleImageFlash::programsModules(*device))
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED);
        }
        else if (!device->isAttributeTrue(ATTR_NAME_ROSSEK_CACHE_SUPPORTED))
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_WRITE_CACHE_NOT_SUPPORTED);
        }
        else if (!device->isAttributeTrue(ATTR_NAME_ROSSEK_CACHE_INSTALLED))
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_WRITE_CACHE_NOT_INSTALLED);
        }
        return verdict;
    }
};

} // namespace

WriteFlashFBWC::WriteFlashFBWC() : Core::DeviceOperation(RunInPasses) {}

std::string WriteFlashFBWC::name() const
{
    return OPERATION_WRITE_FLASH_FBWC;
}

Core::DeviceOperation::EnAction WriteFlashFBWC::action() const
{
    return ACTION_WRITE;
}

Common::shared_ptr<Core::Filter> WriteFlashFBWC::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashFBWCFilter());
}

Common::shared_ptr<Core::Capability> WriteFlashFBWC::capability(Common::shared_ptr<Core::Device>)
{
    return ModuleImageFlash::fileCapability(*this);
}

Core::OperationReturn WriteFlashFBWC::visit(Schema::ArrayController& controller)
{
    // Module number and final argument are fixed at 0; no attribute of the controller selects
    // them.
    return ModuleImageFlash::flash<FlashFBWCTrait>(
        *this, controller, ModuleImageFlash::index(ModuleImageFlash::Module::WriteCache, 0), 0);
}

} // namespace Operations
