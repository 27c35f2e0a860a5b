#pragma once

#include "operations/write/SEPFlashThreadable.h"

namespace Operations
{

// Downloads the image with WRITE BUFFER mode 0x0E in pieces of the model's
// chunk size; the SEP saves it and activates it on its own terms.
class ModeESEPFlashThreadable : public SEPFlashThreadable
{
public:
    ModeESEPFlashThreadable(Common::shared_ptr<Core::Device> sep, std::string productId,
                            std::span<const std::uint8_t> image, std::uint32_t chunkSize,
                            bool behindController);

    void flash() override;

private:
    std::uint32_t m_chunkSize;
};

} // namespace Operations
