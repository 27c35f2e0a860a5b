/*
 * Pins payload and NVRAM structures to fixed sizes and byte offsets. Single-array payload blocks
 * are checked with sizeof alone, while structures of several fields go through expectFieldsDecode,
 * given the buffer size and, per LAYOUT_FIELD entry, a member, its offset, its width and a sample
 * value. Text fields are written into a LayoutTestBuffer with putText, decoded into the structure
 * and read back with fieldText.
 */
#include "commands/PayloadNvramLayouts.h"

#include "LayoutTestBuffer.h"

#include <gtest/gtest.h>

TEST(PayloadNvramLayoutTest, PayloadBlocksAreOneFieldOfTheirWholeSize)
{
    EXPECT_EQ(sizeof(NO_PAYLOAD::EMPTY), 512u);
    EXPECT_EQ(sizeof(DUMMY_PAYLOAD::EMPTY), 512u);
    EXPECT_EQ(sizeof(CHAR_PAYLOAD::sDatax), 512u);
    EXPECT_EQ(sizeof(READ_WRITE_BUFFER::ARRAY), 512u);
    EXPECT_EQ(sizeof(COLLECT_BUFFER_PAYLOAD::ARRAY), 16384u);
    EXPECT_EQ(sizeof(NVRAM_PASS_THROUGH_PAYLOAD::ARRAY), 256u);
    EXPECT_EQ(sizeof(FLASH_FBWC_PAYLOAD::ARRAY), 49152u);
    EXPECT_EQ(sizeof(FLASH_DRIVE_OSTREL_CARRIER_PAYLOAD::ARRAY), 32768u);
    EXPECT_EQ(sizeof(MESSAGE::pMessage), 256u);
    EXPECT_EQ(sizeof(SEPHIN_LOCAL_NVRAM::bRawNVRAM), 4096u);

    // The command array takes bytes 0 to 255 and the response the next 4096, so the last response
    // byte lands at 256 + 4095 = 4351 in a 4352-byte buffer.
    expectFieldsDecode<CLP_PASS_THROUGH_BUFFER>(
        4352, {
                  LAYOUT_FIELD(CLP_PASS_THROUGH_BUFFER, bCommand[0], 0, 1, 's'),
                  LAYOUT_FIELD(CLP_PASS_THROUGH_BUFFER, bCommand[255], 255, 1, 0x01),
                  LAYOUT_FIELD(CLP_PASS_THROUGH_BUFFER, bResponse[0], 256, 1, 'o'),
                  LAYOUT_FIELD(CLP_PASS_THROUGH_BUFFER, bResponse[4095], 4351, 1, 0x02),
              });
}

TEST(PayloadNvramLayoutTest, NvramImagesBoardIdentityErrorRecordsAndChecksums)
{
    // dwBoardID at offset 2, right after two single bytes, shows the structure is packed with no
    // alignment padding. The 32 four-byte configuration signatures start at 10, so the last sits
    // at 10 + 31*4 = 134.
    expectFieldsDecode<MELKAR_LOCAL_NVRAM>(
        1024,
        {
            LAYOUT_FIELD(MELKAR_LOCAL_NVRAM, bReserved2, 0, 1, 0xA0),
            LAYOUT_FIELD(MELKAR_LOCAL_NVRAM, bGPIOFlag, 1, 1, 0x01),
            LAYOUT_FIELD(MELKAR_LOCAL_NVRAM, dwBoardID, 2, 4, 0x4A01EF10),
            LAYOUT_FIELD(MELKAR_LOCAL_NVRAM, dwGlobalConfigurationSignature, 6, 4, 0x06070809),
            LAYOUT_FIELD(MELKAR_LOCAL_NVRAM, dwConfigurationSignature[0], 10, 4, 0x0A0B0C0D),
            LAYOUT_FIELD(MELKAR_LOCAL_NVRAM, dwConfigurationSignature[31], 134, 4, 0x86878889),
            LAYOUT_FIELD(MELKAR_LOCAL_NVRAM, ErrorLog[0].wTrapAddressHighOrPostResults, 138, 2, 0x8A8B),
            LAYOUT_FIELD(MELKAR_LOCAL_NVRAM, ErrorLog[1].dwRISUpdatesOrPostErrorDetail, 154, 4, 0x9A9B9C9D),
            LAYOUT_FIELD(MELKAR_LOCAL_NVRAM, ErrorLog[15].wTrapAddressLow, 328, 2, 0x4849),
            LAYOUT_FIELD(MELKAR_LOCAL_NVRAM, bNVRAMFlags, 332, 1, 0x4C),
            LAYOUT_FIELD(MELKAR_LOCAL_NVRAM, wIncarnationNumber, 349, 2, 0x5D5E),
            LAYOUT_FIELD(MELKAR_LOCAL_NVRAM, bPCISlot, 416, 1, 0x03),
            LAYOUT_FIELD(MELKAR_LOCAL_NVRAM, dwSASPhySettings[0], 417, 4, 0xA1A2A3A4),
            LAYOUT_FIELD(MELKAR_LOCAL_NVRAM, bWWIDNumber[7], 459, 1, 0xCB),
            LAYOUT_FIELD(MELKAR_LOCAL_NVRAM, dwConfigurationSignature2[31], 584, 4, 0x48494A4B),
            LAYOUT_FIELD(MELKAR_LOCAL_NVRAM, reserved1[0], 844, 1, 0x4C),
            LAYOUT_FIELD(MELKAR_LOCAL_NVRAM, wChecksum, 1022, 2, 0xBEEF),
        });
    // The larger image keeps the first kilobyte's offsets with its first checksum in that
    // kilobyte's last two bytes; reserved2[177] at 1021 puts reserved2 at 844, and a second
    // checksum closes the 8192 bytes.
    expectFieldsDecode<TULVEN_LOCAL_NVRAM>(
        8192, {
                  LAYOUT_FIELD(TULVEN_LOCAL_NVRAM, dwBoardID, 2, 4, 0x3B02EF12),
                  LAYOUT_FIELD(TULVEN_LOCAL_NVRAM, dwConfigurationSignature1[0], 10, 4, 0x0A0B0C0D),
                  LAYOUT_FIELD(TULVEN_LOCAL_NVRAM, bNVRAMFlags, 332, 1, 0x4C),
                  LAYOUT_FIELD(TULVEN_LOCAL_NVRAM, reserved2[177], 1021, 1, 0xFD),
                  LAYOUT_FIELD(TULVEN_LOCAL_NVRAM, wChecksum1, 1022, 2, 0x1234),
                  LAYOUT_FIELD(TULVEN_LOCAL_NVRAM, reserved1[0], 1024, 1, 0x01),
                  LAYOUT_FIELD(TULVEN_LOCAL_NVRAM, wChecksum2, 8190, 2, 0x5678),
              });

    // The host serial starts at 333, right after bNVRAMFlags at 332, and its 16 characters end at
    // 348, just before wIncarnationNumber at 349; the access ID from 399 ends at 414, before
    // bPCISlot at 416.
    LayoutTestBuffer buffer(1024);
    buffer.putText(333, "HOSTSERIAL000001").putText(399, "ACCESS-ID-000001");
    const MELKAR_LOCAL_NVRAM nvram = buffer.decode<MELKAR_LOCAL_NVRAM>();
    EXPECT_EQ(fieldText(nvram.sCurrentHostSerialNumber), "HOSTSERIAL000001");
    EXPECT_EQ(fieldText(nvram.sAccessID), "ACCESS-ID-000001");
}
