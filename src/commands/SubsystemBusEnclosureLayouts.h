// Generated code: the packed layouts of the controller's data structures. Do not edit by hand.

#pragma once

#include "commands/LayoutTypes.h"

#include <cstddef>
#include <cstdint>

// Subsystem, bus and enclosure layouts. The subsystem reply (serial numbers, internal and external ports,
// managed cables, temperatures, power), the per-box bus reply (drives, SEPs, expanders, alarms, fans,
// backplane and cabling of one box), the records nested in them and the external-box parameters. Every
// structure is packed and little-endian; the static_asserts pin each field to its offset in the controller
// buffer.

// PHYSICAL_PORT_INFO, 12 bytes. One port of the controller: a 64-bit map of the controller PHYs that form
// the port and the port's two-character name.
struct PHYSICAL_PORT_INFO
{
    Layout::QWord qwControllerPhyMap;
    char sPhysicalPort[2];
    std::uint8_t reserved[2];
};

static_assert(offsetof(PHYSICAL_PORT_INFO, qwControllerPhyMap) == 0);
static_assert(offsetof(PHYSICAL_PORT_INFO, sPhysicalPort) == 8);
static_assert(offsetof(PHYSICAL_PORT_INFO, reserved) == 10);
static_assert(sizeof(PHYSICAL_PORT_INFO) == 12);
static_assert(Layout::isControllerLayout<PHYSICAL_PORT_INFO>);

// ADDITIONAL_PHYSICAL_PORT_INFO, 32 bytes. Further data of one port: its 8-byte SAS address, connection
// number, connection mode and supported modes, PHY rate limit and connector flags.
struct ADDITIONAL_PHYSICAL_PORT_INFO
{
    std::uint8_t bSASAddress[8];
    std::uint8_t bConnectionNumber;
    std::uint8_t bConnectionMode;
    std::uint8_t bConnModeSupport;
    std::uint8_t bConnPhyRateLimit;
    std::uint8_t bConnectorFlags;
    std::uint8_t reserved[19];
};

static_assert(offsetof(ADDITIONAL_PHYSICAL_PORT_INFO, bSASAddress) == 0);
static_assert(offsetof(ADDITIONAL_PHYSICAL_PORT_INFO, bConnectionNumber) == 8);
static_assert(offsetof(ADDITIONAL_PHYSICAL_PORT_INFO, bConnectionMode) == 9);
static_assert(offsetof(ADDITIONAL_PHYSICAL_PORT_INFO, bConnModeSupport) == 10);
static_assert(offsetof(ADDITIONAL_PHYSICAL_PORT_INFO, bConnPhyRateLimit) == 11);
static_assert(offsetof(ADDITIONAL_PHYSICAL_PORT_INFO, bConnectorFlags) == 12);
static_assert(offsetof(ADDITIONAL_PHYSICAL_PORT_INFO, reserved) == 13);
static_assert(sizeof(ADDITIONAL_PHYSICAL_PORT_INFO) == 32);
static_assert(Layout::isControllerLayout<ADDITIONAL_PHYSICAL_PORT_INFO>);

// MANAGED_CABLE_INFO, 40 bytes. One managed cable: its state, the vendor's part number, revision and
// serial number as byte arrays, and its length.
struct MANAGED_CABLE_INFO
{
    Layout::DWord dwCableState;
    std::uint8_t bVendorPartNumber[16];
    std::uint8_t bVendorRevision[2];
    std::uint8_t bVendorSerialNumber[16];
    Layout::Word wCableLength;
};

static_assert(offsetof(MANAGED_CABLE_INFO, dwCableState) == 0);
static_assert(offsetof(MANAGED_CABLE_INFO, bVendorPartNumber) == 4);
static_assert(offsetof(MANAGED_CABLE_INFO, bVendorRevision) == 20);
static_assert(offsetof(MANAGED_CABLE_INFO, bVendorSerialNumber) == 22);
static_assert(offsetof(MANAGED_CABLE_INFO, wCableLength) == 38);
static_assert(sizeof(MANAGED_CABLE_INFO) == 40);
static_assert(Layout::isControllerLayout<MANAGED_CABLE_INFO>);

// LONG_CONNECTOR_NAME, 8 bytes. An 8-byte connector name.
struct LONG_CONNECTOR_NAME
{
    std::uint8_t bConnectorName[8];
};

static_assert(offsetof(LONG_CONNECTOR_NAME, bConnectorName) == 0);
static_assert(sizeof(LONG_CONNECTOR_NAME) == 8);
static_assert(Layout::isControllerLayout<LONG_CONNECTOR_NAME>);

