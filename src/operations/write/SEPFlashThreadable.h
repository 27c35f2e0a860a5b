#pragma once

#include "common/SharedPtr.h"
#include "common/Threadable.h"
#include "core/AttributePublisher.h"
#include "core/Device.h"
#include "core/OperationReturn.h"

#include <cstdint>
#include <span>
#include <string>

class FlashSESFirmware;

namespace Operations
{

// Writes one firmware image to one SEP and keeps the outcome in its own
// result. The SEP firmware flash operation makes one worker per SEP (the
// class by the model's flash mode) and drives it on its own thread or on the
// performing thread: pauseActivity before flash, resetSEP and isBackOnline
// after flash (for the 0xEF mode), resumeActivity last.
//
// Below a host bus adapter the worker pauses and resumes the SEP's
// background activity itself, through CSMI; below an array controller the
// operation does it with controller commands. A pause or resume the driver
// refuses fails the worker's result (when it still is a success): after a
// failed pause nothing is downloaded, since a failed result sends nothing.
//
// A failed result also says how far the image got (ATTR_NAME_IMAGE_DELIVERY):
// nothing sent (a pause refused, arguments the download refused, no thread),
// broken off with pieces unsent, every piece sent and the image refused, or
// sent whole (and something after it failed), which its status alone cannot
// tell.
//
// The image is the operation's; it must outlive the worker.
class SEPFlashThreadable : public Common::Synchronization::Threadable, public Core::AttributePublisher
{
public:
    SEPFlashThreadable(Common::shared_ptr<Core::Device> sep, std::string productId,
                       std::span<const std::uint8_t> image, bool behindController);
    ~SEPFlashThreadable() override = default;

    // The thread body: run.
    void operator()() override { run(); }
    // Pause, flash, resume.
    virtual void run();
    virtual void pauseActivity();
    virtual void flash() = 0;
    // Nothing but for the 0xEF mode.
    virtual void resetSEP() {}
    // True but for the 0xEF mode.
    virtual bool isBackOnline() { return true; }
    // Below a host bus adapter a SEP that restarts to run its new image
    // cannot take the resume until it is back: the resume is then tried
    // again every 15 seconds for up to 60 seconds before it counts as
    // refused.
    void resumeActivity();

    // The outcome; a failure with ATTR_NAME_IMAGE_DELIVERY.
    Core::OperationReturn result() const;
    // The SEP failed outside its own commands (it did not come back after
    // its reset, or its thread could not be started): a failure with its
    // unique id, unless the result already holds one.
    void fail(const char* why);

protected:
    static constexpr std::uint32_t RestartWaitMs = 60000;
    static constexpr std::uint32_t RestartPollMs = 15000;

    // A chunked WRITE BUFFER download of the whole image (modes 7 and 0x0E)
    // into the result, with the SEP's unique id added whatever the outcome.
    void downloadInPieces(std::uint32_t mode, std::uint32_t chunkSize);
    void addUniqueId(Core::OperationReturn& result) const;
    // Notes how far the image got in the download just run into m_result
    // (not sent when m_result had failed before it).
    void noteDelivery(const FlashSESFirmware& download);

    Core::OperationReturn m_result;
    Common::shared_ptr<Core::Device> m_sep;
    std::string m_productId;
    std::span<const std::uint8_t> m_image;
    bool m_behindController;
    // The SEP was told to run its new image and restarts.
    bool m_restarting = false;
    // How far the image got: an ATTR_NAME_IMAGE_DELIVERY value.
    const char* m_delivery;

private:
    // Sends the pause or resume below a host bus adapter; true when the
    // driver took it (or there is nothing to send).
    bool sendActivityControl(std::uint8_t state);
    void controlActivity(std::uint8_t state, const char* what);
};

} // namespace Operations
