/*
 * Runs a discovery pass: discover checks that the machine's devices can be reached and loads the
 * ROM image, then vcissflash starts the device library, enumerates devices and judges each
 * controller. Controllers that could not be read stop the run, as do controllers below the
 * critical firmware. Otherwise array controllers and then host bus adapters are inspected one by
 * one, each routed to singleFlash or dualFlash by its domain configuration. The outcome is left in
 * m_status, and in m_versionVerdict, which becomes the return value when every inspection returned
 * 0. When m_discovery is set, an XML report is opened at the start and closed on every exit after
 * opening succeeded.
 */
#include "engine/EngineText.h"
#include "engine/TavFlash.h"

#include "commands/LayoutRegistration.h"
#include "common/FunctionTrace.h"
#include "common/Log.h"
#include "common/OutputStreamToFile.h"
#include "common/TextUtil.h"
#include "common/VersionText.h"
#include "core/DeviceFactory.h"
#include "core/DeviceFinder.h"
#include "core/DeviceSearch.h"
#include "core/Initialize.h"
#include "core/OperationRegistration.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RegisterOperations.h"
#include "platform/DeviceIo.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace
{

// Controllers of the critical-gate models need at least this firmware before
// their enclosures are touched.
constexpr const char* CriticalFirmwareText = "4.66";
// Numeric twin of the text above. It is compared against the controller's firmware as parsed with
// strtod, so the two must be kept equal.
constexpr double CriticalFirmware = 4.66;

// What the engine allows per device type, in this order.
struct AllowedOperation
{
    const char* type;
    const char* operation;
};
// Each pair is passed to Core::allowOperation on every vcissflash call, before the device root is
// created and enumerated.
const AllowedOperation AllowedOperations[] = {
    {ATTR_VALUE_TYPE_MOD_ROOT, OPERATION_DISCOVER_HOST_BUS_ADAPTERS},
    {ATTR_VALUE_TYPE_MOD_ROOT, OPERATION_DISCOVER_ARRAY_CONTROLLERS},
    {ATTR_VALUE_TYPE_MOD_ROOT, OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY},
    {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_READ_ARRAY_CONTROLLER_INFO},
    {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_DISCOVER_STORAGE_ENCLOSURES},
    {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_DISCOVER_SEPS},
    {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE},
    {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE},
    {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_WRITE_FLASH_SEP_FIRMWARE},
    {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_WRITE_SOFT_RESET_ARRAY_CONTROLLER},
    {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_READ_ARRAY_CONTROLLER_PRESENTATION},
    {ATTR_VALUE_TYPE_SEP, OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE},
    {ATTR_VALUE_TYPE_SEP, OPERATION_WRITE_FLASH_SEP_FIRMWARE},
    {ATTR_VALUE_TYPE_SEP, OPERATION_WRITE_RESET_SEP},
    {ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, OPERATION_DISCOVER_SEPS},
    {ATTR_VALUE_TYPE_HBA, OPERATION_DISCOVER_STORAGE_ENCLOSURES},
    {ATTR_VALUE_TYPE_HBA, OPERATION_WRITE_FLASH_SEP_FIRMWARE},
    {ATTR_VALUE_TYPE_HBA, OPERATION_READ_HOST_BUS_ADAPTER_PRESENTATION},
};

// The controller's model as the messages name it.
std::string controllerModel(const std::string& name)
{
    return TavFlash::controllerModelFromCodeName(TavFlash::controllerDisplayName(name));
}

// The model of the controller's heading: its controller name, else its
// marketing name.
std::string shownModel(const Common::shared_ptr<Core::Device>& controller)
{
    // The controller name wins. The marketing name is the fallback, and it is read only when the
    // controller has a type attribute.
    std::string name;
    if (controller->hasAttribute(ATTR_NAME_TYPE))
    {
        name = TavFlash::attributeText(controller, ATTR_NAME_MARKETING_NAME, "");
    }
    return controllerModel(TavFlash::attributeText(controller, ATTR_NAME_CONTROLLER_NAME, name));
}

// Why a controller could not be read: its status, the low-level status and
// the reason the failed result gives, when there are.
std::string unreadDetail(const Core::AttributeSource& source)
{
    // Takes any AttributeSource, so it can describe both a failed controller device and a failed
    // enumeration result.
    std::string detail = statusDisplayText(source.getAttributeString(ATTR_NAME_STATUS));
    if (source.hasAttribute(ATTR_NAME_LOW_LEVEL_STATUS))
    {
        detail += ", low-level status " + source.getAttributeString(ATTR_NAME_LOW_LEVEL_STATUS);
    }
    if (source.hasAttribute(ATTR_NAME_OPERATION_FAILURE_REASON))
    {
        detail += ": " + source.getAttributeString(ATTR_NAME_OPERATION_FAILURE_REASON);
    }
    return detail;
}

// The devices of the type at or below the device that offer the SEP flash.
Core::DeviceList findOffering(const Common::shared_ptr<Core::Device>& from, const char* type)
{
    Core::DeviceList found;
    Core::DeviceFinder finder(from);
    finder.addCriterion(ATTR_NAME_TYPE, type);
    finder.addOperation(OPERATION_WRITE_FLASH_SEP_FIRMWARE);
    // MODE_DOWN searches from the given device downward, and a device must both match the type and
    // offer the SEP flash operation.
    finder.find(found, Core::DeviceFinder::MODE_DOWN);
    return found;
}

} // namespace

