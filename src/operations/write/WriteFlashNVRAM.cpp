/*
 * Writes a registered image into an I2C device's NVRAM through the controller's NVRAM pass-through
 * and verifies it by reading the same length back. The filter and the offered I2C ids come from
 * NVRAMAccess; the capability adds a text class for the image handle and a numeric size class. The
 * visit checks the required arguments, rejects a zero size, loads the image bounded by
 * NVRAMAccess::Size and rejects the controller-board id where the controller does not offer it.
 * Only then does it send the write and the read-back, stopping at the first failure, and compare
 * the bytes.
 */
#include "operations/write/WriteFlashNVRAM.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/ExecuteAndReport.h"
#include "common/Log.h"
#include "common/NumberConversion.h"
#include "core/CapabilityClass.h"
#include "core/CapabilityInstance.h"
#include "core/Filter.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/write/FlashImageSource.h"
#include "operations/write/NVRAMAccess.h"
#include "schema/ArrayController.h"

#include <algorithm>

namespace Operations
{

namespace
{

using Common::Log;

// Single-valued, absolute, open-range numeric class; it sets no maximum, which is why the size
// class published here has none.
Common::shared_ptr<Core::Capability> numericClass(const char* name)
{
    const Common::shared_ptr<Core::Capability> capabilityClass(
        new Core::CapabilityClass(name, ATTR_VALUE_INSTANCE_TYPE_NUMERIC, ATTR_VALUE_CARDINALITY_SINGLE,
                                  ATTR_VALUE_ACTION_ABSOLUTE, ATTR_VALUE_INSTANCE_RANGE_OPEN));
    return capabilityClass;
}

} // namespace

WriteFlashNVRAM::WriteFlashNVRAM() : Core::DeviceOperation(RunInPasses) {}

std::string WriteFlashNVRAM::name() const
{
    return OPERATION_WRITE_FLASH_NVRAM;
}

Core::DeviceOperation::EnAction WriteFlashNVRAM::action() const
{
    return ACTION_WRITE;
}

Common::shared_ptr<Core::Filter> WriteFlashNVRAM::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new NVRAMAccess::NVRAMFilter<WriteFlashNVRAM, true, false>());
}

Common::shared_ptr<Core::Capability> WriteFlashNVRAM::capability(Common::shared_ptr<Core::Device> device)
{
    // The image handle is text (the handle of a registered image).
    const Common::shared_ptr<Core::Capability> address(new Core::CapabilityClass(
        ATTR_NAME_BUFFER_ADDRESS, ATTR_VALUE_INSTANCE_TYPE_STRING, ATTR_VALUE_CARDINALITY_SINGLE,
        ATTR_VALUE_ACTION_ABSOLUTE, ATTR_VALUE_INSTANCE_RANGE_OPEN));
    // Address and size each get one instance, an empty string and 0, with both instance flags
    // false.
    publishCapability(*address, Common::shared_ptr<Core::Capability>(
                                    new Core::CapabilityInstance(std::string(), false, false)));
    const Common::shared_ptr<Core::Capability> size = numericClass(ATTR_NAME_BUFFER_SIZE);
    publishCapability(*size, Common::shared_ptr<Core::Capability>(
                                 new Core::CapabilityInstance(Core::AttributeValue(0), false, false)));
    return NVRAMAccess::capability(*this, {address, size}, NVRAMAccess::i2cIds(device, true));
}

Core::OperationReturn WriteFlashNVRAM::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    // When any of the three arguments is missing, requireArguments leaves its verdict in result,
    // which is returned as is.
    if (!requireArguments(*this, {ATTR_NAME_BUFFER_ADDRESS, ATTR_NAME_BUFFER_SIZE, ATTR_NAME_BMIC_I2C_ID},
                          result))
    {
        return result;
    }
    // An empty image is refused without naming an argument, as the id 8 is
    // on a family without it (below).
    if (Common::strictDecimal(getArgumentString(ATTR_NAME_BUFFER_SIZE)) == 0u)
    {
        return Core::OperationReturn(ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    }
    // fromBuffer caps the image at NVRAMAccess::Size and records its own failure in result; an
    // empty optional returns that result unchanged.
    const std::optional<FlashImageSource> image =
        FlashImageSource::fromBuffer(*this, result, NVRAMAccess::Size);
    if (!image)
    {
        return result;
    }
    // The id is kept to one byte, so a given 264 is treated like 8 and meets the controller-board
    // check below.
    const std::uint8_t id = Common::stringToUInt8(getArgumentString(ATTR_NAME_BMIC_I2C_ID));
    // Refused before any command is sent, so an unsupported id never reaches the pass-through.
    if (id == NVRAMAccess::ControllerBoardId && !NVRAMAccess::offersControllerBoardId(controller))
    {
        return Core::OperationReturn(ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    }

    const std::span<const std::uint8_t> bytes = image->bytes();
    // The image is at most NVRAMAccess::Size bytes, so the count fits; the same length sizes the
    // write and the read-back, keeping the compare to exactly the written bytes.
    const auto length = static_cast<std::uint32_t>(bytes.size());
    Log::printf(Log::FlashProgress, "Flashing NVRAM with I2C ID of %u", static_cast<unsigned>(id));
    // index(id, true) here and index(id, false) for the read-back address the same id, both at
    // offset 0 with the same length.
    SetControllerCommand<NVRAMPassThroughTrait> write(
        Common::copy_ptr<NVRAM_PASS_THROUGH_PAYLOAD>::block(bytes), NVRAMAccess::index(id, true), 0, length);
    executeAndReport(write, controller, result);
    if (!result.isSuccess())
    {
        Log::printf(Log::FlashProgress, "Failed to flash NVRAM");
        return result;
    }

    // The read-back reuses result, so its failure replaces the write's success and returns before
    // any comparison.
    SenseControllerCommand<NVRAMPassThroughTrait> readBack(NVRAMAccess::index(id, false), 0, length);
    executeAndReport(readBack, controller, result);
    if (!result.isSuccess())
    {
        Log::printf(Log::FlashProgress, "Failed to verify (read back) NVRAM flash");
        return result;
    }
    // The image is no longer than the NVRAM, and the reply block at least
    // that long: the whole image is compared, nothing beyond it.
    const std::span<const std::uint8_t> reply = readBack.reply().bytes();
    // The size test keeps std::equal from reading past a short reply; a short reply counts as a
    // mismatch.
    if (reply.size() >= bytes.size() && std::equal(bytes.begin(), bytes.end(), reply.begin()))
    {
        Log::printf(Log::FlashProgress, "NVRAM Flash verified");
    }
    else
    {
        Log::printf(Log::FlashProgress, "NVRAM Flash verification failed (data mismatch)");
        // A mismatch replaces the read-back's success with a plain failure status.
        result = Core::OperationReturn(ATTR_VALUE_STATUS_FAILURE);
    }
    return result;
}

} // namespace Operations