// SUBSYSTEM_PARAMETERS, 2048 bytes. Reply of SenseSubsystemInformationTrait, default length 2048; the two-
// phase send takes the declared length from dwTotalStructureLength at 704. Serial numbers are 32-character
// texts except sFibreDaughterBoardSerialNumber (16). Eight port records of each kind follow the port
// counts (bInternalPortCount at 492, bExternalPortCount at 493): internalPortInfo (496) and
// externalPortInfo (592) of 8 PHYSICAL_PORT_INFO each, additionalInternalPortInfo (708) and
// additionalExternalPortInfo (964) of 8 ADDITIONAL_PHYSICAL_PORT_INFO each, managedCableInfo (1260) of 8
// MANAGED_CABLE_INFO, and longConnectorNameInternal (1584) and longConnectorNameExternal (1648) of 8
// LONG_CONNECTOR_NAME each. Temperatures are single bytes at 1220 to 1222; dwCurrentControllerPowermW
// (1580) is in milliwatts.
struct SUBSYSTEM_PARAMETERS
{
    std::uint8_t bControllerSlotNumber;
    std::uint8_t reserved4[3];
    char sChassisSerialNumber[32];
    std::uint8_t bPortName[8];
    char sControllerSerialNumber[32];
    char sCacheSerialNumber[32];
    std::uint8_t bLinkedPortName[8];
    char sLinkedControllerSerialNumber[32];
    char sLinkedCacheSerialNumber[32];
    char sSystemBoardSerialNumber[32];
    char sPowerBackplaneSerialNumber[32];
    char sSCSIDriveBackplaneSerialNumber[32];
    char sFanModuleSerialNumber[32];
    char sPowerSupply0SerialNumber[32];
    char sPowerSupply1SerialNumber[32];
    char sPowerBayFanModuleSerialNumber[32];
    char sFibreDaughterBoardSerialNumber[16];
    char bNodeName[8];
    char sDriveBackplane1SerialNumber[32];
    char sFanModule1SerialNumber[32];
    std::uint8_t bInternalPortCount;
    std::uint8_t bExternalPortCount;
    std::uint8_t reserved3[2];
    PHYSICAL_PORT_INFO internalPortInfo[8];
    PHYSICAL_PORT_INFO externalPortInfo[8];
    char sProductID[16];
    Layout::DWord dwTotalStructureLength;
    ADDITIONAL_PHYSICAL_PORT_INFO additionalInternalPortInfo[8];
    ADDITIONAL_PHYSICAL_PORT_INFO additionalExternalPortInfo[8];
    std::uint8_t bControllerTemperature;
    std::uint8_t bCacheModuleTemperature;
    std::uint8_t bSupercapTemperature;
    std::uint8_t reserved2[1];
    std::uint8_t sHBAFirmwareRev[16];
    std::uint8_t sHBAModeOptionROMRev[16];
    Layout::Word wCacheModuleDataWidth;
    Layout::Word wCacheModuleXferRate;
    MANAGED_CABLE_INFO managedCableInfo[8];
    Layout::DWord dwCurrentControllerPowermW;
    LONG_CONNECTOR_NAME longConnectorNameInternal[8];
    LONG_CONNECTOR_NAME longConnectorNameExternal[8];
    char sDriverVersion[32];
    std::uint8_t bReserved1[304];
};

