/*
 * Checks that the bus parameters, subsystem parameters and external box structures place each
 * field at its expected byte offset and width. Each LAYOUT_FIELD entry names a member, its offset,
 * its size in bytes and the value expected there, as dwInstalledDriveMap at 37 over 4 bytes shows.
 * expectFieldsDecode decodes the structure from a buffer of the given size and checks each entry.
 * LayoutTestBuffer with putText, together with fieldText and fieldString, covers the character
 * fields, which are written at fixed offsets and read back after a decode.
 */
#include "commands/SubsystemBusEnclosureLayouts.h"

#include "LayoutTestBuffer.h"

#include <gtest/gtest.h>

TEST(SubsystemBusEnclosureLayoutTest, BusParametersSepFieldsMapsAndLengths)
{
    // The first element and the last element of an array are both listed where they can be, which
    // pins the array's stride. wSEPDeviceNumbers[15] at 371 is 341 + 15 × 2, and
    // pbExpanderErrorInfo[15] at 1182 is 1062 + 15 × 8. Several expected values spell their own
    // offsets, such as bFanStatus at 131 expecting 0x83, so a value read from a shifted offset
    // would not match. wBigHotPlugCount[255] at 996 puts element 0 at 486, right after the four
    // bytes of dwFixedStructureLength at 482.
    expectFieldsDecode<SENSE_BUS_PARAMETERS>(
        1536, {
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, boxInquiryData.bPeripheralType, 0, 1, 0x0D),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, bInquiryValid, 36, 1, 0x01),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, dwInstalledDriveMap, 37, 4, 0x25262728),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, bPhysicalBox, 105, 1, 0x03),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, alarmData.bAlarmStatus, 107, 1, 0x6B),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, alarmData.wAlarmCount, 110, 2, 0x6E6F),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, alarmData.wSpecificAlarmCounts[7], 126, 2, 0x7E7F),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, wConnectionFlags, 128, 2, 0x8081),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, bFanStatus, 131, 1, 0x83),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, dwBusMap, 200, 4, 0xC8C9CACB),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, pbBigInstalledDriveMap[0], 216, 1, 0xD8),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, pbBigBusMap[0], 232, 1, 0xE8),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, pbBigBusMap[15], 247, 1, 0xF7),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, bInstalledBoxMap, 264, 1, 0x09),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, bBayCount, 266, 1, 0x0C),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, bExpanderCount, 267, 1, 0x02),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, bSEPCount, 324, 1, 0x02),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, bSEPDeviceTypes[0], 325, 1, 0x0D),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, bSEPDeviceTypes[1], 326, 1, 0x1D),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, wSEPDeviceNumbers[0], 341, 2, 0x0180),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, wSEPDeviceNumbers[1], 343, 2, 0x0181),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, wSEPDeviceNumbers[15], 371, 2, 0x018F),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, wExpanderDeviceNumbers[0], 373, 2, 0x0200),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, wExpanderDeviceNumbers[15], 403, 2, 0x020F),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, wOffsetToExtendedInstalledDriveMap, 405, 2, 0x0600),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, wOffsetToExtendedBusMap, 407, 2, 0x0620),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, wOffsetToExtendedBoxMap, 409, 2, 0x0640),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, dwTotalStructureLength, 412, 4, 0x00000660),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, wMaximumPhysicalDevicesSupported, 418, 2, 0x0200),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, bRedundantPathPresentMap, 423, 1, 0x03),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, bRedundantPathFailureMap, 424, 1, 0x02),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, bActivePathNumber, 425, 1, 0x01),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, bMultiPathPort[0], 426, 1, '1'),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, bMultiPathBox1, 442, 1, 0x11),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, bMultiPathBox8, 449, 1, 0x18),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, dwFixedStructureLength, 482, 4, 0x000004BA),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, wBigHotPlugCount[255], 996, 2, 0x03E4),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, pbExpanderErrorInfo[0], 1062, 8, 0x0102030405060708),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, pbExpanderErrorInfo[15], 1182, 8, 0x1112131415161718),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, dorvBackplaneInfo.bApplicationFWVersion, 1190, 1, 0x21),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, dorvBackplaneInfo.bPICInBootloader, 1193, 1, 0x01),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, bLongConnectorName[0], 1210, 1, 'P'),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, bActiveConnectorMap, 1274, 1, 0x05),
                  LAYOUT_FIELD(SENSE_BUS_PARAMETERS, bConnectorMap, 1275, 1, 0x06),
              });
}

