/*
 * Checks that the simulated SEP behind the CSMI adapter returns enclosure pages cut to the
 * allocation length given in the CDB. Other pages and buffers are refused with SCSI status 0x02
 * and no data. Every request goes through the fixture's send, which records the SCSI status for
 * the test to check.
 */
#include "SimTestSupport.h"

#include "platform/sim/EnclosurePageHandlers.h"

#include <gtest/gtest.h>

namespace
{

using namespace Platform::Sim;
using namespace SimTest;

class SimEnclosurePages : public ::testing::Test
{
protected:
    // A CDB through the CSMI adapter to the SEP; the data returned.
    Bytes send(const Bytes& cdb)
    {
        // Always addresses the first path of hba1.enc1.sepA with a 2048-byte buffer, whatever the
        // CDB asks for.
        const Target& sep = *m_machine->target("hba1.enc1.sepA");
        SspReply reply =
            sendSsp(*m_machine, m_machine->adapter("hba1")->nodePath, sep.paths[0].sasAddress, cdb, 2048);
        m_scsiStatus = reply.scsiStatus;
        return reply.data;
    }

    std::shared_ptr<Machine> m_machine = Topology::builtIn();
    // Starts at 0xFF so that a status check made before any send cannot pass by accident.
    std::uint8_t m_scsiStatus = 0xFF;
};

TEST_F(SimEnclosurePages, PagesAreCutToTheAllocationLength)
{
    const Bytes configuration = send({0x1C, 0x01, 0x01, 0x04, 0x0C, 0x00});
    ASSERT_EQ(m_scsiStatus, 0);
    ASSERT_GT(configuration.size(), 48u + 4 * EnclosurePages::ElementTypeCount - 1);
    EXPECT_EQ(configuration[0], 0x01);
    // Bytes 2 and 3 hold the page length after a four-byte header, so that length plus 4 equals
    // the returned size.
    EXPECT_EQ(Io::readBe16(configuration, 2) + 4u, configuration.size());
    EXPECT_EQ(configuration[10], EnclosurePages::ElementTypeCount);

    // An allocation length of 0x10 yields 16 bytes; the ten-byte CDB's 0x0C yields 12.
    EXPECT_EQ(send({0x1C, 0x01, 0x07, 0x00, 0x10, 0x00}).size(), 16u);
    EXPECT_EQ(send({0x3C, 0x01, 0xD0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x00}).size(), 12u);
    EXPECT_EQ(m_scsiStatus, 0);
}

TEST_F(SimEnclosurePages, OtherPagesAndBuffersAreRefused)
{
    // Each CDB changes one byte of an accepted form: a different page, a zero second byte, buffer
    // 0xD1, or mode 0x02.
    for (const Bytes& cdb :
         {Bytes{0x1C, 0x01, 0x02, 0x04, 0x0C, 0x00}, Bytes{0x1C, 0x00, 0x01, 0x04, 0x0C, 0x00},
          Bytes{0x3C, 0x01, 0xD1, 0, 0, 0, 0, 0, 0xA4, 0}, Bytes{0x3C, 0x02, 0xD0, 0, 0, 0, 0, 0, 0xA4, 0}})
    {
        EXPECT_TRUE(send(cdb).empty());
        EXPECT_EQ(m_scsiStatus, 0x02);
    }
}

} // namespace