static_assert(offsetof(SUBSYSTEM_PARAMETERS, bControllerSlotNumber) == 0);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, reserved4) == 1);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, sChassisSerialNumber) == 4);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, bPortName) == 36);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, sControllerSerialNumber) == 44);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, sCacheSerialNumber) == 76);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, bLinkedPortName) == 108);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, sLinkedControllerSerialNumber) == 116);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, sLinkedCacheSerialNumber) == 148);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, sSystemBoardSerialNumber) == 180);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, sPowerBackplaneSerialNumber) == 212);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, sSCSIDriveBackplaneSerialNumber) == 244);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, sFanModuleSerialNumber) == 276);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, sPowerSupply0SerialNumber) == 308);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, sPowerSupply1SerialNumber) == 340);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, sPowerBayFanModuleSerialNumber) == 372);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, sFibreDaughterBoardSerialNumber) == 404);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, bNodeName) == 420);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, sDriveBackplane1SerialNumber) == 428);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, sFanModule1SerialNumber) == 460);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, bInternalPortCount) == 492);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, bExternalPortCount) == 493);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, reserved3) == 494);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, internalPortInfo) == 496);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, externalPortInfo) == 592);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, sProductID) == 688);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, dwTotalStructureLength) == 704);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, additionalInternalPortInfo) == 708);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, additionalExternalPortInfo) == 964);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, bControllerTemperature) == 1220);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, bCacheModuleTemperature) == 1221);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, bSupercapTemperature) == 1222);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, reserved2) == 1223);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, sHBAFirmwareRev) == 1224);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, sHBAModeOptionROMRev) == 1240);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, wCacheModuleDataWidth) == 1256);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, wCacheModuleXferRate) == 1258);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, managedCableInfo) == 1260);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, dwCurrentControllerPowermW) == 1580);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, longConnectorNameInternal) == 1584);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, longConnectorNameExternal) == 1648);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, sDriverVersion) == 1712);
static_assert(offsetof(SUBSYSTEM_PARAMETERS, bReserved1) == 1744);
static_assert(sizeof(SUBSYSTEM_PARAMETERS) == 2048);
static_assert(Layout::isControllerLayout<SUBSYSTEM_PARAMETERS>);

// BOX_INQUIRY_DATA, 36 bytes. The first 36 bytes of the box's standard SCSI INQUIRY data as the SCSI
// Primary Commands standard lays them out: peripheral type, removable bit, versions, response format,
// additional length, two reserved bytes, a support-bits byte, vendor identification (8 characters),
// product identification (16) and product revision (4).
struct BOX_INQUIRY_DATA
{
    std::uint8_t bPeripheralType;
    std::uint8_t bRMB;
    std::uint8_t bVersions;
    std::uint8_t bMisc;
    std::uint8_t bAdditionalLength;
    std::uint8_t reserved[2];
    std::uint8_t bSupportBits;
    char sVendorID[8];
    char sProductID[16];
    char sProductRevision[4];
};

static_assert(offsetof(BOX_INQUIRY_DATA, bPeripheralType) == 0);
static_assert(offsetof(BOX_INQUIRY_DATA, bRMB) == 1);
static_assert(offsetof(BOX_INQUIRY_DATA, bVersions) == 2);
static_assert(offsetof(BOX_INQUIRY_DATA, bMisc) == 3);
static_assert(offsetof(BOX_INQUIRY_DATA, bAdditionalLength) == 4);
static_assert(offsetof(BOX_INQUIRY_DATA, reserved) == 5);
static_assert(offsetof(BOX_INQUIRY_DATA, bSupportBits) == 7);
static_assert(offsetof(BOX_INQUIRY_DATA, sVendorID) == 8);
static_assert(offsetof(BOX_INQUIRY_DATA, sProductID) == 16);
static_assert(offsetof(BOX_INQUIRY_DATA, sProductRevision) == 32);
static_assert(sizeof(BOX_INQUIRY_DATA) == 36);
static_assert(Layout::isControllerLayout<BOX_INQUIRY_DATA>);

// ALARM_STRUCTURE, 21 bytes. The box's alarm record: alarm, temperature and valid-alarm status bytes, the
// total alarm count and eight specific alarm counters.
struct ALARM_STRUCTURE
{
    std::uint8_t bAlarmStatus;
    std::uint8_t bTempStatus;
    std::uint8_t bValidAlarmBits;
    Layout::Word wAlarmCount;
    Layout::Word wSpecificAlarmCounts[8];
};

static_assert(offsetof(ALARM_STRUCTURE, bAlarmStatus) == 0);
static_assert(offsetof(ALARM_STRUCTURE, bTempStatus) == 1);
static_assert(offsetof(ALARM_STRUCTURE, bValidAlarmBits) == 2);
static_assert(offsetof(ALARM_STRUCTURE, wAlarmCount) == 3);
static_assert(offsetof(ALARM_STRUCTURE, wSpecificAlarmCounts) == 5);
static_assert(sizeof(ALARM_STRUCTURE) == 21);
static_assert(Layout::isControllerLayout<ALARM_STRUCTURE>);

// DORV_BACKPLANE_INFO, 20 bytes. The box's backplane microcontroller: application and bootloader firmware
// version bytes, type, a flag that it runs its bootloader, and a 16-character product string.
struct DORV_BACKPLANE_INFO
{
    std::uint8_t bApplicationFWVersion;
    std::uint8_t bBootloaderFWVersion;
    std::uint8_t bType;
    std::uint8_t bPICInBootloader;
    char sProductString[16];
};

