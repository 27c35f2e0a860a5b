/*
 * Checks the byte layout of the deferred update records: the fixed record of header, status and
 * request, the status reply, and the two 40-byte instruction records. Each LAYOUT_FIELD entry
 * gives a member, a byte offset, a width and a value, checked against a record of the given total
 * size. Character fields are checked separately, by writing text into a LayoutTestBuffer at their
 * offsets and decoding the whole record.
 */
#include "commands/DeferredUpdateLayouts.h"

#include "LayoutTestBuffer.h"

#include <gtest/gtest.h>

TEST(DeferredUpdateLayoutTest, FixedRecordNestsHeaderStatusAndRequest)
{
    // The header's offsets and sizes agree with the field offsets it lists. The status part is at
    // 48 for 44 bytes, and the request is at 48 + 44 = 92 for 112 bytes. The data is at 92 + 112 =
    // 204, which is also the record's total size. Each part's own dwFixedSize repeats its size,
    // and the request's instruction list starts at 204, with 3 entries of 40 bytes each, the size
    // of PLOV_CTRL_INST and PLOV_SCSI_INST.
    expectFieldsDecode<MIREL_PLOV_FIXED>(
        204, {
                 LAYOUT_FIELD(MIREL_PLOV_FIXED, PLOVHeader.dwSignature, 0, 4, 0x564F4C50),
                 LAYOUT_FIELD(MIREL_PLOV_FIXED, PLOVHeader.dwHeaderSize, 4, 4, 48),
                 LAYOUT_FIELD(MIREL_PLOV_FIXED, PLOVHeader.dwCRC, 8, 4, 0x0C0D0E0F),
                 LAYOUT_FIELD(MIREL_PLOV_FIXED, PLOVHeader.dwStatusOffset, 12, 4, 48),
                 LAYOUT_FIELD(MIREL_PLOV_FIXED, PLOVHeader.dwStatusSize, 16, 4, 44),
                 LAYOUT_FIELD(MIREL_PLOV_FIXED, PLOVHeader.dwStatusCRC, 20, 4, 0x14151617),
                 LAYOUT_FIELD(MIREL_PLOV_FIXED, PLOVHeader.dwRequestOffset, 24, 4, 92),
                 LAYOUT_FIELD(MIREL_PLOV_FIXED, PLOVHeader.dwRequestSize, 28, 4, 112),
                 LAYOUT_FIELD(MIREL_PLOV_FIXED, PLOVHeader.dwRequestCRC, 32, 4, 0x20212223),
                 LAYOUT_FIELD(MIREL_PLOV_FIXED, PLOVHeader.dwDataOffset, 36, 4, 204),
                 LAYOUT_FIELD(MIREL_PLOV_FIXED, PLOVHeader.dwDataSize, 40, 4, 0x00010000),
                 LAYOUT_FIELD(MIREL_PLOV_FIXED, PLOVHeader.dwDataCRC, 44, 4, 0x2C2D2E2F),
                 LAYOUT_FIELD(MIREL_PLOV_FIXED, PLOVStatus.dwFixedSize, 48, 4, 44),
                 LAYOUT_FIELD(MIREL_PLOV_FIXED, PLOVStatus.dwGlobalStatus, 52, 4, 0x34353637),
                 LAYOUT_FIELD(MIREL_PLOV_FIXED, PLOVStatus.dwInstructionOffset, 80, 4, 0x50515253),
                 LAYOUT_FIELD(MIREL_PLOV_FIXED, PLOVStatus.bScsiTargetId, 84, 1, 0x05),
                 LAYOUT_FIELD(MIREL_PLOV_FIXED, PLOVStatus.reserved, 87, 1, 0x57),
                 LAYOUT_FIELD(MIREL_PLOV_FIXED, PLOVStatus.bASCQ, 91, 1, 0x5B),
                 LAYOUT_FIELD(MIREL_PLOV_FIXED, PLOVRequest.dwFixedSize, 92, 4, 112),
                 LAYOUT_FIELD(MIREL_PLOV_FIXED, PLOVRequest.dwFlags, 96, 4, 0x60616263),
                 LAYOUT_FIELD(MIREL_PLOV_FIXED, PLOVRequest.dwInstructionOff, 192, 4, 204),
                 LAYOUT_FIELD(MIREL_PLOV_FIXED, PLOVRequest.dwInstructionCount, 196, 4, 3),
                 LAYOUT_FIELD(MIREL_PLOV_FIXED, PLOVRequest.dwInstructionSize, 200, 4, 40),
             });

    // The buffer is the fixed record's 204 bytes. The request's text lies back to back: vendor 8
    // bytes at 144, product 16 at 152, revision 4 at 168 and serial 20 at 172, ending at 192,
    // where dwInstructionOff begins.
    LayoutTestBuffer buffer(204);
    buffer.putText(76, "1.00")
        .putText(100, "DRIVE FIRMWARE")
        .putText(132, "2.00")
        .putText(144, "VENDOR  ")
        .putText(152, "PRODUCT-0000001 ")
        .putText(168, "SD07")
        .putText(172, "SERIAL-NUMBER-000001");
    const MIREL_PLOV_FIXED fixed = buffer.decode<MIREL_PLOV_FIXED>();
    EXPECT_EQ(fieldText(fixed.PLOVStatus.sOldRomVersion), "1.00");
    // The component name is the one field read with fieldString. Its 14 characters sit at 100, and
    // nothing else is written before 132.
    EXPECT_EQ(fieldString(fixed.PLOVRequest.sComponentName), "DRIVE FIRMWARE");
    EXPECT_EQ(fieldText(fixed.PLOVRequest.sComponentVersion), "2.00");
    EXPECT_EQ(fieldText(fixed.PLOVRequest.sDeviceVendorId), "VENDOR  ");
    EXPECT_EQ(fieldText(fixed.PLOVRequest.sDeviceProductId), "PRODUCT-0000001 ");
    EXPECT_EQ(fieldText(fixed.PLOVRequest.sDeviceFWRevision), "SD07");
    EXPECT_EQ(fieldText(fixed.PLOVRequest.sDeviceSerialNumber), "SERIAL-NUMBER-000001");
}

