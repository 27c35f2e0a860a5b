/*
 * Checks ATA and NVMe command classes against scripted transports that record the timeout each
 * request carries and write back fixed registers, a sense response code and reply bytes. The ATA
 * tests run commands more than once on one transport: registers must be copied back even when the
 * send fails, and status fields must be decoded from named registers. Identify data must come back
 * with the byte pairs of its text and name words exchanged, but only after a successful send. The
 * NVMe test checks that the timeout reaches the transport and that the send's result becomes the
 * result of execute.
 */
#include "commands/ATACommands.h"
#include "commands/NVMECommands.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace
{

using Registers = ATACommand::Registers;

// An ATA transport that answers with scripted registers (and data).
class ScriptedAtaDevice : public Interface::SysMod::ATADevice
{
public:
    // Hands the scripted registers and sense response code to every request, whatever m_ok says.
    // It copies only as many data bytes as both buffers hold, so an empty m_data leaves the
    // request's buffer untouched.
    bool send(Interface::SysMod::Command::ATARequest& request) override
    {
        ++m_sends;
        m_timeout = request.m_timeout;
        request.m_returnedRegisters = m_registers;
        request.m_senseResponseCode = m_senseResponseCode;
        std::copy(m_data.begin(), m_data.begin() + std::min(m_data.size(), request.m_data.size()),
                  request.m_data.begin());
        return m_ok;
    }

    Registers m_registers{};
    // The tests expect 0x72 here to read as no fixed-format sense, and 0x70 as fixed-format sense.
    std::uint8_t m_senseResponseCode = 0x72;
    std::vector<std::uint8_t> m_data;
    bool m_ok = true;
    int m_sends = 0;
    std::uint32_t m_timeout = 0;
};

// The failing send still fills resultRegisters, and the text form is each register as two
// upper-case hex digits in register order, separated by single spaces. With register 0 at 0x04 the
// command reports aborted; with 0x40 it does not.
TEST(AtaCommand, RegistersAreCopiedAfterEverySendAndPrintedAsHexPairs)
{
    ScriptedAtaDevice device;
    device.m_registers = {0x04, 0x00, 0x01, 0x00, 0x10, 0x00, 0x00, 0x40, 0x00, 0xE0, 0x51};
    device.m_ok = false;
    ATAGetSanitizeStatus command;
    command.setTimeout(15);

    EXPECT_FALSE(command.execute(device));
    EXPECT_EQ(device.m_timeout, 15u);
    EXPECT_EQ(command.resultRegisters(), device.m_registers);
    EXPECT_EQ(command.resultRegistersText(), "04 00 01 00 10 00 00 40 00 E0 51");
    EXPECT_TRUE(command.aborted());
    EXPECT_FALSE(command.hasFixedSense());

    // The same command object is executed again, so aborted and hasFixedSense must be recomputed
    // from the second send rather than kept from the first.
    device.m_registers[0] = 0x40;
    device.m_senseResponseCode = 0x70;
    device.m_ok = true;
    EXPECT_TRUE(command.execute(device));
    EXPECT_FALSE(command.aborted());
    EXPECT_TRUE(command.hasFixedSense());
}

// The status word joins Count15To8 (0x40) and Count7To0 (0x00) into 0x4000, and progress joins
// Lba15To8 (0x80) and Lba7To0 (0x00) into 0x8000. The flag is bit 6 of Lba47To40, and 0x40 sets
// it.
TEST(AtaCommand, SanitizeStatusWordProgressAndUpperCountFlag)
{
    ScriptedAtaDevice device;
    using R = Interface::SysMod::Command::ATARequest::Register;
    device.m_registers[R::Count15To8] = 0x40;
    device.m_registers[R::Count7To0] = 0x00;
    device.m_registers[R::Lba15To8] = 0x80;
    device.m_registers[R::Lba7To0] = 0x00;
    device.m_registers[R::Lba47To40] = 0x40;
    ATAGetSanitizeStatus status;
    ASSERT_TRUE(status.execute(device));
    EXPECT_EQ(status.statusWord(), 0x4000);
    EXPECT_EQ(status.progress(), 0x8000);
    EXPECT_TRUE(status.flagBit6());

    // 0xBF is 1011 1111, every bit but bit 6, so the flag must read false even with all its
    // neighbours set.
    device.m_registers[R::Lba47To40] = 0xBF;
    ATAClearFailedSanitize clear;
    ASSERT_TRUE(clear.execute(device));
    EXPECT_FALSE(clear.flagBit6());
}

TEST(AtaCommand, IdentifyTextWordsReadInOrderOnlyAfterSuccess)
{
    std::vector<std::uint8_t> reply(512, 0);
    // Bytes 20 to 23 are words 10 and 11, and bytes 54 to 61 are words 27 to 30.
    const std::string serial = "BADC";    // device order: two characters per word, exchanged
    const std::string model = "IS MRDVI"; // "SIM DRIV" with each pair exchanged
    std::copy(serial.begin(), serial.end(), reply.begin() + 20);
    std::copy(model.begin(), model.end(), reply.begin() + 54);
    reply[46] = '.';
    reply[47] = '1';
    reply[216] = 0x00;
    reply[217] = 0x50; // world wide name word 108: 0x5000
    reply[92] = 0x11;  // word 46, the last of the model
    reply[93] = 0x22;
    reply[94] = 0x33; // word 47: outside every text field
    reply[95] = 0x44;

    ScriptedAtaDevice device;
    device.m_data = reply;
    ATAIdentify identify;
    ASSERT_TRUE(identify.execute(device));
    // After success, the test expects exchanged pairs in words 10–11, word 23 ("1." from ".1"),
    // words 27 to 46 (bytes 92/93 become 0x22 0x11) and word 108 (0x50 moves to byte 216). Word 47
    // must stay as sent.
    const auto& data = identify.data();
    EXPECT_EQ(std::string(data.begin() + 20, data.begin() + 24), "ABCD");
    EXPECT_EQ(std::string(data.begin() + 54, data.begin() + 62), "SIM DRIV");
    EXPECT_EQ(std::string(data.begin() + 46, data.begin() + 48), "1.");
    EXPECT_EQ(data[216], 0x50);
    EXPECT_EQ(data[92], 0x22);
    EXPECT_EQ(data[94], 0x33);

    // A failed identify leaves the data as the device wrote it.
    device.m_ok = false;
    // A fresh command on the same scripted data; with the send reported as failed, the serial is
    // expected still in device order, "BADC".
    ATAIdentify failed;
    EXPECT_FALSE(failed.execute(device));
    EXPECT_EQ(std::string(failed.data().begin() + 20, failed.data().begin() + 24), "BADC");
}

class ScriptedNvmeDevice : public Interface::SysMod::NVMEDevice
{
public:
    // Writes only byte 0 of the reply, so it expects a request with a non-empty data buffer. The
    // other bytes keep whatever the command put there.
    bool send(Interface::SysMod::Command::NVMERequest& request) override
    {
        m_timeout = request.m_timeout;
        request.m_data[0] = 0x01;
        return m_ok;
    }
    bool m_ok = true;
    std::uint32_t m_timeout = 0;
};

TEST(NvmeCommand, ExecuteCopiesTheTimeoutAndAnswersTheSend)
{
    ScriptedNvmeDevice device;
    NVMEGetLogPage log;
    log.setTimeout(9);
    // Byte 1 is never written by the transport, so 0x55 is the command's own initial fill showing
    // through.
    EXPECT_TRUE(log.execute(device));
    EXPECT_EQ(device.m_timeout, 9u);
    EXPECT_EQ(log.data()[0], 0x01);
    EXPECT_EQ(log.data()[1], 0x55);

    // A different command type on the same transport: the false returned by send must become
    // execute's result.
    device.m_ok = false;
    NVMEIdentifyController identify;
    EXPECT_FALSE(identify.execute(device));
}

} // namespace
