#include "SimTestSupport.h"

#include "platform/sim/InquiryHandlers.h"

#include <gtest/gtest.h>

namespace
{

using namespace Platform::Sim;
using namespace SimTest;
namespace Ssp = Io::Csmi::SspPassThrough;

class SimInquiry : public ::testing::Test
{
protected:
    // INQUIRY through the CSMI adapter to a SAS address; the data returned.
    Bytes inquiry(const Address8& address, std::uint8_t allocation = 116, std::uint8_t byte1 = 0)
    {
        OpenNode node(*m_machine, m_machine->adapter("hba1")->nodePath);
        Bytes request = sspPassThrough(0, address, Address8{}, Bytes{0x12, byte1, 0, 0, allocation, 0},
                                       Ssp::FlagRead, 116);
        EXPECT_TRUE(node.miniport(request).success);
        m_scsiStatus = Io::readU8(request, Ssp::ScsiStatus);
        const std::uint32_t count = Io::readLe32(request, Ssp::DataBytes);
        return Bytes(request.begin() + Ssp::Data, request.begin() + Ssp::Data + count);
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

    // Vital product data pages are not offered.
    EXPECT_TRUE(inquiry(sep.paths[0].sasAddress, 116, 0x01).empty());
    EXPECT_EQ(m_scsiStatus, 0x02);
}

} // namespace