void TavFlash::startLibrary()
{
    // call_once makes the library set-up run once per process, however many TavFlash objects start
    // it.
    static std::once_flag started;
    std::call_once(started,
                   []
                   {
                       const bool off = false;
                       registerControllerStructureLayouts(&off);
                       Core::initialize(off, off);
                       registerDeviceOperations();
                       registerFlashOperations();
                   });
}

void TavFlash::discover()
{
    ocFunctionTrace("Tavero-> TavFlash::discover()");
    // m_discovered is set before any check, so a second call returns at once even when the first
    // one failed.
    if (m_discovered)
    {
        return;
    }
    m_discovered = true;
    ocFunctionTrace("Tavero-> TavFlash::discover()= m_discovered condition executed");
    // Without the machine's devices nothing can be judged: a discovery
    // error, never a run that found nothing applicable.
    if (const std::optional<std::string> reason = Platform::DeviceIo::unavailableReason())
    {
        printMessage(1, "The machine's devices cannot be reached: %s\n", reason->c_str());
        // Returns before vcissflash, so no XML file is opened and the library is not started.
        m_versionVerdict = 8;
        m_status = 8;
        return;
    }
    // A report alone needs no image; a flash cannot go without one.
    const bool reportOnly = m_query || m_discovery;
    // A flash run always reads the image, while a report run reads it only when a path was given;
    // either stops on a read failure.
    if ((!reportOnly || !m_imagePath.empty()) && readROMImage(m_imagePath) != 0)
    {
        m_status = 8;
        return;
    }
    // An empty image would be written to the SEPs as nothing at all, and
    // each of them left to restart into what it holds.
    if (!reportOnly && m_image.empty())
    {
        printConsole("Error: ROM image file \"%s\" is empty\n", m_imagePath.c_str());
        printMessage(2, "The ROM image %s is empty: nothing is flashed.", m_imagePath.c_str());
        m_status = 8;
        return;
    }
    // Its return value is not used here, because the outcome stays in m_status.
    vcissflash();
}

