#include "platform/sim/Topology.h"

namespace Platform::Sim
{

std::string_view Topology::builtInJson()
{
    return R"json({
  "timeScale": 1000,
  "adapters": [
    {
      "id": "raid1",
      "kind": "raidController",
      "product": "SR-9300",
      "ports": [{"name": "1E", "phys": 4}, {"name": "2E", "phys": 4}],
      "enclosures": [
        {
          "id": "raid1.enc1",
          "product": "DE-24",
          "bays": 24,
          "ports": ["1E", "2E"],
          "sep": {"product": "DE-24 SEP", "revision": "2.10"},
          "drives": [{"bay": 1}, {"bay": 2}, {"bay": 3}, {"bay": 4}]
        },
        {
          "id": "raid1.enc2",
          "product": "DE-12",
          "bays": 12,
          "ports": ["1E", "2E"],
          "sep": {"product": "DE-12 SEP", "revision": "1.40"},
          "drives": [{"bay": 1}, {"bay": 2}]
        }
      ],
      "logicalDrives": [{"number": 0, "blocks": 1171743728}]
    },
    {
      "id": "hba1",
      "kind": "csmiHba",
      "product": "SH-8E",
      "ports": [{"name": "1E", "phys": 4}, {"name": "2E", "phys": 4}],
      "enclosures": [
        {
          "id": "hba1.enc1",
          "product": "DE-12",
          "bays": 12,
          "ports": ["1E"],
          "sep": {"product": "DE-12 SEP", "revision": "1.40"},
          "drives": [{"bay": 1}, {"bay": 2}]
        }
      ],
      "devices": [{"id": "hba1.tape1", "kind": "tapeDrive", "port": "2E", "product": "ST-700", "revision": "A120"}]
    }
  ]
})json";
}

} // namespace Platform::Sim
