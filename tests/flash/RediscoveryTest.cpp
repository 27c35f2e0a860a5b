// Finding a SEP again after the activation restarted it: by its address, its
// port and box, its active path, or the model rules, and never a SEP of
// another enclosure or one the snapshot could not identify. The port and box
// cases use single-domain enclosures: the two SEPs of a dual-domain
// enclosure report the same port and box, so either answers for the other.

#include "flash/SEPFlash.h"

#include "operations/write/FlashProductTable.h"
#include "operations/write/ModeEFSEPFlashThreadable.h"
#include "operations/write/SEPIdentity.h"

namespace FlashTest
{
namespace
{

using Platform::Sim::Address8;
using Platform::Sim::SepFirmware;

struct RediscoveryCase
{
    const char* name;
    const char* target;
    const char* product;
    const char* revisionBefore;
    const char* revisionAfter;
    bool newAddress;
    std::optional<std::string> newPort;
    std::optional<std::uint8_t> newBox;
    bool multiPath;
    bool found;
};

void PrintTo(const RediscoveryCase& c, std::ostream* out)
{
    *out << c.name;
}

class Rediscovery : public SEPFlashTest, public ::testing::WithParamInterface<RediscoveryCase>
{
protected:
    // Downloads and activates an image on the SEP with a worker of the 0xEF
    // mode, made (and so its snapshot taken) before anything is sent.
    std::unique_ptr<Operations::ModeEFSEPFlashThreadable> flashAndActivate(const RediscoveryCase& c)
    {
        const shared_ptr<Device> device = sep(c.target);
        const std::string productId = Operations::flashProductId(device);
        const std::vector<std::uint8_t> image = imageFor(c.product, c.revisionAfter);
        m_image = Operations::isRawDownloadProductId(productId) ? image : asSRecords(image);
        auto worker =
            std::make_unique<Operations::ModeEFSEPFlashThreadable>(device, productId, m_image, true);
        worker->flash();
        worker->resetSEP();
        EXPECT_TRUE(worker->result().isSuccess()) << worker->result().getAttributeString(ATTR_NAME_STATUS);
        EXPECT_TRUE(worker->activationSent());
        return worker;
    }

    void waitForRestart()
    {
        Platform::Clock::sleep(machine().sepFirmware().restartTime() + std::chrono::seconds(1));
    }

    std::vector<std::uint8_t> m_image;
};

TEST_P(Rediscovery, FindsTheSepByWhatItKept)
{
    const RediscoveryCase& c = GetParam();
    Platform::Sim::Target& target = m_machine.target(c.target);
    machine().setRevision(target, c.revisionBefore);
    if (!c.multiPath)
    {
        controller()->removeAttribute(ATTR_NAME_MULTI_PATH_SUPPORTED);
    }
    SepFirmware::IdentityChange change;
    if (c.newAddress)
    {
        Address8 address = target.paths.front().sasAddress;
        address[4] = static_cast<std::uint8_t>(address[4] ^ 0x5A);
        change.sasAddress = address;
    }
    change.port = c.newPort;
    change.box = c.newBox;
    machine().sepFirmware().changeIdentityOnRestart(c.target, change);

    auto worker = flashAndActivate(c);
    // While it restarts no other SEP answers for it.
    EXPECT_FALSE(worker->isBackOnline());
    waitForRestart();
    EXPECT_EQ(worker->isBackOnline(), c.found);
    EXPECT_EQ(machine().revision(target), c.revisionAfter);
}

INSTANTIATE_TEST_SUITE_P(
    SEPFlash, Rediscovery,
    ::testing::Values(RediscoveryCase{"SameAddressOtherPortAndBox", "raid1.enc1.sepA", "DE-24 SEP", "2.10",
                                      "3.00", false, "3E", 9, true, true},
                      RediscoveryCase{"NewAddressSamePortAndBox", "raid1.enc4.sepA", "DE-12 SEP", "1.40",
                                      "3.00", true, std::nullopt, std::nullopt, false, true},
                      RediscoveryCase{"NewAddressAndPortSameActivePath", "raid1.enc1.sepA", "DE-24 SEP",
                                      "2.10", "3.00", true, "3E", std::nullopt, true, true},
                      RediscoveryCase{"NewAddressAndPortWithoutMultiPath", "raid1.enc4.sepA", "DE-12 SEP",
                                      "1.40", "3.00", true, "3E", std::nullopt, false, false},
                      RediscoveryCase{"NewAddressAndBox", "raid1.enc1.sepA", "DE-24 SEP", "2.10", "3.00",
                                      true, std::nullopt, 9, true, false},
                      RediscoveryCase{"AddressShiftedUpAcrossTheRevision", "raid1.enc5.sepA", "DT-5 SEP",
                                      "1.40", "1.50", false, "3E", std::nullopt, false, true},
                      RediscoveryCase{"AddressShiftedDownAcrossTheRevision", "raid1.enc5.sepA", "DT-5 SEP",
                                      "1.50", "1.40", false, "3E", std::nullopt, false, true},
                      RediscoveryCase{"SameModelInTheSameBox", "raid1.enc6.sepA", "DN-2 SEP", "1.40", "1.50",
                                      true, "3E", std::nullopt, false, true}),
    [](const ::testing::TestParamInfo<RediscoveryCase>& info) { return std::string(info.param.name); });

// A snapshot whose identify failed holds nobody: the SEP is not taken for
// back, although it answers again at its old address.
TEST_F(SEPFlashTest, AFailedSnapshotNeverFindsTheSep)
{
    Platform::Sim::Fault identifyFails;
    identifyFails.type = Platform::Sim::FaultType::ScsiStatus;
    identifyFails.device = "raid1";
    identifyFails.request = RequestKind::Bmic;
    identifyFails.opcode = 0x15;
    identifyFails.count = 1;
    identifyFails.sense = {0x70, 0, 0x05, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x24, 0};
    machine().faults().add(identifyFails);

    const shared_ptr<Device> device = sep("raid1.enc1.sepA");
    const std::vector<std::uint8_t> image = imageFor("DE-24 SEP", "3.00");
    Operations::ModeEFSEPFlashThreadable worker(device, Operations::flashProductId(device), image, true);
    EXPECT_FALSE(worker.identity().captured());
    worker.flash();
    worker.resetSEP();
    Platform::Clock::sleep(machine().sepFirmware().restartTime() + std::chrono::seconds(1));
    EXPECT_FALSE(worker.isBackOnline());
    EXPECT_TRUE(machine().isPresent(m_machine.target("raid1.enc1.sepA")));
}

// The plain snapshot of the SES flash finds a SEP by address, port and box;
// below a host bus adapter it holds nothing and answers no at once.
TEST_F(SEPFlashTest, ThePlainSnapshotUsesNoModelRule)
{
    const Operations::SEPIdentity below(sep("raid1.enc6.sepA"));
    EXPECT_TRUE(below.captured());
    EXPECT_TRUE(below.isBackOnline());
    EXPECT_EQ(below.location(), "2E:" + std::to_string(m_machine.target("raid1.enc6.sepA").box));

    machine().log().clear();
    const Operations::SEPIdentity adapterSep(sep("hba1.enc1.sepA"));
    EXPECT_FALSE(adapterSep.behindController());
    EXPECT_FALSE(adapterSep.isBackOnline());
    EXPECT_TRUE(logged(RequestKind::Bmic).empty());
}

} // namespace
} // namespace FlashTest