static_assert(offsetof(DORV_BACKPLANE_INFO, bApplicationFWVersion) == 0);
static_assert(offsetof(DORV_BACKPLANE_INFO, bBootloaderFWVersion) == 1);
static_assert(offsetof(DORV_BACKPLANE_INFO, bType) == 2);
static_assert(offsetof(DORV_BACKPLANE_INFO, bPICInBootloader) == 3);
static_assert(offsetof(DORV_BACKPLANE_INFO, sProductString) == 4);
static_assert(sizeof(DORV_BACKPLANE_INFO) == 20);
static_assert(Layout::isControllerLayout<DORV_BACKPLANE_INFO>);

// SENSE_BUS_PARAMETERS, 1536 bytes. Reply of SenseBusParametersTrait for one box, default length 1536; the
// two-phase send takes the declared length from dwTotalStructureLength at 412, and dwFixedStructureLength
// stands at 482. The box's inquiry data is nested at 0, its alarm record at 107 and its backplane record
// at 1190. Bitmaps come as a 32-bit map or single byte (dwInstalledDriveMap at 37, dwBusMap at 200,
// bInstalledBoxMap at 264), a 16-byte map (pbBigInstalledDriveMap at 216, pbBigBusMap at 232, pbBigBoxMap
// at 248) and an extended map located by a 16-bit offset (wOffsetToExtendedInstalledDriveMap at 405,
// wOffsetToExtendedBusMap at 407, wOffsetToExtendedBoxMap at 409); the drive maps read the bus map in this
// way. The box's enclosure processors are counted in bSEPCount (324), with one device type byte each in
// bSEPDeviceTypes (16 bytes at 325) and one 16-bit device number each in wSEPDeviceNumbers (16 words at
// 341); expanders have their device numbers in wExpanderDeviceNumbers (16 words at 373). sPhysicalPort
// (214) holds a two-character port name. wBigHotPlugCount holds 256 counters and pbExpanderErrorInfo 16
// quad words.
struct SENSE_BUS_PARAMETERS
{
    BOX_INQUIRY_DATA boxInquiryData;
    std::uint8_t bInquiryValid;
    Layout::DWord dwInstalledDriveMap;
    Layout::Word wHotPlugCount[32];
    std::uint8_t bPhysicalBox;
    std::uint8_t reserved3;
    ALARM_STRUCTURE alarmData;
    Layout::Word wConnectionFlags;
    std::uint8_t bSCSIDeviceRevision;
    std::uint8_t bFanStatus;
    std::uint8_t bMoreInquiryData[64];
    Layout::DWord dwSCSIDeviceType;
    Layout::DWord dwBusMap;
    Layout::DWord dwInterruptCount;
    Layout::DWord dwUltraBusFaults;
    std::uint8_t bSCSIInitiatorID;
    std::uint8_t bSCSITargetID;
    char sPhysicalPort[2];
    std::uint8_t pbBigInstalledDriveMap[16];
    std::uint8_t pbBigBusMap[16];
    std::uint8_t pbBigBoxMap[16];
    std::uint8_t bInstalledBoxMap;
    std::uint8_t bMoreConnectionFlags;
    std::uint8_t bBayCount;
    std::uint8_t bExpanderCount;
    char sChassisSerialNumber[40];
    Layout::DWord dwFastBusFaults;
    Layout::DWord dwUltra2BusFaults;
    Layout::DWord dwUltra3BusFaults;
    Layout::DWord dwUltra320BusFaults;
    std::uint8_t bSEPCount;
    std::uint8_t bSEPDeviceTypes[16];
    Layout::Word wSEPDeviceNumbers[16];
    Layout::Word wExpanderDeviceNumbers[16];
    Layout::Word wOffsetToExtendedInstalledDriveMap;
    Layout::Word wOffsetToExtendedBusMap;
    Layout::Word wOffsetToExtendedBoxMap;
    std::uint8_t reserved2;
    Layout::DWord dwTotalStructureLength;
    Layout::Word wOffsetToElementTypeModules;
    Layout::Word wMaximumPhysicalDevicesSupported;
    std::uint8_t bIOModulePresentMap;
    std::uint8_t bActiveIOModuleNumber;
    std::uint8_t bIOModuleFailureMap;
    std::uint8_t bRedundantPathPresentMap;
    std::uint8_t bRedundantPathFailureMap;
    std::uint8_t bActivePathNumber;
    std::uint8_t bMultiPathPort[16];
    std::uint8_t bMultiPathBox1;
    std::uint8_t bMultiPathBox2;
    std::uint8_t bMultiPathBox3;
    std::uint8_t bMultiPathBox4;
    std::uint8_t bMultiPathBox5;
    std::uint8_t bMultiPathBox6;
    std::uint8_t bMultiPathBox7;
    std::uint8_t bMultiPathBox8;
    std::uint8_t pbZonedInEnclosureBayMap[32];
    Layout::DWord dwFixedStructureLength;
    Layout::Word wBigHotPlugCount[256];
    std::uint8_t pbSwitchName[10];
    Layout::Word wSwitchPort;
    std::uint8_t pbAlternatePathsSwitchName[40];
    std::uint8_t pbAlternatePathsSwitchPort[8];
    Layout::DWord dwIOModuleErrorMap;
    Layout::QWord pbExpanderErrorInfo[16];
    DORV_BACKPLANE_INFO dorvBackplaneInfo;
    std::uint8_t bLongConnectorName[64];
    std::uint8_t bActiveConnectorMap;
    std::uint8_t bConnectorMap;
    std::uint8_t reserved1[260];
};

