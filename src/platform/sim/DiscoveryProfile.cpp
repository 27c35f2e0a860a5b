/*
 * Builds the JSON text of a simulated machine for discovery: its adapter list and one injected
 * fault. The RAID controllers get catalogue PCI ids, with one failed, one offline and one with ids
 * no catalogue row names. An adapter-API controller, a CSMI HBA, an NVMe device and an adapter
 * under another service follow. The fault is a transport failure of raid4's command 0x11.
 */
#include "platform/sim/DiscoveryProfile.h"

#include "catalogue/ControllerCatalogue.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace Platform::Sim
{

namespace
{

using Json = nlohmann::json;

Json pci(std::uint16_t vendorId, std::uint16_t deviceId, std::uint16_t subsystemVendorId,
         std::uint16_t subsystemId)
{
    return Json{{"vendor", vendorId},
                {"device", deviceId},
                {"subsystemVendor", subsystemVendorId},
                {"subsystemId", subsystemId}};
}

Json pci(const Catalogue::PciIds& ids)
{
    return pci(ids.vendorId, ids.deviceId, ids.subsystemVendorId, ids.subsystemId);
}

// The first model of the family that the catalogue names by its own
// subsystem id.
Json pciOfFamily(std::string_view family)
{
    // Scans the catalogue in order and skips models flagged anySubsystem.
    for (const Catalogue::ControllerModel& model : Catalogue::controllerModels())
    {
        if (!model.anySubsystem && model.family == family)
        {
            return pci(model.vendorId, model.deviceId, model.subsystemVendorId, model.subsystemId);
        }
    }
    // No match gives a null JSON value, so that controller's "pci" field becomes null.
    return Json();
}

Json raidController(int number, unsigned slot, Json ids)
{
    return Json{{"id", "raid" + std::to_string(number)},
                {"kind", "raidController"},
                {"slot", slot},
                {"driver", {{"version", "10.4.2." + std::to_string(number)}}},
                {"pci", std::move(ids)}};
}

} // namespace

std::string discoveryProfileJson()
{
    const Json answering = pci(Catalogue::simulatedRaidController());
    const Json second = pciOfFamily("ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRONTIS");
    const Json slotless = pciOfFamily("ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUIVEL");
    // Ids no catalogue row names.
    const Json unnamed = pci(0xEF10, 0x0AFF, 0xEF10, 0x4FFF);

    Json failed = raidController(2, 2, second);
    failed["status"] = "failed";
    failed["failureCode"] = 0x0BAD;
    Json offline = raidController(3, 3, slotless);
    offline["status"] = "offline";
    // Unlike raidController(), this entry has no driver version.
    Json adapterApi{{"id", "raid7"}, {"kind", "adapterApiController"}, {"slot", 11}, {"pci", answering}};

    // nvme1 and other1 carry no pci ids; other1 has the raidController kind but names its own
    // service and description.
    const Json profile{
        {"adapters",
         {raidController(1, 1, answering),
          failed,
          offline,
          raidController(4, 10, second),
          raidController(5, 0, answering),
          raidController(6, 6, unnamed),
          adapterApi,
          {{"id", "hba1"},
           {"kind", "csmiHba"},
           {"slot", 7},
           {"pci", pci(Catalogue::simulatedHostBusAdapter())}},
          {{"id", "nvme1"}, {"kind", "nvmeDevice"}, {"slot", 8}},
          {{"id", "other1"},
           {"kind", "raidController"},
           {"slot", 9},
           {"service", "SIMBLK"},
           {"description", "Simulated Block Adapter"}}}},
        {"faults",
         {{{"device", "raid4"}, {"request", "bmic"}, {"opcode", 0x11}, {"type", "transportFailure"}}}}};
    // dump() without arguments gives compact JSON without indentation.
    return profile.dump();
}

} // namespace Platform::Sim