int TavFlash::vcissflash()
{
    ocFunctionTrace("tavero-> TavFlash::vcissflash()");
    if (m_discovery)
    {
        if (!openDiscoveryXml())
        {
            // errno is saved before any other call can overwrite it.
            const int error = errno;
            printMessage(1, "Failed to open XML output file %s - %s", m_discoveryFile.c_str(),
                         std::strerror(error));
            m_status = 8;
            return 8;
        }
        printMessage(1, "Writing Discovery XML to %s\n", m_discoveryFile.c_str());
        writeXmlHead();
    }

    startLibrary();
    // The log stream is added once per object; later calls reuse m_libraryLog.
    if (!m_libraryLog)
    {
        m_libraryLog =
            Common::shared_ptr<Common::OutputStream>(new Common::OutputStreamToFile("vorpapi.log", true));
        Common::Log::addStream(1, m_libraryLog);
    }
    for (const AllowedOperation& allowed : AllowedOperations)
    {
        Core::allowOperation(allowed.type, allowed.operation);
    }
    // A new root replaces any previous one, and Reenumerate's per-operation results feed the
    // adapter report below.
    m_root = Core::DeviceFactory().create();
    const Common::list<Core::OperationReturn> results =
        m_root->Reenumerate(Core::Device::ReenumeratePredicate());

    // Unread adapters are only reported and the run goes on; unread array controllers, checked
    // next, stop it.
    reportUnlistedAdapters(results);
    if (reportUnreadControllers())
    {
        // What could not be read cannot be judged: the run stops as a
        // discovery error, never as one with nothing applicable.
        if (m_discovery)
        {
            closeDiscoveryXml();
        }
        m_versionVerdict = 8;
        m_status = 8;
        return 8;
    }

    // Array controllers first, then host bus adapters.
    Core::DeviceList controllers = findOffering(m_root, ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    for (const Common::shared_ptr<Core::Device>& adapter : findOffering(m_root, ATTR_VALUE_TYPE_HBA))
    {
        controllers.push_back(adapter);
    }

    // Any controller below the critical firmware stops the run before any controller is inspected,
    // so none is flashed.
    if (criticalGateHit(controllers))
    {
        // The report stops here; a discovery file still ends whole.
        if (m_discovery)
        {
            closeDiscoveryXml();
        }
        m_status = 8;
        return 8;
    }

    int result = 0;
    for (const Common::shared_ptr<Core::Device>& controller : controllers)
    {
        // The first nonzero result stops the loop and becomes the run's result instead of the
        // verdict.
        result = inspectController(controller);
        if (result != 0)
        {
            break;
        }
    }

    // m_versionSet holds the firmware versions of tagged SEPs, gathered by inspectController
    // across all controllers.
    m_cleanConfig = reportConfigMix(m_versionSet);
    printApplicableSeps(m_versionSet);
    printSeparator(2, '-', 80);
    if (m_discovery)
    {
        closeDiscoveryXml();
    }
    if (result == 0)
    {
        // When no SEP set a verdict, for example because none was tagged, 5 is returned.
        if (m_versionVerdict == VerdictUndetermined)
        {
            m_versionVerdict = 5;
        }
        if (!m_applicable.empty())
        {
            printApplicableDevices();
        }
        // With a result of 0, the run returns the version verdict, for example 0 when some unit
        // was older.
        result = m_versionVerdict;
    }
    m_status = result;
    return result;
}

void TavFlash::printUnreadController(const Common::shared_ptr<Core::Device>& controller,
                                     const std::string& detail)
{
    printMessage(1, "Controller %s in slot %s could not be read: %s\n", shownModel(controller).c_str(),
                 attributeText(controller, ATTR_NAME_SLOT, "").c_str(), detail.c_str());
}

bool TavFlash::reportUnreadControllers()
{
    // Checks every failed array controller under the root and prints each one with a communication
    // failure; any such controller makes this return true.
    bool unread = false;
    for (const Common::shared_ptr<Core::Device>& controller :
         Core::findDevices(m_root, Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER)))
    {
        if (controller->attributeEquals(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_COMMUNICATION_FAILED))
        {
            unread = true;
            printUnreadController(controller, unreadDetail(*controller));
        }
    }
    return unread;
}

void TavFlash::reportUnlistedAdapters(const Common::list<Core::OperationReturn>& results)
{
    // Its discovery failed and the adapter stays without enclosures; the
    // controllers that could be read are judged and flashed as ever.
    std::set<std::string> named;
    for (const Core::OperationReturn& result : results)
    {
        // Only enumeration results with a communication failure are matched, by unique ID, against
        // devices under the root.
        if (!result.attributeEquals(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_COMMUNICATION_FAILED))
        {
            continue;
        }
        const std::string id = result.getAttributeString(ATTR_NAME_UNIQUE_ID);
        for (const Common::shared_ptr<Core::Device>& adapter :
             Core::findDevices(m_root, Core::Attribute(ATTR_NAME_UNIQUE_ID, id)))
        {
            // The named set makes each failed adapter print once, even if several results or
            // devices share its ID.
            if (adapter->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_HBA) && named.insert(id).second)
            {
                printUnreadController(adapter, unreadDetail(result));
            }
        }
    }
}

