/*
 * Saves the NVRAM of an I2C device behind an array controller to a file. visit requires both
 * arguments, reads NVRAMAccess::Size bytes from offset 0 through the pass-through command, and
 * writes them to the file. A failed write replaces the result with a failure that carries errno.
 * capability publishes the output file name next to the I2C ids that NVRAMAccess lists.
 */
#include "operations/write/ReadNVRAM.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/ExecuteAndReport.h"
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
#include <cerrno>
#include <cstdio>

namespace Operations
{

namespace
{

// Writes the bytes to a new file; false (errno set) when the file cannot be
// made or written whole.
bool writeFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    // Cleared first so that the errno the caller reads after a failure comes from fopen, fwrite or
    // fclose.
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write, and a failed close also counts as failure,
    // since buffered bytes may not reach the file.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

} // namespace

ReadNVRAM::ReadNVRAM() : Core::DeviceOperation(RunInPasses) {}

std::string ReadNVRAM::name() const
{
    return OPERATION_READ_NVRAM;
}

Core::DeviceOperation::EnAction ReadNVRAM::action() const
{
    return ACTION_WRITE;
}

Common::shared_ptr<Core::Filter> ReadNVRAM::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new NVRAMAccess::NVRAMFilter<ReadNVRAM, false, true>());
}

Common::shared_ptr<Core::Capability> ReadNVRAM::capability(Common::shared_ptr<Core::Device> device)
{
    const Common::shared_ptr<Core::Capability> file(new Core::CapabilityClass(
        ATTR_NAME_OUTPUT_FILE_NAME, ATTR_VALUE_INSTANCE_TYPE_STRING, ATTR_VALUE_CARDINALITY_SINGLE,
        ATTR_VALUE_ACTION_ABSOLUTE, ATTR_VALUE_INSTANCE_RANGE_OPEN));
    publishCapability(*file, Common::shared_ptr<Core::Capability>(
                                 new Core::CapabilityInstance(std::string(), true, false)));
    // Passing false here matches the false given to NVRAMAccess::index in visit.
    return NVRAMAccess::capability(*this, {file}, NVRAMAccess::i2cIds(device, false));
}

Core::OperationReturn ReadNVRAM::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    // Both arguments are checked before anything is sent; when one is missing, the result already
    // holds the status.
    if (!requireArguments(*this, {ATTR_NAME_OUTPUT_FILE_NAME, ATTR_NAME_BMIC_I2C_ID}, result))
    {
        return result;
    }
    // The id is converted to one byte.
    const std::uint8_t id = Common::stringToUInt8(getArgumentString(ATTR_NAME_BMIC_I2C_ID));
    // Reads from offset 0 for NVRAMAccess::Size bytes.
    SenseControllerCommand<NVRAMPassThroughTrait> read(NVRAMAccess::index(id, false), 0, NVRAMAccess::Size);
    executeAndReport(read, controller, result);
    if (!result.isSuccess())
    {
        return result;
    }
    // The block may have grown to a longer reply the controller gave before;
    // the NVRAM is its first bytes.
    if (!writeFile(getArgumentString(ATTR_NAME_OUTPUT_FILE_NAME),
                   read.reply().bytes().first(NVRAMAccess::Size)))
    {
        // Copied at once, before any later call can change errno.
        const int error = errno;
        // The successful command result is replaced entirely; the run fails with the errno
        // attached.
        result = Core::OperationReturn(ATTR_VALUE_STATUS_FAILURE);
        result.addAttribute(
            Core::Attribute(ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO, Common::intToString(error)));
    }
    return result;
}

} // namespace Operations