TEST(DeferredUpdateLayoutTest, StatusReplyAndInstructionRecords)
{
    // The reply holds the same request layout as the fixed record, moved from 92 to 44.
    // dwInstructionSize is 108 bytes past dwFixedSize in both, at 200 there and 152 here, so the
    // reply ends at 44 + 112 = 156.
    expectFieldsDecode<SENSE_DEFERRED_UPDATE_STATUS>(
        156, {
                 LAYOUT_FIELD(SENSE_DEFERRED_UPDATE_STATUS, PLOVStatus.dwStatus, 8, 4, 0x08090A0B),
                 LAYOUT_FIELD(SENSE_DEFERRED_UPDATE_STATUS, PLOVStatus.bSenseKey, 41, 1, 0x03),
                 LAYOUT_FIELD(SENSE_DEFERRED_UPDATE_STATUS, PLOVREquest.dwFixedSize, 44, 4, 112),
                 LAYOUT_FIELD(SENSE_DEFERRED_UPDATE_STATUS, PLOVREquest.dwInstructionSize, 152, 4, 40),
             });
    // bParameters[14] at 39 puts bParameters[0] at 25, directly after bCommand, so the last
    // parameter is the record's last byte.
    expectFieldsDecode<PLOV_CTRL_INST>(40, {
                                               LAYOUT_FIELD(PLOV_CTRL_INST, bTag, 0, 1, 0x01),
                                               LAYOUT_FIELD(PLOV_CTRL_INST, wFlags, 2, 2, 0x0203),
                                               LAYOUT_FIELD(PLOV_CTRL_INST, dwReserved004, 4, 4, 0x04050607),
                                               LAYOUT_FIELD(PLOV_CTRL_INST, dwDataLength, 12, 4, 0x0C0D0E0F),
                                               LAYOUT_FIELD(PLOV_CTRL_INST, wRepeatDelay, 18, 2, 0x1213),
                                               LAYOUT_FIELD(PLOV_CTRL_INST, bCommandLength, 23, 1, 10),
                                               LAYOUT_FIELD(PLOV_CTRL_INST, bCommand, 24, 1, 0x26),
                                               LAYOUT_FIELD(PLOV_CTRL_INST, bParameters[14], 39, 1, 0x27),
                                           });
    // bCDB[0] at 24 and bCDB[15] at 39 mean that 16 CDB bytes fill the end of the 40-byte record,
    // after bCDBLength at 23.
    expectFieldsDecode<PLOV_SCSI_INST>(
        40, {
                LAYOUT_FIELD(PLOV_SCSI_INST, dwSCSIParameterFlags, 4, 4, 0x04050607),
                LAYOUT_FIELD(PLOV_SCSI_INST, dwDataOffset, 8, 4, 0x08090A0B),
                LAYOUT_FIELD(PLOV_SCSI_INST, bKey, 20, 1, 0x06),
                LAYOUT_FIELD(PLOV_SCSI_INST, bASC, 21, 1, 0x29),
                LAYOUT_FIELD(PLOV_SCSI_INST, bASCQ, 22, 1, 0x02),
                LAYOUT_FIELD(PLOV_SCSI_INST, bCDBLength, 23, 1, 10),
                LAYOUT_FIELD(PLOV_SCSI_INST, bCDB[0], 24, 1, 0x3B),
                LAYOUT_FIELD(PLOV_SCSI_INST, bCDB[15], 39, 1, 0x00),
            });
}