static_assert(offsetof(SENSE_BUS_PARAMETERS, boxInquiryData) == 0);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bInquiryValid) == 36);
static_assert(offsetof(SENSE_BUS_PARAMETERS, dwInstalledDriveMap) == 37);
static_assert(offsetof(SENSE_BUS_PARAMETERS, wHotPlugCount) == 41);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bPhysicalBox) == 105);
static_assert(offsetof(SENSE_BUS_PARAMETERS, reserved3) == 106);
static_assert(offsetof(SENSE_BUS_PARAMETERS, alarmData) == 107);
static_assert(offsetof(SENSE_BUS_PARAMETERS, wConnectionFlags) == 128);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bSCSIDeviceRevision) == 130);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bFanStatus) == 131);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bMoreInquiryData) == 132);
static_assert(offsetof(SENSE_BUS_PARAMETERS, dwSCSIDeviceType) == 196);
static_assert(offsetof(SENSE_BUS_PARAMETERS, dwBusMap) == 200);
static_assert(offsetof(SENSE_BUS_PARAMETERS, dwInterruptCount) == 204);
static_assert(offsetof(SENSE_BUS_PARAMETERS, dwUltraBusFaults) == 208);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bSCSIInitiatorID) == 212);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bSCSITargetID) == 213);
static_assert(offsetof(SENSE_BUS_PARAMETERS, sPhysicalPort) == 214);
static_assert(offsetof(SENSE_BUS_PARAMETERS, pbBigInstalledDriveMap) == 216);
static_assert(offsetof(SENSE_BUS_PARAMETERS, pbBigBusMap) == 232);
static_assert(offsetof(SENSE_BUS_PARAMETERS, pbBigBoxMap) == 248);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bInstalledBoxMap) == 264);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bMoreConnectionFlags) == 265);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bBayCount) == 266);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bExpanderCount) == 267);
static_assert(offsetof(SENSE_BUS_PARAMETERS, sChassisSerialNumber) == 268);
static_assert(offsetof(SENSE_BUS_PARAMETERS, dwFastBusFaults) == 308);
static_assert(offsetof(SENSE_BUS_PARAMETERS, dwUltra2BusFaults) == 312);
static_assert(offsetof(SENSE_BUS_PARAMETERS, dwUltra3BusFaults) == 316);
static_assert(offsetof(SENSE_BUS_PARAMETERS, dwUltra320BusFaults) == 320);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bSEPCount) == 324);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bSEPDeviceTypes) == 325);
static_assert(offsetof(SENSE_BUS_PARAMETERS, wSEPDeviceNumbers) == 341);
static_assert(offsetof(SENSE_BUS_PARAMETERS, wExpanderDeviceNumbers) == 373);
static_assert(offsetof(SENSE_BUS_PARAMETERS, wOffsetToExtendedInstalledDriveMap) == 405);
static_assert(offsetof(SENSE_BUS_PARAMETERS, wOffsetToExtendedBusMap) == 407);
static_assert(offsetof(SENSE_BUS_PARAMETERS, wOffsetToExtendedBoxMap) == 409);
static_assert(offsetof(SENSE_BUS_PARAMETERS, reserved2) == 411);
static_assert(offsetof(SENSE_BUS_PARAMETERS, dwTotalStructureLength) == 412);
static_assert(offsetof(SENSE_BUS_PARAMETERS, wOffsetToElementTypeModules) == 416);
static_assert(offsetof(SENSE_BUS_PARAMETERS, wMaximumPhysicalDevicesSupported) == 418);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bIOModulePresentMap) == 420);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bActiveIOModuleNumber) == 421);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bIOModuleFailureMap) == 422);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bRedundantPathPresentMap) == 423);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bRedundantPathFailureMap) == 424);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bActivePathNumber) == 425);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bMultiPathPort) == 426);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bMultiPathBox1) == 442);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bMultiPathBox2) == 443);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bMultiPathBox3) == 444);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bMultiPathBox4) == 445);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bMultiPathBox5) == 446);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bMultiPathBox6) == 447);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bMultiPathBox7) == 448);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bMultiPathBox8) == 449);
static_assert(offsetof(SENSE_BUS_PARAMETERS, pbZonedInEnclosureBayMap) == 450);
static_assert(offsetof(SENSE_BUS_PARAMETERS, dwFixedStructureLength) == 482);
static_assert(offsetof(SENSE_BUS_PARAMETERS, wBigHotPlugCount) == 486);
static_assert(offsetof(SENSE_BUS_PARAMETERS, pbSwitchName) == 998);
static_assert(offsetof(SENSE_BUS_PARAMETERS, wSwitchPort) == 1008);
static_assert(offsetof(SENSE_BUS_PARAMETERS, pbAlternatePathsSwitchName) == 1010);
static_assert(offsetof(SENSE_BUS_PARAMETERS, pbAlternatePathsSwitchPort) == 1050);
static_assert(offsetof(SENSE_BUS_PARAMETERS, dwIOModuleErrorMap) == 1058);
static_assert(offsetof(SENSE_BUS_PARAMETERS, pbExpanderErrorInfo) == 1062);
static_assert(offsetof(SENSE_BUS_PARAMETERS, dorvBackplaneInfo) == 1190);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bLongConnectorName) == 1210);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bActiveConnectorMap) == 1274);
static_assert(offsetof(SENSE_BUS_PARAMETERS, bConnectorMap) == 1275);
static_assert(offsetof(SENSE_BUS_PARAMETERS, reserved1) == 1276);
static_assert(sizeof(SENSE_BUS_PARAMETERS) == 1536);
static_assert(Layout::isControllerLayout<SENSE_BUS_PARAMETERS>);