bool TavFlash::criticalGateHit(const Core::DeviceList& controllers)
{
    // Also clears m_activePorts, which inspectController clears again for each controller.
    m_activePorts.clear();
    std::string note = std::string("Note: Following Controller(s) need critical update. Please update "
                                   "Controller(s) to version ") +
                       CriticalFirmwareText + " or higher and re-run the Ostrel Component. \n";
    bool hit = false;
    for (const Common::shared_ptr<Core::Device>& controller : controllers)
    {
        const std::string slot = attributeText(controller, ATTR_NAME_SLOT, "");
        const std::string name = attributeText(controller, ATTR_NAME_CONTROLLER_NAME, "");
        const std::string model = controllerModel(name);
        const std::string firmware = controller->getAttributeString(ATTR_NAME_FIRMWARE_VERSION);
        // Skips models outside the critical gate and firmware at or above 4.66. strtod reads
        // "4.52" as 4.52, which counts as a hit, and reads unparsable text as 0, which is also a
        // hit.
        if (!isCriticalGateModel(model) || std::strtod(firmware.c_str(), nullptr) >= CriticalFirmware)
        {
            continue;
        }
        hit = true;
        // m_criticalControllers is not cleared here, so lines from earlier calls stay. Each later
        // line is preceded by a comma and then a CRLF.
        if (!m_criticalControllers.empty())
        {
            m_criticalControllers += ",";
        }
        const std::string line =
            model + " in slot " + slot + " is found with Firmware version " + firmware + "\n";
        m_criticalControllers += "\r\n" + line;
        note += line;
    }
    if (hit)
    {
        printMessage(2, "%s \n", note.c_str());
        m_criticalUpdate = true;
    }
    return hit;
}

int TavFlash::inspectController(const Common::shared_ptr<Core::Device>& controller)
{
    // Cleared so that this controller's flash path starts with no active ports left from the
    // previous one.
    m_activePorts.clear();
    const std::string slot = attributeText(controller, ATTR_NAME_SLOT, "");
    const std::string model = shownModel(controller);
    printSeparator(2, '-', 80);
    printMessage(2, "Inspecting Controller : %s in slot %s\n", model.c_str(), slot.c_str());
    printMessage(2, "Controller Firmware Version is : %s\n",
                 controller->getAttributeString(ATTR_NAME_FIRMWARE_VERSION).c_str());
    printSeparator(2, '-', 80);

    // All SEPs offering the flash are counted, but only tagged ones add their version to
    // m_versionSet, which keeps each value once.
    Core::DeviceList seps = findOffering(controller, ATTR_VALUE_TYPE_SEP);
    for (const Common::shared_ptr<Core::Device>& sep : seps)
    {
        const std::string productId = util::trim(sep->getAttributeString(ATTR_NAME_PRODUCT_ID));
        if (isTaggedProduct(productId))
        {
            m_versionSet.insert(
                Common::versionTextToFloat(sep->getAttributeString(ATTR_NAME_FIRMWARE_REVISION)));
        }
    }
    printMessage(2, "Found %d SEPs in total.\n", static_cast<int>(seps.size()));
    printMessage(1, "Checking domain configuration...");
    if (seps.empty())
    {
        return 0;
    }
    // A result of 1 goes to singleFlash and 2 goes to dualFlash. Any other value is logged and
    // returns 0, so the next controller is still inspected.
    switch (checkDomainConfiguration(seps))
    {
    case 1:
        return singleFlash(controller);
    case 2:
        return dualFlash(controller);
    default:
        printMessage(2, " - The cabling configuration is not supported.\nFlash operation will not continue.");
        return 0;
    }
}
