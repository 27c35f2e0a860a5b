/*
 * Runs a SEP flash in phases. run pauses background activity and downloads the image with a single
 * mode 0x0E command. The driver then calls resetSEP to send the 0x0F activation, and isBackOnline
 * to find the SEP again through the identity captured at construction. The download's outcome in
 * m_result steers the later steps: only a success or a device flash error counts as usable, and a
 * flash error blocks the reset unless the model allows it. Failed results carry the device's
 * unique id.
 */
#include "operations/write/ModeEFSEPFlashThreadable.h"

#include "commands/ExecuteAndReport.h"
#include "commands/FlashSESFirmware.h"
#include "common/Log.h"
#include "common/NumberConversion.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/write/FlashProductTable.h"
#include "schema/SEP.h"

namespace Operations
{

namespace
{

// The same buffer id goes into both the download command and the activation command.
constexpr std::uint8_t BufferId = 0;

} // namespace

// m_sepDevice is null when the device is not a Schema::SEP. The identity is taken here, before any
// command can restart the SEP.
ModeEFSEPFlashThreadable::ModeEFSEPFlashThreadable(Common::shared_ptr<Core::Device> sep,
                                                   std::string productId, std::span<const std::uint8_t> image,
                                                   bool behindController)
    : SEPFlashThreadable(sep, productId, image, behindController),
      m_sepDevice(dynamic_cast<Schema::SEP*>(sep.get())), m_identity(sep, behindController, productId)
{
}

std::uint16_t ModeEFSEPFlashThreadable::deviceIndex() const
{
    // Gives 0 for a device that is not a SEP; the index only appears in log lines.
    return m_sepDevice != nullptr ? m_sepDevice->GetDeviceIndex() : 0;
}

void ModeEFSEPFlashThreadable::run()
{
    pauseActivity();
    flash();
}

void ModeEFSEPFlashThreadable::flash()
{
    // Raw-download models get raw offset pieces; every other model gets the S-record text form of
    // the same save-and-defer download.
    const std::uint32_t mode = isRawDownloadProductId(m_productId) ? FlashSESFirmware::ModeOffsetsSaveDefer
                                                                   : FlashSESFirmware::ModeSRecordsSaveDefer;
    const std::string location = m_identity.location();
    const unsigned index = deviceIndex();
    Common::Log::printf(Common::Log::FlashProgress, "Flash started (Mode E) : SEP at %s (%u)",
                        location.c_str(), index);
    // Without a SEP device nothing is sent, and the success or failure line reflects m_result as
    // it already stands.
    if (m_sepDevice != nullptr)
    {
        FlashSESFirmware command(mode, m_image, PieceSize, BufferId);
        executeAndReport(command, *m_sepDevice, m_result);
        noteDelivery(command);
        Common::Log::printf(Common::Log::FlashProgress, "Flash finished (Mode E) : SEP at %s (%u)",
                            location.c_str(), index);
        // For a flash error, the command's failed information is added as additional status text.
        if (m_result.attributeEquals(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR))
        {
            m_result.addAttribute(Core::Attribute(ATTR_NAME_ADDITIONAL_STATUS,
                                                  Common::uintToString(command.failedInformation())));
            Common::Log::printf(Common::Log::FlashProgress, "%s", ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR);
        }
    }
    if (m_result.isSuccess())
    {
        Common::Log::printf(Common::Log::FlashProgress, "Flash succeeded (Mode E) : SEP at %s (%u)",
                            location.c_str(), index);
    }
    else
    {
        // Only a failure gets the unique id here; a successful reset adds it in resetSEP instead.
        addUniqueId(m_result);
        Common::Log::printf(Common::Log::FlashProgress, "Flash failed (Mode E) : SEP at %s (%u)",
                            location.c_str(), index);
    }
}

bool ModeEFSEPFlashThreadable::downloadEndedUsable() const
{
    return m_result.isSuccess() ||
           m_result.attributeEquals(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR);
}

void ModeEFSEPFlashThreadable::resetSEP()
{
    // A failure other than a flash error, or a device that is not a SEP, returns here without
    // sending the activation.
    if (!downloadEndedUsable() || m_sepDevice == nullptr)
    {
        return;
    }
    if (!m_result.isSuccess())
    {
        // A flash error: the model decides whether the SEP may activate
        // what it holds.
        const std::optional<FlashProductInfo> info = findFlashProductInfo(m_productId);
        if (!info || info->m_resetOnFlashError == 0)
        {
            return;
        }
    }
    Core::OperationReturn reset;
    // The activation carries no image bytes.
    FlashSESFirmware command(FlashSESFirmware::ModeActivate, {}, PieceSize, BufferId);
    const std::string location = m_identity.location();
    const unsigned index = deviceIndex();
    Common::Log::printf(Common::Log::FlashProgress, "Resetting SEP (Mode F) : SEP at %s (%u)",
                        location.c_str(), index);
    executeAndReport(command, *m_sepDevice, reset);
    // Set once the command has been sent, whatever the SEP answered.
    m_activationSent = true;
    // m_restarting is true only for an accepted activation.
    m_restarting = reset.isSuccess();
    // The result of a successful download is replaced by the reset's result, so a refused reset
    // fails the flash. A flash error is kept, and the reset's answer reaches only the log.
    if (m_result.isSuccess())
    {
        m_result = reset;
        addUniqueId(m_result);
    }
    Common::Log::printf(Common::Log::FlashProgress,
                        reset.isSuccess() ? "Reset succeeded (Mode F) : SEP at %s (%u)"
                                          : "Reset failed (Mode F) : SEP at %s (%u)",
                        location.c_str(), index);
}

bool ModeEFSEPFlashThreadable::isBackOnline()
{
    // A download that neither succeeded nor hit a flash error never led to a reset, so there is
    // nothing to search for.
    if (!downloadEndedUsable())
    {
        return false;
    }
    Common::Log::printf(Common::Log::FlashProgress, "Discovering SEP after reset (%u)",
                        static_cast<unsigned>(deviceIndex()));
    return m_identity.isBackOnline();
}

} // namespace Operations
