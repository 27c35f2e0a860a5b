#include "SimTestSupport.h"

#include "platform/sim/InquiryHandlers.h"

#include <gtest/gtest.h>

namespace
{

using namespace Platform::Sim;
using namespace SimTest;

class SimInquiry : public ::testing::Test
{
protected:
    // INQUIRY through the CSMI adapter to a SAS address; the data returned.
    Bytes inquiry(const Address8& address, std::uint8_t allocation = 116)
    {
        return send(address, {0x12, 0, 0, 0, allocation, 0});
    }
    // A vital product data page.
    Bytes inquiryPage(const Address8& address, std::uint8_t page, std::uint8_t allocation = 116)
    {
        return send(address, {0x12, 0x01, page, 0, allocation, 0});
    }
    Bytes send(const Address8& address, const Bytes& cdb)
    {
        SspReply reply = sendSsp(*m_machine, m_machine->adapter("hba1")->nodePath, address, cdb, 116);
        m_scsiStatus = reply.scsiStatus;
        return reply.data;
    }

    std::shared_ptr<Machine> m_machine = Topology::builtIn();
    std::uint8_t m_scsiStatus = 0xFF;
};

TEST_F(SimInquiry, DevicesAnswerTheirPeripheralTypeAndIdentity)
{
    struct Case
    {
        const char* id;
        std::uint8_t peripheral;
    };
    for (const Case& c : {Case{"hba1.enc1.bay2", 0x00}, Case{"hba1.tape1", 0x01},
                          Case{"hba1.enc1.sepA", 0x0D}, Case{"hba1.enc1.expanderA", 0x1F}})
    {
        const Target& target = *m_machine->target(c.id);
        Bytes data = inquiry(target.paths[0].sasAddress);
        ASSERT_EQ(m_scsiStatus, 0) << c.id;
        ASSERT_EQ(data.size(), Inquiry::StandardSize) << c.id;
        EXPECT_EQ(data[0], c.peripheral) << c.id;
        EXPECT_EQ(data[4], Inquiry::StandardSize - 5) << c.id;
        EXPECT_EQ(std::string(data.begin() + 8, data.begin() + 16), "SIMSTOR ") << c.id;
        std::string product(16, ' ');
        product.replace(0, target.product.size(), target.product);
        EXPECT_EQ(std::string(data.begin() + 16, data.begin() + 32), product) << c.id;
    }
}

TEST_F(SimInquiry, RevisionFollowsAFlashAndTheAnswerIsCutToTheAllocationLength)
{
    Target& sep = *m_machine->target("hba1.enc1.sepA");
    m_machine->setRevision(sep, "1.52");
    Bytes data = inquiry(sep.paths[0].sasAddress);
    EXPECT_EQ(std::string(data.begin() + 32, data.begin() + 36), "1.52");

    EXPECT_EQ(inquiry(sep.paths[0].sasAddress, 5).size(), 5u);

    // A vital product data page the device does not offer.
    EXPECT_TRUE(inquiryPage(sep.paths[0].sasAddress, 0xB1).empty());
    EXPECT_EQ(m_scsiStatus, 0x02);
}

} // namespace

namespace
{

using namespace Platform::Sim;
using namespace SimTest;

class SimVitalProductData : public SimInquiry
{
};

TEST_F(SimVitalProductData, SepListsItsPagesSerialAndIdentifiers)
{
    const Target& sep = *m_machine->target("hba1.enc1.sepA");
    const Address8& address = sep.paths[0].sasAddress;

    EXPECT_EQ(inquiryPage(address, 0x00), (Bytes{0x0D, 0x00, 0x00, 0x03, 0x00, 0x80, 0x83}));

    Bytes serial = inquiryPage(address, 0x80);
    ASSERT_EQ(serial.size(), 4 + sep.serial.size());
    EXPECT_EQ(std::string(serial.begin() + 4, serial.end()), sep.serial);

    Bytes expected{0x0D, 0x83, 0x00, 0x20, 0x01, 0x03, 0x00, 0x10};
    expected.insert(expected.end(), sep.wwid.begin(), sep.wwid.end());
    expected.insert(expected.end(), sep.lunAddress.begin(), sep.lunAddress.end());
    expected.insert(expected.end(), {0x61, 0x93, 0x00, 0x08});
    expected.insert(expected.end(), address.begin(), address.end());
    EXPECT_EQ(inquiryPage(address, 0x83), expected);

    // Cut to the allocation length; standard data is still standard.
    EXPECT_EQ(inquiryPage(address, 0x83, 10), Bytes(expected.begin(), expected.begin() + 10));
    EXPECT_EQ(inquiry(address).size(), Inquiry::StandardSize);
}

} // namespace
