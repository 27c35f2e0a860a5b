#include "platform/sim/DiscoveryProfile.h"

namespace Platform::Sim
{

std::string_view discoveryProfileJson()
{
    return R"json({
  "adapters": [
    {"id": "raid1", "kind": "raidController", "driver": {"version": "10.4.2.1"}, "slot": 1,
     "pci": {"vendor": "EF10", "device": "0A01", "subsystemVendor": "EF10", "subsystemId": "4001"}},
    {"id": "raid2", "kind": "raidController", "driver": {"version": "10.4.2.2"}, "slot": 2, "status": "failed", "failureCode": 2989,
     "pci": {"vendor": "EF10", "device": "0A02", "subsystemVendor": "EF10", "subsystemId": "4002"}},
    {"id": "raid3", "kind": "raidController", "driver": {"version": "10.4.2.3"}, "slot": 3, "status": "offline",
     "pci": {"vendor": "EF10", "device": "0A03", "subsystemVendor": "EF10", "subsystemId": "4003"}},
    {"id": "raid4", "kind": "raidController", "driver": {"version": "10.4.2.4"}, "slot": 10,
     "pci": {"vendor": "EF10", "device": "0A02", "subsystemVendor": "EF10", "subsystemId": "4002"}},
    {"id": "raid5", "kind": "raidController", "driver": {"version": "10.4.2.5"}, "slot": 0,
     "pci": {"vendor": "EF10", "device": "0A01", "subsystemVendor": "EF10", "subsystemId": "4001"}},
    {"id": "raid6", "kind": "raidController", "driver": {"version": "10.4.2.6"}, "slot": 6,
     "pci": {"vendor": "EF10", "device": "0AFF", "subsystemVendor": "EF10", "subsystemId": "4FFF"}},
    {"id": "raid7", "kind": "adapterApiController", "slot": 11,
     "pci": {"vendor": "EF10", "device": "0A01", "subsystemVendor": "EF10", "subsystemId": "4001"}},
    {"id": "hba1", "kind": "csmiHba", "slot": 7},
    {"id": "nvme1", "kind": "nvmeDevice", "slot": 8},
    {"id": "other1", "kind": "raidController", "slot": 9, "service": "SIMBLK",
     "description": "Simulated Block Adapter"}
  ],
  "faults": [{"device": "raid4", "request": "bmic", "opcode": "11", "type": "transportFailure"}]
})json";
}

} // namespace Platform::Sim
