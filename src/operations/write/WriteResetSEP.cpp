/*
 * Resets a SEP by sending one activation through FlashSESFirmware with no image, buffer id 0 and
 * the 4096 chunk size. The command's outcome is reported through executeAndReport into the result
 * returned.
 */
#include "operations/write/WriteResetSEP.h"

#include "commands/ExecuteAndReport.h"
#include "commands/FlashSESFirmware.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"
#include "operations/write/WriteResetSEPFilter.h"
#include "schema/SEP.h"

namespace Operations
{

namespace
{

constexpr std::uint32_t ActivationChunkSize = 4096;

} // namespace

WriteResetSEP::WriteResetSEP() : Core::DeviceOperation(RunInPasses) {}

std::string WriteResetSEP::name() const
{
    return OPERATION_WRITE_RESET_SEP;
}

Core::DeviceOperation::EnAction WriteResetSEP::action() const
{
    return ACTION_WRITE;
}

Common::shared_ptr<Core::Filter> WriteResetSEP::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteResetSEPFilter());
}

Core::OperationReturn WriteResetSEP::visit(Schema::SEP& sep)
{
    Core::OperationReturn result;
    // The chunk size is passed although the empty image gives nothing to split.
    FlashSESFirmware activate(FlashSESFirmware::ModeActivate, {}, ActivationChunkSize, 0);
    executeAndReport(activate, sep, result);
    return result;
}

} // namespace Operations
