/*
 * Builds the simulator's default topology as JSON text. The text describes a RAID controller with
 * two ports, two enclosures and one logical drive, and a host bus adapter with one enclosure and a
 * tape drive on its second port. The PCI ids and the SEP product ids are read from the catalogue
 * while the text is built, so the topology follows the catalogue's entries. builtInJson builds the
 * text on its first call and afterwards returns a view of that same static string.
 */
#include "platform/sim/Topology.h"

#include "catalogue/ControllerCatalogue.h"
#include "catalogue/EnclosureCatalogue.h"
#include "platform/sim/CatalogueText.h"

#include <string>

namespace Platform::Sim
{

namespace
{

// Gives the "pci" member as a fragment with no surrounding comma. The caller's raw strings supply
// the commas. Each id becomes four upper-case hexadecimal digits.
std::string pciJson(const Catalogue::PciIds& ids)
{
    return R"("pci": {"vendor": ")" + pciIdText(ids.vendorId) + R"(", "device": ")" +
           pciIdText(ids.deviceId) + R"(", "subsystemVendor": ")" + pciIdText(ids.subsystemVendorId) +
           R"(", "subsystemId": ")" + pciIdText(ids.subsystemId) + R"("})";
}

// The SEPs are catalogue models of three flash parameter groups: the DE-24
// and DE-12 families and a model of its own, each at a revision above its
// minimum firmware.
std::string buildJson()
{
    // The product ids are picked by position in the catalogue lists, so reordering those lists
    // changes which SEP models appear here. The padding is trimmed before the ids are placed
    // inside the JSON quotes.
    const std::string de24Sep = unpaddedProductId(Catalogue::productFamilies()[6].productId);
    const std::string de12Sep = unpaddedProductId(Catalogue::productFamilies()[3].productId);
    const std::string dm1Sep = unpaddedProductId(Catalogue::flashModels()[0].productId);
    // The raw strings are split where catalogue values go in. The quotes around each SEP product
    // id live in the neighbouring pieces, so the joined text is valid JSON only if those pieces
    // keep them.
    return R"json({
  "timeScale": 1000,
  "adapters": [
    {
      "id": "raid1",
      "kind": "raidController",
      "product": "SR-9300",
      )json" +
           pciJson(Catalogue::simulatedRaidController()) +
           R"json(,
      "ports": [{"name": "1E", "phys": 4}, {"name": "2E", "phys": 4}],
      "enclosures": [
        {
          "id": "raid1.enc1",
          "product": "DE-24",
          "bays": 24,
          "ports": ["1E", "2E"],
          "sep": {"product": ")json" +
           de24Sep + R"json(", "revision": "2.10"},
          "drives": [{"bay": 1}, {"bay": 2}, {"bay": 3}, {"bay": 4}]
        },
        {
          "id": "raid1.enc2",
          "product": "DM-1",
          "bays": 12,
          "ports": ["1E", "2E"],
          "sep": {"product": ")json" +
           dm1Sep + R"json(", "revision": "1.40"},
          "drives": [{"bay": 1}, {"bay": 2}]
        }
      ],
      "logicalDrives": [{"number": 0, "blocks": 1171743728}]
    },
    {
      "id": "hba1",
      "kind": "csmiHba",
      "product": "SH-8E",
      )json" +
           pciJson(Catalogue::simulatedHostBusAdapter()) +
           R"json(,
      "ports": [{"name": "1E", "phys": 4}, {"name": "2E", "phys": 4}],
      "enclosures": [
        {
          "id": "hba1.enc1",
          "product": "DE-12",
          "bays": 12,
          "ports": ["1E"],
          "sep": {"product": ")json" +
           de12Sep + R"json(", "revision": "1.40"},
          "drives": [{"bay": 1}, {"bay": 2}]
        }
      ],
      "devices": [{"id": "hba1.tape1", "kind": "tapeDrive", "port": "2E", "product": "ST-700", "revision": "A120"}]
    }
  ]
})json";
}

} // namespace

std::string_view Topology::builtInJson()
{
    // A function-local static is initialised once, and thread-safely, on the first call. The
    // returned view refers to it, so the view stays valid for the rest of the program.
    static const std::string json = buildJson();
    return json;
}

} // namespace Platform::Sim