// EXTERNAL_BOX_PARAMETERS, 512 bytes. Environmental state of an external box: fan, power supply and
// voltage regulator status bytes (8 each), temperature trip point, alarm point and hysteresis, eight
// temperature sensor status words, and the box inquiry data nested at 44.
struct EXTERNAL_BOX_PARAMETERS
{
    std::uint8_t bFanStatus[8];
    std::uint8_t bPowerSupplyStatus[8];
    std::uint8_t bVoltageRegulatorModuleStatus[8];
    std::uint8_t bTemperatureTripPoint;
    std::uint8_t bTemperatureAlarmPoint;
    std::uint8_t bTemperatureHysteresis;
    std::uint8_t reserved2;
    Layout::Word wTemperatureSensorStatus[8];
    BOX_INQUIRY_DATA boxInquiryData;
    std::uint8_t reserved1[432];
};

static_assert(offsetof(EXTERNAL_BOX_PARAMETERS, bFanStatus) == 0);
static_assert(offsetof(EXTERNAL_BOX_PARAMETERS, bPowerSupplyStatus) == 8);
static_assert(offsetof(EXTERNAL_BOX_PARAMETERS, bVoltageRegulatorModuleStatus) == 16);
static_assert(offsetof(EXTERNAL_BOX_PARAMETERS, bTemperatureTripPoint) == 24);
static_assert(offsetof(EXTERNAL_BOX_PARAMETERS, bTemperatureAlarmPoint) == 25);
static_assert(offsetof(EXTERNAL_BOX_PARAMETERS, bTemperatureHysteresis) == 26);
static_assert(offsetof(EXTERNAL_BOX_PARAMETERS, reserved2) == 27);
static_assert(offsetof(EXTERNAL_BOX_PARAMETERS, wTemperatureSensorStatus) == 28);
static_assert(offsetof(EXTERNAL_BOX_PARAMETERS, boxInquiryData) == 44);
static_assert(offsetof(EXTERNAL_BOX_PARAMETERS, reserved1) == 80);
static_assert(sizeof(EXTERNAL_BOX_PARAMETERS) == 512);
static_assert(Layout::isControllerLayout<EXTERNAL_BOX_PARAMETERS>);
