/*
 * Gathers every family of simulated command handlers into one table. Each install call registers
 * its family's handlers on the shared table the machine passes in, so one call here equips a
 * machine for all the families listed. Commands no family registers are answered as unknown to the
 * device. The table is shared across all these calls, so any rule about duplicate registrations is
 * decided by `HandlerTable`, not here.
 */
#include "platform/sim/StandardHandlers.h"

#include "platform/sim/ArrayConfigHandlers.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/ConnectorHandlers.h"
#include "platform/sim/ControllerActivity.h"
#include "platform/sim/ControllerFirmwareStore.h"
#include "platform/sim/ControllerInfoHandlers.h"
#include "platform/sim/ControllerNvram.h"
#include "platform/sim/ControllerSensors.h"
#include "platform/sim/ControllerTopicHandlers.h"
#include "platform/sim/DeferredDriveUpdates.h"
#include "platform/sim/DeviceManagementHandlers.h"
#include "platform/sim/DriveFirmware.h"
#include "platform/sim/DriveHandlers.h"
#include "platform/sim/DriveHealthHandlers.h"
#include "platform/sim/DriveStateHandlers.h"
#include "platform/sim/EnclosurePageHandlers.h"
#include "platform/sim/ExternalControllers.h"
#include "platform/sim/FirmwareActivation.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/InquiryHandlers.h"
#include "platform/sim/LogicalDriveHandlers.h"
#include "platform/sim/MaintenanceHandlers.h"
#include "platform/sim/ModuleFirmwareStore.h"
#include "platform/sim/ReportLunsHandlers.h"
#include "platform/sim/RescanHandlers.h"
#include "platform/sim/ScriptedAnswers.h"
#include "platform/sim/SmpHandlers.h"
#include "platform/sim/SpecialInquiryHandlers.h"
#include "platform/sim/VpdHandlers.h"
#include "platform/sim/WriteBufferHandlers.h"

namespace Platform::Sim
{

void installStandardHandlers(HandlerTable& table)
{
    // Commands without a handler get the answer of a device that does not
    // know them. Command families add their install call here.
    installReportLunsHandlers(table);
    installInquiryHandlers(table);
    installVpdHandlers(table);
    installEnclosurePageHandlers(table);
    installDriveHandlers(table);
    installDriveHealthHandlers(table);
    // The SMP frames REPORT GENERAL and DISCOVER of the expanders, arriving either through CSMI or
    // inside a controller command.
    installSmpHandlers(table);
    // The controller command handlers; the special inquiry installed next adds one more controller
    // command, keyed by RAID controller kind and opcode 0x92.
    installBmicHandlers(table);
    installSpecialInquiryHandlers(table);
    installControllerActivityHandlers(table);
    installControllerFirmwareHandlers(table);
    installDeferredUpdateHandlers(table);
    installDriveFirmwareHandlers(table);
    installFirmwareActivationHandlers(table);
    installControllerNvramHandlers(table);
    installModuleFirmwareHandlers(table);
    installControllerInfoHandlers(table);
    installDeviceManagementHandlers(table);
    installArrayConfigHandlers(table);
    installControllerTopicHandlers(table);
    installConnectorHandlers(table);
    installControllerSensorHandlers(table);
    installLogicalDriveHandlers(table);
    installWriteBufferHandlers(table);
    installRescanHandlers(table);
    installExternalControllerHandlers(table);
    installDriveStateHandlers(table);
    installMaintenanceHandlers(table);
    // The scripted answers are installed after all the fixed command families.
    installScriptedAnswerHandlers(table);
}

} // namespace Platform::Sim
