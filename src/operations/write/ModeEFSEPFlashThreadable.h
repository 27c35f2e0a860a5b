#pragma once

#include "operations/write/SEPFlashThreadable.h"
#include "operations/write/SEPIdentity.h"

namespace Schema
{
class SEP;
}

namespace Operations
{

// Downloads the image with WRITE BUFFER mode 0x0E (as S-record text pieces,
// or as raw 4096-byte pieces for the models that take them), activates it on
// request with mode 0x0F, which restarts the SEP, and finds the SEP again
// afterwards. The identity to find it by is taken when the worker is made,
// before anything is sent.
class ModeEFSEPFlashThreadable : public SEPFlashThreadable
{
public:
    static constexpr std::uint32_t PieceSize = 4096;

    ModeEFSEPFlashThreadable(Common::shared_ptr<Core::Device> sep, std::string productId,
                             std::span<const std::uint8_t> image, bool behindController);

    // Pause and flash; the driver resets and resumes.
    void run() override;
    void flash() override;
    // Sends the activation after a successful download, and after a download
    // that ended in a flash error when the model allows a reset then; the
    // result keeps the flash error.
    void resetSEP() override;
    // After a success or a flash error: one search for the SEP among those
    // its controller reports now. The result stays as it is.
    bool isBackOnline() override;

    // Whether resetSEP sent the activation.
    bool activationSent() const { return m_activationSent; }
    const SEPIdentity& identity() const { return m_identity; }

private:
    bool downloadEndedUsable() const;
    std::uint16_t deviceIndex() const;

    Schema::SEP* m_sepDevice;
    SEPIdentity m_identity;
    bool m_activationSent = false;
};

} // namespace Operations