TEST(SubsystemBusEnclosureLayoutTest, BusParametersBoxIdentityTexts)
{
    // The texts land at the standard inquiry offsets of the box data at the start of the structure
    // (vendor at 8, product at 16, revision at 32), then at the port, the chassis serial and the
    // backplane product string.
    LayoutTestBuffer buffer(1536);
    buffer.putText(8, "VENDORXY")
        .putText(16, "DE-25 ENCLOSURE ")
        .putText(32, "4.20")
        .putText(214, "2E")
        .putText(268, "CHASSIS-0042")
        .putText(1194, "BACKPLANE PIC 01");
    const SENSE_BUS_PARAMETERS bus = buffer.decode<SENSE_BUS_PARAMETERS>();

    EXPECT_EQ(fieldText(bus.boxInquiryData.sVendorID), "VENDORXY");
    // fieldText keeps the trailing space of a field that is filled to its full width.
    EXPECT_EQ(fieldText(bus.boxInquiryData.sProductID), "DE-25 ENCLOSURE ");
    EXPECT_EQ(fieldText(bus.boxInquiryData.sProductRevision), "4.20");
    EXPECT_EQ(fieldText(bus.sPhysicalPort), "2E");
    // The serial is shorter than its field and is read with fieldString.
    EXPECT_EQ(fieldString(bus.sChassisSerialNumber), "CHASSIS-0042");
    EXPECT_EQ(fieldText(bus.dorvBackplaneInfo.sProductString), "BACKPLANE PIC 01");
}

