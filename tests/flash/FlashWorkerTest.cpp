// The SEP flash workers on their own: what each sends, in which order, and
// what they leave in their result.

#include "flash/SEPFlash.h"

#include "common/ThreadHandle.h"
#include "operations/write/FlashProductTable.h"
#include "operations/write/Mode7SEPFlashThreadable.h"
#include "operations/write/ModeEFSEPFlashThreadable.h"
#include "operations/write/ModeESEPFlashThreadable.h"

namespace FlashTest
{
namespace
{

// A worker of mode 7 or 0x0E with an empty image sends nothing and reports
// a success naming its SEP.
TEST_F(SEPFlashTest, AnEmptyImageSendsNothing)
{
    const shared_ptr<Device> device = sep("raid1.enc3.sepA");
    const std::string productId = Operations::flashProductId(device);
    Operations::Mode7SEPFlashThreadable mode7(device, productId, {}, true);
    Operations::ModeESEPFlashThreadable modeE(device, productId, {}, 4096, true);
    for (Operations::SEPFlashThreadable* worker : {static_cast<Operations::SEPFlashThreadable*>(&mode7),
                                                   static_cast<Operations::SEPFlashThreadable*>(&modeE)})
    {
        worker->run();
        EXPECT_TRUE(worker->result().isSuccess());
        EXPECT_EQ(worker->result().getAttributeString(ATTR_NAME_UNIQUE_ID), device->GetUniqueId());
        EXPECT_TRUE(worker->isBackOnline());
    }
    EXPECT_TRUE(logged(RequestKind::Scsi, "raid1.enc3.sepA").empty());
}

// Below a host bus adapter a worker on its own thread pauses, downloads and
// resumes, in that order, the resume once the SEP is back from the restart
// that runs its new image; below an array controller it sends no CSMI
// control at all.
TEST_F(SEPFlashTest, AWorkerBelowAnAdapterPausesAndResumesAroundItsDownload)
{
    const shared_ptr<Device> device = sep("hba1.enc1.sepA");
    const std::vector<std::uint8_t> image = imageFor("DE-12 SEP", "3.00");
    Operations::Mode7SEPFlashThreadable worker(device, Operations::flashProductId(device), image, false);
    {
        Common::Synchronization::ThreadHandle thread(worker);
        thread.join();
    }
    EXPECT_TRUE(worker.result().isSuccess());
    const std::vector<CommandLogEntry> activity = logged(RequestKind::Activity, "hba1.enc1.sepA");
    const std::vector<CommandLogEntry> writes = logged(RequestKind::Scsi, "hba1.enc1.sepA");
    ASSERT_EQ(activity.size(), 2u);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(activity[0].transport, "CSMISAS 37");
    EXPECT_LT(activity[0].sequence, writes.front().sequence);
    EXPECT_EQ(activity[1].transport, "CSMISAS 38");
    EXPECT_GT(activity[1].sequence, writes.back().sequence);
    EXPECT_EQ(machine().sepFirmware().receivedImage("hba1.enc1.sepA"), image);

    machine().log().clear();
    const shared_ptr<Device> raidSep = sep("raid1.enc2.sepA");
    const std::vector<std::uint8_t> raidImage = imageFor("DM-1 SEP", "3.00");
    Operations::Mode7SEPFlashThreadable behind(raidSep, Operations::flashProductId(raidSep), raidImage, true);
    behind.run();
    EXPECT_TRUE(behind.result().isSuccess());
    EXPECT_TRUE(logged(RequestKind::Activity).empty());
}

// A 0xEF download that failed with anything but a flash error is neither
// activated nor looked for; a successful one without its activation leaves
// nothing but the success.
TEST_F(SEPFlashTest, AFailedDeferredDownloadIsNotActivated)
{
    const shared_ptr<Device> device = sep("raid1.enc1.sepA");
    const std::string productId = Operations::flashProductId(device);
    machine().faults().add(Platform::Sim::SepFirmware::transportFailure("raid1.enc1.sepA", 1));
    const std::vector<std::uint8_t> image = imageFor("DE-24 SEP", "3.00");
    Operations::ModeEFSEPFlashThreadable failed(device, productId, image, true);
    failed.flash();
    EXPECT_EQ(failed.result().getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_COMMUNICATION_ERROR);
    EXPECT_EQ(failed.result().getAttributeString(ATTR_NAME_UNIQUE_ID), device->GetUniqueId());
    machine().log().clear();
    failed.resetSEP();
    EXPECT_FALSE(failed.activationSent());
    EXPECT_FALSE(failed.isBackOnline());
    EXPECT_TRUE(logged(RequestKind::Scsi).empty());
    EXPECT_TRUE(logged(RequestKind::Bmic).empty());

    Operations::ModeEFSEPFlashThreadable done(device, productId, image, true);
    done.flash();
    EXPECT_TRUE(done.result().isSuccess());
    EXPECT_FALSE(done.result().hasAttribute(ATTR_NAME_UNIQUE_ID));
    EXPECT_TRUE(machine().sepFirmware().activationPending("raid1.enc1.sepA"));
}

} // namespace
} // namespace FlashTest