TEST(SubsystemBusEnclosureLayoutTest, SubsystemParametersPortsCablesAndPower)
{
    // The internal port entries are 12 bytes apart: [0] at 496 and [1] at 508. Each has its 8-byte
    // PHY map first, then the port name at offset 8, so [7].sPhysicalPort[1] is 496 + 7 × 12 + 9 =
    // 589. External entries start at 592, right after eight internal ones.
    expectFieldsDecode<SUBSYSTEM_PARAMETERS>(
        2048,
        {
            LAYOUT_FIELD(SUBSYSTEM_PARAMETERS, bControllerSlotNumber, 0, 1, 0x03),
            LAYOUT_FIELD(SUBSYSTEM_PARAMETERS, bPortName[0], 36, 1, 'A'),
            LAYOUT_FIELD(SUBSYSTEM_PARAMETERS, bInternalPortCount, 492, 1, 0x02),
            LAYOUT_FIELD(SUBSYSTEM_PARAMETERS, bExternalPortCount, 493, 1, 0x01),
            LAYOUT_FIELD(SUBSYSTEM_PARAMETERS, internalPortInfo[0].qwControllerPhyMap, 496, 8,
                         0x000000000000000F),
            LAYOUT_FIELD(SUBSYSTEM_PARAMETERS, internalPortInfo[1].qwControllerPhyMap, 508, 8,
                         0x00000000000000F0),
            LAYOUT_FIELD(SUBSYSTEM_PARAMETERS, internalPortInfo[1].sPhysicalPort[0], 516, 1, '2'),
            LAYOUT_FIELD(SUBSYSTEM_PARAMETERS, internalPortInfo[7].sPhysicalPort[1], 589, 1, 'I'),
            LAYOUT_FIELD(SUBSYSTEM_PARAMETERS, externalPortInfo[0].qwControllerPhyMap, 592, 8,
                         0x0000000000000F00),
            LAYOUT_FIELD(SUBSYSTEM_PARAMETERS, dwTotalStructureLength, 704, 4, 0x00000800),
            LAYOUT_FIELD(SUBSYSTEM_PARAMETERS, additionalInternalPortInfo[0].bSASAddress[0], 708, 1, 0x50),
            LAYOUT_FIELD(SUBSYSTEM_PARAMETERS, additionalInternalPortInfo[0].bConnectionNumber, 716, 1, 0x01),
            LAYOUT_FIELD(SUBSYSTEM_PARAMETERS, additionalInternalPortInfo[2].bConnectionMode, 781, 1, 0x02),
            LAYOUT_FIELD(SUBSYSTEM_PARAMETERS, additionalExternalPortInfo[0].bConnectorFlags, 976, 1, 0x04),
            LAYOUT_FIELD(SUBSYSTEM_PARAMETERS, bControllerTemperature, 1220, 1, 45),
            LAYOUT_FIELD(SUBSYSTEM_PARAMETERS, bCacheModuleTemperature, 1221, 1, 40),
            LAYOUT_FIELD(SUBSYSTEM_PARAMETERS, bSupercapTemperature, 1222, 1, 30),
            LAYOUT_FIELD(SUBSYSTEM_PARAMETERS, wCacheModuleDataWidth, 1256, 2, 0x0048),
            LAYOUT_FIELD(SUBSYSTEM_PARAMETERS, wCacheModuleXferRate, 1258, 2, 0x0855),
            LAYOUT_FIELD(SUBSYSTEM_PARAMETERS, managedCableInfo[0].dwCableState, 1260, 4, 0x01020304),
            LAYOUT_FIELD(SUBSYSTEM_PARAMETERS, managedCableInfo[1].wCableLength, 1338, 2, 0x0203),
            LAYOUT_FIELD(SUBSYSTEM_PARAMETERS, managedCableInfo[7].bVendorSerialNumber[15], 1577, 1, 0x7F),
            LAYOUT_FIELD(SUBSYSTEM_PARAMETERS, dwCurrentControllerPowermW, 1580, 4, 0x00003A98),
            LAYOUT_FIELD(SUBSYSTEM_PARAMETERS, longConnectorNameInternal[0].bConnectorName[0], 1584, 1, 'C'),
            LAYOUT_FIELD(SUBSYSTEM_PARAMETERS, longConnectorNameExternal[7].bConnectorName[7], 1711, 1, 'Z'),
        });

    // The product ID written at 688 ends at 703, right before dwTotalStructureLength at 704.
    LayoutTestBuffer buffer(2048);
    buffer.putText(4, "CHASSIS-SERIAL")
        .putText(44, "CONTROLLER-SERIAL")
        .putText(688, "CONTROLLER MODEL")
        .putText(1712, "1.2.3");
    const SUBSYSTEM_PARAMETERS subsystem = buffer.decode<SUBSYSTEM_PARAMETERS>();
    EXPECT_EQ(fieldString(subsystem.sChassisSerialNumber), "CHASSIS-SERIAL");
    EXPECT_EQ(fieldString(subsystem.sControllerSerialNumber), "CONTROLLER-SERIAL");
    EXPECT_EQ(fieldText(subsystem.sProductID), "CONTROLLER MODEL");
    EXPECT_EQ(fieldString(subsystem.sDriverVersion), "1.2.3");
}

TEST(SubsystemBusEnclosureLayoutTest, ExternalBoxParametersNestTheBoxInquiryData)
{
    // The eight temperature sensor words end at byte 43, and the nested box inquiry data begins at
    // 44. Its revision byte 3 at 79 is 44 + 35, the same inner offset the revision has when the
    // inquiry data starts at 0 in the bus parameters.
    expectFieldsDecode<EXTERNAL_BOX_PARAMETERS>(
        512, {
                 LAYOUT_FIELD(EXTERNAL_BOX_PARAMETERS, bFanStatus[7], 7, 1, 0x07),
                 LAYOUT_FIELD(EXTERNAL_BOX_PARAMETERS, bPowerSupplyStatus[0], 8, 1, 0x08),
                 LAYOUT_FIELD(EXTERNAL_BOX_PARAMETERS, bTemperatureTripPoint, 24, 1, 70),
                 LAYOUT_FIELD(EXTERNAL_BOX_PARAMETERS, wTemperatureSensorStatus[7], 42, 2, 0x2A2B),
                 LAYOUT_FIELD(EXTERNAL_BOX_PARAMETERS, boxInquiryData.bPeripheralType, 44, 1, 0x0D),
                 LAYOUT_FIELD(EXTERNAL_BOX_PARAMETERS, boxInquiryData.sProductRevision[3], 79, 1, '9'),
             });
}
